// SPDX-License-Identifier: GPL-3.0-or-later
// Drags out of the window onto another program on a real X server: the drop target in a
// process of its own reports what it received, down to the bytes.

#include "browser/BrowserWindow.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotosTableView.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/testutils/TreeSnapshot.h"
#include "tests/testutils/X11Session.h"
#include "tests/browser/WindowParts.h"

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QScreen>
#include <QMainWindow>

#include <gmock/gmock.h>

using namespace pictarn;
using namespace pictarn::testing;
using ::testing::Contains;

namespace {

// Drags photos out of a window with simulated mouse input onto a separate process and checks the
// text report that process gives back. SetUp puts the window in the upper left corner and the
// target in the lower right; each test then arms the drop, presses the mouse and reads the report.
// TearDown compares the HotSync folder with the snapshot kept from SetUp. Without an X server both
// SetUp and TearDown stop early.
class DragOut : public BrowserTest
{
protected:
    void SetUp() override
    {
        PICTARN_SKIP_WITHOUT_X_SERVER();
        BrowserTest::SetUp();
        addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("Beach"), QStringLiteral("Dune")});
        before = treeSnapshot(root.path());
        controller = std::make_unique<BrowserWindow>();
        QMainWindow *window = controller.get();
        window->move(0, 0);
        window->resize(700, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        controller->readUsers();
        EXPECT_TRUE(waitForLoads());
        const QRect screen = window->screen()->availableGeometry();
        // On a 1280 by 1024 screen starting at 0,0 right is 1279 and bottom 1023, so the target
        // starts at 939,743, well clear of the 700 by 500 window. On a small screen the two could
        // overlap, which the next check catches.
        ASSERT_TRUE(target.start(QRect(screen.right() - 340, screen.bottom() - 280, 300, 240)));
        ASSERT_FALSE(target.area().intersects(window->frameGeometry())) << "the target lies under the window";
    }
    void TearDown() override
    {
        // TearDown runs even after a skipped SetUp. BrowserTest::SetUp was not called then, so its
        // TearDown must not be called either.
        if (!hasXServer())
            return;
        // The window goes first, so that whatever it does while closing is still covered by the
        // snapshot comparison.
        controller.reset();
        EXPECT_EQ(snapshotDifference(before, treeSnapshot(root.path())), QString()) << "the HotSync folder changed";
        BrowserTest::TearDown();
    }

    // The "file" lines of a report.
    static QStringList files(const QStringList &report)
    {
        return report.filter(QRegularExpression(QStringLiteral("^file ")));
    }

    DropTarget target;
    std::unique_ptr<BrowserWindow> controller;
    QStringList before;
};

TEST_F(DragOut, RowsDeliverFileUrlsOfTheirJpegCopies)
{
    PhotosTableView *table = controller->photosList();
    table->selectAll();
    QWidget *viewport = table->viewport();
    const QPoint press = table->visualRect(table->model()->index(0, 0)).center();
    // Has to be armed before the mouse moves: the move returns only when the drag is over, so
    // nothing after it could carry out the drop.
    dropWhenDragging(viewport, target.area().center());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
    // Far enough to start the drag; the drag loop runs inside this move.
    QTest::mouseMove(viewport, press + QPoint(0, 3 * QApplication::startDragDistance()));

    const QStringList report = target.report();
    ASSERT_THAT(report, Contains(QStringLiteral("end"))) << qPrintable(report.join(QLatin1Char('\n')));
    // A type line ends in its byte count, so an ending of " 0" means that the type was offered but
    // brought no data.
    const QStringList uriLists = report.filter(QRegularExpression(QStringLiteral("^type text/uri-list ")));
    ASSERT_EQ(uriLists.size(), 1) << qPrintable(report.join(QLatin1Char('\n')));
    EXPECT_FALSE(uriLists[0].endsWith(QStringLiteral(" 0"))) << "the list of files arrived empty";
    const QStringList delivered = files(report);
    ASSERT_EQ(delivered.size(), 2) << qPrintable(report.join(QLatin1Char('\n')));
    for (const QString &line : delivered) {
        // section takes the last two fields, so for "file /x/Beach.jpg 1234 jpeg" this asks for
        // the ending ".jpg 1234 jpeg", which means that the path itself ends in .jpg.
        EXPECT_TRUE(line.endsWith(QStringLiteral(".jpg ") + line.section(QLatin1Char(' '), -2))) << qPrintable(line);
        EXPECT_TRUE(line.endsWith(QStringLiteral(" jpeg"))) << "not a JPEG file: " << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral(" -1 "))) << "no such file: " << qPrintable(line);
    }
}

TEST_F(DragOut, ThePreviewDeliversImageDataJpegBytesAndTheFile)
{
    PhotosTableView *table = controller->photosList();
    table->selectRow(0);
    PhotoImageView *preview = partsOf(*controller).imageView();
    ASSERT_FALSE(preview->image().isNull());
    const QImage shown = preview->image();
    dropWhenDragging(preview, target.area().center());
    // The drag starts on the press itself.
    QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, preview->rect().center());

    const QStringList report = target.report();
    ASSERT_THAT(report, Contains(QStringLiteral("end"))) << qPrintable(report.join(QLatin1Char('\n')));
    for (const char *type : {"image/tiff", "image/jpeg"}) {
        const QStringList lines = report.filter(QRegularExpression(QStringLiteral("^type %1 ").arg(QLatin1String(type))));
        ASSERT_EQ(lines.size(), 1) << type << '\n' << qPrintable(report.join(QLatin1Char('\n')));
        EXPECT_FALSE(lines[0].endsWith(QStringLiteral(" 0"))) << type << " arrived with no bytes";
    }
    // The target reports the size of the picture it received, which has to match the preview as it
    // was before the drag.
    EXPECT_THAT(report, Contains(QStringLiteral("image %1 %2").arg(shown.width()).arg(shown.height())));
    const QStringList delivered = files(report);
    ASSERT_EQ(delivered.size(), 1) << qPrintable(report.join(QLatin1Char('\n')));
    EXPECT_TRUE(delivered[0].endsWith(QStringLiteral(" jpeg"))) << qPrintable(delivered[0]);
}

} // namespace
