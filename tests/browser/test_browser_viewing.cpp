// SPDX-License-Identifier: GPL-3.0-or-later
// The window's View menu: photos large in the preview, full screen, as a grid, turned and
// sorted, and the window's size kept across launches.

#include "browser/FullScreenViewer.h"
#include "browser/PhotoGrid.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/PhotosTableView.h"
#include "browser/ViewerActions.h"
#include "presentation/PhotoRotation.h"
#include "tests/browser/ExportFixture.h"
#include "tests/browser/WindowParts.h"

#include <QAction>
#include <QHeaderView>
#include <QListView>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Each test writes a photo library of its own to the test folder and reads it through a real
// window, so actions, views and settings are tested together.
class Viewing : public ExportTest
{
protected:
    // Returns nothing because the ASSERT macros can only be used in void functions. The library
    // has to be on disk before readUsers looks for it, and the loads must end before a test
    // selects a row.
    void open(int photos = 3, const QSize &size = QSize(160, 120))
    {
        std::vector<tools::SamplePhoto> list;
        // The photos are 3600 seconds apart, so p0 is the oldest and the last one the newest. Name
        // order and date order are thus the same.
        for (int i = 0; i < photos; ++i)
            list.push_back({QStringLiteral("p%1").arg(i), 3000000000u + quint32(i) * 3600, 0,
                            makeJpeg(size.width(), size.height())});
        ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(QStringLiteral("Ben")) + QStringLiteral("/Backups"), {}, list));
        window = std::make_unique<BrowserWindow>();
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->readUsers();
        ASSERT_TRUE(waitForLoads());
    }
    // Fetched from the window at each call, so it follows when a test replaces the window.
    ViewerActions *viewer() const { return partsOf(*window).viewerActions(); }

    // Held by pointer so that a test can put a second window in its place, as after a new launch.
    std::unique_ptr<BrowserWindow> window;
};

TEST_F(Viewing, ASmallPhotoFillsThePreview)
{
    open();
    selectRows(*window, {0});
    PhotoImageView *preview = partsOf(*window).imageView();
    const QRectF shown = preview->shownImageRect();
    // The pane's shape depends on the window's layout, so it is enough that one side fills 60
    // percent of it.
    EXPECT_TRUE(shown.width() >= 0.6 * preview->width() || shown.height() >= 0.6 * preview->height())
        << shown.width() << " x " << shown.height() << " in " << preview->width() << " x " << preview->height();
    viewer()->zoomInAction()->trigger();
    EXPECT_GT(preview->scale(), 1.0);
    EXPECT_TRUE(viewer()->zoomToFitAction()->isEnabled());
    // At actual size one photo pixel is one point, so the width is the 160 of the file whatever
    // the zoom was before.
    viewer()->actualSizeAction()->trigger();
    EXPECT_DOUBLE_EQ(preview->shownImageRect().width(), 160);
    viewer()->zoomToFitAction()->trigger();
    EXPECT_TRUE(preview->isFitted());
    // Zoom In and Out have the standard keys.
    EXPECT_EQ(viewer()->zoomInAction()->shortcut(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_EQ(viewer()->zoomOutAction()->shortcut(), QKeySequence(QKeySequence::ZoomOut));
}

TEST_F(Viewing, ReturnShowsThePhotoFullScreenAndEscapeReturnsOnTheSteppedToPhoto)
{
    open(4);
    selectRows(*window, {1});
    // The key press goes to the list as it would from a user who has just chosen a row there.
    window->photosList()->setFocus();
    QTest::keyClick(window->photosList(), Qt::Key_Return);
    FullScreenViewer *full = viewer()->fullScreenViewer();
    ASSERT_TRUE(full);
    ASSERT_TRUE(full->isVisible());
    EXPECT_EQ(full->currentRow(), 1);
    const QRectF rect = full->imageRect();
    EXPECT_TRUE(rect.width() >= 0.9 * full->width() || rect.height() >= 0.9 * full->height());
    // Steps from row 1 to row 2 inside the viewer. After Escape the list must have moved along to
    // row 2, both as current row and as the only selected one.
    QTest::keyClick(full, Qt::Key_Right);
    EXPECT_EQ(full->currentRow(), 2);
    QTest::keyClick(full, Qt::Key_Escape);
    // The viewer may be gone or merely hidden after Escape; both count as closed. It is fetched
    // anew here, as the earlier pointer may no longer be valid.
    EXPECT_FALSE(viewer()->fullScreenViewer() && viewer()->fullScreenViewer()->isVisible());
    EXPECT_EQ(partsOf(*window).selection()->currentRow(), 2);
    EXPECT_EQ(partsOf(*window).selection()->selectedRows(), QList<int>{2});

    // F11 and a double-click on the preview do the same.
    viewer()->fullScreenAction()->trigger();
    ASSERT_TRUE(viewer()->fullScreenViewer());
    EXPECT_EQ(viewer()->fullScreenViewer()->currentRow(), 2);
    viewer()->fullScreenViewer()->close();
    // The double-click reaches the viewer through the preview's activated signal, not through the
    // menu action.
    QTest::mouseDClick(partsOf(*window).imageView(), Qt::LeftButton, {}, partsOf(*window).imageView()->rect().center());
    ASSERT_TRUE(viewer()->fullScreenViewer());
    EXPECT_TRUE(viewer()->fullScreenViewer()->isVisible());
    viewer()->fullScreenViewer()->close();
}

TEST_F(Viewing, TheGridShowsManyThumbnailsAndItsModeAndSizeAreKept)
{
    // Forty photos are more than the twelve the grid must show at once, so the count below is not
    // limited by the library.
    open(40, QSize(640, 480));
    viewer()->thumbnailsAction()->trigger();
    EXPECT_TRUE(viewer()->thumbnailMode());
    PhotoGrid *grid = viewer()->grid();
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(window->photosList()->isVisible());
    EXPECT_GE(grid->thumbnailSize(), 96);
    QListView *view = grid->view();
    int shown = 0;
    for (int row = 0; row < partsOf(*window).model()->rowCount(); ++row)
        if (view->viewport()->rect().contains(view->visualRect(partsOf(*window).model()->index(row, 0))))
            ++shown;
    EXPECT_GE(shown, 12);
    // A size set by the slider alone, to be found again in the next window.
    grid->sizeSlider()->setValue(200);
    // A selection in the grid is the list's selection.
    view->selectionModel()->select(partsOf(*window).model()->index(5, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(partsOf(*window).selection()->selectedRows(), QList<int>{5});

    // Closing comes first, as what is to be kept must be stored by then. The next line builds the
    // new window before the old one is destroyed, so nothing may wait for the old one's
    // destructor.
    window->close();
    window = std::make_unique<BrowserWindow>();
    // Mode and size are there as soon as the window is built, without showing it or reading any
    // photos.
    EXPECT_TRUE(partsOf(*window).viewerActions()->thumbnailMode());
    EXPECT_EQ(partsOf(*window).viewerActions()->grid()->thumbnailSize(), 200);
    // The action toggles, so with the restored mode on, one trigger must switch back to the list.
    partsOf(*window).viewerActions()->thumbnailsAction()->trigger();
    EXPECT_FALSE(partsOf(*window).viewerActions()->thumbnailMode());
}

TEST_F(Viewing, TheWindowsSizeAndTheListsWidthAreRestored)
{
    open();
    window->resize(700, 500);
    // The splitter may shift these widths for its handle and the least widths of its parts. The
    // width it really took is therefore read back and compared, not the 260.
    partsOf(*window).splitView()->setSizes({260, 440});
    const int listWidth = partsOf(*window).splitView()->sizes().value(0);
    window->close();
    BrowserWindow again;
    // The size is restored on construction, before the window is shown. The splitter's widths are
    // checked only after show(), when the layout has been done.
    EXPECT_EQ(again.size(), QSize(700, 500));
    again.show();
    EXPECT_EQ(partsOf(again).splitView()->sizes().value(0), listWidth);
}

TEST_F(Viewing, RotateTurnsThePreviewAndIsRemembered)
{
    open(2);
    selectRows(*window, {0});
    // Taken before the turn. One quarter turn must swap this width and height.
    const QSize upright = partsOf(*window).imageView()->image().size();
    EXPECT_EQ(viewer()->rotateRightAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(viewer()->rotateLeftAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    viewer()->rotateRightAction()->trigger();
    EXPECT_EQ(partsOf(*window).imageView()->image().size(), upright.transposed());
    EXPECT_EQ(PhotoRotation::quarterTurns(*partsOf(*window).model()->photoAt(0)), 1);
    // Two turns to the left from 1 go through 0 to -1, which is kept as 3. The second photo stays
    // at 0, so a turn touches only the selected one.
    viewer()->rotateLeftAction()->trigger();
    viewer()->rotateLeftAction()->trigger();
    EXPECT_EQ(PhotoRotation::quarterTurns(*partsOf(*window).model()->photoAt(0)), 3);
    EXPECT_EQ(PhotoRotation::quarterTurns(*partsOf(*window).model()->photoAt(1)), 0);
    // Nothing is written beside the photos.
    EXPECT_EQ(PhotoRotation::settingsKey(*partsOf(*window).model()->photoAt(0)).left(10), QStringLiteral("rotations/"));
}

TEST_F(Viewing, TheViewMenusSortActionsAreExclusiveAndTheHeaderNamesTheKey)
{
    open(3);
    QMenu *view = nullptr;
    // Finds the menu by its translated title, so the test does not depend on the language in use.
    for (QAction *action : window->menuBar()->actions())
        if (action->text() == qtTrId("ViewMenu"))
            view = action->menu();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->actions().contains(viewer()->sortByNameAction()));
    // The defaults: by date, newest first. The header's text and arrow must say the same as the
    // menu.
    EXPECT_TRUE(viewer()->sortByDateAction()->isChecked());
    EXPECT_TRUE(viewer()->descendingAction()->isChecked());
    QHeaderView *header = window->photosList()->horizontalHeader();
    EXPECT_EQ(partsOf(*window).model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Photos by date"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Changing the key keeps the direction. Descending by name puts p2, the last of the three, on
    // top, and ascending then brings p0 there.
    viewer()->sortByNameAction()->trigger();
    EXPECT_TRUE(viewer()->sortByNameAction()->isChecked());
    EXPECT_FALSE(viewer()->sortByDateAction()->isChecked());
    EXPECT_EQ(partsOf(*window).model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Photos by name"));
    EXPECT_EQ(partsOf(*window).model()->photoAt(0)->imageName(), QStringLiteral("p2"));
    viewer()->ascendingAction()->trigger();
    EXPECT_FALSE(viewer()->descendingAction()->isChecked());
    EXPECT_EQ(partsOf(*window).model()->photoAt(0)->imageName(), QStringLiteral("p0"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // A click on the header turns the direction, and the menu follows.
    partsOf(*window).clickSortHeader();
    viewer()->updateActions();
    EXPECT_TRUE(viewer()->descendingAction()->isChecked());
}

} // namespace
