// SPDX-License-Identifier: GPL-3.0-or-later

// The opened export folder: every file made relative to it, atomically, never through a link.

#include "export/ExportFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace pictarn;

namespace {

// Checks that an opened export folder stays the same folder whatever happens to its path, and that
// it takes nothing but plain names. Each test tries to open one below a temporary folder, works
// through the returned object and then reads the disk by path, independently of that object.
// writeFile and copyFile return an empty string on success and the reason on failure, while open
// and subfolder return null and fill an error text if one is passed. readAll gives "(unreadable)"
// for a file it can't open, which tells it from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A failed open ends only this helper, so the test goes on and reports its own failures as well.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists hidden entries for leftover temporary files, and system ones because Qt puts dangling
// links and fifos there. Sorting by name lets a test compare with a fixed list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The target isn't looked at, so the link may dangle. Callers pass absolute paths, since a
// relative one would be read from the link's own folder.
bool makeLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

class ExportFolderTest : public ::testing::Test
{
protected:
    QString in(const QString &name) const { return work.filePath(name); }
    QTemporaryDir work;
};

TEST_F(ExportFolderTest, AFolderSwappedForALinkStillGetsTheFiles)
{
    // The folder doesn't exist yet: open makes it.
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(in(QStringLiteral("out")));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->writeFile(QStringLiteral("one.jpg"), "1"), QString());
    // The folder goes away and a link to another folder takes its place.
    ASSERT_TRUE(QDir().rename(in(QStringLiteral("out")), in(QStringLiteral("moved"))));
    ASSERT_TRUE(QDir().mkdir(in(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(makeLink(in(QStringLiteral("elsewhere")), in(QStringLiteral("out"))));
    // The path "out" now leads to "elsewhere", so only an object that holds on to the folder
    // itself still reaches the old one.
    EXPECT_EQ(folder->writeFile(QStringLiteral("two.jpg"), "2"), QString());
    // The source is an ordinary path, so it has to name the folder's new place; only the target is
    // taken relative to the opened folder.
    EXPECT_EQ(folder->copyFile(QStringLiteral("three.jpg"), in(QStringLiteral("moved/one.jpg"))), QString());
    EXPECT_EQ(entries(in(QStringLiteral("moved"))),
              (QStringList{QStringLiteral("one.jpg"), QStringLiteral("three.jpg"), QStringLiteral("two.jpg")}));
    EXPECT_TRUE(entries(in(QStringLiteral("elsewhere"))).isEmpty());
}

TEST_F(ExportFolderTest, FilesAndLinksAreReplacedNeverWrittenThrough)
{
    writeBytes(in(QStringLiteral("victim")), "keep me");
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(in(QStringLiteral("out")));
    ASSERT_TRUE(folder);
    writeBytes(in(QStringLiteral("out/old.jpg")), "old");
    // The link leads out of the export folder, so writing through it would change the victim.
    ASSERT_TRUE(makeLink(in(QStringLiteral("victim")), in(QStringLiteral("out/link.jpg"))));
    EXPECT_EQ(folder->writeFile(QStringLiteral("old.jpg"), "new"), QString());
    EXPECT_EQ(folder->writeFile(QStringLiteral("link.jpg"), "photo"), QString());
    EXPECT_EQ(readAll(in(QStringLiteral("out/old.jpg"))), QByteArray("new"));
    EXPECT_EQ(readAll(in(QStringLiteral("out/link.jpg"))), QByteArray("photo"));
    EXPECT_FALSE(QFileInfo(in(QStringLiteral("out/link.jpg"))).isSymLink());
    EXPECT_EQ(readAll(in(QStringLiteral("victim"))), QByteArray("keep me"));
    EXPECT_EQ(folder->entryKind(QStringLiteral("old.jpg")), EntryKind::File);
    EXPECT_EQ(folder->entryKind(QStringLiteral("none.jpg")), EntryKind::None);
}

TEST_F(ExportFolderTest, FailedWritesSayWhyAndLeaveNothingBehind)
{
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(in(QStringLiteral("out")));
    ASSERT_TRUE(folder);
    ASSERT_TRUE(QDir().mkdir(in(QStringLiteral("out/taken.jpg"))));
    EXPECT_EQ(folder->entryKind(QStringLiteral("taken.jpg")), EntryKind::Folder);
    // The exact text is compared here, as this case has a message of its own. The cases below only
    // ask for some reason.
    EXPECT_EQ(folder->writeFile(QStringLiteral("taken.jpg"), "x"), qtTrId("ExportFolderInTheWay"));
    EXPECT_FALSE(folder->writeFile(QStringLiteral("a/b.jpg"), "x").isEmpty());
    EXPECT_FALSE(folder->writeFile(QStringLiteral(".."), "x").isEmpty());
    // Common file systems allow 255 bytes in a name, so these 300 letters are turned down by the
    // system.
    EXPECT_FALSE(folder->writeFile(QString(300, QLatin1Char('n')), "x").isEmpty());
    EXPECT_FALSE(folder->copyFile(QStringLiteral("copy.jpg"), in(QStringLiteral("missing.jpg"))).isEmpty());
    // A fifo is no photo: refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(in(QStringLiteral("pipe.jpg"))).constData(), 0644), 0);
    // Opening a fifo for reading normally waits until someone writes to it, and nobody does here:
    // a plain open would hang the test.
    EXPECT_FALSE(folder->copyFile(QStringLiteral("pipe.jpg"), in(QStringLiteral("pipe.jpg"))).isEmpty());
    // After all these failures only the folder made by the test is left, with no half-written copy
    // or temporary file beside it.
    EXPECT_EQ(entries(in(QStringLiteral("out"))), QStringList{QStringLiteral("taken.jpg")});
}

TEST_F(ExportFolderTest, CopiesAreByteForByteAndDated)
{
    QByteArray bytes(700 * 1024, '\0');
    // i * 7 alone repeats every 256 bytes, so swapped blocks could go unnoticed. i / 1000 shifts
    // the pattern: from byte 999 to 1000 the value rises by 8, from 81 to 89, instead of by 7.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 1000);
    writeBytes(in(QStringLiteral("IMG_0001.JPG")), bytes);
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(in(QStringLiteral("out")));
    ASSERT_TRUE(folder);
    const QDateTime time(QDate(1999, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(folder->copyFile(QStringLiteral("IMG_0001.JPG"), in(QStringLiteral("IMG_0001.JPG")), time), QString());
    EXPECT_EQ(readAll(in(QStringLiteral("out/IMG_0001.JPG"))), bytes);
    EXPECT_EQ(QFileInfo(in(QStringLiteral("out/IMG_0001.JPG"))).lastModified(), time);
    // Before 1970 the seconds are negative while the fraction must stay positive, so they have to
    // be rounded down: -1500 ms is -2 s and 500000000 ns. Cutting towards zero would leave a
    // negative fraction, which the system refuses.
    const QDateTime before1970(QDate(1965, 6, 1), QTime(12, 0, 0, 500));
    EXPECT_EQ(folder->writeFile(QStringLiteral("old.jpg"), "x", before1970), QString());
    EXPECT_EQ(QFileInfo(in(QStringLiteral("out/old.jpg"))).lastModified(), before1970);
}

TEST_F(ExportFolderTest, InsideIsDecidedOnTheOpenedFolder)
{
    const QString root = in(QStringLiteral("Users"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Ann/Photos")));
    ASSERT_TRUE(makeLink(root + QStringLiteral("/Ann"), in(QStringLiteral("shortcut"))));
    // Opened through the link, so its path doesn't begin with root although the folder lies there.
    // Comparing the path texts would give the wrong answer.
    const std::unique_ptr<ExportFolder> inside = ExportFolder::open(in(QStringLiteral("shortcut/Photos")));
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->isInside(root));
    // The other way round, the folder asked about may be named through a link too.
    EXPECT_TRUE(inside->isInside(in(QStringLiteral("shortcut"))));
    const std::unique_ptr<ExportFolder> outside = ExportFolder::open(in(QStringLiteral("out")));
    ASSERT_TRUE(outside);
    EXPECT_FALSE(outside->isInside(root));
    // Nothing can lie inside a folder that doesn't exist, so the answer is no and not an error.
    EXPECT_FALSE(outside->isInside(in(QStringLiteral("no such folder"))));
    EXPECT_TRUE(outside->isInside(work.path()));
}

TEST_F(ExportFolderTest, SubfoldersAreMadeAndLinksThereRefused)
{
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(in(QStringLiteral("out")));
    ASSERT_TRUE(folder);
    const std::unique_ptr<ExportFolder> ann = folder->subfolder(QStringLiteral("Ann"));
    ASSERT_TRUE(ann);
    // The path is the parent's with the name added, as it was when the parent was opened.
    EXPECT_EQ(ann->path(), in(QStringLiteral("out/Ann")));
    EXPECT_EQ(ann->writeFile(QStringLiteral("a.jpg"), "a"), QString());
    EXPECT_EQ(readAll(in(QStringLiteral("out/Ann/a.jpg"))), QByteArray("a"));
    EXPECT_TRUE(folder->subfolder(QStringLiteral("Ann"))); // already there
    ASSERT_TRUE(QDir().mkdir(in(QStringLiteral("elsewhere"))));
    // The link leads to a real folder, so it is refused for being a link and not for a bad target.
    ASSERT_TRUE(makeLink(in(QStringLiteral("elsewhere")), in(QStringLiteral("out/Bob"))));
    QString error;
    EXPECT_FALSE(folder->subfolder(QStringLiteral("Bob"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The error text may be left out. The name is refused because it would leave the opened
    // folder.
    EXPECT_FALSE(folder->subfolder(QStringLiteral("../up")));
}

TEST_F(ExportFolderTest, AFileWhereTheFolderBelongsIsReported)
{
    writeBytes(in(QStringLiteral("file")), "x");
    QString error;
    EXPECT_FALSE(ExportFolder::open(in(QStringLiteral("file")), &error));
    EXPECT_FALSE(error.isEmpty());
    // Here the file stands in the middle of the path, so the folder below it can't be made either.
    EXPECT_FALSE(ExportFolder::open(in(QStringLiteral("file/below")), &error));
    // The file in the way isn't cleared for the folder, unlike one that stands where an exported
    // photo belongs.
    EXPECT_EQ(readAll(in(QStringLiteral("file"))), QByteArray("x"));
}

} // namespace
