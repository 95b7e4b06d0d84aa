// SPDX-License-Identifier: GPL-3.0-or-later

// Clips and voice captions in the window: the info line says what the selected item is,
// the preview of a clip gives its length, and Play hands clips and captions to the desktop.

#include "browser/BrowserWindow.h"
#include "browser/MediaActions.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotosTableView.h"
#include "records/VideoFrame.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/ViewerStandIn.h"
#include "tools/sampledata/CardData.h"
#include "tests/browser/WindowParts.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Items are picked by image name, so the test does not depend on how the list is sorted.
class Media : public BrowserTest
{
protected:
    static int rowOf(BrowserWindow &window, const QString &name)
    {
        for (int row = 0; row < partsOf(window).model()->rowCount(); ++row)
            if (partsOf(window).model()->photoAt(row)->imageName() == name)
                return row;
        // No such photo; select() turns this into a failure.
        return -1;
    }
    static void select(BrowserWindow &window, const QString &name)
    {
        const int row = rowOf(window, name);
        // A fatal failure leaves only this helper. The test itself goes on with the old selection,
        // and its next checks then fail as well.
        ASSERT_GE(row, 0) << name.toStdString();
        // Sets the current row and makes it the sole selection in one step, as a click would.
        window.photosList()->selectionModel()->setCurrentIndex(window.photosList()->model()->index(row, 0),
                                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

TEST_F(Media, ClipsPlayAndCaptionsAreHeard)
{
    // The card lies inside the fixture's root, where readUsers() finds it.
    const QString card = root.path() + QStringLiteral("/Card");
    ASSERT_TRUE(tools::writeSampleMemoryCard(card));
    BrowserWindow window;
    window.readUsers();
    ASSERT_TRUE(waitForLoads());
    ASSERT_EQ(partsOf(window).model()->rowCount(), 5);
    // One action serves the whole window; its enabled state is checked again after each change of
    // selection.
    QAction *playCaption = partsOf(window).mediaActions()->playVoiceCaptionAction();

    select(window, QStringLiteral("Video_060107_001.3gp"));
    EXPECT_TRUE(partsOf(window).numPhotosLabel()->text().endsWith(QStringLiteral(". Video, 0:12"))) << partsOf(window).numPhotosLabel()->text().toStdString();
    EXPECT_EQ(partsOf(window).openInImageViewerAction()->text(), QStringLiteral("Play"));
    EXPECT_FALSE(playCaption->isEnabled());
    // Its first picture where FFmpeg decodes it, else the placeholder.
    EXPECT_EQ(partsOf(window).imageView()->image().size(), videoFramesAvailable() ? QSize(176, 144) : QSize(320, 240));

    select(window, QStringLiteral("Photo_071505_001.jpg"));
    EXPECT_TRUE(partsOf(window).numPhotosLabel()->text().endsWith(QStringLiteral(". Voice caption, 0:03")))
        << partsOf(window).numPhotosLabel()->text().toStdString();
    // The same action opens photos and plays clips, so its text must change back for a photo.
    EXPECT_NE(partsOf(window).openInImageViewerAction()->text(), QStringLiteral("Play"));
    EXPECT_TRUE(playCaption->isEnabled());

    ViewerStandIn player;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &player, "open");
    // The photo is still selected, so its caption is the first file opened: the photo's name with
    // ".amr" appended.
    playCaption->trigger();
    select(window, QStringLiteral("Video_060107_001.3gp"));
    partsOf(window).openInImageViewerAction()->trigger();
    // Taken off before the ASSERT below, which could leave the test early with the handler still
    // set.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(player.opened.size(), 2);
    EXPECT_EQ(player.opened[0].toLocalFile(), card + QStringLiteral("/DCIM/Photo_071505_001.jpg.amr"));
    EXPECT_EQ(player.opened[1].toLocalFile(), card + QStringLiteral("/Photos & Videos/Beach/Video_060107_001.3gp"));

    // A photo without a caption: the action and the info line must not keep the state of the items
    // selected before.
    select(window, QStringLiteral("picture001.jpg"));
    EXPECT_FALSE(playCaption->isEnabled());
    EXPECT_FALSE(partsOf(window).numPhotosLabel()->text().contains(QStringLiteral("caption")));
}

} // namespace
