// SPDX-License-Identifier: GPL-3.0-or-later

// The HotSync folder is only ever read: building, browsing, exporting, copying and dragging
// leave every byte, mode and date in it as it was. Exports that fail leave no partial file.

#include "tests/browser/IntegrityFixture.h"
#include "tests/browser/WindowParts.h"

using namespace pictarn;
using namespace pictarn::testing;
using namespace pictarn::testing::integrity;

namespace {

// --- The whole folder, before and after everything the program does -------------------------

class Integrity : public IntegrityTest
{
protected:
    // Users with every kind of store, damaged files, links, a loop and a fifo.
    void layOutUsers()
    {
        using tools::SamplePhoto;
        // The number after each date is an index into the category list: Beach has 1 and so
        // Travel, Dog has 2 and so Family. The four photos hold a JPEG, a raw bitmap, a small JPEG
        // and 300 bytes that are no picture at all.
        const QString alice = root.userFolder(QStringLiteral("Alice"));
        ASSERT_TRUE(tools::writeImageLibrary(
            alice + QStringLiteral("/Backups"), {QString(), QStringLiteral("Travel"), QStringLiteral("Family")},
            {SamplePhoto{QStringLiteral("Beach"), Captured, 1, tools::encodeJpeg(tools::samplePicture(320, 240, 1))},
             SamplePhoto{QStringLiteral("Raw"), Captured + 60, 0, tools::rawBitmapStream(tools::samplePicture(160, 120, 2))},
             SamplePhoto{QStringLiteral("Dog"), Captured + 120, 2, makeJpeg(64, 48)},
             SamplePhoto{QStringLiteral("Broken"), Captured + 180, 0, QByteArray(300, 'x')}}));

        const QString bob = root.userFolder(QStringLiteral("Bob"));
        ASSERT_TRUE(tools::writePhotosDatabase(bob + QStringLiteral("/Photos"), false, {QStringLiteral("Zire")},
                                               {SamplePhoto{QStringLiteral("Photo_001.jpg"), Captured, 0, makeJpeg(48, 36)},
                                                SamplePhoto{QStringLiteral("Photo_002.jpg"), Captured + 5, 0, makeJpeg(50, 36)}}));
        ASSERT_TRUE(tools::writePhotosDatabase(bob + QStringLiteral("/Backups"), true, {},
                                               {SamplePhoto{QStringLiteral("Photo_101.jpg"), Captured + 9, 0, makeJpeg(52, 36)},
                                                SamplePhoto{QStringLiteral("Missing.jpg"), Captured + 10, 0, makeJpeg(20, 20)}}));
        // The database goes on listing Missing.jpg while the file with its picture is gone.
        QFile::remove(bob + QStringLiteral("/Backups/Missing_jpg.pdb"));
        writePlainFile(bob + QStringLiteral("/Photos/Trip/Sea.png"), png(60, 40));
        writePlainFile(bob + QStringLiteral("/Photos/Snow.jpg"), makeJpeg(70, 50));
        writePlainFile(bob + QStringLiteral("/Photos/Notes/readme.txt"), "not a photo");
        // A link to its own folder: a search that followed it would find Photos inside Photos
        // again and again.
        makeLink(QStringLiteral("."), bob + QStringLiteral("/Photos/loop"));
        makeLink(QStringLiteral("Snow.jpg"), bob + QStringLiteral("/Photos/Snow link.jpg"));
        // Opening a fifo for reading blocks until somebody writes to it, so a program that opened
        // this one like a photo would hang the test.
        ASSERT_EQ(::mkfifo(QFile::encodeName(bob + QStringLiteral("/Photos/Pipe.jpg")).constData(), 0644), 0);

        // Only the folder is wanted here, so the returned path is dropped: Carol is a user without
        // photos.
        root.userFolder(QStringLiteral("Carol"));

        const QString dave = root.userFolder(QStringLiteral("Dave"));
        ASSERT_TRUE(tools::writeImageLibrary(dave + QStringLiteral("/Backups"), {},
                                             {SamplePhoto{QStringLiteral("Kept"), Captured, 0, makeJpeg(40, 30)},
                                              SamplePhoto{QStringLiteral("Cut"), Captured + 1, 0, makeJpeg(41, 30)}}));
        // Cuts 200 bytes off the end of the image database, so that it is shorter than its
        // contents call for.
        QFile imageDB(dave + QStringLiteral("/Backups/ImageLib_imageDB.pdb"));
        ASSERT_TRUE(imageDB.resize(imageDB.size() - 200));
        // This link names itself, so it can never be resolved and opening it fails.
        makeLink(QStringLiteral("self.jpg"), dave + QStringLiteral("/Photos/self.jpg"));
        ::chmod(QFile::encodeName(dave + QStringLiteral("/Backups/ImageLib_mainDB.pdb")).constData(), 0444);
    }

    // Every category, every sort, every row on its own and all rows together.
    void browse(BrowserWindow &controller)
    {
        QComboBox *categories = partsOf(controller).categoryList();
        for (int i = 0; i < categories->count(); ++i) {
            choose(categories, i);
            // The number of rows is read anew for each category, because choosing one changes what
            // the model shows.
            for (int row = 0; row < partsOf(controller).model()->rowCount(); ++row)
                selectRows(controller, {row});
        }
        // Goes back to the first entry before sorting. The header is clicked once under each sort
        // key, and the pass ends sorted by capture date.
        choose(categories, 0);
        partsOf(controller).clickSortHeader();
        partsOf(controller).sortBy(SortKey::Name);
        partsOf(controller).clickSortHeader();
        partsOf(controller).sortBy(SortKey::CaptureDate);
        for (int row = 0; row < partsOf(controller).model()->rowCount(); ++row)
            selectRows(controller, {row});
        controller.photosList()->selectAll();
    }

    // Saves the selection in JPEG and PNG through the panels, twice so that files get replaced,
    // and once into the HotSync folder, which is refused.
    void exportThroughThePanels(BrowserWindow &controller, const QString &user)
    {
        controller.photosList()->selectAll();
        const int rows = partsOf(controller).model()->rowCount();
        // Without photos there is nothing to save, and the checks below would fail for want of a
        // file.
        if (rows == 0)
            return;
        const QString folder = out.path() + QLatin1Char('/') + user;
        QDir().mkpath(folder);
        // The third pass writes JPEG again and so meets the files of the first one, which brings
        // up the question about replacing them. The PNG pass between them has names of its own.
        const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpg")};
        for (int i = 0; i < extensions.size(); ++i) {
            // The format is a stored default that the next export reads, so it has to be set
            // before exportSelection.
            UserDefaults::setExportFormat(writerWithExtension(extensions[i]));
            controller.saveController()->exportSelection();
            // One photo goes through the save panel, which would ask before replacing a file.
            ASSERT_TRUE(confirmPanel(controller, rows == 1 ? folder + QStringLiteral("/single%1").arg(i) : folder));
            // There is an alert only when a file would be replaced. Its default button lets the
            // export go on, and the job has to be finished before the next pass starts.
            if (QMessageBox *alert = controller.saveController()->replaceFilesAlert()) {
                alert->defaultButton()->click();
                ASSERT_TRUE(finishExport(controller.saveController()));
                settle();
            }
        }
        EXPECT_FALSE(entriesOf(folder).isEmpty()) << user.toStdString();

        // A single selected row goes through the save panel, so the path given here names a file
        // and not a folder.
        selectRows(controller, {0});
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(controller, folder + QStringLiteral("/alone")));
        controller.photosList()->selectAll();

        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(controller, root.userFolder(user) + QStringLiteral("/Backups")));
        // The alert is looked up by its object name and closed so that it does not stand in the
        // way of the next step. Whether anything was written is left to the snapshots in the test.
        if (auto *refusal = controller.window()->findChild<QMessageBox *>(QStringLiteral("hotSyncFolderAlert")))
            refusal->close();
        settle();
    }

    // Copy, services, the row drag and the preview drag of every row.
    void transfer(BrowserWindow &controller)
    {
        const int rows = partsOf(controller).model()->rowCount();
        controller.photosList()->selectAll();
        // The caller owns the mime data. Asking for them does the work of a drag up to the drop,
        // which is all that matters for the HotSync folder.
        delete partsOf(controller).model()->mimeData({});
        for (int row = 0; row < rows; ++row) {
            selectRows(controller, {row});
            partsOf(controller).transferController()->copy();
            delete partsOf(controller).imageView()->dragMimeData();
            partsOf(controller).transferController()->openSelectionInImageViewer();
        }
    }
};

// Runs everything between two snapshots of the same tree, first through the window for each user
// that can be chosen and then through the command line for all four. A change made anywhere in
// between shows up in the last comparison.
TEST_F(Integrity, EveryOperationLeavesTheHotSyncFolderAsItWas)
{
    layOutUsers();
    const QStringList before = treeSnapshot(root.path());
    // Guards against a snapshot that came out nearly empty, which would make the comparison at the
    // end pass without proving anything.
    ASSERT_GT(before.size(), 25);
    {
        // The block destroys the window before the command line runs, so its closing also falls
        // between the two snapshots.
        BrowserWindow controller;
        controller.window()->show();
        controller.readUsers();
        EXPECT_TRUE(waitForLoads());
        QComboBox *users = partsOf(controller).usersList();
        ASSERT_EQ(users->count(), 4);
        int chosen = 0;
        for (int i = 0; i < users->count(); ++i) {
            // A build that corrects a count makes the pop-up's model anew.
            const auto *model = qobject_cast<const QStandardItemModel *>(users->model());
            ASSERT_TRUE(model);
            // A user without photos is a disabled entry, which a person could not choose either;
            // Carol is skipped here.
            if (!model->item(i)->isEnabled())
                continue;
            choose(users, i);
            ++chosen;
            // Relies on the pop-up and the list of users having the same order, since one index
            // serves both.
            const QString user = partsOf(controller).hotsyncUsers().at(i).userName;
            browse(controller);
            exportThroughThePanels(controller, user);
            transfer(controller);
        }
        EXPECT_EQ(chosen, 3); // Carol has no photos
        EXPECT_GT(viewer.opened.size(), 0);
    }
    for (const QString &user : {QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol"), QStringLiteral("Dave")}) {
        // Both exports below share this folder, so the second one is given --overwrite.
        const QString to = out.path() + QStringLiteral("/cli/") + user;
        EXPECT_EQ(runCli(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), user}).exitCode, 0);
        // 1 where some photo of the user has no file: nothing of it could be read, or PNG
        // cannot take a photo that cannot be shown.
        const int original = runCli(root.path(), {QStringLiteral("export"), QStringLiteral("--user"), user,
                                                  QStringLiteral("--to"), to}).exitCode;
        EXPECT_TRUE(original == 0 || original == 1) << original;
        const int png = runCli(root.path(), {QStringLiteral("export"), QStringLiteral("--user"), user, QStringLiteral("--to"), to,
                                             QStringLiteral("--overwrite"), QStringLiteral("--format"), QStringLiteral("png"),
                                             QStringLiteral("--names"), QStringLiteral("date")}).exitCode;
        EXPECT_TRUE(png == 0 || png == 1) << png;
        // The target lies inside the HotSync folder itself, so the command has to fail; the final
        // snapshot shows whether it wrote anything before that.
        const CliRun refused = runCli(root.path(), {QStringLiteral("export"), QStringLiteral("--user"), user, QStringLiteral("--to"),
                                                    root.path() + QLatin1Char('/') + user + QStringLiteral("/Backups")});
        EXPECT_NE(refused.exitCode, 0) << refused.output.toStdString();
    }
    EXPECT_EQ(runCli(root.path(), {QStringLiteral("users")}).exitCode, 0);

    const QStringList after = treeSnapshot(root.path());
    EXPECT_EQ(after, before) << snapshotDifference(before, after).toStdString();
}

// --- Exports that fail half-way ------------------------------------------------------------------

enum class Driver { Window, CommandLine };
// FileSizeLimit makes the writing itself fail, while NameTooLong makes it impossible to create the
// target at all. In both cases the other photos must still come out.
enum class Cause { FileSizeLimit, NameTooLong };

struct FailedExportCase {
    std::string name;
    Driver driver;
    Cause cause;
    // Chooses the writer and also the name of the old file, "Big." and this extension. With webp
    // it is what makes the long name too long.
    QString extension;
    QStringList written; // complete files afterwards
    bool oldFileKept;    // the file that was there for "Big" keeps its bytes
};

void PrintTo(const FailedExportCase &row, std::ostream *os)
{
    *os << row.name;
}

// The stem leaves room for exactly four more bytes: with ".jpg" it has 255, with ".webp" it would
// have 256 and cannot be created.
const QString LongStem = QString(251, QLatin1Char('n'));
const QString LongFileName = LongStem + QStringLiteral(".jpg"); // 255 bytes, the most a name may have
const QByteArray OldBytes = QByteArrayLiteral("the file that was there before");

// Adds only the row as a parameter; the set-up is that of IntegrityTest.
class FailedExport : public IntegrityTest, public ::testing::WithParamInterface<FailedExportCase>
{
};

TEST_P(FailedExport, LeavesNoPartialFileAndKeepsTheOldOne)
{
    const FailedExportCase &row = GetParam();
    // "Big" is too large for the size limit; the plain file's target in a four-letter
    // format is one name too long.
    ASSERT_TRUE(tools::writeImageLibrary(
        root.userFolder(QStringLiteral("Eve")) + QStringLiteral("/Backups"), {},
        {tools::SamplePhoto{QStringLiteral("Small"), Captured, 0, makeJpeg(16, 12)},
         tools::SamplePhoto{QStringLiteral("Big"), Captured + 1, 0, tools::encodeJpeg(tools::samplePicture(1600, 1200, 5), 90)}}));
    writePlainFile(root.userFolder(QStringLiteral("Eve")) + QStringLiteral("/Photos/") + LongFileName, png(40, 30));
    const QString bigTarget = out.path() + QStringLiteral("/Big.") + row.extension;
    // With a file already in Big's place the export has to replace something, so the window asks
    // first and the command line needs --overwrite.
    writePlainFile(bigTarget, OldBytes);
    const QStringList hotsyncBefore = treeSnapshot(root.path());
    // 0 stands for no limit, both for the window branch below and for runCli.
    const rlim_t limit = row.cause == Cause::FileSizeLimit ? ExportSizeLimit : 0;

    if (row.driver == Driver::Window) {
        BrowserWindow controller;
        controller.window()->show();
        controller.readUsers();
        EXPECT_TRUE(waitForLoads());
        ASSERT_EQ(partsOf(controller).model()->rowCount(), 3);
        UserDefaults::setExportFormat(writerWithExtension(row.extension));
        controller.photosList()->selectAll();
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(controller, out.path()));
        QMessageBox *alert = controller.saveController()->replaceFilesAlert();
        // Has to appear in every window row, because Big's target was written above in the format
        // of the row.
        ASSERT_TRUE(alert);
        {
            // Stays empty for a name that is too long, so that the export then runs without any
            // limit.
            std::optional<FileSizeLimit> sizeLimit;
            if (limit)
                sizeLimit.emplace(limit);
            // The limit is set before this click because the click starts the writing. It ends
            // with the block, so the alerts and checks that follow run without it.
            alert->defaultButton()->click();
            ASSERT_TRUE(finishExport(controller.saveController())); // the limit holds while the job writes
        }
        settle();
        // The photo that was not written is named, with the reason.
        QMessageBox *failures = controller.saveController()->exportFailuresAlert();
        ASSERT_TRUE(failures);
        // Big is the photo over the size limit. With a name that is too long it is the plain file,
        // which is listed under its full name.
        const QString failed = row.cause == Cause::FileSizeLimit ? QStringLiteral("Big") : LongFileName;
        EXPECT_TRUE(failures->informativeText().startsWith(QStringLiteral("\u201c%1\u201d: ").arg(failed)))
            << failures->informativeText().toStdString();
    } else {
        // The limit is handed to runCli and not set here, so this process keeps writing without
        // one.
        const CliRun run = runCli(root.path(),
                                  {QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Eve"), QStringLiteral("--to"),
                                   out.path(), QStringLiteral("--format"), row.extension, QStringLiteral("--overwrite")},
                                  limit);
        // 1 means that some photo was not written; the others are checked below in the same way as
        // for the window.
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    }

    // When Big fails, its old file is still there and is added to the list. When Big succeeds it
    // is already among the written ones. Both lists are sorted, so only the set of names counts,
    // and a leftover partial file would be one name too many.
    QStringList expected = row.written;
    if (row.oldFileKept)
        expected.append(QFileInfo(bigTarget).fileName());
    expected.sort();
    QStringList entries = entriesOf(out.path());
    entries.sort();
    EXPECT_EQ(entries, expected);
    // A file cut short could still have the right name, so each one is decoded too. OldBytes is
    // plain text and no picture, so for Big.webp this also shows that the old file was replaced.
    for (const QString &name : row.written)
        EXPECT_FALSE(decode(readFile(out.path() + QLatin1Char('/') + name)).isNull()) << name.toStdString();
    if (row.oldFileKept) {
        EXPECT_EQ(readFile(bigTarget), OldBytes);
    }
    EXPECT_EQ(treeSnapshot(root.path()), hotsyncBefore);
}

// Both causes are run through the window and the command line with the same expected files. With
// jpg, Big fails at the limit and the long name fits; with webp, Big is written and the long name
// comes to 251 + 5 = 256 bytes.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailedExport,
    ::testing::Values(
        FailedExportCase{"windowFileSizeLimit", Driver::Window, Cause::FileSizeLimit, QStringLiteral("jpg"),
                         {QStringLiteral("Small.jpg"), LongStem + QStringLiteral(".jpg")}, true},
        FailedExportCase{"windowNameTooLong", Driver::Window, Cause::NameTooLong, QStringLiteral("webp"),
                         {QStringLiteral("Small.webp"), QStringLiteral("Big.webp")}, false},
        FailedExportCase{"commandLineFileSizeLimit", Driver::CommandLine, Cause::FileSizeLimit, QStringLiteral("jpg"),
                         {QStringLiteral("Small.jpg"), LongStem + QStringLiteral(".jpg")}, true},
        FailedExportCase{"commandLineNameTooLong", Driver::CommandLine, Cause::NameTooLong, QStringLiteral("webp"),
                         {QStringLiteral("Small.webp"), QStringLiteral("Big.webp")}, false}),
    [](const ::testing::TestParamInfo<FailedExportCase> &info) { return info.param.name; });

} // namespace
