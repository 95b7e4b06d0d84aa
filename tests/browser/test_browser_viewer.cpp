// SPDX-License-Identifier: GPL-3.0-or-later
// Seeing a photo large: the fit and zoom rule, the zoomable preview, the full-screen view,
// the message band, panels on small screens, the printed page and the turn of a photo.

#include "browser/FullScreenViewer.h"
#include "browser/HelpWindow.h"
#include "browser/ImageFit.h"
#include "browser/MessageBar.h"
#include "browser/PhotoGrid.h"
#include "browser/PhotoListModel.h"
#include "browser/ThumbnailLoader.h"
#include "browser/PhotoImageView.h"
#include "browser/PrintLayout.h"
#include "browser/WindowPlacement.h"
#include "presentation/LoadReport.h"
#include "presentation/PhotoRotation.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSlider>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Compares the rectangles side by side with a tolerance, since centring and scaling yield
// fractions that need not match bit for bit. The name in what tells which table row failed.
void expectRect(const QRectF &actual, const QRectF &expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what;
}

// The expected rectangles follow one rule: the smaller of the width and height ratios is the
// scale, and the space left over is split evenly on both sides.
TEST(ImageFit, FitsBothWaysKeepingTheProportions)
{
    struct Case {
        const char *name;
        QSizeF image;
        QRectF area;
        QRectF expected;
    };
    // For 160 x 120 in 1300 x 780 the ratios are 8.125 and 6.5. The smaller gives 1040 x 780, and
    // the spare 260 points put x at 130. For 3200 x 1200 in 1600 x 1000 the width decides with
    // 0.5, which leaves 400 points of height, so y is 200. A zero side in either the photo or the
    // pane must give an empty rectangle, not a division by zero.
    const Case cases[] = {
        {"small photo scaled up to the height", {160, 120}, {0, 0, 1300, 780}, {130, 0, 1040, 780}},
        {"VGA photo scaled up alike", {640, 480}, {0, 0, 1300, 780}, {130, 0, 1040, 780}},
        {"large photo scaled down to the width", {3200, 1200}, {0, 0, 1600, 1000}, {0, 200, 1600, 600}},
        {"portrait photo in a landscape pane", {480, 640}, {0, 0, 800, 600}, {175, 0, 450, 600}},
        {"exactly the pane", {800, 600}, {10, 20, 800, 600}, {10, 20, 800, 600}},
        {"empty photo", {0, 120}, {0, 0, 800, 600}, {}},
        {"empty pane", {160, 120}, {0, 0, 0, 600}, {}},
    };
    for (const Case &c : cases)
        expectRect(ImageFit::fitted(c.image, c.area), c.expected, c.name);
    EXPECT_DOUBLE_EQ(ImageFit::fitScale({160, 120}, {1300, 780}), 6.5);
}

// A fitted scale such as 6.5 is seldom a zoom step itself, so a step goes to the next fixed scale
// above or below it and not by a constant factor.
TEST(ImageFit, ZoomStepsFromAnyScale)
{
    struct Case {
        qreal from, in, out;
    };
    // From 6.5 the neighbours are 8 and 6, from 0.4 they are 1/2 and 1/3. The ends hold: 16 stays
    // 16 on zooming in and 1/16 stays 1/16 on zooming out. A scale beyond the range, 100, comes
    // back to 16 in both directions.
    const Case cases[] = {
        {1.0, 1.5, 2.0 / 3}, {6.5, 8.0, 6.0}, {0.4, 0.5, 1.0 / 3}, {16.0, 16.0, 12.0}, {1.0 / 16, 1.0 / 12, 1.0 / 16},
        {100.0, 16.0, 16.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(ImageFit::zoomedIn(c.from), c.in) << c.from;
        EXPECT_DOUBLE_EQ(ImageFit::zoomedOut(c.from), c.out) << c.from;
    }
}

// A new QImage holds uninitialised pixels, hence the fill. Only the size matters to the tests that
// use it.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The steps build on each other: each expected scale depends on the one the view was left at, so
// their order must be kept.
TEST(PreviewZoom, FitsZoomsAndPansTheShownPhoto)
{
    PhotoImageView view;
    view.resize(1300, 780);
    view.setImage(picture(160, 120));
    EXPECT_TRUE(view.isFitted());
    // At the fitted scale 6.5 the photo is 1040 wide, above the 780 that 60 percent of the pane
    // asks for, and as high as the pane.
    const QRectF fitted = view.shownImageRect();
    EXPECT_GE(fitted.width(), 0.6 * 1300);
    EXPECT_DOUBLE_EQ(fitted.height(), 780);

    view.zoomToActualSize();
    EXPECT_FALSE(view.isFitted());
    EXPECT_DOUBLE_EQ(view.shownImageRect().width(), 160);
    // From actual size, one step in goes to 1.5. The two steps out go back to 1 and then on to
    // 2/3.
    view.zoomIn();
    EXPECT_DOUBLE_EQ(view.scale(), 1.5);
    view.zoomOut();
    view.zoomOut();
    EXPECT_DOUBLE_EQ(view.scale(), 2.0 / 3);

    // Ctrl and the wheel zoom in from the fitted scale.
    view.zoomToFit();
    // An angle delta of 120 is one notch of a common wheel. The pixel delta stays empty, as with a
    // mouse that reports notches only.
    QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    // The fit was 6.5, so one notch in lands on the next step, 8, just as zoomIn would.
    EXPECT_DOUBLE_EQ(view.scale(), 8.0);
    view.zoomIn();
    // At 12 the photo measures 1920 x 1440, larger than the pane both ways. The drag below needs
    // that room, so the test stops here if the scale differs.
    ASSERT_DOUBLE_EQ(view.scale(), 12.0);

    // Zoomed past the pane, the photo follows a drag of the mouse and stays over the pane.
    const QRectF before = view.shownImageRect();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(600, 400));
    // A move event has no button of its own, but it lists the buttons held down. The left one is
    // stated here so that the move counts as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 350), view.mapToGlobal(QPointF(500, 350)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(500, 350));
    // The pointer went from (600, 400) to (500, 350), and the photo must move by just that
    // difference, unscaled by the zoom.
    EXPECT_EQ(view.shownImageRect().topLeft(), before.topLeft() + QPointF(-100, -50));
    // Each pull asks for 1200 points to the left and 700 up, while the photo overhangs the pane by
    // only 620 and 660 in all. The view has to stop it at its edge however often the pull is
    // repeated.
    for (int i = 0; i < 50; ++i) {
        QMouseEvent far(QEvent::MouseMove, QPointF(0, 0), view.mapToGlobal(QPointF(0, 0)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(1200, 700));
        QCoreApplication::sendEvent(&view, &far);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(0, 0));
    }
    // Containing the whole pane means that no empty strip has opened at the right or the bottom.
    EXPECT_TRUE(view.shownImageRect().contains(QRectF(view.rect())));

    // Another photo is fitted again.
    view.setImage(picture(640, 480));
    EXPECT_TRUE(view.isFitted());
}

// The helper sends plain presses and releases along with the double-click, so a count of one also
// shows that these do not activate by themselves. The signal comes even with no photo set.
TEST(PreviewZoom, ADoubleClickAsksForTheFullScreen)
{
    PhotoImageView view;
    view.resize(400, 300);
    QSignalSpy activated(&view, &PhotoImageView::activated);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(activated.count(), 1);
}

// The viewer knows no photo list: it asks one function for the number of rows and another for the
// picture of a row. Here there are five rows, 0 to 4, with the same picture.
class FullScreen : public ::testing::Test
{
protected:
    // Clears a slideshow interval left by an earlier test. The viewer member is built before this
    // runs, so the interval has to be read from the settings later than its construction.
    void SetUp() override { QSettings().clear(); }
    // Declared ahead of the viewer, whose picture function appends to it. Members are built in
    // order and destroyed in reverse, so the list outlives every call.
    QStringList shown;
    FullScreenViewer viewer{[] { return 5; },
                            [this](int row) {
                                shown.append(QString::number(row));
                                return picture(160, 120);
                            }};
};

TEST_F(FullScreen, StepsThroughTheListWithTheKeys)
{
    viewer.showRow(2);
    EXPECT_TRUE(viewer.isFullScreen());
    EXPECT_EQ(viewer.currentRow(), 2);
    const QRectF rect = viewer.imageRect();
    // Which side touches the screen's edge depends on the proportions of the screen the test runs
    // on, so either will do.
    EXPECT_TRUE(qFuzzyCompare(rect.width(), qreal(viewer.width())) || qFuzzyCompare(rect.height(), qreal(viewer.height())));

    struct Step {
        Qt::Key key;
        int row;
    };
    // The rows run on from row 2. Page Down on the last row, 4, and Left on the first, 0, stay
    // where they are: the keys do not wrap round, unlike the slideshow.
    const Step steps[] = {{Qt::Key_Right, 3}, {Qt::Key_Space, 4}, {Qt::Key_PageDown, 4}, {Qt::Key_Left, 3},
                          {Qt::Key_Backspace, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_End, 4}, {Qt::Key_Home, 0},
                          {Qt::Key_Left, 0}};
    for (const Step &step : steps) {
        QTest::keyClick(&viewer, step.key);
        EXPECT_EQ(viewer.currentRow(), step.row) << QKeySequence(step.key).toString().toStdString();
    }
    QSignalSpy closed(&viewer, &FullScreenViewer::closed);
    // Home and Left left the viewer on row 0, so Right goes to row 1. Escape must hand over that
    // row with the closed signal, which lets the receiver select the photo last seen.
    QTest::keyClick(&viewer, Qt::Key_Right);
    QTest::keyClick(&viewer, Qt::Key_Escape);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().toInt(), 1);
    EXPECT_FALSE(viewer.isVisible());
}

// The setting is in seconds and the function answers in milliseconds. Without a setting it is
// 3000.
TEST_F(FullScreen, TheSlideshowStepsAtTheSetInterval)
{
    EXPECT_EQ(FullScreenViewer::slideshowInterval(), 3000);
    QSettings().setValue(QStringLiteral("slideshowInterval"), 1);
    EXPECT_EQ(FullScreenViewer::slideshowInterval(), 1000);
    // An interval of zero would make a timer fire without pause, so the lower limit of 1000
    // applies.
    QSettings().setValue(QStringLiteral("slideshowInterval"), 0);
    EXPECT_EQ(FullScreenViewer::slideshowInterval(), 1000) << "never faster than a second";

    // Starts on the last of the five rows so that the first tick has to wrap to row 0.
    viewer.showRow(4);
    viewer.startSlideshow();
    EXPECT_TRUE(viewer.slideshowRunning());
    // Timers fire only while the event loop runs, so no step can be missed before the spy is in
    // place. The stored 0 counts as one second, well within the wait of three.
    QSignalSpy changed(&viewer, &FullScreenViewer::currentRowChanged);
    ASSERT_TRUE(changed.wait(3000));
    EXPECT_EQ(viewer.currentRow(), 0) << "after the last comes the first";
    QTest::keyClick(&viewer, Qt::Key_F11);
    EXPECT_FALSE(viewer.slideshowRunning());
}

TEST(MessageBar, ShowsTextAndDetailsAndCloses)
{
    QWidget window;
    // A child made before its window is shown appears with the window unless it was hidden
    // explicitly. The check after show() proves that the bar hides itself until it has a message.
    MessageBar bar(&window);
    window.show();
    EXPECT_FALSE(bar.isVisible());
    bar.showMessage(MessageBar::Warning, QStringLiteral("The photos are missing."), QStringLiteral("cut short"));
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.text(), QStringLiteral("The photos are missing."));
    // The details stay folded until asked for, so that the first sight is the plain sentence
    // alone.
    EXPECT_FALSE(bar.detailsShown());
    bar.detailsButton()->click();
    EXPECT_TRUE(bar.detailsShown());
    EXPECT_EQ(bar.details(), QStringLiteral("cut short"));
    // Screen readers need a name for the bar and for its close button.
    EXPECT_FALSE(bar.accessibleName().isEmpty());
    EXPECT_FALSE(bar.closeButton()->accessibleName().isEmpty());
    QSignalSpy closed(&bar, &MessageBar::closed);
    bar.closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(bar.isVisible());

    // The details were open for the earlier message. A new one without details must take the
    // button away again and not leave the old state standing.
    bar.showMessage(MessageBar::Information, QStringLiteral("Done."));
    EXPECT_FALSE(bar.detailsButton()->isVisibleTo(&bar)) << "no Details without details";
}

// The preferred size and the result leave out the window frame, but the frame must fit on the
// screen too.
TEST(PanelPlacement, APanelLiesWhollyOnTheScreen)
{
    struct Case {
        const char *name;
        QSize preferred;
        QMargins frame;
        QRect parent;
        QRect available;
        QRect expected;
    };
    // 1024 x 700 at scale factor 2: 512 x 350 with a 14-point panel at the top.
    const QRect small(0, 14, 512, 336);
    // In the first case the 15-point title bar takes the place from 14 to 29, leaving 321 of the
    // 336 points for the content. In the second the parent's centre is (500, 400), and half of 300
    // x 200 off it gives (350, 300). In the third, centring would give (1450, 900), so the panel
    // moves back to (1300, 800), where it ends at the screen's corner.
    const Case cases[] = {
        {"save panel larger than a small screen", {624, 412}, {0, 15, 0, 0}, {0, 14, 512, 336}, small, {0, 29, 512, 321}},
        {"fits: centred over its window", {300, 200}, {}, {100, 100, 800, 600}, {0, 0, 1600, 1000}, {350, 300, 300, 200}},
        {"window near the edge: moved inside", {300, 200}, {}, {1400, 900, 400, 200}, {0, 0, 1600, 1000}, {1300, 800, 300, 200}},
        {"no window: the screen's centre", {300, 200}, {}, {}, {0, 0, 1600, 1000}, {650, 400, 300, 200}},
    };
    for (const Case &c : cases) {
        const QRect rect = fitPanelGeometry(c.preferred, c.frame, c.parent, c.available);
        EXPECT_EQ(rect, c.expected) << c.name;
        // Holds for all cases whatever the exact figures: the rectangle with its frame added lies
        // inside the available area.
        EXPECT_TRUE(c.available.contains(rect.marginsAdded(c.frame))) << c.name;
    }
}

TEST(PanelPlacement, AnAlertWithAFixedSizeGivesWayToTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget panel(nullptr, Qt::Dialog);
    // A fixed size sets the minimum and maximum alike, and a plain resize cannot go below the
    // minimum. Fitting the panel therefore has to loosen that limit first.
    panel.setFixedSize(available.width() + 200, available.height() + 100);
    fitPanelToScreen(&panel);
    EXPECT_LE(panel.width(), available.width());
    EXPECT_LE(panel.height(), available.height());
    EXPECT_TRUE(available.contains(panel.geometry()));
}

TEST(PanelPlacement, EveryDialogIsFittedAsItOpens)
{
    // After this one call a dialog is fitted without any call of its own.
    fitPanelsToScreens();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    dialog.setMinimumSize(available.width() + 400, available.height() + 300);
    dialog.show();
    // The new geometry may arrive only after the dialog is shown, so events are processed for up
    // to 50 times 20 ms, one second, and the loop ends as soon as it fits.
    for (int i = 0; i < 50 && !available.contains(dialog.geometry()); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(available.contains(dialog.geometry()));
    dialog.close();
}

TEST(PrintFit, ThePhotoFillsThePrintableAreaOrKeepsItsSize)
{
    struct Case {
        const char *name;
        QSizeF photo;
        PrintScale scale;
        QRectF expected;
    };
    const QRectF area(0, 0, 500, 700);
    // For 160 x 120 the width decides: 500 / 160 is 3.125, the height becomes 375, and half of the
    // remaining 325 is 162.5. Actual size starts at the corner and is not centred. A photo of 1000
    // x 500 would run off the 500-point width, so it is halved and centred as with Fit.
    const Case cases[] = {
        {"small photo fills the width", {160, 120}, PrintScale::Fit, {0, 162.5, 500, 375}},
        {"VGA photo likewise", {640, 480}, PrintScale::Fit, {0, 162.5, 500, 375}},
        {"tall photo fills the height", {400, 1400}, PrintScale::Fit, {150, 0, 200, 700}},
        {"actual size: own size at the corner", {160, 120}, PrintScale::ActualSize, {0, 0, 160, 120}},
        {"actual size too large: fitted", {1000, 500}, PrintScale::ActualSize, {0, 225, 500, 250}},
    };
    for (const Case &c : cases)
        expectRect(fitToPrintableArea(c.photo, area, c.scale), c.expected, c.name);
}

TEST(PhotoRotation, TurnsAreKeptPerPhotoInTheSettings)
{
    QSettings().clear();
    // Both photos have the same time, so the time alone cannot be what tells their turns apart.
    const CachedPhotoPtr one = photoAt(3000000000u, "one"), other = photoAt(3000000000u, "other");
    EXPECT_EQ(PhotoRotation::quarterTurns(*one), 0);
    PhotoRotation::turn(*one, 1);
    EXPECT_EQ(PhotoRotation::quarterTurns(*one), 1);
    EXPECT_EQ(PhotoRotation::quarterTurns(*other), 0);
    // One turn less two is -1, which is kept as 3: the count stays within 0 to 3.
    PhotoRotation::turn(*one, -2);
    EXPECT_EQ(PhotoRotation::quarterTurns(*one), 3);
    // The same photo read again keeps its turn.
    EXPECT_EQ(PhotoRotation::quarterTurns(*photoAt(3000000000u, "one")), 3);
    const QImage turned = PhotoRotation::shownImage(*one);
    // Three quarter turns are an odd number, so width and height swap. The photo's own image stays
    // as it was read; the turn is applied only to the picture shown.
    EXPECT_EQ(turned.size(), one->image().size().transposed());
    // Three and one make a full turn, which counts as 0, and the entry is then removed so that the
    // settings do not fill with photos that are upright.
    PhotoRotation::turn(*one, 1);
    EXPECT_FALSE(QSettings().contains(PhotoRotation::settingsKey(*one))) << "no turn, no setting";
}

TEST(PhotoRotation, ExifOrientationComposesWithTheTurn)
{
    struct Case {
        int orientation, turns, expected;
    };
    // Quarter turns clockwise take orientation 1 through 6, 3 and 8 and back to 1, so 6 with one
    // turn is 3, and -1 from 1 is 8. The mirrored 2 stays mirrored and becomes 7. Values outside 1
    // to 8, here 0 and 9, count as 1.
    const Case cases[] = {{1, 0, 1}, {1, 1, 6}, {1, 2, 3}, {1, 3, 8}, {1, -1, 8}, {6, 1, 3}, {8, 1, 1},
                          {3, 2, 1}, {2, 1, 7}, {0, 1, 6}, {9, 0, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(PhotoRotation::exifOrientation(c.orientation, c.turns), c.expected) << c.orientation << " + " << c.turns;
}

TEST(PhotoGrid, ShowsThumbnailsAtTheChosenSizeDecodedOffTheGuiThread)
{
    QSettings().clear();
    PhotoList photos;
    for (int i = 0; i < 40; ++i)
        photos.push_back(photoAt(3000000000u + quint32(i), QByteArray("photo ") + QByteArray::number(i)));
    rankNames(photos);
    PhotoListModel model;
    model.setPhotos(photos);
    // The selection model is made outside the grid and handed in, so that several views can share
    // it.
    QItemSelectionModel selection(&model);
    PhotoGrid grid;
    grid.setModel(&model, &selection);
    grid.resize(900, 700);
    // Sizes out of range are brought to the nearest limit, whether they come from the setter or
    // from the slider.
    grid.setThumbnailSize(1000);
    EXPECT_EQ(grid.thumbnailSize(), PhotoGrid::MaximumSize);
    grid.sizeSlider()->setValue(20);
    EXPECT_EQ(grid.thumbnailSize(), PhotoGrid::MinimumSize);
    QSignalSpy sized(&grid, &PhotoGrid::thumbnailSizeChanged);
    grid.sizeSlider()->setValue(128);
    EXPECT_EQ(sized.count(), 1);
    grid.show();
    // The cells have their final places only once the window is laid out, and the count below
    // relies on them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // At least twelve photos in view at 96 pixels or more.
    int visible = 0;
    // Counts only the cells that lie wholly inside the viewport. Fewer than all 40 must fit, or
    // the scrolling would not be tested.
    for (int row = 0; row < model.rowCount(); ++row)
        if (grid.view()->viewport()->rect().contains(grid.view()->visualRect(model.index(row, 0))))
            ++visible;
    EXPECT_GE(visible, 12);
    EXPECT_LT(visible, model.rowCount()) << "the grid scrolls";

    // The first request only queues the decode; the thumbnail comes with a signal.
    TempHotSyncRoot root;
    const CachedPhotoPtr large =
        CachedPhoto::fromImageFile(root.writeFile(QStringLiteral("u/Photos/large.jpg"), makeJpeg(640, 480)), QString());
    ThumbnailLoader loader;
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    // An empty image is the answer while the decode is pending, so a caller has to ask again after
    // the signal, as the next lines do.
    EXPECT_TRUE(loader.thumbnail(large, 256).isNull());
    ASSERT_TRUE(ready.wait(5000));
    const QImage thumbnail = loader.thumbnail(large, 256);
    // 640 x 480 brought to a longest side of 256 is scaled by 0.4, which makes 256 x 192.
    EXPECT_EQ(thumbnail.size(), QSize(256, 192)) << "sharper than the kept small thumbnail";
    // A small photo is not blown up past twice its pixels.
    EXPECT_TRUE(loader.thumbnail(photos.back(), 256).isNull());
    // Waits for a further signal, since the one for the large photo has already been used up.
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(loader.thumbnail(photos.back(), 256).size(), QSize(16, 16));

    // The grid and the list select the same photos.
    selection.select(model.index(3, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(grid.view()->selectionModel()->isSelected(model.index(3, 0)));
    QSignalSpy activated(&grid, &PhotoGrid::activated);
    grid.view()->setCurrentIndex(model.index(3, 0));
    grid.view()->setFocus();
    // Return activates the current cell, not merely the selected one, so the current index and the
    // focus are set first. The signal carries the row.
    QTest::keyClick(grid.view(), Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 3);
}

TEST(LoadReport, SaysInWordsWhatWasLost)
{
    // The reason and the path are taken out of the technical message and put into words. A reason
    // that is not recognised, such as "odd", is left out rather than shown raw.
    struct Case {
        const char *name;
        // This count includes the databases and folders that could not be read. With 2 here and
        // one unreadable database, just one photo is reported, and with 1 and one database the
        // sentence on single photos is dropped.
        int invalid;
        QStringList unreadable;
        QString expected;
    };
    const Case cases[] = {
        {"nothing lost", 0, {}, QString()},
        {"two photos", 2, {}, QStringLiteral("2 photos could not be read and are not shown.")},
        {"the image library", 1,
         {QStringLiteral("Database \"/h/Alice Treo/Backups/ImageLib_imageDB.pdb\": is 40 bytes long, shorter than the 78-byte database header")},
         QStringLiteral("The image library of Alice Treo could not be read: the file is cut short. Its photos are missing.")},
        {"a reason without words", 1, {QStringLiteral("Database \"/h/Alice Treo/Backups/ImageLib_mainDB.pdb\": odd")},
         QStringLiteral("The image library of Alice Treo could not be read. Its photos are missing.")},
        {"another store", 1, {QStringLiteral("Database \"/h/Alice Treo/Backups/Other.pdb\": is not a regular file")},
         QStringLiteral("The photo store Other.pdb of Alice Treo could not be read: it is not a file. Its photos are missing.")},
        {"the Photos database and a photo", 2, {QStringLiteral("Database \"/h/Alice Treo/Photos/PhotosDB-Foto.pdb\": bad")},
         QStringLiteral("The Photos database of Alice Treo could not be read. Its photos are missing. "
                        "1 photo could not be read and is not shown.")},
        {"a folder", 1, {QStringLiteral("Folder \"/h/Alice Treo/Photos/Trip\": cannot be read")},
         QStringLiteral("The folder Trip of Alice Treo could not be read. Its photos are missing.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadReportText(QStringLiteral("Alice Treo"), c.invalid, c.unreadable), c.expected) << c.name;
}

TEST(HelpWindow, ShowsTheBundledGuide)
{
    HelpWindow *help = HelpWindow::showHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // A word from the guide's text shows that the page was really loaded, as an empty browser
    // would pass the checks above.
    EXPECT_TRUE(help->browser()->toPlainText().contains(QStringLiteral("HotSync")));
    // A second call while the window is open must bring back the same one and not stack another.
    EXPECT_EQ(HelpWindow::showHelp(), help) << "one help window";
    help->close();
}

} // namespace
