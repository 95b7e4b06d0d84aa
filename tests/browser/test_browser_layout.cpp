// SPDX-License-Identifier: GPL-3.0-or-later
// Where things go: the photo on the printed page, the window on the screen.

#include "browser/PrintLayout.h"
#include "browser/WindowPlacement.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>

#include <gtest/gtest.h>

using namespace pictarn;

namespace {

::testing::AssertionResult inside(const QRectF &inner, const QRectF &outer)
{
    // Rounding of the scale may leave the far side a hair past the area.
    if (outer.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(inner))
        return ::testing::AssertionSuccess();
    // Both rectangles go into the message, so a failure shows which side sticks out and by how
    // much.
    return ::testing::AssertionFailure() << "(" << inner.x() << ", " << inner.y() << ", " << inner.width() << " x "
                                         << inner.height() << ") is not inside (" << outer.x() << ", " << outer.y()
                                         << ", " << outer.width() << " x " << outer.height() << ")";
}

TEST(PrintLayout, AtActualSizeThePhotoKeepsItsSizeWhereItFits)
{
    struct Case {
        const char *name;
        QSizeF photo;
        QRectF area;
        QRectF expected;
    };
    // The smaller of the two scales binds. 1000 x 500 in 500 x 700 gives 0.5 and 1.4, so the photo
    // becomes 500 x 250 and starts at y = (700 - 250) / 2 = 225. In the area that starts at (50,
    // 50), 2000 x 1000 is scaled by 0.25 to the same size and lands at y = 50 + 225 = 275. A photo
    // that fits is neither enlarged nor centred.
    const Case cases[] = {
        {"fits: own size at the top left", {320, 240}, {10, 20, 500, 700}, {10, 20, 320, 240}},
        {"exactly the area's size", {500, 700}, {0, 0, 500, 700}, {0, 0, 500, 700}},
        {"too wide: scaled to the width, centred vertically", {1000, 500}, {0, 0, 500, 700}, {0, 225, 500, 250}},
        {"too tall: scaled to the height, centred horizontally", {400, 1400}, {0, 0, 500, 700}, {150, 0, 200, 700}},
        {"too large both ways, the width binds", {2000, 1000}, {50, 50, 500, 700}, {50, 275, 500, 250}},
        {"one point too wide", {501, 100}, {0, 0, 500, 700}, {0, 350 - 50 * 500.0 / 501, 500, 100 * 500.0 / 501}},
        {"empty photo", {0, 480}, {0, 0, 500, 700}, {}},
        {"empty area", {640, 480}, {0, 0, 0, 700}, {}},
    };
    for (const Case &c : cases) {
        const QRectF rect = fitToPrintableArea(c.photo, c.area, PrintScale::ActualSize);
        EXPECT_NEAR(rect.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(rect.y(), c.expected.y(), 1e-9) << c.name;
        EXPECT_NEAR(rect.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(rect.height(), c.expected.height(), 1e-9) << c.name;
        // An empty photo or area gives an empty rectangle, whose aspect ratio would divide by
        // zero.
        if (!rect.isEmpty()) {
            EXPECT_TRUE(inside(rect, c.area)) << c.name;
            EXPECT_NEAR(rect.width() / rect.height(), c.photo.width() / c.photo.height(), 1e-9) << c.name;
        }
    }
}

// The photo that used to lose its right edge: 640 x 480 points on A4 portrait, whose
// printable width is less than 640 points with the default margins.
TEST(PrintLayout, A640By480PhotoLiesWhollyOnA4Portrait)
{
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // A point is 1/72 inch, so this is device pixels per point: 600 dots per inch would give about
    // 8.33.
    const qreal perPoint = printer.resolution() / 72.0;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Moved to the origin, because a painter on the printer counts from the corner of the
    // printable area, not of the paper.
    const QRectF printable(0, 0, area.width(), area.height());
    // Makes sure that the photo really is too wide here; otherwise the checks below would not test
    // any shrinking.
    ASSERT_LT(printable.width(), 640 * perPoint);
    const QRectF rect = fitToPrintableArea(QSizeF(640, 480) * perPoint, printable);
    EXPECT_TRUE(inside(rect, printable));
    // The width is the side that binds, so it must be used in full while the ratio stays 4:3.
    EXPECT_NEAR(rect.width(), printable.width(), 1e-6);
    EXPECT_NEAR(rect.width() / rect.height(), 640.0 / 480.0, 1e-9);
}

TEST(WindowPlacement, FitsTheWindowWithItsFrameIntoTheAvailableArea)
{
    struct Case {
        const char *name;
        QRect geometry;
        // What the window manager adds around the geometry: left, top, right, bottom.
        QMargins frame;
        QRect available;
        QSize minimum;
        QRect expected;
    };
    const QRect screen(0, 0, 1600, 1000);
    // Size is settled first, then position. At x = 1000 a width of 860 would end at 1860, so the
    // window moves to 1600 - 860 = 740. With a 30 pixel title bar and a 1 pixel border, 1000 - 30
    // - 1 = 969 is left for the height, and the window starts at (1, 30) so that its frame touches
    // the corner. The minimum applies to each side alone: 470 beats the area's 400, while the
    // height of 300 is already above 200.
    const Case cases[] = {
        {"fits: unchanged", {100, 100, 860, 600}, {}, screen, {}, {100, 100, 860, 600}},
        {"twice the size on a scaled screen: shrunk", {0, 0, 1720, 1200}, {}, screen, {}, {0, 0, 1600, 1000}},
        {"sticks out right and below: moved in, size kept", {1000, 700, 860, 600}, {}, screen, {}, {740, 400, 860, 600}},
        {"left of and above the area: moved in", {-50, -20, 860, 600}, {}, screen, {}, {0, 0, 860, 600}},
        {"a title bar counts", {0, 0, 860, 1000}, {1, 30, 1, 1}, screen, {}, {1, 30, 860, 969}},
        {"a panel at the top: below it", {0, 0, 800, 600}, {}, {0, 40, 1600, 960}, {}, {0, 40, 800, 600}},
        {"second screen to the right", {1500, 100, 860, 600}, {}, {1600, 0, 1280, 1024}, {}, {1600, 100, 860, 600}},
        {"the minimum wins over a tiny area", {0, 0, 860, 600}, {}, {0, 0, 400, 300}, {470, 200}, {0, 0, 470, 300}},
        {"no area known: unchanged", {5, 5, 860, 600}, {}, {}, {}, {5, 5, 860, 600}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitWindowGeometry(c.geometry, c.frame, c.available, c.minimum), c.expected) << c.name;
}

TEST(WindowPlacement, AWindowLargerThanTheScreenIsShrunkBeforeItOpens)
{
    // Sizes are taken relative to the real screen, so the window is too large on whatever display
    // the test runs.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow window;
    window.resize(available.width() + 300, available.height() + 200);
    fitWindowToScreen(&window);
    EXPECT_LE(window.width(), available.width());
    EXPECT_LE(window.height(), available.height());
    // Qt sets this attribute when a window is given a position, so the fitting may resize the
    // window but must not move it.
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "where it opens stays the window manager's choice";

    QMainWindow small;
    small.resize(300, 200);
    fitWindowToScreen(&small);
    EXPECT_EQ(small.size(), QSize(300, 200));
}

} // namespace
