// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "cache/PhotoCache.h"
#include "records/PalmDB.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <QFile>
#include <QtEndian>

#include <set>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Records the progress a build reports, in order.
class RecordingObserver
{
public:
    // One text for each report, in the order the reports came in.
    QStringList events;
    CacheBuildHooks hooks()
    {
        CacheBuildHooks hooks;
        // The lambda keeps a pointer to this observer, so the observer has to outlive the cache
        // that uses the hooks. The tests declare the observer first for that reason to hold.
        hooks.progress = [this](int current, int total) {
            events.append(QStringLiteral("progress %1/%2").arg(current).arg(total));
        };
        return hooks;
    }
};

// Makes a photo with a 4:3 image, so a width of 64 gives 64 by 48 and a width of 320 gives 320 by
// 240. The category is a position in the category list of the database it is written to.
tools::SamplePhoto shot(const QString &name, quint32 time, quint8 category = 0, int width = 64)
{
    return {name, time, category, makeJpeg(width, width * 3 / 4)};
}

// Gives the names in cache order. A cache that has no photo list gives an empty result, just like
// one whose list is empty, so a test that must tell them apart has to ask the cache itself.
QStringList names(const PhotoCache &cache)
{
    QStringList result;
    if (cache.cachedPhotos())
        for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
            result.append(photo->imageName());
    return result;
}

// Reads the photo list without a check, so it needs a cache that has been built.
QStringList categoriesOf(const PhotoCache &cache)
{
    QStringList result;
    for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
        result.append(photo->category());
    return result;
}

// Writes a good library, then replaces its main database with one made by hand over the same image
// database. The new definitions have to name the chains already written, which is why the test
// works out the chain IDs itself.
TEST(CacheBuild, ImageLibraryInRecordOrderWithFailuresCounted)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // The third stream is 900 bytes that are no image; the other four are good.
    std::vector<tools::SamplePhoto> photos = {
        shot(QStringLiteral("one"), 3000000000u), shot(QStringLiteral("two"), 3000000100u),
        {QStringLiteral("broken"), 3000000200u, 0, QByteArray(900, 'b')}, shot(QStringLiteral("four"), 3000000300u),
        shot(QStringLiteral("five"), 3000000400u)};
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, photos));
    // Make the fourth definition record too short, and add an empty record after it.
    QFile::remove(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
    tools::PdbWriter mainDB;
    mainDB.setCategories({QStringLiteral("Unfiled")});
    // Chain IDs start at 1 and go up by one for each piece, so a photo starts where the pieces of
    // the one before it end.
    int uid = 1;
    for (int i = 0; i < 5; ++i) {
        // Rounds up to whole pieces of 4000 bytes: 900 bytes give 1 piece, 4000 give 1 and 4001
        // give 2. A wrong number here would shift the chains of the photos that follow.
        const int pieces = int((photos[i].stream.size() + 3999) / 4000);
        QByteArray definition = tools::imageLibDefinition(photos[i].name.toLatin1(), quint32(uid), photos[i].captureTime,
                                                          quint32(photos[i].stream.size()));
        uid += pieces;
        // Cutting "four" to 67 bytes leaves it one byte short of the smallest readable definition.
        // Its ID has been counted already, so "five" still points to its own chain.
        mainDB.addRecord(i == 3 ? definition.left(67) : definition);
        if (i == 3)
            mainDB.addRecord(QByteArray());
    }
    ASSERT_TRUE(mainDB.writeFile(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb")));

    RecordingObserver observer;
    PhotoCache cache(observer.hooks());
    cache.clear();
    LogCapture log;
    const int invalid = cache.cachePhotosInUserFolder(user);
    // The failures are "broken", whose stream is no image, and "four", whose definition is too
    // short. The empty record is not a failure.
    EXPECT_EQ(invalid, 2);
    // The chain of the definition too short to read is a photo without its definition.
    EXPECT_EQ(names(cache), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("five"),
                                         QStringLiteral("Recovered photo 1")}));
    ASSERT_EQ(log.lines().size(), 3);
    // The first two lines follow record order, as "broken" is the third record and "four" the
    // fourth. The recovery line comes after both, once the definitions have been read.
    EXPECT_EQ(log.lines().mid(0, 2), (QStringList{
        QStringLiteral("Failed loading imaged data for 'broken' category 'Unfiled' dataSize=900"),
        QStringLiteral("Exception raised while loading a photo in the cache: data length is 67, should be 68 bytes minimum (120 bytes normal size)")}));
    EXPECT_TRUE(log.lines().at(2).startsWith(QStringLiteral("Recovered 1 image chains"))) << log.lines().at(2).toStdString();
    // Progress before every record, empty ones included.
    EXPECT_EQ(observer.events, (QStringList{QStringLiteral("progress 0/0"),
                                            QStringLiteral("progress 1/6"), QStringLiteral("progress 2/6"),
                                            QStringLiteral("progress 3/6"), QStringLiteral("progress 4/6"),
                                            QStringLiteral("progress 5/6"), QStringLiteral("progress 6/6")}));
}

// One image chain named by 400 definitions, and one image file named by 400 catalogue
// records: read, decoded and kept once, shared by every photo that names it.
TEST(CacheBuild, AStreamNamedByManyRecordsIsKeptOnce)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // The larger width makes the image size checked at the end differ from the usual 64 by 48.
    const tools::SamplePhoto photo = shot(QStringLiteral("same"), 3000000000u, 0, 320);
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, {photo}));
    QFile::remove(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
    tools::PdbWriter mainDB;
    mainDB.setCategories({QStringLiteral("Unfiled")});
    // The 400 definitions all name chain 1, the one chain the image database holds.
    for (int i = 0; i < 400; ++i)
        mainDB.addRecord(tools::imageLibDefinition("same", 1, photo.captureTime, quint32(photo.stream.size())));
    ASSERT_TRUE(mainDB.writeFile(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb")));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled")}, {photo}));
    const QString catalogue = user + QStringLiteral("/Photos/PhotosDB-Foto.pdb");
    tools::PdbWriter catalogueDB;
    catalogueDB.setCategories({QStringLiteral("Unfiled")});
    // The 400 records give the same name, so they lead to one image file.
    for (int i = 0; i < 400; ++i)
        catalogueDB.addRecord(tools::photosCatalogueRecord("same", photo.captureTime));
    QFile::remove(catalogue);
    ASSERT_TRUE(catalogueDB.writeFile(catalogue));

    // One job shows strict sharing, with a single buffer a store. Eight jobs show how far the
    // sharing may loosen when workers read at the same time.
    for (int jobs : {1, 8}) {
        SCOPED_TRACE(jobs);
        PhotoCache cache;
        cache.setJobs(jobs);
        cache.clear();
        EXPECT_EQ(cache.cachePhotosInUserFolder(user), 0);
        // 400 photos come from the library and 400 from the catalogue. Records that name the same
        // stream are still photos of their own.
        ASSERT_EQ(cache.photoCount(), 800);
        const PhotoList &photos = *cache.cachedPhotos();
        for (const PhotoStore store : {PhotoStore::ImageLib, PhotoStore::PhotosDBInPhotos}) {
            // Holds addresses, not text: two photos share their stream when the pointers to their
            // data are equal. The stores are checked one by one because they keep separate copies
            // of the same JPEG.
            std::set<const char *> buffers;
            for (const CachedPhotoPtr &cached : photos)
                if (cached->store() == store)
                    buffers.insert(cached->jpegData()->constData());
            // A worker that read the stream while another was reading it keeps its own copy.
            EXPECT_LE(buffers.size(), size_t(jobs)) << int(store);
        }
        // Sharing must not change what a photo gives, so the first and last photos, one from each
        // store, are checked for their data and their size.
        EXPECT_EQ(photos.front()->jpegData(), photo.stream);
        EXPECT_EQ(photos.back()->imageSize(), QSize(320, 240));
    }
}

// Among photos of their own, the two records that name one stream (the same chain; the
// same file in another letter case) still share it; the others keep theirs.
TEST(CacheBuild, OnlyTheRecordsNamingOneStreamShareIt)
{
    // Each store gets three records for two streams: the first and the third name one stream, the
    // second names the other. This guards against the opposite mistake to the test above, sharing
    // between photos that differ.
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    // The two photos differ in size, 320 by 240 and 160 by 120, so a photo that was given the
    // wrong stream shows at once.
    const tools::SamplePhoto first = shot(QStringLiteral("same"), 3000000000u, 0, 320);
    const tools::SamplePhoto second = shot(QStringLiteral("other"), 3000003600u, 0, 160);
    const QString mainPath = user + QStringLiteral("/Backups/ImageLib_mainDB.pdb");
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, {first, second}));
    quint32 uids[2] = {};
    {
        const auto written = PalmDB::dbWithFile(mainPath);
        // A definition holds the ID of its first piece at byte 40, in little-endian order. Reading
        // it back saves the test from knowing how many pieces the streams were cut into. The block
        // around this closes the database before the file is removed.
        for (quint32 i = 0; i < 2; ++i)
            uids[i] = qFromLittleEndian<quint32>(written->recordAtIndex(i).data().constData() + 40);
    }
    QFile::remove(mainPath);
    tools::PdbWriter mainDB;
    mainDB.setCategories({QStringLiteral("Unfiled")});
    mainDB.addRecord(tools::imageLibDefinition("same", uids[0], first.captureTime, quint32(first.stream.size())));
    mainDB.addRecord(tools::imageLibDefinition("other", uids[1], second.captureTime, quint32(second.stream.size())));
    // A definition with a name of its own but the chain of "same", so sharing has to go by the
    // chain and not by the name.
    mainDB.addRecord(tools::imageLibDefinition("again", uids[0], first.captureTime, quint32(first.stream.size())));
    ASSERT_TRUE(mainDB.writeFile(mainPath));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled")}, {first, second}));
    const QString catalogue = user + QStringLiteral("/Photos/PhotosDB-Foto.pdb");
    QFile::remove(catalogue);
    tools::PdbWriter catalogueDB;
    catalogueDB.setCategories({QStringLiteral("Unfiled")});
    // The third name differs from the first in letter case alone and is expected to lead to the
    // same file.
    for (const char *name : {"same", "other", "SAME"})
        catalogueDB.addRecord(tools::photosCatalogueRecord(name, first.captureTime));
    ASSERT_TRUE(catalogueDB.writeFile(catalogue));

    PhotoCache cache;
    // With one job no two workers can read a stream at the same time, so the addresses can be
    // compared exactly.
    cache.setJobs(1);
    cache.clear();
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), 0);
    ASSERT_EQ(cache.photoCount(), 6);
    const PhotoList &photos = *cache.cachedPhotos();
    // The library photos are at 0 to 2 and the catalogue photos at 3 to 5. In both groups the
    // third has to share with the first, and the second has to stand alone.
    for (const size_t start : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(photos[start]->jpegData()->constData(), photos[start + 2]->jpegData()->constData());
        EXPECT_NE(photos[start]->jpegData()->constData(), photos[start + 1]->jpegData()->constData());
        EXPECT_EQ(*photos[start + 2]->jpegData(), first.stream);
        EXPECT_EQ(*photos[start + 1]->jpegData(), second.stream);
        EXPECT_EQ(photos[start + 2]->imageSize(), QSize(320, 240));
        EXPECT_EQ(photos[start + 1]->imageSize(), QSize(160, 120));
    }
}

// The library has empty names at positions 0, 2 and 3, and the catalogue repeats "Unfiled". The
// photos point at positions with and without a name, so both the merged list and the lookup are
// tested.
TEST(CacheBuild, CategoryNamesMergeOnceInLoadOrder)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"),
        {QString(), QStringLiteral("Travel"), QString(), QString(), QStringLiteral("Family")},
        {shot(QStringLiteral("a"), 1, 0), shot(QStringLiteral("b"), 2, 4), shot(QStringLiteral("c"), 3, 2)}));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Backups"), true,
        {QStringLiteral("Unfiled"), QStringLiteral("Work"), QStringLiteral("Photos")},
        {shot(QStringLiteral("d.jpg"), 4, 1), shot(QStringLiteral("e.jpg"), 5, 2)}));

    PhotoCache cache;
    cache.clear();
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), 0);
    // The empty name at position 0 becomes "Unfiled", and the later empty ones appear once between
    // them. "Unfiled" from the catalogue is already there, so that store adds "Work" and "Photos".
    EXPECT_EQ(cache.categoryNames(), (QStringList{QStringLiteral("Unfiled"), QStringLiteral("Travel"), QString(),
                                                  QStringLiteral("Family"), QStringLiteral("Work"), QStringLiteral("Photos")}));
    // Each photo is named from its own database's block; a nameless category is unfiled.
    EXPECT_EQ(categoriesOf(cache), (QStringList{QStringLiteral("Unfiled"), QStringLiteral("Family"), QStringLiteral("Unfiled"),
                                                QStringLiteral("Work"), QStringLiteral("Photos")}));
}

// The stores are written in the reverse of the order in which they must load, so a build that
// followed the age of the files would fail.
TEST(CacheBuild, StoresLoadInTheirFixedOrder)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    root.writeFile(QStringLiteral("u/Photos/plain.jpg"), makeJpeg(40, 30));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Backups"), true, {}, {shot(QStringLiteral("backups.jpg"), 1)}));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {}, {shot(QStringLiteral("photos.jpg"), 1)}));
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {}, {shot(QStringLiteral("library"), 1)}));
    PhotoCache cache;
    cache.clear();
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), 0);
    // The library comes first, then the catalogue in Photos, the one in Backups, and the plain
    // files last. A plain file keeps its .jpg ending in its name, while a catalogue photo loses
    // it.
    EXPECT_EQ(names(cache), (QStringList{QStringLiteral("library"), QStringLiteral("photos"), QStringLiteral("backups"),
                                         QStringLiteral("plain.jpg")}));
    // Blocks without names bring the unfiled text and one empty name.
    EXPECT_EQ(cache.categoryNames(), (QStringList{QStringLiteral("Unfiled"), QString(), QStringLiteral("Photos")}));
    EXPECT_EQ(cache.cachedPhotos()->front()->category(), QStringLiteral("Unfiled"));
}

// The library already uses "Photos" and "Photos-1", so the photo folder has to become "Photos-2".
// The two folders called Trip lie under different years and need two names of their own.
TEST(CacheBuild, FolderCategoriesTakeTheFirstFreeName)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"),
        {QStringLiteral("Unfiled"), QStringLiteral("Photos"), QStringLiteral("Photos-1")}, {shot(QStringLiteral("a"), 1)}));
    root.writeFile(QStringLiteral("u/Photos/top.jpg"), makeJpeg(8, 8));
    root.writeFile(QStringLiteral("u/Photos/2005/Trip/x.jpg"), makeJpeg(8, 8));
    root.writeFile(QStringLiteral("u/Photos/2006/Trip/y.jpg"), makeJpeg(8, 8));
    root.writeFile(QStringLiteral("u/Photos/Notes/readme.txt"), "text");

    RecordingObserver observer;
    PhotoCache cache(observer.hooks());
    cache.clear();
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), 0);
    QStringList categories = cache.categoryNames();
    // The first four come from the library: its three names and one empty entry for the positions
    // without a name.
    EXPECT_EQ(categories.mid(0, 4), (QStringList{QStringLiteral("Unfiled"), QStringLiteral("Photos"), QStringLiteral("Photos-1"), QString()}));
    // The folder names are looked up one by one, so the test does not depend on the order in which
    // the folders are walked.
    EXPECT_TRUE(categories.contains(QStringLiteral("Photos-2")));
    EXPECT_TRUE(categories.contains(QStringLiteral("Trip")));
    EXPECT_TRUE(categories.contains(QStringLiteral("Trip-1")));
    // A folder becomes a category when it holds photos itself. Notes has just a text file, and
    // 2005 has nothing but another folder.
    EXPECT_FALSE(categories.contains(QStringLiteral("Notes")));
    EXPECT_FALSE(categories.contains(QStringLiteral("2005")));
    // Four names from the library and three from folders, so nothing else has slipped in.
    EXPECT_EQ(categories.size(), 4 + 3);
    // The plain-file walk reports no progress of its own files.
    EXPECT_EQ(observer.events.last(), QStringLiteral("progress 0/0"));
}

// Puts a broken catalogue and a broken plain file beside a good catalogue and a good plain file.
// Both good photos must be found in spite of the failures.
TEST(CacheBuild, OneBadStoreDoesNotStopTheOthers)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    root.writeFile(QStringLiteral("u/Photos/PhotosDB-Foto.pdb"), QByteArray(20, '\0')); // shorter than a header
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Backups"), true, {}, {shot(QStringLiteral("ok.jpg"), 1)}));
    root.writeFile(QStringLiteral("u/Photos/bad.jpg"), "not an image");
    root.writeFile(QStringLiteral("u/Photos/good.png"), makeJpeg(8, 8)); // decoded by content
    PhotoCache cache;
    cache.clear();
    LogCapture log;
    // bad.jpg, and the broken database as one store that could not be read
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), 2);
    EXPECT_EQ(log.count(QStringLiteral("Exception raised during photo caching: ")), 1);
    // The list names stores that could not be read. The bad photo counts as a failure but is not
    // in it.
    ASSERT_EQ(cache.unreadable().size(), 1);
    EXPECT_TRUE(cache.unreadable().first().contains(QStringLiteral("PhotosDB-Foto.pdb")));
    // The one line is that of the broken database; bad.jpg adds to the count without a line of its
    // own.
    EXPECT_EQ(log.lines().size(), 1);
    QStringList cached = names(cache);
    // Sorted so that the check is about which photos were found and not about the order.
    cached.sort();
    EXPECT_EQ(cached, (QStringList{QStringLiteral("good.png"), QStringLiteral("ok")}));
}

// A link that leads nowhere is skipped with a log line; files that cannot be read count.
TEST(CacheBuild, LinksThatLeadNowhereAreSkippedUnreadableFilesCounted)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    const QString photos = root.makeFolder(QStringLiteral("u/Photos"));
    root.writeFile(QStringLiteral("u/Photos/real.jpg"), makeJpeg(8, 8));
    // This link leads from the photo folder back to itself. Following it again and again would
    // list real.jpg more than once.
    ASSERT_EQ(::symlink(qPrintable(photos), qPrintable(photos + QStringLiteral("/loop"))), 0);
    // The target is relative, so the link names itself and can be followed to no file.
    ASSERT_EQ(::symlink("self.jpg", qPrintable(photos + QStringLiteral("/self.jpg"))), 0);
    ASSERT_EQ(::mkfifo(qPrintable(photos + QStringLiteral("/pipe.jpg")), 0600), 0);
    root.writeFile(QStringLiteral("u/Photos/empty.jpg"), QByteArray());
    int expectedInvalid = 2; // pipe.jpg, empty.jpg
    // Permissions do not stop root from reading, so under root the locked file would be a good
    // photo and the expected numbers would be wrong.
    if (::geteuid() != 0) { // root reads everything
        const QString locked = root.writeFile(QStringLiteral("u/Photos/locked.jpg"), makeJpeg(8, 8));
        QFile::setPermissions(locked, QFileDevice::Permissions());
        ++expectedInvalid;
        // The file has to be written before the folder is closed. It does not raise the expected
        // count, since a folder that cannot be listed shows no files.
        root.writeFile(QStringLiteral("u/Photos/Closed/inside.jpg"), makeJpeg(8, 8));
        QFile::setPermissions(photos + QStringLiteral("/Closed"), QFileDevice::Permissions()); // listed as empty
    }
    PhotoCache cache;
    cache.clear();
    LogCapture log;
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), expectedInvalid);
    EXPECT_EQ(names(cache), QStringList{QStringLiteral("real.jpg")});
    // The full line with the path is looked for and has to appear once, so the link is neither
    // missed nor reported twice.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Skipping the link %1/self.jpg: it leads nowhere").arg(photos)).size(), 1);
}

// A user folder without stores and one that does not exist both count 0 failures. After the first
// build the photo list is there and empty, which differs from a cache without a list.
TEST(CacheBuild, NoStoresGiveAnEmptyCache)
{
    TempHotSyncRoot root;
    PhotoCache cache;
    cache.clear();
    EXPECT_EQ(cache.cachePhotosInUserFolder(root.userFolder(QStringLiteral("nobody"))), 0);
    ASSERT_TRUE(cache.cachedPhotos().has_value());
    EXPECT_TRUE(cache.cachedPhotos()->empty());
    EXPECT_EQ(cache.cachePhotosInUserFolder(root.path() + QStringLiteral("/missing")), 0);
}

} // namespace

namespace {

// Everything a build leaves behind that the user can see, in order.
QStringList buildTranscript(const QString &user, int jobs)
{
    // Builds the cache with the given number of jobs and writes the result as lines of text, so
    // two builds can be compared as lists. Order is kept within the progress, the log, the
    // categories and the photos; how progress and log lines mixed in time is not recorded.
    RecordingObserver observer;
    PhotoCache cache(observer.hooks());
    cache.setJobs(jobs);
    cache.clear();
    LogCapture log;
    const int invalid = cache.cachePhotosInUserFolder(user);
    QStringList transcript = observer.events + log.lines() + cache.categoryNames();
    transcript.append(QStringLiteral("invalid %1").arg(invalid));
    // One line a photo: its list text, category, stream size, image width and store number. A
    // photo that moved, or got the stream of another, changes a line.
    for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
        transcript.append(QStringLiteral("%1|%2|%3|%4|%5").arg(photoListText(*photo, userShortDateTimeFormat()), photo->category())
                              .arg(photo->jpegSize()).arg(photo->imageSize().width()).arg(int(photo->store())));
    return transcript;
}

// Builds one user folder with 1, 2, 4 and 8 jobs and wants the same transcript from each. The
// folder has 105 photos in three stores, with failures spread among the good ones so that their
// log lines have to fall into place too.
TEST(ParallelBuild, GivesTheOneThreadBuildsRecordsLogsAndProgressInOrder)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("u"));
    std::vector<tools::SamplePhoto> library, catalogue;
    for (int i = 0; i < 40; ++i) {
        // The width grows with i, so the 40 library images differ in size and a swap between two
        // photos shows in the transcript.
        QByteArray stream = makeJpeg(40 + i, 30);
        // Spoils 6 of the 40 streams: 3, 10, 17, 24, 31 and 38.
        if (i % 7 == 3)
            stream = QByteArray(300 + i, 'x'); // unreadable
        library.push_back({QStringLiteral("lib%1").arg(i), 3000000000u + quint32(i), quint8(i % 3), stream});
        // The capture times fall as i grows, while those of the library rise. The catalogue's
        // record order is thus not its time order. Four of these streams, 4, 13, 22 and 31, are no
        // images.
        catalogue.push_back({QStringLiteral("cat%1.jpg").arg(i), 3100000000u - quint32(i), quint8(i % 2),
                             i % 9 == 4 ? QByteArray(200, 'y') : makeJpeg(30, 20 + i)});
    }
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled"), QStringLiteral("A"), QStringLiteral("B")}, library));
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled"), QStringLiteral("Z")}, catalogue));
    // Spreads 25 plain files over four folders, and five of them, 0, 6, 12, 18 and 24, are no
    // images.
    for (int i = 0; i < 25; ++i)
        root.writeFile(QStringLiteral("u/Photos/%1/f%2.jpg").arg(i % 4).arg(i), i % 6 == 0 ? QByteArray("bad") : makeJpeg(20, 20 + i));

    const QStringList serial = buildTranscript(user, 1);
    // Guards the comparison below: if the builds found nothing, their short transcripts would be
    // equal and the test would pass without having tested the order.
    ASSERT_GT(serial.size(), 100);
    for (const int jobs : {2, 4, 8})
        EXPECT_EQ(buildTranscript(user, jobs), serial) << jobs << " jobs";
}

} // namespace
