// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoStorage.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Puts the filled records first and the empty ones after them, so databaseWithRecords(3, 1) holds
// four records of which three have bytes. The 120 bytes are one repeated letter and no picture, so
// a count that needed to decode a record would come out as 0 in these tests.
QByteArray databaseWithRecords(int nonEmpty, int empty)
{
    tools::PdbWriter writer;
    for (int i = 0; i < nonEmpty; ++i)
        writer.addRecord(QByteArray(120, 'r'));
    for (int i = 0; i < empty; ++i)
        writer.addRecord(QByteArray());
    return writer.toBytes();
}

TEST(StorageDetection, FindsEachStoreByWhatExists)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    EXPECT_TRUE(detectPhotosStorage(user).isEmpty());
    EXPECT_EQ(countPhotosInUserFolder(user), 0u);

    // Two filled records are waiting to be counted here, yet the total must stay 0: a library
    // counts only once both of its databases exist.
    root.writeFile(QStringLiteral("u/Backups/ImageLib_mainDB.pdb"), databaseWithRecords(2, 0));
    EXPECT_FALSE(detectPhotosStorage(user).contains(ImageLibKey)); // the image database is missing
    EXPECT_EQ(countPhotosInUserFolder(user), 0u);

    // This database has no records. Its presence alone completes the pair, and the library's share
    // of the total below, 2, comes from the main database.
    root.writeFile(QStringLiteral("u/Backups/ImageLib_imageDB.pdb"), databaseWithRecords(0, 0));
    root.writeFile(QStringLiteral("u/Backups/PhotosDB-Foto.pdb"), databaseWithRecords(3, 1));
    // The same file name stands in Photos and in Backups, so the two catalogue keys can only be
    // told apart by folder. The record counts differ as well, 4 and 3.
    root.writeFile(QStringLiteral("u/Photos/PhotosDB-Foto.pdb"), databaseWithRecords(4, 2));
    root.writeFile(QStringLiteral("u/Photos/a.jpg"), makeJpeg(8, 8));
    const StorageMap map = detectPhotosStorage(user);
    // The form of the value depends on the key: the library, being two files, maps to their
    // folder, a catalogue maps to the database file itself, and the plain files map to the Photos
    // folder.
    EXPECT_EQ(map.value(ImageLibKey), user + QStringLiteral("/Backups"));
    EXPECT_EQ(map.value(PhotosDBInPhotosKey), user + QStringLiteral("/Photos/PhotosDB-Foto.pdb"));
    EXPECT_EQ(map.value(PhotosDBInBackupsKey), user + QStringLiteral("/Backups/PhotosDB-Foto.pdb"));
    EXPECT_EQ(map.value(FilesKey), user + QStringLiteral("/Photos"));
    // Empty records are not photos; the .pdb in Photos is not a plain image file.
    EXPECT_EQ(countPhotosInUserFolder(user), 2u + 4u + 3u + 1u);
}

TEST(StorageDetection, PhotosAsAFileIsNoFolderStore)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // An entry named Photos exists, but it is a regular file. Detection has to check for a folder
    // and not only for the name.
    root.writeFile(QStringLiteral("u/Photos"), "not a folder");
    const StorageMap map = detectPhotosStorage(user);
    EXPECT_FALSE(map.contains(FilesKey));
    EXPECT_FALSE(map.contains(PhotosDBInPhotosKey));
}

TEST(StorageDetection, NamesDifferingInCaseAndTheWindowsBackupFolderAreFound)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    root.writeFile(QStringLiteral("u/Backup/imagelib_imagedb.PDB"), databaseWithRecords(0, 0));
    root.writeFile(QStringLiteral("u/Backup/ImageLib_MainDB.pdb"), databaseWithRecords(5, 0));
    root.writeFile(QStringLiteral("u/photos/photosdb-foto.pdb"), databaseWithRecords(1, 0));
    const StorageMap map = detectPhotosStorage(user);
    // The paths keep the spelling found on disk. On a case-sensitive file system a path built from
    // the usual spelling would not open.
    EXPECT_EQ(map.value(ImageLibKey), user + QStringLiteral("/Backup"));
    EXPECT_EQ(map.value(PhotosDBInPhotosKey), user + QStringLiteral("/photos/photosdb-foto.pdb"));
    EXPECT_EQ(map.value(FilesKey), user + QStringLiteral("/photos"));
    // 5 records of the library and 1 of the catalogue; the .pdb file in photos adds nothing as a
    // plain file.
    EXPECT_EQ(countPhotosInUserFolder(user), 6u);
}

TEST(StorageCounting, DamagedDatabasesCountWhatTheyCan)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // A record list that runs past the end of the file: the whole library counts 0.
    QByteArray broken = databaseWithRecords(3, 0);
    // Entries are numbered from 0, so the cut keeps the header, which still announces three
    // records, and just the first entry of the list.
    broken.truncate(tools::PdbWriter::entryOffset(1));
    root.writeFile(QStringLiteral("u/Backups/ImageLib_imageDB.pdb"), databaseWithRecords(0, 0));
    root.writeFile(QStringLiteral("u/Backups/ImageLib_mainDB.pdb"), broken);
    // A catalogue whose third record points past the end counts the other three.
    QByteArray catalogue = databaseWithRecords(4, 0);
    // Overwrites the data offset in the entry of the third record, big-endian as the format stores
    // it, with a position 100 bytes behind the last byte.
    tools::putBE32(catalogue, tools::PdbWriter::entryOffset(2), quint32(catalogue.size() + 100));
    root.writeFile(QStringLiteral("u/Backups/PhotosDB-Foto.pdb"), catalogue);
    root.writeFile(QStringLiteral("u/Photos/x.png"), "png?");
    QStringList unreadable;
    // The library gives 0, the catalogue 3 and x.png 1. Its four bytes are no image, which shows
    // that plain files are counted by name without being decoded.
    EXPECT_EQ(countPhotosInUserFolder(user, &unreadable), 0u + 3u + 1u);
    ASSERT_EQ(unreadable.size(), 1); // the library's main database
    EXPECT_TRUE(unreadable.first().contains(QStringLiteral("ImageLib_mainDB.pdb")));
}

TEST(PlainFileCounting, ExtensionsSubFoldersAndLinks)
{
    TempHotSyncRoot root;
    const QString photos = root.makeFolder(QStringLiteral("u/Photos"));
    ASSERT_TRUE(importableImageTypes().contains(QStringLiteral("jpg")));
    ASSERT_TRUE(importableImageTypes().contains(QStringLiteral("JPG")));
    for (const char *name : {"a.jpg", "b.JPG", "c.Jpg", "noextension", "d.txt", "Trip/e.png", "Trip/Deeper/f.jpeg",
                             "Trip/Deeper/Deepest/g.gif", ".hidden.jpg", "PhotosDB-Foto.pdb", "i.jpe", "j.JFIF", "k.Jif"})
        root.writeFile(QStringLiteral("u/Photos/") + QLatin1String(name), "x");
    // A link to a folder is not followed; a link to a file counts as that file; a link that
    // leads nowhere, to a folder, to a device or round in a loop is no photo.
    const QString outside = root.makeFolder(QStringLiteral("elsewhere"));
    root.writeFile(QStringLiteral("elsewhere/h.jpg"), "x");
    // The linked folder holds h.jpg, so following this link would raise the total by one. The
    // links are asserted because the count means nothing if one could not be made.
    ASSERT_EQ(::symlink(qPrintable(outside), qPrintable(photos + QStringLiteral("/linked"))), 0);
    // The link points back at the folder that contains it; a walk that followed it would meet the
    // same pictures again and again.
    ASSERT_EQ(::symlink(qPrintable(photos + QStringLiteral("/Trip")), qPrintable(photos + QStringLiteral("/Trip/loop"))), 0);
    ASSERT_EQ(::symlink("nowhere", qPrintable(photos + QStringLiteral("/dangling.jpg"))), 0);
    ASSERT_EQ(::symlink(qPrintable(outside + QStringLiteral("/h.jpg")), qPrintable(photos + QStringLiteral("/h link.jpg"))), 0);
    ASSERT_EQ(::symlink(qPrintable(outside), qPrintable(photos + QStringLiteral("/folder.jpg"))), 0);
    ASSERT_EQ(::symlink("/dev/null", qPrintable(photos + QStringLiteral("/device.jpg"))), 0);
    ASSERT_EQ(::symlink("round2.jpg", qPrintable(photos + QStringLiteral("/round1.jpg"))), 0);
    ASSERT_EQ(::symlink("round1.jpg", qPrintable(photos + QStringLiteral("/round2.jpg"))), 0);
    // a.jpg b.JPG c.Jpg e.png f.jpeg g.gif .hidden.jpg i.jpe j.JFIF k.Jif, "h link.jpg"
    EXPECT_EQ(countPhotosInPath(photos), 11u);
    EXPECT_EQ(countPhotosInPath(photos + QStringLiteral("/missing")), 0u);
    // The path has to be a folder. Given a picture directly, the count is 0, although the same
    // file counts when its folder is walked.
    EXPECT_EQ(countPhotosInPath(photos + QStringLiteral("/a.jpg")), 0u);
}

TEST(ImportableImageTypes, HoldsEveryReadableFormatInBothCases)
{
    const QStringList &types = importableImageTypes();
    for (const QString &type : types) {
        EXPECT_FALSE(type.startsWith(QLatin1Char('\'')));
        // Picks the partner to look for: "png" requires "PNG" in the list and "PNG" requires
        // "png".
        const bool lower = type == type.toLower();
        EXPECT_TRUE(types.contains(lower ? type.toUpper() : type.toLower())) << qPrintable(type);
    }
    EXPECT_TRUE(types.contains(QStringLiteral("png")));
    EXPECT_TRUE(isImportableImageFile(QStringLiteral("x.PNG")));
    // Any letter case, and the other names of JPEG files.
    for (const char *name : {"x.Png", "x.jPeG", "x.jpe", "x.JPE", "x.jfif", "x.Jfif", "x.jif", "x.JIF"})
        EXPECT_TRUE(isImportableImageFile(QString::fromLatin1(name))) << name;
    // Without a dot the whole text is a file name and not an extension. The next check makes sure
    // that an extension must match completely, not just begin with a known one.
    EXPECT_FALSE(isImportableImageFile(QStringLiteral("png")));
    EXPECT_FALSE(isImportableImageFile(QStringLiteral("x.jpgx")));
}

} // namespace
