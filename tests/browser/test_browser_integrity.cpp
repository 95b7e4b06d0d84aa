// SPDX-License-Identifier: GPL-3.0-or-later

// The HotSync folder is only ever read: building, browsing, exporting, copying and dragging
// leave every byte, mode and date in it as it was. Exports that fail leave no partial file,
// and the temporary copies stay in the private folder whatever the names and planted links.

#include "browser/UserDefaults.h"
#include "export/PhotoCopies.h"
#include "browser/PhotoImageView.h"
#include "export/ExportFormats.h"
#include "browser/SavePanel.h"
#include "export/TemporaryFolder.h"
#include "records/PathUtils.h"
#include "tests/browser/ExportFixture.h"
#include "tests/testutils/TreeSnapshot.h"
#include "tools/sampledata/SampleData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>

#include <climits>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

constexpr quint32 Captured = 3000000000u;

// Lets the event loop run the panels' endings and delete what they let go.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void writePlainFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

void makeLink(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0)
        << path.toStdString();
}

bool isLink(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool liesInside(const QString &path, const QString &folder)
{
    const QString inner = canonical(path);
    const QString outer = canonical(folder);
    return !inner.isEmpty() && !outer.isEmpty() && inner.startsWith(outer + QLatin1Char('/'));
}

// Every symbolic link in the tree at `root`, the root included.
QStringList linksUnder(const QString &root)
{
    QStringList links;
    for (const QString &line : treeSnapshot(root))
        if (line.section(QLatin1Char('\t'), 1, 1) == QLatin1String("link"))
            links.append(line.section(QLatin1Char('\t'), 0, 0));
    return links;
}

QByteArray writerWithExtension(const QString &extension)
{
    for (const ExportFormat &format : ExportFormats::system().formats())
        if (format.extension == extension)
            return format.writerFormat;
    return {};
}

// Stands in for the desktop's image viewer.
class ViewerStandIn : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Files written while it lives may not grow past `bytes`: a write beyond fails, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

struct CliRun {
    int exitCode = -1;
    QString output;
};

// The command line over the root; a file size limit of 0 means none.
CliRun runCli(const QString &root, const QStringList &arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    process.setProcessEnvironment(env);
    if (fileSizeLimit) {
        process.setChildProcessModifier([fileSizeLimit] {
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    process.start(QStringLiteral(PICTARN_CLI), QStringList{QStringLiteral("--root"), root} + arguments);
    process.waitForFinished(-1);
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

class IntegrityTest : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ExportTest::TearDown();
    }

    static void choose(QComboBox *popUp, int index)
    {
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    // Chooses `path` in the panel on screen and presses its OK button.
    static bool confirmPanel(BrowserWindow &controller, const QString &path)
    {
        SavePanel *panel = controller.saveController()->currentSavePanel();
        if (!panel)
            return false;
        panel->selectFile(path);
        panel->accept();
        settle();
        return true;
    }

    ViewerStandIn viewer;
};

// --- The whole folder, before and after everything the program does -------------------------

class Integrity : public IntegrityTest
{
protected:
    // Users with every kind of store, damaged files, links, a loop and a fifo.
    void layOutUsers()
    {
        using tools::SamplePhoto;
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
        QFile::remove(bob + QStringLiteral("/Backups/Missing_jpg.pdb"));
        writePlainFile(bob + QStringLiteral("/Photos/Trip/Sea.png"), png(60, 40));
        writePlainFile(bob + QStringLiteral("/Photos/Snow.jpg"), makeJpeg(70, 50));
        writePlainFile(bob + QStringLiteral("/Photos/Notes/readme.txt"), "not a photo");
        makeLink(QStringLiteral("."), bob + QStringLiteral("/Photos/loop"));
        makeLink(QStringLiteral("Snow.jpg"), bob + QStringLiteral("/Photos/Snow link.jpg"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(bob + QStringLiteral("/Photos/Pipe.jpg")).constData(), 0644), 0);

        root.userFolder(QStringLiteral("Carol"));

        const QString dave = root.userFolder(QStringLiteral("Dave"));
        ASSERT_TRUE(tools::writeImageLibrary(dave + QStringLiteral("/Backups"), {},
                                             {SamplePhoto{QStringLiteral("Kept"), Captured, 0, makeJpeg(40, 30)},
                                              SamplePhoto{QStringLiteral("Cut"), Captured + 1, 0, makeJpeg(41, 30)}}));
        QFile imageDB(dave + QStringLiteral("/Backups/ImageLib_imageDB.pdb"));
        ASSERT_TRUE(imageDB.resize(imageDB.size() - 200));
        makeLink(QStringLiteral("self.jpg"), dave + QStringLiteral("/Photos/self.jpg"));
        ::chmod(QFile::encodeName(dave + QStringLiteral("/Backups/ImageLib_mainDB.pdb")).constData(), 0444);
    }

    // Every category, every sort, every row on its own and all rows together.
    void browse(BrowserWindow &controller)
    {
        QComboBox *categories = controller.categoryList();
        for (int i = 0; i < categories->count(); ++i) {
            choose(categories, i);
            for (int row = 0; row < controller.model()->rowCount(); ++row)
                selectRows(controller, {row});
        }
        choose(categories, 0);
        controller.sortDirectionClicked();
        controller.changeSortOrder(1);
        controller.sortDirectionClicked();
        controller.changeSortOrder(0);
        for (int row = 0; row < controller.model()->rowCount(); ++row)
            selectRows(controller, {row});
        controller.photosList()->selectAll();
    }

    // Saves the selection in JPEG and PNG through the panels, twice so that files get replaced,
    // and once into the HotSync folder, which is refused.
    void exportThroughThePanels(BrowserWindow &controller, const QString &user)
    {
        controller.photosList()->selectAll();
        const int rows = controller.model()->rowCount();
        if (rows == 0)
            return;
        const QString folder = out.path() + QLatin1Char('/') + user;
        QDir().mkpath(folder);
        const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpg")};
        for (int i = 0; i < extensions.size(); ++i) {
            UserDefaults::setExportFormat(writerWithExtension(extensions[i]));
            controller.saveController()->exportSelection();
            // One photo goes through the save panel, which would ask before replacing a file.
            ASSERT_TRUE(confirmPanel(controller, rows == 1 ? folder + QStringLiteral("/single%1").arg(i) : folder));
            if (QMessageBox *alert = controller.saveController()->replaceFilesAlert()) {
                alert->defaultButton()->click();
                settle();
            }
        }
        EXPECT_FALSE(entriesOf(folder).isEmpty()) << user.toStdString();

        selectRows(controller, {0});
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(controller, folder + QStringLiteral("/alone")));
        controller.photosList()->selectAll();

        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(controller, root.userFolder(user) + QStringLiteral("/Backups")));
        if (auto *refusal = controller.window()->findChild<QMessageBox *>(QStringLiteral("hotSyncFolderAlert")))
            refusal->close();
        settle();
    }

    // Copy, services, the row drag and the preview drag of every row.
    void transfer(BrowserWindow &controller)
    {
        const int rows = controller.model()->rowCount();
        controller.photosList()->selectAll();
        delete controller.writeRowsToMimeData({});
        for (int row = 0; row < rows; ++row) {
            selectRows(controller, {row});
            controller.transferController()->copy();
            delete controller.imageView()->dragMimeData();
            controller.transferController()->openSelectionInImageViewer();
        }
    }
};

TEST_F(Integrity, EveryOperationLeavesTheHotSyncFolderAsItWas)
{
    layOutUsers();
    const QStringList before = treeSnapshot(root.path());
    ASSERT_GT(before.size(), 25);
    {
        BrowserWindow controller;
        controller.window()->show();
        controller.windowDidLoad();
        QComboBox *users = controller.usersList();
        ASSERT_EQ(users->count(), 4);
        int chosen = 0;
        for (int i = 0; i < users->count(); ++i) {
            // A build that corrects a count makes the pop-up's model anew.
            const auto *model = qobject_cast<const QStandardItemModel *>(users->model());
            ASSERT_TRUE(model);
            if (!model->item(i)->isEnabled())
                continue;
            choose(users, i);
            ++chosen;
            const QString user = controller.hotsyncUsers().at(i).userName;
            browse(controller);
            exportThroughThePanels(controller, user);
            transfer(controller);
        }
        EXPECT_EQ(chosen, 3); // Carol has no photos
        EXPECT_GT(viewer.opened.size(), 0);
    }
    for (const QString &user : {QStringLiteral("Alice"), QStringLiteral("Bob"), QStringLiteral("Carol"), QStringLiteral("Dave")}) {
        const QString to = out.path() + QStringLiteral("/cli/") + user;
        EXPECT_EQ(runCli(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), user}).exitCode, 0);
        EXPECT_EQ(runCli(root.path(), {QStringLiteral("export"), QStringLiteral("--user"), user, QStringLiteral("--to"), to})
                      .exitCode,
                  0);
        EXPECT_EQ(runCli(root.path(), {QStringLiteral("export"), QStringLiteral("--user"), user, QStringLiteral("--to"), to,
                                       QStringLiteral("--overwrite"), QStringLiteral("--format"), QStringLiteral("png"),
                                       QStringLiteral("--names"), QStringLiteral("date")})
                      .exitCode,
                  0);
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
enum class Cause { FileSizeLimit, NameTooLong };

struct FailedExportCase {
    std::string name;
    Driver driver;
    Cause cause;
    QString extension;
    QStringList written; // complete files afterwards
    bool oldFileKept;    // the file that was there for "Big" keeps its bytes
};

void PrintTo(const FailedExportCase &row, std::ostream *os)
{
    *os << row.name;
}

const QString LongStem = QString(251, QLatin1Char('n'));
const QString LongFileName = LongStem + QStringLiteral(".jpg"); // 255 bytes, the most a name may have
const QByteArray OldBytes = QByteArrayLiteral("the file that was there before");
constexpr rlim_t ExportSizeLimit = 200 * 1024;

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
    writePlainFile(bigTarget, OldBytes);
    const QStringList hotsyncBefore = treeSnapshot(root.path());
    const rlim_t limit = row.cause == Cause::FileSizeLimit ? ExportSizeLimit : 0;

    if (row.driver == Driver::Window) {
        BrowserWindow controller;
        controller.window()->show();
        controller.windowDidLoad();
        ASSERT_EQ(controller.model()->rowCount(), 3);
        UserDefaults::setExportFormat(writerWithExtension(row.extension));
        controller.photosList()->selectAll();
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(controller, out.path()));
        QMessageBox *alert = controller.saveController()->replaceFilesAlert();
        ASSERT_TRUE(alert);
        {
            std::optional<FileSizeLimit> sizeLimit;
            if (limit)
                sizeLimit.emplace(limit);
            alert->defaultButton()->click();
        }
        settle();
        // The photo that was not written is named, with the reason.
        QMessageBox *failures = controller.saveController()->exportFailuresAlert();
        ASSERT_TRUE(failures);
        const QString failed = row.cause == Cause::FileSizeLimit ? QStringLiteral("Big") : LongFileName;
        EXPECT_TRUE(failures->informativeText().startsWith(QStringLiteral("\u201c%1\u201d: ").arg(failed)))
            << failures->informativeText().toStdString();
    } else {
        const CliRun run = runCli(root.path(),
                                  {QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Eve"), QStringLiteral("--to"),
                                   out.path(), QStringLiteral("--format"), row.extension, QStringLiteral("--overwrite")},
                                  limit);
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    }

    QStringList expected = row.written;
    if (row.oldFileKept)
        expected.append(QFileInfo(bigTarget).fileName());
    expected.sort();
    QStringList entries = entriesOf(out.path());
    entries.sort();
    EXPECT_EQ(entries, expected);
    for (const QString &name : row.written)
        EXPECT_FALSE(decode(readFile(out.path() + QLatin1Char('/') + name)).isNull()) << name.toStdString();
    if (row.oldFileKept) {
        EXPECT_EQ(readFile(bigTarget), OldBytes);
    }
    EXPECT_EQ(treeSnapshot(root.path()), hotsyncBefore);
}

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

// --- Temporary copies ----------------------------------------------------------------------------

enum class Plant { Nothing, ApplicationFolder, UserFolder, Copies, RuntimeFolder };
enum class PointingAt { HotSyncFolder, TemporaryFolder };

struct PlantCase {
    std::string name;
    Plant plant;
    PointingAt target;
};

void PrintTo(const PlantCase &row, std::ostream *os)
{
    *os << row.name;
}

class TemporaryCopies : public IntegrityTest, public ::testing::WithParamInterface<PlantCase>
{
protected:
    // Photos whose names try to leave the folder, and one whose name is as long as a copy's may be.
    void layOutUser()
    {
        const QString user = root.userFolder(QStringLiteral("Nia"));
        std::vector<tools::SamplePhoto> photos;
        int i = 0;
        for (const QString &name : {QStringLiteral("../../x"), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("p0")})
            photos.push_back({name, Captured + quint32(60 * i++), 0, makeJpeg(30 + i, 20)});
        ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {}, photos));
        ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {},
                                               {{QString(251, QLatin1Char('L')) + QStringLiteral(".jpg"), Captured + 600, 0,
                                                 makeJpeg(44, 33)}}));
    }

    QString applicationFolder() const { return runtime.path() + QLatin1Char('/') + ApplicationIdentifier; }
    QString userFolder(const BrowserWindow &controller) const
    {
        return applicationFolder() + QLatin1Char('/') + QString::number(controller.currentUserID());
    }

    // Plants the links the row asks for; returns where they were planted.
    QStringList plant(BrowserWindow &controller, const PlantCase &row)
    {
        const QString userHotSync = root.userFolder(QStringLiteral("Nia"));
        const QString folderTarget = row.target == PointingAt::HotSyncFolder ? userHotSync : decoy.path();
        const QString fileTarget = row.target == PointingAt::HotSyncFolder
            ? userHotSync + QStringLiteral("/Backups/ImageLib_imageDB.pdb")
            : decoy.path() + QStringLiteral("/victim.jpg");
        QStringList planted;
        switch (row.plant) {
        case Plant::Nothing:
            break;
        case Plant::ApplicationFolder:
            planted.append(applicationFolder());
            break;
        case Plant::UserFolder:
            EXPECT_EQ(::mkdir(QFile::encodeName(applicationFolder()).constData(), 0700), 0);
            planted.append(userFolder(controller));
            break;
        case Plant::Copies:
            EXPECT_EQ(::mkdir(QFile::encodeName(applicationFolder()).constData(), 0700), 0);
            EXPECT_EQ(::mkdir(QFile::encodeName(userFolder(controller)).constData(), 0700), 0);
            for (int row = 0; row < controller.model()->rowCount(); ++row) {
                const CachedPhoto &photo = *controller.model()->photoAt(row);
                for (const QString &name : {temporaryCopyName(photo), viewerCopyName(photo)})
                    if (QFile::encodeName(name).size() <= NAME_MAX)
                        planted.append(childPath(userFolder(controller), name));
            }
            break;
        case Plant::RuntimeFolder: {
            const QString link = linkHome.path() + QStringLiteral("/run");
            makeLink(folderTarget, link);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
            return {};
        }
        }
        const bool copies = row.plant == Plant::Copies;
        for (const QString &path : planted)
            makeLink(copies ? fileTarget : folderTarget, path);
        return planted;
    }

    QTemporaryDir decoy;    // stands for anything outside the private folder
    QTemporaryDir linkHome; // holds a runtime folder that is a link
};

TEST_P(TemporaryCopies, StayInThePrivateFolderAndPlantedLinksGo)
{
    const PlantCase &row = GetParam();
    layOutUser();
    writePlainFile(decoy.path() + QStringLiteral("/victim.jpg"), "keep me");
    BrowserWindow controller;
    controller.window()->show();
    controller.windowDidLoad();
    const int rows = controller.model()->rowCount();
    ASSERT_EQ(rows, 5);
    const QStringList planted = plant(controller, row);
    const QStringList hotsyncBefore = treeSnapshot(root.path());
    const QStringList decoyBefore = treeSnapshot(decoy.path());

    controller.photosList()->selectAll();
    const QStringList copies = controller.transferController()->copySelectionToTemporaryFolder();
    delete controller.writeRowsToMimeData({});
    for (int i = 0; i < rows; ++i) {
        selectRows(controller, {i});
        delete controller.imageView()->dragMimeData();
        controller.transferController()->openSelectionInImageViewer();
    }

    EXPECT_EQ(treeSnapshot(root.path()), hotsyncBefore) << snapshotDifference(hotsyncBefore, treeSnapshot(root.path())).toStdString();
    EXPECT_EQ(treeSnapshot(decoy.path()), decoyBefore) << snapshotDifference(decoyBefore, treeSnapshot(decoy.path())).toStdString();
    for (const QString &path : planted)
        EXPECT_FALSE(isLink(path)) << path.toStdString();

    const std::optional<QString> folder = createTemporaryPathForUser(controller.currentUserID());
    ASSERT_TRUE(folder);
    EXPECT_FALSE(liesInside(*folder, root.path()));
    EXPECT_FALSE(liesInside(*folder, decoy.path()));
    EXPECT_TRUE(linksUnder(QFileInfo(*folder).path()).isEmpty()) << linksUnder(QFileInfo(*folder).path()).join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(copies.size(), rows);
    for (int i = 0; i < rows; ++i) {
        EXPECT_TRUE(liesInside(copies[i], *folder)) << copies[i].toStdString();
        EXPECT_FALSE(isLink(copies[i])) << copies[i].toStdString();
        EXPECT_EQ(readFile(copies[i]), controller.model()->photoAt(i)->jpegData().value()) << copies[i].toStdString();
    }
    for (const QUrl &url : viewer.opened)
        EXPECT_TRUE(liesInside(url.toLocalFile(), *folder)) << url.toLocalFile().toStdString();
    if (row.plant == Plant::RuntimeFolder) {
        EXPECT_TRUE(isLink(qEnvironmentVariable("XDG_RUNTIME_DIR"))); // the desktop's, not ours to remove
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, TemporaryCopies,
    ::testing::Values(PlantCase{"noLink", Plant::Nothing, PointingAt::TemporaryFolder},
                      PlantCase{"applicationFolderIntoTheHotSyncFolder", Plant::ApplicationFolder, PointingAt::HotSyncFolder},
                      PlantCase{"applicationFolderAtATemporaryFolder", Plant::ApplicationFolder, PointingAt::TemporaryFolder},
                      PlantCase{"userFolderIntoTheHotSyncFolder", Plant::UserFolder, PointingAt::HotSyncFolder},
                      PlantCase{"userFolderAtATemporaryFolder", Plant::UserFolder, PointingAt::TemporaryFolder},
                      PlantCase{"copiesIntoTheHotSyncFolder", Plant::Copies, PointingAt::HotSyncFolder},
                      PlantCase{"copiesAtATemporaryFile", Plant::Copies, PointingAt::TemporaryFolder},
                      PlantCase{"runtimeFolderIntoTheHotSyncFolder", Plant::RuntimeFolder, PointingAt::HotSyncFolder},
                      PlantCase{"runtimeFolderAtATemporaryFolder", Plant::RuntimeFolder, PointingAt::TemporaryFolder}),
    [](const ::testing::TestParamInfo<PlantCase> &info) { return info.param.name; });

TEST_F(IntegrityTest, ACopyThatCannotBeWrittenWhollyIsNeitherLeftNorHandedOn)
{
    ASSERT_TRUE(tools::writeImageLibrary(
        root.userFolder(QStringLiteral("Eve")) + QStringLiteral("/Backups"), {},
        {tools::SamplePhoto{QStringLiteral("Small"), Captured, 0, makeJpeg(16, 12)},
         tools::SamplePhoto{QStringLiteral("Big"), Captured + 1, 0, tools::encodeJpeg(tools::samplePicture(1600, 1200, 5), 90)}}));
    BrowserWindow controller;
    controller.window()->show();
    controller.windowDidLoad();
    controller.photosList()->selectAll();
    QStringList copies;
    {
        const FileSizeLimit limit(ExportSizeLimit);
        copies = controller.transferController()->copySelectionToTemporaryFolder();
    }
    const QString folder = userTemporaryFolder(controller);
    EXPECT_EQ(copies, QStringList{folder + QStringLiteral("/Small.jpg")});
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Small.jpg")});
}

} // namespace

#include "test_browser_integrity.moc"
