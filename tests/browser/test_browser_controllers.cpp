// SPDX-License-Identifier: GPL-3.0-or-later

// The save and transfer controllers on a session alone, without a browser window.

#include "browser/SaveController.h"
#include "browser/SavePanel.h"
#include "browser/TransferController.h"
#include "browser/UserDefaults.h"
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
        QSignalSpy finished(session.get(), &PhotoSession::loadFinished);
        session->chooseUser(session->users().front().userID);
        ASSERT_TRUE(finished.wait(30000));
        ASSERT_EQ(session->photos()->size(), 3u);
    }
    void select(const std::vector<int> &indexes)
    {
        std::vector<CachedPhotoPtr> photos;
        for (const int i : indexes)
            photos.push_back((*session->photos())[size_t(i)]);
        session->setSelection(photos, photos.empty() ? CachedPhotoPtr() : photos.back());
    }

    std::unique_ptr<PhotoSession> session;
};

TEST_F(Controllers, TransferHandsOutTheSessionsSelectedPhoto)
{
    TransferController transfer(*session);
    QMimeData data;
    EXPECT_FALSE(transfer.fillClipboardData(&data));
    EXPECT_FALSE(transfer.canSendSelection(TIFFMimeType, QString()));

    select({0, 2});
    ASSERT_TRUE(transfer.fillClipboardData(&data));
    EXPECT_EQ(decode(data.data(TIFFMimeType)).size(), (*session->photos())[2]->imageSize());
    EXPECT_TRUE(transfer.canSendSelection(TIFFMimeType, QString()));
    // The drag copies land in the session user's own temporary folder, one per photo.
    const QStringList copies = transfer.copySelectionToTemporaryFolder();
    ASSERT_EQ(copies.size(), 2);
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
    save.exportSelection();
    SavePanel *panel = save.currentSavePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->kind(), SavePanel::ChooseFolder);
    QSignalSpy finished(&save, &SaveController::exportFinished);
    panel->selectFile(out.path());
    panel->accept();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(30000));
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("p0.png"), QStringLiteral("p1.png"), QStringLiteral("p2.png")}));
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
    const QStringList before = entriesOf(*session->userFolder());
    panel->selectFile(*session->userFolder());
    panel->accept();
    EXPECT_FALSE(save.isExporting());
    EXPECT_EQ(entriesOf(*session->userFolder()), before);
    EXPECT_TRUE(window.findChild<QMessageBox *>(QStringLiteral("hotSyncFolderAlert")));
}

} // namespace
