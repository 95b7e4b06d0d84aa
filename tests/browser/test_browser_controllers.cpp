// SPDX-License-Identifier: GPL-3.0-or-later

// The save and transfer controllers on a session alone, without a browser window.

#include "browser/SaveController.h"
#include "browser/SavePanel.h"
#include "browser/TransferController.h"
#include "browser/UserDefaults.h"
#include "export/ExportJob.h"
#include "export/TransferTypes.h"
#include "hotsync/FolderUserDirectory.h"
#include "session/PhotoSession.h"
#include "tests/browser/ExportFixture.h"

#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QWidget>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// The tests drive the session directly and then ask a controller what it makes of it. A plain
// `QWidget` serves as the parent window where one is needed.
class Controllers : public ExportTest
{
protected:
    // A session over the test's users root with Ben's photos loaded.
    void SetUp() override
    {
        ExportTest::SetUp();
        addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")});
        session = std::make_unique<PhotoSession>(std::make_shared<FolderUserDirectory>(root.path()));
        session->readUsers();
        ASSERT_EQ(session->users().size(), 1);
        // The spy is connected before the user is chosen, and the wait runs the event loop until
        // the load reports its end. The photos are read only after that.
        QSignalSpy finished(session.get(), &PhotoSession::loadFinished);
        session->chooseUser(session->users().front().userID);
        ASSERT_TRUE(finished.wait(30000));
        ASSERT_EQ(session->photos()->size(), 3u);
    }
    // The indexes refer to the session's loaded photos and must be 0 to 2, as the access is not
    // range-checked. The last one named becomes the current photo, so {0, 2} selects two photos
    // with photo 2 current; an empty list clears both.
    void select(const std::vector<int> &indexes)
    {
        std::vector<CachedPhotoPtr> photos;
        for (const int i : indexes)
            photos.push_back((*session->photos())[size_t(i)]);
        session->setSelection(photos, photos.empty() ? CachedPhotoPtr() : photos.back());
    }

    // Created in `SetUp`, because it needs the path of the users root and has to be loaded before
    // a test body runs.
    std::unique_ptr<PhotoSession> session;
};

TEST_F(Controllers, TransferHandsOutTheSessionsSelectedPhoto)
{
    // Made before anything is selected: the controller reads the session's selection at each call,
    // so the later `select` needs no further notice to it.
    TransferController transfer(*session);
    QMimeData data;
    EXPECT_FALSE(transfer.fillClipboardData(&data));
    EXPECT_FALSE(transfer.canSendSelection(TIFFMimeType, QString()));

    select({0, 2});
    ASSERT_TRUE(transfer.fillClipboardData(&data));
    // Two photos are selected, but the clipboard's image is the current one, photo 2. Decoding it
    // and comparing the size tells it from a thumbnail.
    EXPECT_EQ(decode(data.data(TIFFMimeType)).size(), (*session->photos())[2]->imageSize());
    EXPECT_TRUE(transfer.canSendSelection(TIFFMimeType, QString()));
    // The drag copies land in the session user's own temporary folder, one per photo.
    const QStringList copies = transfer.copySelectionToTemporaryFolder();
    ASSERT_EQ(copies.size(), 2);
    // The path is built from the runtime folder, the application's id and the user's ID, which
    // keeps the copies of different users apart.
    const QString folder = runtime.path() + QStringLiteral("/io.github.pictarn.pictarn/")
        + QString::number(session->currentUserID());
    for (const QString &copy : copies)
        EXPECT_TRUE(copy.startsWith(folder)) << qPrintable(copy);
}

TEST_F(Controllers, SaveExportsTheSessionsSelectionIntoAFolder)
{
    QWidget window;
    window.show();
    SaveController save(&window, *session);
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    select({0, 1, 2});
    // This opens the panel and returns; the export begins when the panel is accepted. With several
    // photos selected the panel asks for a folder instead of a file name.
    save.exportSelection();
    SavePanel *panel = save.currentSavePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->kind(), SavePanel::ChooseFolder);
    QSignalSpy finished(&save, &SaveController::exportFinished);
    panel->selectFile(out.path());
    panel->accept();
    // The export may end during `accept()` or later. `wait` returns true only for a signal that
    // arrives while it runs, so the count has to be looked at first.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("p0.png"), QStringLiteral("p1.png"), QStringLiteral("p2.png")}));
}

// A photo whose bytes cannot be shown is written as stored in Original, and not written in
// a format that re-encodes; the alert names it either way, as the command line does.
TEST_F(Controllers, SaveNamesWhatItWroteAsStoredAndWhatItCouldNotWrite)
{
    QWidget window;
    window.show();
    SaveController save(&window, *session);
    // The bytes are 200 times the letter x, which no image decoder accepts, although the name ends
    // in .jpg.
    const QString broken = root.writeFile(QStringLiteral("elsewhere/broken.jpg"), QByteArray(200, 'x'));
    const CachedPhotoPtr unshown = CachedPhoto::fromImageFile(broken, QStringLiteral("Photos"));
    ASSERT_TRUE(unshown->cannotBeShown());
    const CachedPhotoPtr listed = (*session->photos())[0];
    const QString line = qtTrId("ExportAsStoredLine").arg(QStringLiteral("broken.jpg"), unshown->unshownReason());
    // The reason is wrapped twice: first in the sentence saying that the photo cannot be shown,
    // then in the line that begins with the file's name.
    const QString notWritten = qtTrId("ExportFailureLine")
                                   .arg(QStringLiteral("broken.jpg"), qtTrId("ExportCannotBeShown").arg(unshown->unshownReason()));
    for (const QByteArray &format : {QByteArrayLiteral("original"), QByteArrayLiteral("png")}) {
        SCOPED_TRACE(format.constData());
        // A new folder for each format, so the listing below holds the files of one pass and
        // nothing left from the other.
        QTemporaryDir target;
        UserDefaults::setExportFormat(format);
        // A readable photo goes along with the broken one, to show that the broken one does not
        // keep it from being written.
        session->setSelection({listed, unshown}, unshown);
        save.exportSelection();
        SavePanel *panel = save.currentSavePanel();
        ASSERT_TRUE(panel);
        QSignalSpy finished(&save, &SaveController::exportFinished);
        panel->selectFile(target.path());
        panel->accept();
        ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
        const ExportSummary summary = finished.first().first().value<ExportSummary>();
        QMessageBox *alert = save.exportFailuresAlert();
        ASSERT_TRUE(alert);
        if (format == "original") {
            // The readable photo does not add to this count, although it too is exported in the
            // original format.
            EXPECT_EQ(summary.asStored, 1);
            EXPECT_EQ(entriesOf(target.path()), (QStringList{QStringLiteral("broken.jpg"), listed->imageName() + QStringLiteral(".jpg")}));
            EXPECT_EQ(readFile(target.filePath(QStringLiteral("broken.jpg"))), QByteArray(200, 'x'));
            EXPECT_EQ(alert->text(), qtTrId("ExportAsStoredText"));
            EXPECT_EQ(alert->informativeText(), line);
        } else {
            EXPECT_EQ(summary.failed, 1);
            EXPECT_EQ(entriesOf(target.path()), QStringList{listed->imageName() + QStringLiteral(".png")});
            EXPECT_EQ(alert->text(), qtTrId("ExportFailedText"));
            EXPECT_EQ(alert->informativeText(), notWritten);
        }
        alert->close();
        // Deferred deletions otherwise wait for control to return to the event loop. Carrying them
        // out here keeps a closed alert from being found again in the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The session's user folder, and the users root around it, are never written to.
TEST_F(Controllers, SaveRefusesTheSessionsHotSyncFolder)
{
    QWidget window;
    window.show();
    SaveController save(&window, *session);
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    select({0, 1});
    save.exportSelection();
    SavePanel *panel = save.currentSavePanel();
    ASSERT_TRUE(panel);
    // Taken before the panel is accepted, so the comparison afterwards would reveal any file added
    // to the folder.
    const QStringList before = entriesOf(*session->userFolder());
    panel->selectFile(*session->userFolder());
    panel->accept();
    // Checked right after `accept()` without waiting for a signal: the refusal is decided at once
    // and no export is started.
    EXPECT_FALSE(save.isExporting());
    EXPECT_EQ(entriesOf(*session->userFolder()), before);
    EXPECT_TRUE(window.findChild<QMessageBox *>(QStringLiteral("hotSyncFolderAlert")));
}

} // namespace
