// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/testutils/LocalZone.h"
#include "tests/testutils/ScopedEnv.h"
#include "records/ClockTime.h"
#include "tools/sampledata/SampleData.h"
#include "export/ExportFiles.h"
#include "export/ExportFolder.h"
#include "export/PhotoCopies.h"
#include "records/PathUtils.h"
#include "export/TemporaryFolder.h"
#include "records/PalmText.h"
#include "tests/testutils/testutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

using namespace pictarn;
using pictarn::testing::ClockCase;
using pictarn::testing::clockCases;
using pictarn::testing::LocalZone;

namespace {

// Checks how exported copies get their names, folders, contents and times. The fixture points HOME
// and XDG_RUNTIME_DIR at temporary folders, and a third one, work, holds what a test plants: a
// link, a file or a folder in the way. The test then calls the export function and looks at the
// disk, with lstat where a link must not pass for its target. A victim at the far end of a link
// has to stay as it was, which shows that nothing was written through it. readAll gives an empty
// array for a file it can't open, so a comparison with real content fails.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper: the test is marked as failed, but its caller goes on. The
// file is flushed and closed on return, so the bytes can be read right after.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The permission bits of the entry itself, not of a link's target. Nothing there gives 0, which no
// expected mode equals.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// False for a link to a folder as well, which QFileInfo::isDir would accept.
bool isRealFolder(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Runs each test with a runtime folder of its own and a home that is a temporary folder.
class ExportFiles : public ::testing::Test
{
protected:
    // Has to come before the code under test, which looks for its folders through these two
    // variables.
    void SetUp() override
    {
        m_runtimeEnv.emplace("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData());
        m_homeEnv.emplace("HOME", QFile::encodeName(home.path()).constData());
    }
    void TearDown() override
    {
        // Ends both settings while the temporary folders still exist; those go later, with the
        // fixture.
        m_homeEnv.reset();
        m_runtimeEnv.reset();
    }
    // Only builds a path inside work; nothing is created.
    QString in(const QString &name) const { return work.filePath(name); }

    // QTemporaryDir makes its folder for the owner alone, which a runtime folder needs to be
    // accepted.
    QTemporaryDir runtime;
    QTemporaryDir home;
    QTemporaryDir work;

private:
    // Optional, so that the variables are set in SetUp and let go in TearDown rather than with the
    // fixture's own lifetime.
    std::optional<pictarn::testing::ScopedEnv> m_homeEnv;
    std::optional<pictarn::testing::ScopedEnv> m_runtimeEnv;
};

// A copy in another format carries that format's extension alone.
TEST(CopyFileName, OneExtensionOfTheCopysFormat)
{
    // Each row is a name, the copy's extension and the result. "Photo.Jpeg" loses its ending
    // whatever its case and gets ".tiff", while the "2" of "v1.2" is no image format and stays. In
    // ".jpg" the leading dot turns into an underscore, so the rest remains as the name.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"Beach", "tiff", "Beach.tiff"},
        {"Photo.jpg", "tiff", "Photo.tiff"},
        {"Photo.JPG", "tiff", "Photo.tiff"},
        {"Photo.Jpeg", "tiff", "Photo.tiff"},
        {"scan.png", "jpg", "scan.jpg"},
        {"IMG_0001.jpg", "jpg", "IMG_0001.jpg"},
        {"Photo.tiff", "tiff", "Photo.tiff"},
        // Not an image file's extension: part of the name.
        {"Mr. Smith", "tiff", "Mr. Smith.tiff"},
        {"v1.2", "tiff", "v1.2.tiff"},
        // Names that only look like an extension, or would leave a folder.
        {".jpg", "tiff", "_jpg.tiff"},
        {"a/b.jpg", "tiff", "a_b.tiff"},
        {"..", "tiff", "_.tiff"},
    };
    for (const auto &[name, extension, expected] : cases)
        EXPECT_EQ(copyFileName(QString::fromUtf8(name), QString::fromUtf8(extension)), QString::fromUtf8(expected)) << name;
}

TEST_F(ExportFiles, TargetPathsStayInTheirFolder)
{
    // Slashes and a leading dot become underscores: "../up" gives "_._up", where the second dot is
    // harmless and stays. A name that is just "." or ".." becomes a single underscore.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Photo 1"), QStringLiteral("/out/Photo 1.png")},
        {QStringLiteral("a/b"), QStringLiteral("/out/a_b.png")},
        {QStringLiteral("../up"), QStringLiteral("/out/_._up.png")},
        {QStringLiteral(".."), QStringLiteral("/out/_.png")},
        {QStringLiteral("."), QStringLiteral("/out/_.png")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("/out/_etc_passwd.png")},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(childPath(QStringLiteral("/out"), safePathComponent(name) + QStringLiteral(".png")), expected)
            << name.toStdString();
}

TEST_F(ExportFiles, EntryKindsDoNotFollowTheLinkItself)
{
    writeBytes(in(QStringLiteral("file")), "x");
    QDir(work.path()).mkdir(QStringLiteral("folder"));
    QFile::link(in(QStringLiteral("folder")), in(QStringLiteral("linkToFolder")));
    QFile::link(in(QStringLiteral("file")), in(QStringLiteral("linkToFile")));
    QFile::link(in(QStringLiteral("missing")), in(QStringLiteral("dangling")));
    // A link counts as what it leads to. A dangling one still counts as a file, not as None,
    // because the name is taken and a write there would replace something.
    const std::vector<std::pair<QString, EntryKind>> cases = {
        {QStringLiteral("nothing"), EntryKind::None},       {QStringLiteral("file"), EntryKind::File},
        {QStringLiteral("folder"), EntryKind::Folder},      {QStringLiteral("linkToFolder"), EntryKind::Folder},
        {QStringLiteral("linkToFile"), EntryKind::File},    {QStringLiteral("dangling"), EntryKind::File},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(entryKindAt(in(name)), kind) << name.toStdString();
}

TEST_F(ExportFiles, AtomicWriteReplacesFilesAndLinksButNeverWritesThroughALink)
{
    const QString victim = in(QStringLiteral("victim"));
    writeBytes(victim, "keep me");
    const QString target = in(QStringLiteral("target.jpg"));
    QFile::link(victim, target);
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(work.path());
    ASSERT_TRUE(folder);
    // An empty string means success; otherwise the returned text tells what went wrong.
    EXPECT_EQ(folder->writeFile(QStringLiteral("target.jpg"), "new"), QString());
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("new"));
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));

    EXPECT_EQ(folder->writeFile(QStringLiteral("target.jpg"), "newer"), QString());
    EXPECT_EQ(readAll(target), QByteArray("newer"));
    // A name with a slash is refused: only direct children of the opened folder can be written.
    EXPECT_FALSE(folder->writeFile(QStringLiteral("no/such/folder.jpg"), "x").isEmpty());
    // Hidden entries are listed too, so a temporary file left by a write, the refused one
    // included, would show up here.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("target.jpg"), QStringLiteral("victim")}));
}

TEST_F(ExportFiles, DirectWriteRemovesAPlantedLinkAndDatesTheFile)
{
    const QString victim = in(QStringLiteral("victim"));
    writeBytes(victim, "keep me");
    const QString copy = in(QStringLiteral("copy.jpg"));
    QFile::link(victim, copy);
    // A whole number of seconds, so the comparison doesn't depend on how finely the file system
    // stores times.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1000000000, Qt::UTC);
    EXPECT_TRUE(writeFileNoFollow(copy, "jpeg bytes", when));
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_EQ(readAll(copy), QByteArray("jpeg bytes"));
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), 1000000000);

    // A folder where the file belongs makes the write fail and stays.
    QDir(work.path()).mkdir(QStringLiteral("folder.jpg"));
    // Only links and files may be cleared away for a copy. Removing a folder could take its
    // contents with it.
    EXPECT_FALSE(writeFileNoFollow(in(QStringLiteral("folder.jpg")), "x"));
    EXPECT_TRUE(isRealFolder(in(QStringLiteral("folder.jpg"))));
}

TEST_F(ExportFiles, PrivateFolderTakesThePlaceOfLinksAndFiles)
{
    const QString victim = in(QStringLiteral("victim"));
    QDir(work.path()).mkdir(QStringLiteral("victim"));
    // One thing to plant at the path before ensurePrivateFolder is called, with a text that names
    // it in a failure.
    struct Case {
        const char *what;
        std::function<void(const QString &)> plant;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const QString &) {}},
        {"a link to a folder", [&](const QString &path) { QFile::link(victim, path); }},
        {"a dangling link", [&](const QString &path) { QFile::link(in(QStringLiteral("gone")), path); }},
        {"a plain file", [](const QString &path) { writeBytes(path, "in the way"); }},
        {"an open folder", [](const QString &path) {
             // The mode is set by chmod because mkdir's depends on the umask. The folder belongs
             // to the user already, so it is expected to end up at 0700.
             QDir().mkdir(path);
             ::chmod(QFile::encodeName(path).constData(), 0755);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a path of its own, private0, private1 and so on, so that none finds the
        // folder of the one before.
        const QString path = in(QStringLiteral("private%1").arg(n++));
        c.plant(path);
        EXPECT_TRUE(ensurePrivateFolder(path)) << c.what;
        EXPECT_TRUE(isRealFolder(path)) << c.what;
        EXPECT_EQ(modeOf(path), mode_t(0700)) << c.what;
    }
    EXPECT_TRUE(QDir(victim).isEmpty());
}

TEST_F(ExportFiles, UserFolderLiesInTheRuntimeFolder)
{
    // The id is larger than a signed 32-bit number can hold: it would come out as -294967296. The
    // path below therefore shows that it is handled as unsigned.
    const std::optional<QString> folder = createTemporaryPathForUser(4000000000u);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, runtime.path() + QStringLiteral("/io.github.pictarn.pictarn/4000000000"));
    EXPECT_TRUE(isRealFolder(*folder));
    EXPECT_EQ(modeOf(*folder), mode_t(0700));
}

TEST_F(ExportFiles, PlantedLinksOnTheWayAreRemovedNotFollowed)
{
    const QString victim = in(QStringLiteral("victim"));
    QDir(work.path()).mkdir(QStringLiteral("victim"));
    // The folder between the runtime folder and the user's own. A link here would carry everything
    // below it elsewhere, so checking the last folder alone is not enough.
    const QString application = runtime.filePath(ApplicationIdentifier);
    ASSERT_TRUE(QFile::link(victim, application));
    const std::optional<QString> first = createTemporaryPathForUser(7);
    ASSERT_TRUE(first);
    EXPECT_TRUE(isRealFolder(application));
    EXPECT_TRUE(QDir(victim).isEmpty());

    // A plain file where the user's folder belongs, then a link there.
    ASSERT_TRUE(QDir(*first).removeRecursively());
    writeBytes(*first, "in the way");
    // The path comes out the same as before: what stands in the way is replaced, and no other name
    // is chosen.
    EXPECT_EQ(createTemporaryPathForUser(7), first);
    EXPECT_TRUE(isRealFolder(*first));
    ASSERT_TRUE(QDir(*first).removeRecursively());
    ASSERT_TRUE(QFile::link(victim, *first));
    EXPECT_EQ(createTemporaryPathForUser(7), first);
    EXPECT_TRUE(isRealFolder(*first));
    EXPECT_TRUE(QDir(victim).isEmpty());
}

TEST_F(ExportFiles, WithoutARuntimeFolderAPrivateFolderUnderTheCacheIsUsed)
{
    // Takes back what SetUp has set, which leaves the cache folder under the temporary home.
    qunsetenv("XDG_RUNTIME_DIR");
    const std::optional<QString> folder = createTemporaryPathForUser(12);
    ASSERT_TRUE(folder);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // On Linux this location follows XDG_CACHE_HOME if that is set and lies under HOME otherwise.
    // The check makes sure that the test runs in its temporary home.
    EXPECT_TRUE(cache.startsWith(home.path()));
    EXPECT_EQ(*folder, cache + QStringLiteral("/TemporaryItems/io.github.pictarn.pictarn/12"));
    // The folder above the application's is private as well, so other users can't reach what lies
    // below.
    EXPECT_EQ(modeOf(cache + QStringLiteral("/TemporaryItems")), mode_t(0700));
}

TEST_F(ExportFiles, ARuntimeFolderThatIsNotPrivateIsNotUsed)
{
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    // The link leads to a folder that is itself private, so it can only be turned down for being a
    // link.
    const QString link = in(QStringLiteral("runtimeLink"));
    QFile::link(runtime.path(), link);
    for (const QString &candidate : {open.path(), link}) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(candidate));
        const std::optional<QString> folder = createTemporaryPathForUser(12);
        ASSERT_TRUE(folder);
        EXPECT_TRUE(folder->startsWith(home.path())) << folder->toStdString();
    }
    // Empty, so nothing was made through the link before it was turned down.
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
}

TEST_F(ExportFiles, NoPrivateFolderWhenNoneCanBeMade)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString notAFolder = in(QStringLiteral("home-file"));
    writeBytes(notAFolder, "x");
    // With a plain file as the home, no cache folder can be made below it. The result is then no
    // folder at all, not a shared one.
    qputenv("HOME", QFile::encodeName(notAFolder));
    EXPECT_FALSE(createTemporaryPathForUser(12));
}

TEST_F(ExportFiles, CopyTimeReadsTheClockByTheZoneRulesAtItsOwnDate)
{
    for (const ClockCase &c : clockCases()) {
        // Must be in force before the conversions below, as they read the clock in the local zone.
        // It ends with each round, before the next case sets its own.
        const LocalZone zone(c.zone);
        // The same reading goes in twice, once as Palm seconds here and once as a date and time
        // below, and both ways must give the same moment.
        const QDateTime date = copyModificationDate(tools::palmSeconds(c.reading));
        EXPECT_EQ(date.toSecsSinceEpoch(), c.instant.toSecsSinceEpoch()) << c.zone << " " << c.what;
        EXPECT_EQ(fileTimeOfClockReading(c.reading), date) << c.zone << " " << c.what;
        // The local time the file shows: the clock reading, moved on by a gap it fell into.
        EXPECT_EQ(date.toLocalTime().time(), c.shown) << c.zone << " " << c.what;
        EXPECT_EQ(date.toLocalTime().date(), c.reading.date()) << c.zone << " " << c.what;

        // A copy written now carries it.
        const QString copy = in(QStringLiteral("dated.jpg"));
        // Every round writes to the same name, so each copy after the first replaces a file that
        // carries another date.
        ASSERT_TRUE(writeFileNoFollow(copy, "jpeg bytes", date));
        EXPECT_EQ(QFileInfo(copy).lastModified().toUTC(), c.instant) << c.zone << " " << c.what;
    }
}

TEST(ClockTime, AnInvalidReadingGivesNoTimeAndSecondsStay)
{
    EXPECT_FALSE(fileTimeOfClockReading(QDateTime()).isValid());
    const LocalZone zone("Europe/Berlin");
    // The reading is marked as UTC, but only its digits count: the same 00:00:07.250 is expected
    // on Berlin's clock. The date lies before 1970, so the time is a negative count of seconds,
    // and the milliseconds must not be lost or rounded there.
    const QDateTime reading(QDate(1904, 1, 1), QTime(0, 0, 7, 250), QTimeZone::utc());
    const QDateTime time = fileTimeOfClockReading(reading);
    EXPECT_EQ(time.toLocalTime().time(), QTime(0, 0, 7, 250));
    EXPECT_EQ(time.toLocalTime().date(), QDate(1904, 1, 1));
}

} // namespace
