// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/InfoText.h"
#include "tests/testutils/testutils.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Checks the texts that describe a photo library: its size, the line with counts and selection,
// and the date of the last backup. Size and label are built from plain arguments, while the backup
// tests lay out files in a temporary users root, because the lookup and the date both come from
// the disk. The backup date also passes through the user's stored date and time formats.
struct SizeCase {
    quint32 bytes;
    const char *english;
};

class SizeTexts : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTexts, CutToTwoDecimals)
{
    EXPECT_EQ(sizeText(GetParam().bytes, QLocale(QLocale::English, QLocale::UnitedStates)),
              QString::fromUtf8(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(Boundaries, SizeTexts, ::testing::Values(
    SizeCase{0, "0 bytes"}, SizeCase{1023, "1023 bytes"}, SizeCase{1024, "1.00 KB"}, SizeCase{1536, "1.50 KB"},
    SizeCase{2047, "1.99 KB"}, SizeCase{1048575, "1,023.99 KB"}, SizeCase{1048576, "1.00 MB"},
    SizeCase{3500000, "3.33 MB"}, SizeCase{4294967295u, "4,096.00 MB"}));

TEST(SizeTexts, FollowTheLocaleSeparators)
{
    EXPECT_EQ(sizeText(1048575, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1.023,99 KB"));
    QLocale ungrouped(QLocale::English, QLocale::UnitedStates);
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(sizeText(1048575, ungrouped), QStringLiteral("1023.99 KB"));
}

// With no photos, size and backup text are ignored. The selected part appears only for a nonzero
// selection, and an empty backup text leaves no space after the full stop.
TEST(InfoLabel, PicksTheTextByCountAndSelection)
{
    EXPECT_EQ(infoLabelText(0, 0, QStringLiteral("0 bytes"), QString()), QStringLiteral("No photos."));
    EXPECT_EQ(infoLabelText(1, 0, QStringLiteral("1.00 KB"), QStringLiteral("Last backup X")),
              QStringLiteral("1 photo, 1.00 KB. Last backup X"));
    EXPECT_EQ(infoLabelText(5, 0, QStringLiteral("9 bytes"), QString()), QStringLiteral("5 photos, 9 bytes."));
    EXPECT_EQ(infoLabelText(5, 2, QStringLiteral("4 bytes"), QStringLiteral("Last backup X")),
              QStringLiteral("5 photos, 2 selected, 4 bytes. Last backup X"));
}

// The same lookups as the stores: a Windows "Backup" folder and any letter case.
TEST(LastBackup, FoundWhereTheStoresAreFound)
{
    struct Case {
        const char *layout;
        const char *found;
    };
    for (const Case &c : {Case{"u/Backup/ImageLib_imageDB.pdb", "u/Backup/ImageLib_imageDB.pdb"},
                          Case{"u/backups/imagelib_imagedb.PDB", "u/backups/imagelib_imagedb.PDB"},
                          Case{"u/PHOTOS/photosdb-foto.pdb", "u/PHOTOS/photosdb-foto.pdb"},
                          Case{"u/BACKUP/PhotosDB-Foto.PDB", "u/BACKUP/PhotosDB-Foto.PDB"}}) {
        // Created inside the loop so that a file from one layout cannot be found while the next is
        // checked.
        TempHotSyncRoot root;
        const QString user = root.userFolder(QStringLiteral("u"));
        root.writeFile(QString::fromLatin1(c.layout), "x");
        // The returned path keeps the letter case found on disk.
        EXPECT_EQ(lastBackupFile(user), root.path() + QLatin1Char('/') + QString::fromLatin1(c.found)) << c.layout;
        EXPECT_FALSE(backupText(user).isEmpty()) << c.layout;
    }
}

TEST(LastBackup, ImageLibraryFirstThenPhotosThenBackups)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("shortDateFormat"), QStringLiteral("%Y-%m-%d"));
        settings.setValue(QStringLiteral("timeFormat"), QStringLiteral("%H:%M"));
    }
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    EXPECT_EQ(backupText(user), QString());
    // With no database present, a default path is still returned, so a nonempty path does not
    // prove that a backup exists. The empty backupText above is what tells the two apart.
    EXPECT_EQ(lastBackupFile(user), user + QStringLiteral("/Backups/PhotosDB-Foto.pdb"));

    // Files are added from lower to higher priority, so each new one must replace the previous
    // answer.
    const QString photos = root.writeFile(QStringLiteral("u/Photos/PhotosDB-Foto.pdb"), "x");
    EXPECT_EQ(lastBackupFile(user), photos);
    const QString library = root.writeFile(QStringLiteral("u/Backups/ImageLib_imageDB.pdb"), "x");
    EXPECT_EQ(lastBackupFile(user), library);

    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Local time, because the backup text shows the file's time in the computer's zone; a UTC time
    // would shift the expected hour on most machines.
    const QDateTime when(QDate(2006, 4, 1), QTime(9, 30), Qt::LocalTime);
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(backupText(user), QStringLiteral("Last backup 2006-04-01 09:30"));
}

} // namespace
