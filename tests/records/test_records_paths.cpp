// SPDX-License-Identifier: GPL-3.0-or-later
// Names as bytes: paths keep every byte the file system gave, names show as UTF-8 or
// Windows-1252, and folder lookups ignore letter case and Unicode normalisation.

#include "records/FolderIndex.h"
#include "records/PathUtils.h"
#include "tests/testutils/testutils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pictarn;

namespace {

// Makes a file whose name is exactly these bytes.
void touchBytes(const QString &folder, const QByteArray &name)
{
    // The folder goes through pathBytes and the name is appended raw, so no text conversion
    // touches the name on its way to the system call. A name such as M\xFCller, which is not valid
    // UTF-8, reaches the disk unchanged.
    const QByteArray path = pathBytes(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // In a helper, ASSERT_GE returns from the helper alone. The calling test carries on and then
    // fails at its lookup as well.
    ASSERT_GE(fd, 0) << path.toStdString();
    ::close(fd);
}

// One name on disk and the text it must show as. The name field becomes the suffix of the test's
// name, so it has to be unique and made of letters, digits and underscores.
struct NameCase {
    const char *name;
    QByteArray bytes;
    QString shown;
};

class NameBytes : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameBytes, TurnBackIntoTheSameBytesAndShowAsText)
{
    const NameCase &c = GetParam();
    // The held string is a carrier for the bytes and need not equal the shown text. That is why
    // the byte round trip and the display text are checked apart.
    const QString held = pathFromBytes(c.bytes);
    EXPECT_EQ(pathBytes(held), c.bytes);
    EXPECT_EQ(displayName(held), c.shown);
    // A URL made of the path gives the path back.
    EXPECT_EQ(localPath(fileUrl(QStringLiteral("/users/") + held)), QStringLiteral("/users/") + held);
}

// Bytes that form valid UTF-8 show as UTF-8, otherwise as Windows-1252. C0 AF is an overlong form
// of a slash and must stay two characters, or a name would gain a folder separator. ED B3 BC would
// decode to the lone surrogate U+DCFC, so it shows as three characters. The literal is split
// before "b" because b is a hex digit and would be read as part of \xAF.
INSTANTIATE_TEST_SUITE_P(Names, NameBytes, ::testing::Values(
    NameCase{"ascii", QByteArrayLiteral("Photos"), QStringLiteral("Photos")},
    NameCase{"utf8", QByteArrayLiteral("M\xC3\xBCller"), QStringLiteral("M\u00FCller")},
    NameCase{"utf8Astral", QByteArrayLiteral("\xF0\x9F\x93\xB7 Trip"), QString::fromUtf8("\xF0\x9F\x93\xB7 Trip")},
    NameCase{"latin1", QByteArrayLiteral("M\xFCller"), QStringLiteral("M\u00FCller")},
    NameCase{"windows1252Only", QByteArrayLiteral("\x80 \x93quoted\x94"), QStringLiteral("\u20AC \u201Cquoted\u201D")},
    NameCase{"undefinedWindows1252Bytes", QByteArrayLiteral("\x81\x8D\x8F\x90\x9D"), QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
    NameCase{"overlongSlash", QByteArrayLiteral("a\xC0\xAF" "b"), QStringLiteral("a\u00C0\u00AF" "b")},
    NameCase{"encodedSurrogate", QByteArrayLiteral("\xED\xB3\xBC"), QStringLiteral("\u00ED\u00B3\u00BC")},
    NameCase{"cutSequence", QByteArrayLiteral("Caf\xC3"), QStringLiteral("Caf\u00C3")},
    NameCase{"highLatin1Bytes", [] { QByteArray b; for (int i = 0xA0; i <= 0xFF; ++i) b.append(char(i)); return b; }(),
             [] { QByteArray b; for (int i = 0xA0; i <= 0xFF; ++i) b.append(char(i)); return QString::fromLatin1(b); }()}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// The first name is valid UTF-8 and the last, with a lone E9, is not. Choosing one encoding for
// the whole path would fall back to Windows-1252 and spoil the ü of the first name as well.
TEST(NameBytes, APathShowsEachNameOnItsOwn)
{
    const QString path = pathFromBytes(QByteArrayLiteral("/home/M\xC3\xBCller/Caf\xE9"));
    EXPECT_EQ(displayName(path), QStringLiteral("/home/M\u00FCller/Caf\u00E9"));
}

// %FC alone is no UTF-8, so the byte FC itself must come back out of the path, not a replacement
// character. %C3%BC is the same letter in UTF-8 and gives plain text.
TEST(NameBytes, LibraryUrlsDecodeByTheirBytes)
{
    EXPECT_EQ(pathBytes(localPath(QUrl::fromEncoded("file:///root/M%FCller"))), QByteArrayLiteral("/root/M\xFCller"));
    EXPECT_EQ(localPath(QUrl::fromEncoded("file:///root/M%C3%BCller")), QStringLiteral("/root/M\u00FCller"));
}

TEST(FolderIndex, FindsNamesOfAnotherCaseNormalisationOrCodePage)
{
    pictarn::testing::TempHotSyncRoot dir;
    const QString folder = dir.path();
    touchBytes(folder, QByteArrayLiteral("Cafe\xCC\x81.PDB"));     // NFD, as a Mac writes it
    touchBytes(folder, QByteArrayLiteral("M\xFCller_jpg.pdb"));     // Latin-1, as an archive kept it
    touchBytes(folder, QByteArrayLiteral("exact.PDB"));
    // Made after the three files, so the result does not hang on when the index reads the folder.
    const FolderIndex index(folder);
    // The lookup uses the composed é (U+00E9) while the disk holds e followed by U+0301. The
    // result is the path with the bytes on disk, not the spelling asked for, so it can be opened.
    EXPECT_EQ(index.find(QStringLiteral("Caf\u00E9.PDB")), childPath(folder, pathFromBytes("Cafe\xCC\x81.PDB")));
    EXPECT_EQ(index.find(QStringLiteral("CAF\u00C9.pdb")), childPath(folder, pathFromBytes("Cafe\xCC\x81.PDB")));
    EXPECT_EQ(index.find(QStringLiteral("M\u00FCller_jpg.pdb")), childPath(folder, pathFromBytes("M\xFCller_jpg.pdb")));
    EXPECT_EQ(index.find(QStringLiteral("exact.PDB")), childPath(folder, QStringLiteral("exact.PDB")));
    EXPECT_EQ(index.find(QStringLiteral("Exact.pdb")), childPath(folder, QStringLiteral("exact.PDB")));
    EXPECT_EQ(index.find(QStringLiteral("missing.PDB")), std::nullopt);
    // existingEntry answers the same kind of question without an index built by the caller. Here
    // the normalisation agrees and the case alone differs.
    EXPECT_EQ(existingEntry(folder, QStringLiteral("cafe\u0301.pdb")), childPath(folder, pathFromBytes("Cafe\xCC\x81.PDB")));
}

// B is 0x42 and b is 0x62, P is 0x50 and p is 0x70, so the order is B.PDB, B.pdb, b.pdb. The name
// asked for equals none of them, and the files are made in another order, so neither an exact
// match nor creation order can decide. The three files stay separate where the file system tells
// case apart.
TEST(FolderIndex, OfSeveralMatchesTheFirstInByteOrderWins)
{
    pictarn::testing::TempHotSyncRoot dir;
    touchBytes(dir.path(), "b.pdb");
    touchBytes(dir.path(), "B.PDB");
    touchBytes(dir.path(), "B.pdb");
    EXPECT_EQ(FolderIndex(dir.path()).find(QStringLiteral("b.Pdb")), childPath(dir.path(), QStringLiteral("B.PDB")));
}

TEST(FolderIndex, AMissingFolderFindsNothing)
{
    EXPECT_EQ(FolderIndex(QStringLiteral("/nonexistent/folder")).find(QStringLiteral("x")), std::nullopt);
}

TEST(FolderListing, NamesComeAsTheirBytesAndUnreadableFoldersSaySo)
{
    pictarn::testing::TempHotSyncRoot dir;
    touchBytes(dir.path(), QByteArrayLiteral("\xE9t\xE9.jpg"));
    // Starts false, so the true expected below must have been written by listFolder.
    bool readable = false;
    const QList<FolderEntry> entries = listFolder(dir.path(), &readable);
    EXPECT_TRUE(readable);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(pathBytes(entries.first().name), QByteArrayLiteral("\xE9t\xE9.jpg"));
    EXPECT_TRUE(entryExists(childPath(dir.path(), entries.first().name)));

    (void)listFolder(childPath(dir.path(), entries.first().name), &readable); // a file, not a folder
    // The flag was true from the first call, so this also shows that a failed listing resets it.
    EXPECT_FALSE(readable);
}

// Both leading characters count: an underscore alone or a dot alone is an ordinary name.
TEST(FolderListing, MacMetadataFilesAreKnownByName)
{
    EXPECT_TRUE(isAppleDoubleName(QStringLiteral("._Photo.jpg")));
    EXPECT_FALSE(isAppleDoubleName(QStringLiteral("_Photo.jpg")));
    EXPECT_FALSE(isAppleDoubleName(QStringLiteral(".hidden.jpg")));
}

} // namespace
