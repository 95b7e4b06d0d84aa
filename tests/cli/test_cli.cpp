// SPDX-License-Identifier: GPL-3.0-or-later

// pictarn-cli over the sample HotSync folder that pictarn-make-sample writes.

#include "export/ExifDates.h"
#include "tests/testutils/LocalZone.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

// What one run of the program left behind. Until a run fills it in, exitCode is -1, a value none
// of the tests expects from the program.
struct CliRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Runs the program to its end and collects status, output and errors, so a test can check them in
// any order. The zone, if given, applies to the child process alone; a test that converts times
// itself must set its own zone too.
CliRun runCli(const QStringList &arguments, const QString &zone = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value set in the shell that starts the tests would otherwise reach the program and could
    // stand in for the --root a test gives or leaves out.
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    // An empty zone leaves the inherited TZ as it is, so that the program and the test process
    // agree on local time.
    if (!zone.isEmpty())
        env.insert(QStringLiteral("TZ"), zone);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PICTARN_CLI), arguments);
    process.waitForFinished(120000);
    CliRun run;
    // The exit code of QProcess has a meaning only after a normal exit, so a crash is mapped to
    // -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The output ends with a newline, which would give an empty last element. Dropping empty parts
    // lets the tests use lines.size() as the number of printed lines; a line with empty columns
    // keeps its tabs and stays.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The sample folder is written once and shared by the tests of this suite, so a test must leave it
// unchanged: exports go to temporary folders of their own. Tests that need another layout build
// their own root instead.
class Cli : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sampleDir = new QTemporaryDir;
        // Blocks until the generator has ended, so no test starts on a half-written folder.
        QProcess::execute(QStringLiteral(PICTARN_MAKE_SAMPLE), {sampleDir->path()});
    }
    // Deleting the QTemporaryDir also removes the folder and its contents from disk.
    static void TearDownTestSuite() { delete sampleDir; }
    // Puts the root option in front of the arguments, so a test names just the command and its own
    // options.
    static QStringList rooted(QStringList arguments)
    {
        return QStringList{QStringLiteral("--root"), sampleDir->path()} + arguments;
    }
    static QTemporaryDir *sampleDir;
};

// A static member needs this definition outside the class; the folder itself is created in
// SetUpTestSuite.
QTemporaryDir *Cli::sampleDir = nullptr;

TEST_F(Cli, UsersListIdNameAndCount)
{
    const CliRun run = runCli(rooted({QStringLiteral("users")}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    ASSERT_EQ(run.lines.size(), 4);
    // Only name and count are fixed here, the ID is not. The count is of stored photos, readable
    // or not: Alice has 16 here while her photo list shows 15.
    const QStringList expected = {QStringLiteral("Alice Treo\t16"), QStringLiteral("Bob Zire\t14"), QStringLiteral("Carol Palm\t0"),
                                  QStringLiteral("Dana Card\t5")};
    for (int i = 0; i < 4; ++i) {
        const QStringList fields = run.lines[i].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 3);
        // toUInt gives 0 for text that is not a number, so this check rejects a malformed ID as
        // well as a zero one.
        EXPECT_GT(fields[0].toUInt(), 0u);
        EXPECT_EQ(fields.mid(1).join(QLatin1Char('\t')), expected[i]);
    }
}

TEST_F(Cli, PhotosNewestFirstWithUnreadableCountOnStderr)
{
    const CliRun run = runCli(rooted({QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Alice Treo")}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    // One heading line and 15 photos; the sixteenth cannot be decoded and appears on the error
    // stream only.
    ASSERT_EQ(run.lines.size(), 1 + 15);
    EXPECT_EQ(run.lines[0], QStringLiteral("name\tcategory\tcaptured\tsize\twidth\theight\tstore"));
    EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral("Sunflowers\tGarden\t2008-07-30 18:00:00\t")));
    // The beginning and the end of the line are checked separately, which leaves the size column
    // between them open.
    EXPECT_TRUE(run.lines[1].endsWith(QStringLiteral("\t640\t480\timagelib")));
    EXPECT_EQ(run.lines.last(), QStringLiteral("First camera photo\tUnfiled\t2004-03-02 14:00:00\t38424\t160\t120\timagelib"));
    // The notes about unreadable photos go to the error stream, so the standard output remains a
    // clean table for other programs to read.
    EXPECT_TRUE(run.errors.contains(QStringLiteral("unreadable photos: 1\n")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Failed loading imaged data for 'Damaged photo' category 'Travel'")));
}

TEST_F(Cli, CategorySortAndDirection)
{
    const CliRun run = runCli(rooted({QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                   QStringLiteral("--category"), QStringLiteral("Beach"), QStringLiteral("--sort"),
                                   QStringLiteral("name"), QStringLiteral("--ascending")}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    ASSERT_EQ(run.lines.size(), 3);
    // The two tabs in a row are an empty capture column: these plain files carry no date.
    EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral("Sandcastle.jpg\tBeach\t\t")));
    EXPECT_TRUE(run.lines[2].startsWith(QStringLiteral("Waves.jpg\tBeach\t\t")));
    EXPECT_TRUE(run.lines[2].endsWith(QStringLiteral("\t480\t640\tfile")));

    // One job gives the same lines as many.
    const CliRun serial = runCli(rooted({QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                         QStringLiteral("--jobs"), QStringLiteral("1")}));
    // Six jobs may finish in any order, but the printed order must not depend on it.
    const CliRun parallel = runCli(rooted({QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                           QStringLiteral("--jobs"), QStringLiteral("6")}));
    EXPECT_EQ(serial.lines, parallel.lines);
    EXPECT_EQ(serial.exitCode, 0);

    // By ID works as by name; the default date order, newest first, puts undated plain
    // files (time 0) after the oldest dated photo.
    const QString id = runCli(rooted({QStringLiteral("users")})).lines[1].section(QLatin1Char('\t'), 0, 0);
    const CliRun byId = runCli(rooted({QStringLiteral("photos"), QStringLiteral("--user"), id}));
    ASSERT_EQ(byId.lines.size(), 1 + 14);
    EXPECT_TRUE(byId.lines[1].startsWith(QStringLiteral("Photo_006\t")));
    EXPECT_TRUE(byId.lines[11].startsWith(QStringLiteral("Photo_101\tUnfiled\t2003-04-10 12:00:00\t")));
    EXPECT_TRUE(byId.lines[11].endsWith(QStringLiteral("\tphotosdb-backups")));
    for (int line = 12; line <= 14; ++line)
        EXPECT_TRUE(byId.lines[line].contains(QStringLiteral("\t\t"))) << "undated: " << qPrintable(byId.lines[line]);
}

TEST_F(Cli, BadArgumentsFailClearly)
{
    // Status 2 stands for a command line that cannot be used, status 3 for a well-formed one whose
    // user or root folder does not exist. Status 1, in other tests, means that the command ran but
    // some photo or store could not be handled.
    const struct { QStringList arguments; int exitCode; const char *message; } cases[] = {
        {{}, 2, "give one command"},
        {{QStringLiteral("frobnicate")}, 2, "give one command"},
        {{QStringLiteral("--bogus"), QStringLiteral("users")}, 2, "Unknown option"},
        {{QStringLiteral("photos")}, 2, "needs --user"},
        {{QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Nobody")}, 3, "no HotSync user"},
        {{QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"), QStringLiteral("--sort"), QStringLiteral("size")}, 2, "--sort takes"},
        {{QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"), QStringLiteral("--jobs"), QStringLiteral("0")}, 2, "--jobs takes"},
    };
    // Only a fragment of each message is searched for, so the wording around it may change.
    for (const auto &c : cases) {
        const CliRun run = runCli(rooted(c.arguments));
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.arguments.join(QLatin1Char(' ')));
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.message))) << qPrintable(run.errors);
    }
    // Called without rooted(), which would put the valid sample folder in front of the missing
    // one.
    const CliRun missingRoot = runCli({QStringLiteral("--root"), sampleDir->path() + QStringLiteral("/nope"), QStringLiteral("users")});
    EXPECT_EQ(missingRoot.exitCode, 3);
    EXPECT_TRUE(missingRoot.errors.contains(QStringLiteral("is not a folder")));
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// In a zone with daylight-saving time, run in that zone: every exported file's local time
// reads the handheld's or the camera's clock, in summer and in winter.
TEST(CliFileTimes, ExportDatesByTheZoneRulesAtTheCaptureDate)
{
    for (const pictarn::testing::ClockCase &c : pictarn::testing::clockCases()) {
        // Switches the zone of the test process and has to live until the end of the loop body,
        // because toLocalTime below depends on it. The program gets the same zone separately,
        // through TZ.
        const pictarn::testing::LocalZone zone(c.zone); // for reading back the local times
        pictarn::testing::TempHotSyncRoot root;
        const QString user = root.userFolder(QStringLiteral("Ann"));
        // The first of two sources for a capture time: here the clock reading is stored as the
        // seconds value of a catalogue record.
        ASSERT_TRUE(pictarn::tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled")},
            {{QStringLiteral("Beach.jpg"), pictarn::tools::palmSeconds(c.reading), 0, pictarn::testing::makeJpeg(32, 24)}}));
        // The second source: a plain file with the same reading in its Exif dates. Both exported
        // files must end up with the same file time.
        root.writeFile(QStringLiteral("Ann/Photos/Card/DSC_0002.JPG"),
                       pictarn::withExifCaptureDates(pictarn::testing::makeJpeg(40, 30), c.reading));
        QTemporaryDir target;
        // Original and re-encoded exports are both tried, each into its own folder, so the second
        // one finds no files of the first.
        for (const QString &format : {QStringLiteral("original"), QStringLiteral("png")}) {
            const CliRun run = runCli({QStringLiteral("--root"), root.path(), QStringLiteral("export"), QStringLiteral("--user"),
                                       QStringLiteral("Ann"), QStringLiteral("--to"), target.path() + QLatin1Char('/') + format,
                                       QStringLiteral("--format"), format},
                                      QString::fromLatin1(c.zone));
            ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
            const QFileInfoList files = QDir(target.path() + QLatin1Char('/') + format).entryInfoList(QDir::Files);
            ASSERT_EQ(files.size(), 2) << c.zone << " " << c.what;
            for (const QFileInfo &file : files) {
                // The instant is compared in UTC, independent of any zone, and the local time
                // after it. A program that used one offset for the whole year would be an hour off
                // in one of the two seasons.
                EXPECT_EQ(file.lastModified().toUTC(), c.instant) << c.zone << " " << c.what << " " << qPrintable(file.fileName());
                EXPECT_EQ(file.lastModified().toLocalTime().time(), c.shown) << c.zone << " " << c.what;
            }
        }
    }
}

TEST_F(Cli, ExportWritesEveryPhotoDatedWithItsCaptureTime)
{
    QTemporaryDir target;
    const QString folder = target.path() + QStringLiteral("/out");
    const CliRun run = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Alice Treo"),
                                      QStringLiteral("--to"), folder}));
    // The status is 0 although one photo is damaged: its bytes were written, so nothing is missing
    // from the folder.
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    // The damaged photo, never listed, is written as it was stored (its stream is no JPEG) and named.
    EXPECT_EQ(run.lines, QStringList{QStringLiteral("exported 15 of 16 photos as Original to ") + folder
                                     + QStringLiteral("; 1 written as stored, they cannot be shown")});
    EXPECT_TRUE(run.errors.contains(QStringLiteral("\"%1/Damaged photo.bin\" written as stored; it cannot be shown: ").arg(folder)))
        << qPrintable(run.errors);
    // A stream that is not recognised as an image gets the extension .bin, while Sunflowers,
    // stored without an extension, becomes a .jpg file.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Damaged photo.bin")).isFile());
    QFile file(folder + QStringLiteral("/Sunflowers.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The date is found inside the file as well as in its file time, and both agree with the
    // 18:00:00 that the photo list prints.
    EXPECT_EQ(pictarn::readExifDates(bytes).dateTimeOriginal, QByteArray("2008:07:30 18:00:00"));
    EXPECT_EQ(pictarn::readExifDates(bytes).dateTimeDigitized, QByteArray("2008:07:30 18:00:00"));
    EXPECT_EQ(QImage::fromData(bytes).size(), QSize(640, 480));
    const QDateTime local = QFileInfo(file).lastModified().toLocalTime(); // the clock reading, in local time
    EXPECT_EQ(local.date(), QDate(2008, 7, 30));
    EXPECT_EQ(local.time(), QTime(18, 0));

    // A second run keeps what is there; --overwrite replaces it; other formats and names.
    const CliRun again = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Alice Treo"),
                                        QStringLiteral("--to"), folder}));
    EXPECT_EQ(again.exitCode, 0);
    // 15 pictures and the .bin file of the first run make 16 kept files.
    EXPECT_TRUE(again.lines.value(0).contains(QStringLiteral("16 kept")));
    // The re-encoded Sunflowers.jpg has the same name as the one already exported, so without
    // --overwrite the old file would be kept and the comparison of the bytes below would fail.
    const CliRun jpeg = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Alice Treo"),
                                       QStringLiteral("--to"), folder, QStringLiteral("--format"), QStringLiteral("jpg"),
                                       QStringLiteral("--overwrite")}));
    // Re-encoded, the damaged photo has no file: named, and the status says so.
    EXPECT_EQ(jpeg.exitCode, 1) << qPrintable(jpeg.errors);
    EXPECT_EQ(jpeg.lines, QStringList{QStringLiteral("exported 15 of 16 photos as JPEG to ") + folder
                                      + QStringLiteral(", 1 could not be written")});
    EXPECT_TRUE(jpeg.errors.contains(QStringLiteral("could not write \"%1/Damaged photo.jpg\": it cannot be shown: ").arg(folder)))
        << qPrintable(jpeg.errors);
    const QByteArray reencoded = fileBytes(folder + QStringLiteral("/Sunflowers.jpg"));
    // Different bytes prove that the file was really replaced. The check after it makes sure that
    // the capture date survives the re-encoding.
    EXPECT_NE(reencoded, bytes);
    EXPECT_EQ(pictarn::readExifDates(reencoded).dateTimeOriginal, QByteArray("2008:07:30 18:00:00"));
    const CliRun png = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                      QStringLiteral("--to"), folder, QStringLiteral("--format"), QStringLiteral("png"),
                                      QStringLiteral("--names"), QStringLiteral("date"), QStringLiteral("--category"),
                                      QStringLiteral("Holiday")}));
    EXPECT_EQ(png.exitCode, 0) << qPrintable(png.errors);
    // With names by date the file is called after its capture time, with hyphens instead of colons
    // in the time: 11:05:00 becomes 11-05-00.
    EXPECT_EQ(QImage(folder + QStringLiteral("/2005-03-06 11-05-00.png")).size(), QSize(640, 480));
}

TEST_F(Cli, ExportOfPlainFilesCopiesThemUnderTheirOwnNames)
{
    QTemporaryDir target;
    const CliRun run = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                      QStringLiteral("--category"), QStringLiteral("Beach"), QStringLiteral("--to"), target.path()}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    QStringList written = QDir(target.path()).entryList(QDir::Files, QDir::Name);
    // The sources lie in Trips/Beach, but the export puts them directly into the target without
    // rebuilding the sub-folders.
    EXPECT_EQ(written, (QStringList{QStringLiteral("Sandcastle.jpg"), QStringLiteral("Waves.jpg")}));
    const QString source = sampleDir->path() + QStringLiteral("/Bob Zire/Photos/Trips/Beach/");
    for (const QString &name : written) {
        // Plain files are copied, not rewritten: the bytes and the modification time must both
        // equal those of the source, so no date may be added to them.
        EXPECT_EQ(fileBytes(target.filePath(name)), fileBytes(source + name)) << qPrintable(name);
        EXPECT_EQ(QFileInfo(target.filePath(name)).lastModified(), QFileInfo(source + name).lastModified());
    }
    // Re-encoded, a plain file's extension is replaced, never doubled.
    const CliRun png = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                      QStringLiteral("--category"), QStringLiteral("Beach"), QStringLiteral("--to"),
                                      target.path() + QStringLiteral("/png"), QStringLiteral("--format"), QStringLiteral("png")}));
    EXPECT_EQ(png.exitCode, 0) << qPrintable(png.errors);
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/png")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Sandcastle.png"), QStringLiteral("Waves.png")}));
}

TEST_F(Cli, ExportOfAllUsersGivesEachUserAFolder)
{
    QTemporaryDir target;
    const CliRun run = runCli(rooted({QStringLiteral("export"), QStringLiteral("--all-users"), QStringLiteral("--to"), target.path()}));
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    // A user without photos still gets a line, and the last line adds up the others: 15 + 14 + 0 +
    // 5 = 34 exported of 16 + 14 + 0 + 5 = 35. The photo written as stored is not among the 34.
    EXPECT_EQ(run.lines, (QStringList{
        QStringLiteral("Alice Treo: exported 15 of 16 photos as Original to ") + target.path()
            + QStringLiteral("/Alice Treo; 1 written as stored, they cannot be shown"),
        QStringLiteral("Bob Zire: exported 14 of 14 photos as Original to ") + target.path() + QStringLiteral("/Bob Zire"),
        QStringLiteral("Carol Palm: exported 0 of 0 photos as Original to ") + target.path() + QStringLiteral("/Carol Palm"),
        QStringLiteral("Dana Card: exported 5 of 5 photos as Original to ") + target.path() + QStringLiteral("/Dana Card"),
        QStringLiteral("all users: exported 34 of 35 photos as Original to ") + target.path()
            + QStringLiteral("; 1 written as stored, they cannot be shown")}));
    // The folder has one file more than the 15 exported photos, the damaged one written as stored.
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/Alice Treo")).entryList(QDir::Files).size(), 16);
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/Bob Zire")).entryList(QDir::Files).size(), 14);
    EXPECT_TRUE(QFileInfo(target.path() + QStringLiteral("/Bob Zire/Sandcastle.jpg")).isFile());
    EXPECT_TRUE(run.errors.contains(QStringLiteral("unreadable photos: 1\n")));

    // One user and all users contradict each other, so the command is refused instead of one
    // option winning.
    const CliRun both = runCli(rooted({QStringLiteral("export"), QStringLiteral("--all-users"), QStringLiteral("--user"),
                                       QStringLiteral("Bob Zire"), QStringLiteral("--to"), target.path()}));
    EXPECT_EQ(both.exitCode, 2);
}

TEST_F(Cli, ExportRefusesBadFormatsAndTheHotSyncFolder)
{
    QTemporaryDir target;
    const CliRun format = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                         QStringLiteral("--to"), target.path(), QStringLiteral("--format"), QStringLiteral("xyz")}));
    EXPECT_EQ(format.exitCode, 2);
    EXPECT_TRUE(format.errors.contains(QStringLiteral("no image format \"xyz\"")));
    // A target inside the HotSync root is refused, since exported files there would become part of
    // the data being read. The check after the status makes sure that not even the folder was
    // created.
    const CliRun inside = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                         QStringLiteral("--to"), sampleDir->path() + QStringLiteral("/Bob Zire/out")}));
    EXPECT_EQ(inside.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(sampleDir->path() + QStringLiteral("/Bob Zire/out")));
    // The target has no default: an export without --to is a command line error.
    const CliRun noTarget = runCli(rooted({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Bob Zire")}));
    EXPECT_EQ(noTarget.exitCode, 2);
}

TEST(CliExport, HostileNamesAndDuplicatesStayInsideTheFolder)
{
    pictarn::testing::TempHotSyncRoot root;
    const QByteArray jpeg = pictarn::testing::makeJpeg(32, 24);
    // The names try to leave the folder or collide. The last values rise by one per photo, which
    // fixes the order of the export and so decides which twin keeps the plain name.
    ASSERT_TRUE(pictarn::tools::writeImageLibrary(root.userFolder(QStringLiteral("Eve")) + QStringLiteral("/Backups"), {},
        {{QStringLiteral("../../escape"), 3000000000u, 0, jpeg}, {QStringLiteral(".."), 3000000001u, 0, jpeg},
         {QStringLiteral("twin"), 3000000002u, 0, jpeg}, {QStringLiteral("twin"), 3000000003u, 0, jpeg},
         {QStringLiteral("Twin"), 3000000004u, 0, jpeg}}));
    QTemporaryDir target;
    // Two levels deep and not yet existing. Taken literally, "../../escape" would land in
    // target.path(), so the last two checks look for stray files at both levels above.
    const QString folder = target.path() + QStringLiteral("/a/b");
    QProcess process;
    process.start(QStringLiteral(PICTARN_CLI), {QStringLiteral("--root"), root.path(), QStringLiteral("export"),
                                                QStringLiteral("--user"), QStringLiteral("Eve"), QStringLiteral("--to"), folder});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList written = QDir(folder).entryList(QDir::Files);
    // Sorts by character code, independent of the locale: capital T comes before the underscore,
    // and the underscore before the small t.
    written.sort();
    // Newest first: the later photo of a name gets the number.
    EXPECT_EQ(written, (QStringList{QStringLiteral("Twin.jpg"), QStringLiteral("_._.._escape.jpg"), QStringLiteral("_.jpg"),
                                    QStringLiteral("twin (2).jpg"), QStringLiteral("twin (3).jpg")}));
    EXPECT_TRUE(QDir(target.path() + QStringLiteral("/a")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

TEST(CliExport, PhotosThatGiveNoFileAreNamedAndFailTheExport)
{
    pictarn::testing::TempHotSyncRoot root;
    const QString photos = root.userFolder(QStringLiteral("Eve")) + QStringLiteral("/Photos");
    ASSERT_TRUE(pictarn::tools::writePhotosDatabase(photos, false, {QStringLiteral("Unfiled")},
        {{QStringLiteral("Kept.jpg"), 3000000000u, 0, pictarn::testing::makeJpeg(32, 24)},
         {QStringLiteral("Lost.jpg"), 3000000001u, 0, pictarn::testing::makeJpeg(32, 24)},
         {QStringLiteral("Blocked.jpg"), 3000000002u, 0, pictarn::testing::makeJpeg(32, 24)}}));
    // A plain file keeps its name, but not the terminal controls in it.
    root.writeFile(QStringLiteral("Eve/Photos/Bell\x07" "and\x1b[2Jclear.jpg"), pictarn::testing::makeJpeg(30, 20));
    // Replaces the image file of Lost.jpg with a database without records. The catalogue still
    // lists the photo, but there is no picture to write.
    ASSERT_TRUE(pictarn::tools::PdbWriter().writeFile(photos + QStringLiteral("/Lost.PDB"))); // an image file without a stream
    QTemporaryDir target;
    // A folder already has the name that Blocked.jpg needs. The export must report this and
    // neither replace the folder nor choose another name.
    ASSERT_TRUE(QDir().mkdir(target.filePath(QStringLiteral("Blocked.jpg"))));
    QProcess process;
    process.start(QStringLiteral(PICTARN_CLI), {QStringLiteral("--root"), root.path(), QStringLiteral("export"),
                                                QStringLiteral("--user"), QStringLiteral("Eve"), QStringLiteral("--to"), target.path()});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 1) << qPrintable(errors);
    // The reason is looked up by its ID, so the test process and the program have to resolve that
    // ID to the same text.
    EXPECT_TRUE(errors.contains(QStringLiteral("could not write \"%1/Lost.jpg\": %2").arg(target.path(), qtTrId("ExportNoImage"))))
        << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QStringLiteral("could not write \"%1/Blocked.jpg\": %2").arg(target.path(), qtTrId("ExportFolderInTheWay"))))
        << qPrintable(errors);
    // Four photos are three from the catalogue and one plain file. Kept.jpg and the plain file
    // succeed, the other two are counted as not written.
    EXPECT_TRUE(output.startsWith(QStringLiteral("exported 2 of 4 photos as Original to %1, 2 could not be written").arg(target.path())))
        << qPrintable(output);
    QStringList written = QDir(target.path()).entryList(QDir::Files);
    written.sort();
    // Each control character became an underscore, while the printable rest of the sequence,
    // "[2J", stays. The folder Blocked.jpg is missing from the list because only files are asked
    // for.
    EXPECT_EQ(written, (QStringList{QStringLiteral("Bell_and_[2Jclear.jpg"), QStringLiteral("Kept.jpg")}));
}

// A user folder an archive unpacked with its Windows code-page name: listed by the name it
// shows as, found by that name and by its ID, and its photos read.
TEST(CliNames, ALatin1UserIsListedFoundAndRead)
{
    pictarn::testing::TempHotSyncRoot root;
    // The folder's name cannot travel through text: the library is written under another
    // name and the folder renamed by its bytes.
    ASSERT_TRUE(pictarn::tools::writeImageLibrary(root.path() + QStringLiteral("/staging/Backups"), {},
        {{QStringLiteral("one"), 3000000000u, 0, pictarn::testing::makeJpeg(16, 12)}}));
    const QByteArray staging = QFile::encodeName(root.path()) + QByteArrayLiteral("/staging");
    // The single byte FC is the letter ü in Latin-1 but no valid UTF-8, so a QString could not
    // carry this path unchanged; the bytes go straight to rename.
    const QByteArray folder = QFile::encodeName(root.path()) + QByteArrayLiteral("/M\xFCller");
    ASSERT_EQ(::rename(staging.constData(), folder.constData()), 0);
    const CliRun users = runCli({QStringLiteral("--root"), root.path(), QStringLiteral("users")});
    ASSERT_EQ(users.exitCode, 0) << users.errors.toStdString();
    ASSERT_EQ(users.lines.size(), 1);
    const QStringList fields = users.lines.first().split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 3);
    // The program shows the name with the proper letter, although the folder on disk holds the
    // single byte.
    EXPECT_EQ(fields[1], QStringLiteral("M\u00FCller"));
    EXPECT_EQ(fields[2], QStringLiteral("1"));
    // Tries the displayed name first and then the ID. The name has to lead back to the folder even
    // though its text, encoded again, differs from the bytes on disk.
    for (const QString &user : {fields[1], fields[0]}) {
        const CliRun photos = runCli({QStringLiteral("--root"), root.path(), QStringLiteral("photos"), QStringLiteral("--user"), user});
        EXPECT_EQ(photos.exitCode, 0) << photos.errors.toStdString();
        ASSERT_EQ(photos.lines.size(), 2) << user.toStdString();
        EXPECT_TRUE(photos.lines[1].startsWith(QStringLiteral("one\t"))) << photos.lines[1].toStdString();
    }
}

// A store that exists but cannot be read ends the command with status 1 and names it.
TEST(CliNames, AStoreThatCannotBeReadFailsTheCommand)
{
    pictarn::testing::TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("Dan"));
    root.writeFile(QStringLiteral("Dan/Photos/Good.jpg"), pictarn::testing::makeJpeg(16, 12));
    // The image database exists as a file, so with the entry below both names of the library are
    // present and it is taken for a store that has to be read.
    root.writeFile(QStringLiteral("Dan/Backups/ImageLib_imageDB.pdb"), QByteArray(100, '\0'));
    root.makeFolder(QStringLiteral("Dan/Backups/ImageLib_mainDB.pdb")); // a folder where the database belongs
    // Both commands take --user and must react alike: counting and loading each have to report the
    // store.
    for (const char *command : {"users", "photos"}) {
        const CliRun run = runCli({QStringLiteral("--root"), root.path(), QString::fromLatin1(command), QStringLiteral("--user"),
                                   QStringLiteral("Dan")});
        EXPECT_EQ(run.exitCode, 1) << command << run.errors.toStdString();
        // The searched text stops after "ImageLib_", so it does not matter which of the two
        // databases the program names.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("pictarn-cli: cannot read Database \"")
                                        + user + QStringLiteral("/Backups/ImageLib_"))) << command << run.errors.toStdString();
    }
    const CliRun photos = runCli({QStringLiteral("--root"), root.path(), QStringLiteral("photos"), QStringLiteral("--user"),
                                  QStringLiteral("Dan")});
    // The store as a whole adds one to the unreadable photos, as the number of its records cannot
    // be known.
    EXPECT_TRUE(photos.errors.contains(QStringLiteral("unreadable photos: 1"))) << photos.errors.toStdString();
    ASSERT_EQ(photos.lines.size(), 2);
    // One broken store does not stop the others: the plain file is still listed under the heading.
    EXPECT_TRUE(photos.lines[1].startsWith(QStringLiteral("Good.jpg\t")));
}

TEST_F(Cli, HelpAndVersion)
{
    // Neither option needs a root folder or a command.
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.lines.join(QLatin1Char('\n')).contains(QStringLiteral("--root <dir>")));
    const CliRun version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // PICTARN_VERSION must be a string literal, because it is joined to the text before it at
    // compile time, and it has to be the same value the program was built with.
    EXPECT_EQ(version.lines, QStringList{QStringLiteral("pictarn-cli " PICTARN_VERSION)});
}

} // namespace

// Nothing is left behind: in "Original" every photo that has bytes gets a file, the ones that
// cannot be shown as they were stored, named on the error stream and counted apart; a photo
// with nothing to write, or one a re-encoding format cannot take, makes the status 1.
TEST(CliExport, OriginalWritesWhatCannotBeShownAsStoredAndTheStatusSaysWhatIsMissing)
{
    pictarn::testing::TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("Una"));
    const QByteArray good = pictarn::testing::makeJpeg(32, 24);
    // Begins like a JPEG file and goes on with filler that no decoder can use. The length 4 is
    // passed along so that the array takes exactly these bytes.
    const QByteArray brokenJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, '\x11');
    const QByteArray noImage = QByteArrayLiteral("no picture here, only words");
    ASSERT_TRUE(pictarn::tools::writeImageLibrary(user + QStringLiteral("/Backups"), {},
        {{QStringLiteral("Fine"), 3000000000u, 0, good},
         {QStringLiteral("Torn"), 3000000001u, 0, brokenJpeg},
         {QStringLiteral("Words"), 3000000002u, 0, noImage}}));
    // Starts with the signature of a GIF file but has no image data, so its name and first bytes
    // look right while decoding fails.
    const QByteArray plainGarbage = QByteArrayLiteral("GIF89a but nothing after it");
    root.writeFile(QStringLiteral("Una/Photos/Card/broken.GIF"), plainGarbage);
    root.writeFile(QStringLiteral("Una/Photos/Card/ok.jpg"), good);

    // Like rooted() of the fixture, but for the root folder of this test.
    const auto cli = [&](QStringList arguments) {
        return runCli(QStringList{QStringLiteral("--root"), root.path()} + arguments);
    };
    // Listed: only what decodes; counted: all of them.
    const CliRun photos = cli({QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Una")});
    // The heading and the two photos that decode, Fine and ok.jpg.
    EXPECT_EQ(photos.lines.size(), 3) << qPrintable(photos.lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(photos.errors.contains(QStringLiteral("unreadable photos: 3\n")));
    const CliRun users = cli({QStringLiteral("users")});
    ASSERT_EQ(users.lines.size(), 1);
    // Three photos in the library and two plain files; the count does not ask whether they can be
    // shown.
    EXPECT_TRUE(users.lines[0].endsWith(QStringLiteral("\tUna\t5")));

    QTemporaryDir target;
    const CliRun original = cli({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Una"),
                                 QStringLiteral("--to"), target.path()});
    EXPECT_EQ(original.exitCode, 0) << qPrintable(original.errors);
    EXPECT_EQ(original.lines, QStringList{QStringLiteral("exported 2 of 5 photos as Original to ") + target.path()
                                          + QStringLiteral("; 3 written as stored, they cannot be shown")});
    QStringList written = QDir(target.path()).entryList(QDir::Files, QDir::Name);
    // Torn keeps the extension .jpg because its stream starts like a JPEG, while Words has no
    // known beginning and gets .bin. The names are sorted with capitals first, which puts
    // broken.GIF behind Words.bin.
    EXPECT_EQ(written, (QStringList{QStringLiteral("Fine.jpg"), QStringLiteral("Torn.jpg"), QStringLiteral("Words.bin"),
                                    QStringLiteral("broken.GIF"), QStringLiteral("ok.jpg")}));
    // Byte for byte as they were stored: the plain file copied, the streams whole.
    EXPECT_EQ(fileBytes(target.filePath(QStringLiteral("broken.GIF"))), plainGarbage);
    EXPECT_EQ(fileBytes(target.filePath(QStringLiteral("Torn.jpg"))), brokenJpeg);
    EXPECT_EQ(fileBytes(target.filePath(QStringLiteral("Words.bin"))), noImage);
    EXPECT_EQ(fileBytes(target.filePath(QStringLiteral("ok.jpg"))), good);
    for (const QString &name : {QStringLiteral("Torn.jpg"), QStringLiteral("Words.bin"), QStringLiteral("broken.GIF")})
        EXPECT_TRUE(original.errors.contains(QStringLiteral("\"%1\" written as stored; it cannot be shown: ").arg(target.filePath(name))))
            << qPrintable(original.errors);

    // A re-encoding format names them as not written, and the status says so.
    QTemporaryDir png;
    // A fresh target, so the number of files counted below comes from this run alone.
    const CliRun encoded = cli({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Una"), QStringLiteral("--to"),
                                png.path(), QStringLiteral("--format"), QStringLiteral("png")});
    EXPECT_EQ(encoded.exitCode, 1);
    EXPECT_EQ(encoded.lines, QStringList{QStringLiteral("exported 2 of 5 photos as PNG to ") + png.path()
                                         + QStringLiteral(", 3 could not be written")});
    // The messages give the name each file would have had, with the new extension: broken.GIF is
    // reported as broken.png.
    for (const QString &name : {QStringLiteral("Torn.png"), QStringLiteral("Words.png"), QStringLiteral("broken.png")})
        EXPECT_TRUE(encoded.errors.contains(QStringLiteral("could not write \"%1\": it cannot be shown: ").arg(png.filePath(name))))
            << qPrintable(encoded.errors);
    // Only the two good pictures are there; a failed photo leaves no empty or partial file behind.
    EXPECT_EQ(QDir(png.path()).entryList(QDir::Files).size(), 2);

    // A catalogue photo whose image file is gone has nothing to write: the export says so.
    ASSERT_TRUE(pictarn::tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {},
                                                    {{QStringLiteral("Gone.jpg"), 3000000003u, 0, good}}));
    // The picture of a catalogue photo lies in a database of its own, named after the photo with
    // .PDB in place of .jpg. Removing it leaves the catalogue record, so the photo is still
    // counted.
    ASSERT_TRUE(QFile::remove(user + QStringLiteral("/Photos/Gone.PDB")));
    QTemporaryDir lost;
    const CliRun missing = cli({QStringLiteral("export"), QStringLiteral("--user"), QStringLiteral("Una"),
                                QStringLiteral("--to"), lost.path()});
    EXPECT_EQ(missing.exitCode, 1) << qPrintable(missing.errors);
    // The sixth photo is the new one, and the three groups add up: 2 exported + 3 as stored + 1
    // without a file = 6.
    EXPECT_EQ(missing.lines, QStringList{QStringLiteral("exported 2 of 6 photos as Original to ") + lost.path()
                                         + QStringLiteral("; 3 written as stored, they cannot be shown, 1 could not be read and have no file")});
    // Two exported photos and three written as stored; the missing one gets no placeholder file.
    EXPECT_EQ(QDir(lost.path()).entryList(QDir::Files).size(), 5);
}
