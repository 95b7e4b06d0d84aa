// SPDX-License-Identifier: GPL-3.0-or-later
// Real archives: foreign names, Mac copies, lost catalogues and damaged fields lose no photo
// that can be read, and what cannot be read is counted.

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "export/ExifDates.h"
#include "export/ExportFormat.h"
#include "export/PhotoExport.h"
#include "records/PathUtils.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;
using tools::PdbWriter;

namespace {

// Lays out user folders on disk with awkward names, links, damaged fields and locked permissions,
// then checks which photos the cache makes of them, what it counts as invalid and what it logs.
// Each test fills a temporary root, build() runs a fresh PhotoCache over the user folder, and the
// Built it returns holds copies of the results. Many tests also run countPhotosInUserFolder on the
// same folder and check its total against what was laid out. Where permissions are taken away,
// both calls run before they are given back, and the checks come afterwards.
constexpr quint32 Captured = 3200000000u;

// Writes `bytes` at a path whose last names are raw bytes, making the folders on the way.
void writeRaw(const QString &folder, const QByteArray &relative, const QByteArray &bytes)
{
    // The path is put together as bytes and handed to the system calls directly. A lone byte such
    // as 0xE9 is not valid UTF-8, so it could not pass through a QString and come out unchanged.
    QByteArray path = pathBytes(folder);
    const QList<QByteArray> parts = relative.split('/');
    // Stops one short of the end, because the last part is the file. "Photos/Ferien
    // \xE9t\xE9/\xC9glise.jpg" splits into three parts, and the first two become folders.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // The result of mkdir is not looked at: a folder that is already there is fine, and one
        // that could not be made shows up when open fails below.
        path += '/' + parts[i];
        ::mkdir(path.constData(), 0755);
    }
    path += '/' + parts.last();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A fatal assertion in a helper ends only the helper. The calling test is marked as failed but
    // carries on.
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

// Wraps the stream in a file-stream database. With `created` left at 0 the database has no
// creation date, which matters for an image file no catalogue names, since its photo is dated by
// its database.
QByteArray imageFile(const QByteArray &stream, quint32 created = 0)
{
    PdbWriter writer = PdbWriter::fileStream(stream);
    writer.creationDate = created;
    return writer.toBytes();
}

// What one run over a user folder gave. It holds its own copies of the lists and photo pointers,
// so a test can go on using them after build() has destroyed the cache.
struct Built {
    int invalid = 0;
    std::vector<CachedPhotoPtr> photos;
    QStringList categories;
    QStringList unreadable;
    QStringList log;

    // Gives the first photo of that name, or null if there is none, so tests assert on the result
    // before using it where the photo might be missing. The pointer is borrowed from `photos`:
    // keep the Built alive while using it.
    const CachedPhoto *named(const QString &name) const
    {
        for (const CachedPhotoPtr &photo : photos)
            if (photo->imageName() == name)
                return photo.get();
        return nullptr;
    }
    QStringList names() const
    {
        QStringList list;
        for (const CachedPhotoPtr &photo : photos)
            list.append(photo->imageName());
        list.sort();
        return list;
    }
};

Built build(const QString &userFolder)
{
    Built built;
    // Has to exist before the caching starts, or the messages logged on the way would be missed.
    LogCapture log;
    PhotoCache cache;
    cache.clear();
    built.invalid = cache.cachePhotosInUserFolder(userFolder);
    // The cache may hand back no list at all; `photos` then stays empty.
    if (cache.cachedPhotos())
        built.photos = *cache.cachedPhotos();
    built.categories = cache.categoryNames();
    built.unreadable = cache.unreadable();
    built.log = log.lines();
    return built;
}

class CacheNames : public ::testing::Test
{
protected:
    // googletest runs this once before the first test of the suite, not before each test, so the
    // tests share its effect.
    static void SetUpTestSuite() { rebuildImportableImageTypes(); }
};

TEST_F(CacheNames, FoldersAndFilesWithLatin1NamesAreOpenedAndShownAsWindows1252)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    writeRaw(user, "Photos/Ferien \xE9t\xE9/\xC9glise.jpg", makeJpeg(40, 30));
    // The bytes are a JPEG although the name says PNG. The photo is still expected with nothing
    // counted as invalid, so the extension does not have to match the contents.
    writeRaw(user, "Photos/M\xFCnchen.png", makeJpeg(20, 15));
    const Built built = build(user);
    EXPECT_EQ(built.invalid, 0) << built.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(built.names(), (QStringList{QStringLiteral("M\u00FCnchen.png"), QStringLiteral("\u00C9glise.jpg")}));
    ASSERT_NE(built.named(QStringLiteral("\u00C9glise.jpg")), nullptr);
    // The category is the name of the folder the file lies in, decoded the same way as the file's
    // own name.
    EXPECT_EQ(built.named(QStringLiteral("\u00C9glise.jpg"))->category(), QStringLiteral("Ferien \u00E9t\u00E9"));
    EXPECT_EQ(built.named(QStringLiteral("\u00C9glise.jpg"))->imageSize(), QSize(40, 30));
    EXPECT_FALSE(built.named(QStringLiteral("\u00C9glise.jpg"))->image().isNull());
    EXPECT_TRUE(built.categories.contains(QStringLiteral("Ferien \u00E9t\u00E9")));
    EXPECT_EQ(countPhotosInUserFolder(user), 2u);
}

TEST_F(CacheNames, MacMetadataFilesAreNeitherCountedNorLoadedNorReported)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // QByteArrayLiteral takes its length from the literal, so the leading zero byte is kept. Built
    // from a plain char pointer, the array would end before its first byte.
    const QByteArray appleDouble = QByteArrayLiteral("\x00\x05\x16\x07") + QByteArray(80, '\0');
    root.writeFile(QStringLiteral("u/Photos/Beach.jpg"), makeJpeg(16, 12));
    root.writeFile(QStringLiteral("u/Photos/._Beach.jpg"), appleDouble);
    // The only file in Trip is a metadata file, so the folder must not turn into a category
    // either.
    root.writeFile(QStringLiteral("u/Photos/Trip/._Sea.JPG"), appleDouble);
    // This one and the one in Backups have a database extension, so they put the search for lost
    // image files to the test as well as the walk for plain files.
    root.writeFile(QStringLiteral("u/Photos/._Lost.PDB"), appleDouble);
    root.writeFile(QStringLiteral("u/Backups/._Lost_jpg.pdb"), appleDouble);
    const Built built = build(user);
    EXPECT_EQ(built.names(), QStringList{QStringLiteral("Beach.jpg")});
    EXPECT_EQ(built.invalid, 0);
    // An empty log shows that the files are passed over silently, not tried and then rejected.
    EXPECT_TRUE(built.log.isEmpty()) << built.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(built.categories.contains(QStringLiteral("Trip")));
    EXPECT_EQ(countPhotosInUserFolder(user), 1u);
}

TEST_F(CacheNames, ImageFilesNamedInDecomposedUnicodeAreFound)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    const QString photos = root.makeFolder(QStringLiteral("u/Photos"));
    PdbWriter catalogue;
    catalogue.addRecord(tools::photosCatalogueRecord("Caf\xE9.jpg", Captured));          // Windows-1252 "Café"
    catalogue.addRecord(tools::photosCatalogueRecord("Cr\xE8me.jpg", Captured + 1));
    ASSERT_TRUE(catalogue.writeFile(photos + QStringLiteral("/PhotosDB-Foto.pdb")));
    writeRaw(user, "Photos/Cafe\xCC\x81.PDB", imageFile(makeJpeg(32, 24)));              // NFD, as a Mac writes it
    writeRaw(user, "Photos/CRE\xCC\x80ME.pdb", imageFile(makeJpeg(24, 18)));              // NFD and another case
    const Built built = build(user);
    EXPECT_EQ(built.invalid, 0) << built.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(built.names(), (QStringList{QStringLiteral("Caf\u00E9"), QStringLiteral("Cr\u00E8me")}));
    EXPECT_TRUE(built.log.isEmpty()) << built.log.join(QLatin1Char('\n')).toStdString();
    // Named by the catalogue, so not counted again as image files it lost.
    EXPECT_EQ(countPhotosInUserFolder(user), 2u);
}

TEST_F(CacheNames, ImageFilesTheCatalogueLostAreUnfiledPhotosDatedByTheirDatabase)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    const QString photos = root.makeFolder(QStringLiteral("u/Photos"));
    PdbWriter catalogue;
    catalogue.setCategories({QStringLiteral("Unfiled"), QStringLiteral("Family")});
    // The 1 is an index into the category list set above, so Kept belongs to Family. Orphan has no
    // record and falls back to Unfiled.
    catalogue.addRecord(tools::photosCatalogueRecord("Kept.jpg", Captured), 1);
    ASSERT_TRUE(catalogue.writeFile(photos + QStringLiteral("/PhotosDB-Foto.pdb")));
    root.writeFile(QStringLiteral("u/Photos/Kept.PDB"), imageFile(makeJpeg(16, 12)));
    root.writeFile(QStringLiteral("u/Photos/Orphan.PDB"), imageFile(makeJpeg(48, 36), Captured + 60));
    // No catalogue in Backups: its image files are photos all the same.
    root.writeFile(QStringLiteral("u/Backups/Trip_jpg.pdb"), imageFile(makeJpeg(20, 15), Captured + 120));
    // Neither of these is an image file: another database, and a stream that is no JPEG.
    PdbWriter other;
    // The record carries a DBLK header, the length 4 and four bytes that begin like a JPEG. Such
    // contents alone must not make a photo of a database that is not a file stream.
    other.addRecord(QByteArrayLiteral("DBLK\0\0\0\4\xFF\xD8\xFF\xE0"));
    root.writeFile(QStringLiteral("u/Backups/Memos.pdb"), other.toBytes());
    root.writeFile(QStringLiteral("u/Backups/Notes.pdb"), imageFile(QByteArrayLiteral("just some text")));
    // An image file whose stream starts as a JPEG but does not decode is counted as unreadable.
    root.writeFile(QStringLiteral("u/Backups/Broken_jpg.pdb"), imageFile(QByteArrayLiteral("\xFF\xD8 not really")));

    const Built built = build(user);
    EXPECT_EQ(built.names(), (QStringList{QStringLiteral("Kept"), QStringLiteral("Orphan"), QStringLiteral("Trip")}));
    // Only Broken counts as invalid. Memos and Notes are not taken for image files in the first
    // place, so they are no failures.
    EXPECT_EQ(built.invalid, 1);
    const CachedPhoto *orphan = built.named(QStringLiteral("Orphan"));
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->category(), QStringLiteral("Unfiled"));
    EXPECT_EQ(orphan->captureTime(), Captured + 60);
    EXPECT_EQ(orphan->imageSize(), QSize(48, 36));
    // The store follows the folder the image file was found in: Photos for Orphan, Backups for
    // Trip.
    EXPECT_EQ(orphan->store(), PhotoStore::PhotosDBInPhotos);
    EXPECT_EQ(built.named(QStringLiteral("Kept"))->category(), QStringLiteral("Family"));
    const CachedPhoto *trip = built.named(QStringLiteral("Trip"));
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->store(), PhotoStore::PhotosDBInBackups);
    EXPECT_EQ(trip->captureTime(), Captured + 120);
    EXPECT_TRUE(built.categories.contains(QStringLiteral("Unfiled")));
    // Kept, Orphan, Trip and Broken make four; Memos and Notes add nothing.
    EXPECT_EQ(countPhotosInUserFolder(user), 4u); // the broken one is counted, as a record would be
}

// A lost image file's database that never had its creation date set gives no date, not the
// handheld epoch: the photo is undated, and its Original export gains no EXIF dates.
TEST_F(CacheNames, ALostImageFileWithoutACreationDateIsUndated)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    const QByteArray jpeg = makeJpeg(30, 20);
    // Both databases hold the same JPEG and differ in their creation date, so any difference
    // between the two photos below comes from that date.
    root.writeFile(QStringLiteral("u/Photos/Undated.PDB"), imageFile(jpeg, 0));
    root.writeFile(QStringLiteral("u/Photos/Dated.PDB"), imageFile(jpeg, Captured));
    const Built built = build(user);
    const CachedPhoto *undated = built.named(QStringLiteral("Undated"));
    const CachedPhoto *dated = built.named(QStringLiteral("Dated"));
    ASSERT_NE(undated, nullptr);
    ASSERT_NE(dated, nullptr);
    EXPECT_FALSE(undated->hasCaptureTime());
    EXPECT_TRUE(dated->hasCaptureTime());
    // Without a date the export has to be the stored stream byte for byte. The dated photo's
    // export is read back for the date that was added.
    EXPECT_EQ(exportContents(ExportFormat::original(), *undated).bytes, jpeg);
    EXPECT_TRUE(readExifDates(exportContents(ExportFormat::original(), *dated).bytes).dateTimeOriginal.size() > 0);
    // With no capture time to build a name from, the stem falls back to the photo's own name.
    EXPECT_EQ(dateFileStem(*undated), QStringLiteral("Undated"));
}

// Image files by their extension in any case, JPEG's other names included; a link to a file
// read as that file; links to folders not followed; links that lead nowhere, to a folder,
// to a device or round in a loop skipped with a log line. Counting agrees with the build.
TEST_F(CacheNames, PlainFilesInAnyCaseAndThroughLinksToFiles)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    const QString photos = root.makeFolder(QStringLiteral("u/Photos"));
    const QByteArray jpeg = makeJpeg(30, 20);
    for (const char *name : {"plain.jpg", "Mixed.Jpg", "camera.JPE", "web.jfif", "old.Jif"})
        root.writeFile(QStringLiteral("u/Photos/") + QLatin1String(name), jpeg);
    const QString outside = root.makeFolder(QStringLiteral("elsewhere"));
    const QByteArray bigger = makeJpeg(64, 48);
    root.writeFile(QStringLiteral("elsewhere/target.jpg"), bigger);
    // symlink stores the target text as it is given, without checking that it exists. A relative
    // target such as "missing.jpg" is therefore looked up in the Photos folder, where the link
    // itself lies.
    const auto link = [&](const QString &to, const char *name) {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(photos + QLatin1Char('/') + QLatin1String(name)).constData()), 0);
    };
    link(outside + QStringLiteral("/target.jpg"), "linked.jpg");
    link(outside, "Linked folder");
    link(QStringLiteral("missing.jpg"), "dangling.jpg");
    // Unlike "Linked folder", this link has an image extension, so its name alone passes for a
    // photo and only a look at the target shows that it is a folder.
    link(outside, "folder.jpg");
    // Reading /dev/zero never reaches an end, so the kind of target has to be checked before its
    // contents are read.
    link(QStringLiteral("/dev/zero"), "device.jpg");
    // The two links point at each other, so the system gives up resolving either of them with an
    // error.
    link(QStringLiteral("round2.jpg"), "round1.jpg");
    link(QStringLiteral("round1.jpg"), "round2.jpg");

    const Built built = build(user);
    // Links that are skipped are logged but do not count as invalid.
    EXPECT_EQ(built.invalid, 0) << built.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(built.names(), (QStringList{QStringLiteral("Mixed.Jpg"), QStringLiteral("camera.JPE"), QStringLiteral("linked.jpg"),
                                          QStringLiteral("old.Jif"), QStringLiteral("plain.jpg"), QStringLiteral("web.jfif")}));
    const CachedPhoto *linked = built.named(QStringLiteral("linked.jpg"));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->imageSize(), QSize(64, 48));
    // The size is that of the target's contents, not of the link, whose own length is that of the
    // path it stores.
    EXPECT_EQ(linked->jpegSize(), quint32(bigger.size()));
    // The category comes from where the link lies, not from the "elsewhere" folder its target is
    // in.
    EXPECT_EQ(linked->category(), QStringLiteral("Photos"));
    for (const char *name : {"dangling.jpg", "folder.jpg", "device.jpg", "round1.jpg", "round2.jpg"}) {
        const QString path = photos + QLatin1Char('/') + QLatin1String(name);
        // The filter keeps lines containing the text, so a size of 1 means each bad link is
        // reported, and not twice.
        EXPECT_EQ(built.log.filter(QStringLiteral("Skipping the link %1: ").arg(path)).size(), 1) << name;
    }
    EXPECT_FALSE(built.categories.contains(QStringLiteral("Linked folder")));
    // Five plain files and linked.jpg; the five bad links and the linked folder add nothing.
    EXPECT_EQ(countPhotosInUserFolder(user), 6u);
}

TEST_F(CacheNames, OneBadEntryOfAMainDatabaseCostsOnlyItsPhoto)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    std::vector<tools::SamplePhoto> shots;
    for (int i = 0; i < 4; ++i)
        shots.push_back({QStringLiteral("Shot%1").arg(i), Captured + quint32(i), 0, makeJpeg(16 + i, 12)});
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {}, shots));
    // The second definition's entry points past the third's, and the sort-info offset past the end.
    QFile file(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Reads an entry's offset from the bytes as they are at the time of the call, since it
    // captures them by reference. The number is big-endian in the file, whatever the machine.
    const auto offset = [&](int i) { return qFromBigEndian<quint32>(bytes.constData() + PdbWriter::entryOffset(i)); };
    // The new offset lies 4 bytes beyond the start of entry 3, so the offsets no longer rise from
    // entry 1 to entry 2. Entries 0, 2 and 3 keep theirs and must still give their photos.
    tools::putBE32(bytes, PdbWriter::entryOffset(1), offset(3) + 4);
    // Read back as a decimal number this is 4294967280, the value the first log line is checked
    // for.
    tools::putBE32(bytes, 56, 0xFFFFFFF0);
    // readAll left the position at the end, where a write would append a second copy. The length
    // has not changed, so writing from the start replaces the whole file.
    file.seek(0);
    file.write(bytes);
    file.close();

    // The damaged entry's chain is still a photo, recovered without its definition.
    EXPECT_EQ(countPhotosInUserFolder(user), 4u);
    const Built built = build(user);
    EXPECT_EQ(built.names(), (QStringList{QStringLiteral("Recovered photo 1"), QStringLiteral("Shot0"),
                                          QStringLiteral("Shot2"), QStringLiteral("Shot3")}));
    // The one invalid item is the damaged entry, counted even though its picture was recovered.
    // The bad sort-info offset is ignored and costs nothing.
    EXPECT_EQ(built.invalid, 1);
    // Exactly three lines, in the order checked below: the sort-info field, the entry, then the
    // recovery. The intact entries log nothing. The check is fatal because the lines are then
    // indexed.
    ASSERT_EQ(built.log.size(), 3) << built.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(built.log[0].startsWith(QStringLiteral("Ignoring a damaged field: Database \"")));
    EXPECT_TRUE(built.log[0].contains(QStringLiteral("ImageLib_mainDB.pdb\": its sort-info offset 4294967280")));
    EXPECT_TRUE(built.log[1].contains(QStringLiteral("record 1: offset")));
    EXPECT_TRUE(built.log[2].startsWith(QStringLiteral("Recovered 1 image chains")));
}

// Root may read files and folders whatever their mode, so a chmod to 0 would hide nothing and the
// tests that rely on it have to be skipped.
bool runsAsRoot()
{
    return ::geteuid() == 0;
}

TEST_F(CacheNames, FoldersAndStoresThatCannotBeReadAreCountedAndReported)
{
    if (runsAsRoot())
        GTEST_SKIP() << "permissions do not stop root; the fifo, folder and device cases of the damaged "
                        "archives cover stores that cannot be read";
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    root.writeFile(QStringLiteral("u/Photos/Good.jpg"), makeJpeg(16, 12));
    root.writeFile(QStringLiteral("u/Photos/Locked/Hidden.jpg"), makeJpeg(16, 12));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Backups"), true, {},
                                           {{QStringLiteral("x.jpg"), Captured, 0, makeJpeg(8, 8)}}));
    const QString locked = user + QStringLiteral("/Photos/Locked");
    const QString catalogue = user + QStringLiteral("/Backups/PhotosDB-Foto.pdb");
    ::chmod(QFile::encodeName(locked).constData(), 0);
    ::chmod(QFile::encodeName(catalogue).constData(), 0);
    const Built built = build(user);
    // Both runs have to finish while the modes are 0. The modes are restored before the first
    // check, so a failing one cannot leave behind a folder that the clean-up may not enter.
    QStringList unreadable;
    const quint32 counted = countPhotosInUserFolder(user, &unreadable);
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    ::chmod(QFile::encodeName(catalogue).constData(), 0644);

    // The catalogue's image file is lost to it and still a photo.
    EXPECT_EQ(built.names(), (QStringList{QStringLiteral("Good.jpg"), QStringLiteral("x")}));
    EXPECT_EQ(built.invalid, 2); // the folder and the catalogue
    EXPECT_EQ(built.unreadable.size(), 2) << built.unreadable.join(QLatin1Char('\n')).toStdString();
    // Good.jpg and x. Hidden.jpg cannot be seen inside the locked folder, so it is missing from
    // the count, and the folder is listed as unreadable instead.
    EXPECT_EQ(counted, 2u);
    EXPECT_EQ(unreadable.size(), 2) << unreadable.join(QLatin1Char('\n')).toStdString();
}

// The Photos folder is walked for plain files and looked through for lost image files: one
// folder that cannot be listed is still one unreadable item.
TEST_F(CacheNames, APhotosFolderThatCannotBeReadIsReportedOnce)
{
    if (runsAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    root.writeFile(QStringLiteral("u/Photos/Good.jpg"), makeJpeg(16, 12));
    const QString photos = user + QStringLiteral("/Photos");
    ::chmod(QFile::encodeName(photos).constData(), 0);
    const Built built = build(user);
    QStringList unreadable;
    const quint32 counted = countPhotosInUserFolder(user, &unreadable);
    ::chmod(QFile::encodeName(photos).constData(), 0755);
    EXPECT_TRUE(built.photos.empty());
    EXPECT_EQ(built.invalid, 1);
    // The list is compared whole, so a second report of the same folder would fail here, as would
    // a change in the wording.
    EXPECT_EQ(built.unreadable, QStringList{QStringLiteral("Folder \"%1\": cannot be read").arg(photos)});
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(unreadable, built.unreadable);
}

TEST_F(CacheNames, AUserFolderThatCannotBeReadIsReported)
{
    if (runsAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    root.writeFile(QStringLiteral("u/Photos/Good.jpg"), makeJpeg(16, 12));
    ::chmod(QFile::encodeName(user).constData(), 0);
    const Built built = build(user);
    QStringList unreadable;
    (void)countPhotosInUserFolder(user, &unreadable);
    ::chmod(QFile::encodeName(user).constData(), 0755);
    // Only a lower bound: with the user folder locked, the folders below it cannot be reached
    // either, and the test leaves open how many of them are reported.
    EXPECT_GE(built.invalid, 1);
    EXPECT_FALSE(built.unreadable.isEmpty());
    EXPECT_FALSE(unreadable.isEmpty());
}

} // namespace
