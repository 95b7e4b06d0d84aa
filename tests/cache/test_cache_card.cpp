// SPDX-License-Identifier: GPL-3.0-or-later

// Memory card copies as a store, video clips and voice captions wherever plain files are
// read, and image libraries whose main database is lost.

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "export/ExifDates.h"
#include "cache/MemoryCardStore.h"
#include "hotsync/FolderUserDirectory.h"
#include "records/PalmDB.h"
#include "records/VideoFrame.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/TreeSnapshot.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/CardData.h"
#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QtEndian>
#include <QTimeZone>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Holds what one cache build left behind, so a test can inspect it after the PhotoCache is gone.
// The map is keyed by image name, so two photos of the same name would share one entry there but
// still appear twice in the order list.
struct Built {
    int invalid = 0;
    std::map<QString, CachedPhotoPtr> photos;
    QStringList order;
    QStringList categories;
    QStringList log;
};

// Runs a whole build on a cache that was cleared first, so nothing kept from an earlier build can
// answer for this one. The log capture is declared before the cache and read last, so it also
// covers the lines of the clearing and the build.
Built build(const QString &userFolder)
{
    Built built;
    LogCapture log;
    PhotoCache cache;
    cache.clear();
    built.invalid = cache.cachePhotosInUserFolder(userFolder);
    // A cache without a photo list is treated as an empty one, so a failed build shows up as
    // missing photos in the caller's checks.
    for (const CachedPhotoPtr &photo : cache.cachedPhotos().value_or(PhotoList())) {
        built.photos[photo->imageName()] = photo;
        built.order.append(photo->imageName());
    }
    built.categories = cache.categoryNames();
    built.log = log.lines();
    return built;
}

// Creates the missing parent folders first. The ASSERT returns from this helper only: after a
// failed open the calling test is marked failed but carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Midnight UTC of a day in Palm seconds, the capture time expected when only the file name gives a
// date, as 071505 gives 15 July 2005 at 00:00.
quint32 dayOf(int y, int m, int d)
{
    return tools::palmSeconds(QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone::utc()));
}

TEST(MemoryCard, AlbumsDatesClipsAndCaptions)
{
    TempHotSyncRoot root;
    const QString card = root.path() + QStringLiteral("/Card");
    ASSERT_TRUE(tools::writeSampleMemoryCard(card));
    // Taken after the sample card is written and before anything reads it, so the comparison at
    // the end of the test sees just what detection, counting and building changed.
    const QStringList before = treeSnapshot(root.path());
    EXPECT_EQ(detectPhotosStorage(card).value(MemoryCardKey), card);
    // Counting works without a build and must agree with it: the five photos and clips count, the
    // two voice captions do not.
    EXPECT_EQ(countPhotosInUserFolder(card), 5u);

    const Built built = build(card);
    EXPECT_EQ(built.invalid, 0);
    // The order goes folder by folder, not by name: first the unfiled photo from DCIM, then the
    // two of Trip, then the two of Beach. The categories below follow the same sequence.
    EXPECT_EQ(built.order, (QStringList{QStringLiteral("Photo_071505_001.jpg"), QStringLiteral("picture001.jpg"),
                                        QStringLiteral("Photo_081205_002.jpg"), QStringLiteral("Video_060107_001.3gp"),
                                        QStringLiteral("Photo_060107_002.jpg")}))
        << "the #Thumbnail folder holds no photos";
    EXPECT_EQ(built.categories, (QStringList{unfiledCategoryText(), QStringLiteral("Trip"), QStringLiteral("Beach")}));
    EXPECT_TRUE(built.log.isEmpty()) << built.log.join(QLatin1Char('\n')).toStdString();

    // One expected photo. An empty caption path together with an unset length means the photo has
    // no voice caption.
    struct Case {
        const char *name;
        QString category;
        quint32 captured;
        PhotoKind kind;
        QString caption;
        std::optional<qint64> captionLength;
    };
    // Only the first row expects the bare date of its name. Photo_081205_002.jpg and the Beach
    // files have dates in their names too, yet their expected times come from SampleCardTimes, so
    // a better source has to win over the name.
    const std::vector<Case> cases = {
        {"Photo_071505_001.jpg", unfiledCategoryText(), dayOf(2005, 7, 15), PhotoKind::Photo,
         card + QStringLiteral("/DCIM/Photo_071505_001.jpg.amr"), 3000},
        {"picture001.jpg", QStringLiteral("Trip"), tools::SampleCardTimes::tripAlbum(), PhotoKind::Photo, {}, std::nullopt},
        {"Photo_081205_002.jpg", QStringLiteral("Trip"), tools::SampleCardTimes::exifPhoto(), PhotoKind::Photo, {}, std::nullopt},
        {"Video_060107_001.3gp", QStringLiteral("Beach"), tools::SampleCardTimes::clip(), PhotoKind::Video, {}, std::nullopt},
        {"Photo_060107_002.jpg", QStringLiteral("Beach"), tools::SampleCardTimes::beachAlbum(), PhotoKind::Photo,
         card + QStringLiteral("/Photos & Videos/Beach/Photo_060107_002.jpg.qcp"), 5000},
    };
    for (const Case &c : cases) {
        const auto found = built.photos.find(QString::fromLatin1(c.name));
        // Stops the test before the iterator is dereferenced, since a missing photo would leave it
        // at the end of the map.
        ASSERT_NE(found, built.photos.end()) << c.name;
        const CachedPhoto &photo = *found->second;
        EXPECT_EQ(photo.category(), c.category) << c.name;
        EXPECT_EQ(photo.captureTime(), c.captured) << c.name;
        EXPECT_EQ(photo.kind(), c.kind) << c.name;
        EXPECT_EQ(photo.captionPath(), c.caption) << c.name;
        EXPECT_EQ(photo.captionDurationMilliseconds(), c.captionLength) << c.name;
    }
    const CachedPhoto &clip = *built.photos.at(QStringLiteral("Video_060107_001.3gp"));
    EXPECT_EQ(clip.durationMilliseconds(), 12000);
    // The picture size of a clip comes from decoding a frame, so it is checked only where frames
    // can be decoded. The length, the thumbnail size and the validity must hold either way.
    if (videoFramesAvailable()) {
        EXPECT_EQ(clip.imageSize(), QSize(176, 144)) << "its first picture";
    }
    EXPECT_EQ(clip.thumbnail().size(), QSize(48, 36));
    EXPECT_FALSE(clip.invalid());
    EXPECT_EQ(treeSnapshot(root.path()), before) << "nothing is written under the card";
}

// Two albums in folders spelled differently from the sample card's, "Fotos & Videos" and lower
// case "dcim", hold three faulty side files. Each fault costs one log line, and neither photo
// counts as invalid.
TEST(MemoryCard, DamagedAlbumDatabasesAndCaptionsCostOnlyTheirDates)
{
    TempHotSyncRoot root;
    const QString card = root.path() + QStringLiteral("/Card");
    const QString album = card + QStringLiteral("/Fotos & Videos/Feier");
    writeFile(album + QStringLiteral("/Photo_123106_001.jpg"), makeJpeg(32, 24));
    writeFile(album + QStringLiteral("/Photo_123106_001.jpg.amr"), QByteArray("not a caption"));
    // A hundred zero bytes stand where the album database should be, so the date has to come from
    // the photo's name: 123106 is 31 December 2006.
    writeFile(album + QStringLiteral("/Album.db"), QByteArray(100, '\0'));
    const QString other = card + QStringLiteral("/dcim/Other");
    writeFile(other + QStringLiteral("/picture001.jpg"), makeJpeg(32, 24));
    // This database is well formed but names only elsewhere.jpg, so it says nothing about
    // picture001.jpg. That name holds no date either, which leaves the capture time at 0.
    writeFile(other + QStringLiteral("/ALBUM.DB"), tools::albumDatabase({{"elsewhere.jpg", 5, 5, 5, 0, 0}}, 352));

    const Built built = build(card);
    EXPECT_EQ(built.invalid, 0);
    ASSERT_EQ(built.photos.size(), 2u);
    EXPECT_EQ(built.photos.at(QStringLiteral("Photo_123106_001.jpg"))->captureTime(), dayOf(2006, 12, 31))
        << "a damaged Album.db leaves the name's date";
    EXPECT_TRUE(built.photos.at(QStringLiteral("Photo_123106_001.jpg"))->captionPath().isEmpty());
    EXPECT_EQ(built.photos.at(QStringLiteral("picture001.jpg"))->captureTime(), 0u) << "undated";
    // Sorting makes the indexes below independent of the order in which the build meets the files.
    // The size is asserted before any line is indexed.
    QStringList log = built.log;
    log.sort();
    ASSERT_EQ(log.size(), 3) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Ignoring album database ")) && log[0].contains(QStringLiteral("Feier/Album.db")))
        << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("Other/ALBUM.DB: its names match no file"))) << log[1].toStdString();
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Ignoring voice caption ")) && log[2].contains(QStringLiteral("not an AMR or QCP file")))
        << log[2].toStdString();
}

// The root holds a user folder and a card side by side, and the directory must list both as users.
TEST(MemoryCard, BesideUserFoldersInAUsersRootIsOneMoreUser)
{
    TempHotSyncRoot root;
    ASSERT_TRUE(tools::writeSampleMemoryCard(root.path() + QStringLiteral("/Card")));
    const QString user = root.userFolder(QStringLiteral("Anna"));
    writeFile(user + QStringLiteral("/Photos/IMG_0001.jpg"), makeJpeg(16, 12));
    const FolderUserDirectory directory(root.path());
    ASSERT_EQ(directory.countUsers(), 2);
    QList<quint32> counts;
    for (int i = 0; i < directory.countUsers(); ++i)
        counts.append(countPhotosForUser(directory, directory.getUserID(i)));
    // The counts follow the user index: Anna's folder with its one photo comes first, the card
    // with its five second.
    EXPECT_EQ(counts, (QList<quint32>{1, 5}));
}

// Outside a card, a clip is recognised in a plain folder and a caption attaches to the photo whose
// full file name it extends, here IMG_0001.jpg.amr to IMG_0001.jpg.
TEST(PlainFiles, ClipsAreVideosAndCaptionsBelongToTheirPhotos)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    const QString photos = user + QStringLiteral("/Photos");
    writeFile(photos + QStringLiteral("/IMG_0001.jpg"), makeJpeg(16, 12));
    // An AMR frame lasts 20 milliseconds, so 50 frames make the 1000 milliseconds expected below.
    writeFile(photos + QStringLiteral("/IMG_0001.jpg.amr"), tools::amrCaption(50));
    // A length of 4500 units at 1000 units a second gives 4500 milliseconds. The time 3300000000
    // is above the largest signed 32-bit number, so it survives only if it stays unsigned all the
    // way.
    writeFile(photos + QStringLiteral("/Clips/clip.MP4"), tools::isoMediaFile(1, 3300000000u, 1000, 4500, QByteArrayLiteral("isom")));
    // Twelve bytes with no content behind them: the file still counts as a video, but with capture
    // time 0 and no length.
    writeFile(photos + QStringLiteral("/Clips/old.avi"), QByteArray("RIFF....AVI "));
    EXPECT_EQ(countPhotosInUserFolder(user), 3u);
    const Built built = build(user);
    ASSERT_EQ(built.photos.size(), 3u);
    EXPECT_EQ(built.photos.at(QStringLiteral("IMG_0001.jpg"))->captionDurationMilliseconds(), 1000);
    const CachedPhoto &mp4 = *built.photos.at(QStringLiteral("clip.MP4"));
    EXPECT_TRUE(mp4.isVideo());
    EXPECT_EQ(mp4.captureTime(), 3300000000u);
    EXPECT_EQ(mp4.durationMilliseconds(), 4500);
    EXPECT_EQ(mp4.category(), QStringLiteral("Clips"));
    const CachedPhoto &avi = *built.photos.at(QStringLiteral("old.avi"));
    EXPECT_TRUE(avi.isVideo());
    EXPECT_EQ(avi.captureTime(), 0u);
    EXPECT_FALSE(avi.durationMilliseconds());
}

// Three photos of an image library whose main database is cut short or lost: the chains are
// photos, unfiled unless the category block survives, counted as the build finds them.
TEST(RecoveredChains, AMainDatabaseCutShortOrLost)
{
    // The second shot carries its own date inside the JPEG, so that date can outlive the main
    // database. The first is a JPEG without one and the third a raw bitmap, which lets the checks
    // below tell the three chains apart.
    const QByteArray exif = withExifCaptureDates(makeJpeg(20, 16), QDateTime(QDate(2006, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
    const std::vector<tools::SamplePhoto> shots = {{QStringLiteral("A"), 3000000000u, 1, makeJpeg(16, 12)},
                                                   {QStringLiteral("B"), 3000000001u, 1, exif},
                                                   {QStringLiteral("C"), 3000000002u, 0,
                                                    tools::rawBitmapStream(tools::samplePicture(160, 120, 1))}};
    // One way to damage the main database. The function gets the path of a freshly written file,
    // and the expected category and invalid count depend on what it leaves.
    struct Case {
        const char *name;
        std::function<void(const QString &mainDB)> damage;
        QString category; // of the recovered photos
        int invalid;
    };
    const std::vector<Case> cases = {
        {"cut to 40 bytes", [](const QString &p) { QFile::resize(p, 40); }, unfiledCategoryText(), 1},
        {"missing", [](const QString &p) { QFile::remove(p); }, unfiledCategoryText(), 0},
        {"records cut off, category block kept",
         [](const QString &p) {
             // Takes the record list out and keeps the category block readable. The ASSERTs in
             // here leave only this function, not the test.
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QByteArray bytes = file.readAll();
             // The same QFile is opened again for writing below, which fails while it is still
             // open.
             file.close();
             // The record list says no records, so the category block runs to the end of the file.
             tools::putBE16(bytes, 76, 0);
             // Removing the three entries moves all that follows up by 3 * EntrySize bytes, so the
             // block's offset, stored at byte 52, has to shrink by the same amount or it would
             // point past the block's start.
             bytes.remove(tools::PdbWriter::HeaderSize, 3 * tools::PdbWriter::EntrySize);
             tools::putBE32(bytes, 52, qFromBigEndian<quint32>(bytes.constData() + 52) - 3 * tools::PdbWriter::EntrySize);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // Uses the corrected offset and keeps 276 bytes from there, which drops the records
             // behind the category block.
             file.write(bytes.left(qFromBigEndian<quint32>(bytes.constData() + 52) + 276));
         },
         QStringLiteral("Travel"), 0},
    };
    for (const Case &c : cases) {
        // Each case gets its own root, because the damage changes the library on disk.
        TempHotSyncRoot root;
        const QString user = root.userFolder(QStringLiteral("u"));
        ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled"), QStringLiteral("Travel")}, shots));
        c.damage(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
        // The quick count must find the three chains even though no usable definition names them.
        EXPECT_EQ(countPhotosInUserFolder(user), 3u) << c.name;
        const Built built = build(user);
        // A main database that is there but unreadable counts as one invalid item; one that is
        // absent counts as none.
        EXPECT_EQ(built.invalid, c.invalid) << c.name;
        // The names A, B and C are lost with the definitions, so the photos are numbered instead.
        // Being an ASSERT, this also protects the lookups by name that follow.
        ASSERT_EQ(built.order, (QStringList{QStringLiteral("Recovered photo 1"), QStringLiteral("Recovered photo 2"),
                                            QStringLiteral("Recovered photo 3")}))
            << c.name;
        EXPECT_EQ(built.photos.at(QStringLiteral("Recovered photo 1"))->captureTime(), 0u) << c.name;
        EXPECT_EQ(built.photos.at(QStringLiteral("Recovered photo 2"))->captureTime(),
                  tools::palmSeconds(QDateTime(QDate(2006, 3, 4), QTime(5, 6, 7), QTimeZone::utc())))
            << c.name;
        EXPECT_TRUE(built.photos.at(QStringLiteral("Recovered photo 3"))->isRawBitmap()) << c.name;
        // Shot B was written with category 1. That index becomes Travel only where the category
        // block is left to name it.
        EXPECT_EQ(built.photos.at(QStringLiteral("Recovered photo 2"))->category(), c.category) << c.name;
        EXPECT_EQ(built.log.filter(QStringLiteral("Recovered 3 image chains")).size(), 1) << c.name;
    }
}

} // namespace

namespace {

// A sound main database that names fewer chains than the image database holds: the chain it
// lost is recovered beside the named photos; a library whose definitions name every chain
// recovers nothing.
TEST(RecoveredChains, ASoundMainDatabaseThatLostADefinition)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // The widths 16, 18 and 20 differ so that a recovered photo can be traced back to its shot
    // without its name.
    const std::vector<tools::SamplePhoto> shots = {{QStringLiteral("A"), 3000000000u, 0, makeJpeg(16, 12)},
                                                   {QStringLiteral("B"), 3000000001u, 0, makeJpeg(18, 12)},
                                                   {QStringLiteral("C"), 3000000002u, 0, makeJpeg(20, 12)}};
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, shots, 300));
    // The baseline: with every chain named, the build recovers nothing and logs nothing.
    Built whole = build(user);
    EXPECT_EQ(whole.order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(whole.log.isEmpty());

    const QString mainPath = user + QStringLiteral("/Backups/ImageLib_mainDB.pdb");
    const std::shared_ptr<PalmDB> main = PalmDB::dbWithFile(mainPath);
    tools::PdbWriter lessOne;
    lessOne.setCategories({QStringLiteral("Unfiled")});
    // Copies records 0 and 2, so the definition of B at index 1 is the one lost. This happens
    // before the old file is removed, as the records come from it.
    for (const quint32 i : {0u, 2u})
        lessOne.addRecord(main->recordAtIndex(i).data());
    ASSERT_TRUE(QFile::remove(mainPath));
    ASSERT_TRUE(lessOne.writeFile(mainPath));
    // The total stays at three: two named photos and one chain without a name.
    EXPECT_EQ(countPhotosInUserFolder(user), 3u);
    const Built built = build(user);
    EXPECT_EQ(built.invalid, 0);
    // Recovered photos come after the named ones, and their numbering starts at 1 whatever
    // position the lost photo had.
    EXPECT_EQ(built.order, (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("Recovered photo 1")}));
    // Only B is 18 pixels wide, so this shows that the right chain was recovered and not A or C a
    // second time.
    EXPECT_EQ(built.photos.at(QStringLiteral("Recovered photo 1"))->imageSize(), QSize(18, 12));
}

} // namespace
