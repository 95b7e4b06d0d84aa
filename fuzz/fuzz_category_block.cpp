// SPDX-License-Identifier: GPL-3.0-or-later

// The input as a category block: read directly, and as the appInfo block of the image
// library and of a Photos database in a user folder of this process, through a cache build
// that merges both stores' names.

#include "cache/PhotoCache.h"
#include "fuzz/FuzzSupport.h"
#include "records/CategoryBlock.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QFile>

#include <iterator>
#include <set>

using namespace pictarn;

namespace {

// The categories of the photos in both stores: the first and the last.
constexpr quint8 PhotoCategories[] = {0, 15};

// Lives as long as the process. The two writers keep their records from input to input, and only
// their appInfo is replaced before they are written to the two paths.
struct UserFolder {
    QString path;
    QString imageLibMain;
    QString photosCatalogue;
    tools::PdbWriter mainDB;
    tools::PdbWriter catalogue;
};

// The image database and the image files are written once; the two databases whose appInfo
// is the input are written again for every input.
UserFolder makeUserFolder()
{
    UserFolder user;
    user.path = fuzz::processFolder() + QStringLiteral("/user");
    const QString backups = user.path + QStringLiteral("/Backups");
    std::vector<tools::SamplePhoto> photos;
    for (const quint8 category : PhotoCategories) {
        // The name carries the category number, which checkCacheBuild reads back to know what
        // category to expect.
        photos.push_back({QStringLiteral("Photo_%1.jpg").arg(category), 3000000000u + category, category,
                          fuzz::smallJpeg(32, 24, category)});
    }
    FUZZ_CHECK(tools::writeImageLibrary(backups, {}, photos, 400));
    FUZZ_CHECK(tools::writePhotosDatabase(backups, true, {}, photos));
    user.imageLibMain = backups + QStringLiteral("/ImageLib_mainDB.pdb");
    user.photosCatalogue = backups + QStringLiteral("/PhotosDB-Foto.pdb");
    const QByteArray mainBytes = [&] {
        QFile file(user.imageLibMain);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    // Keep the written records; only the appInfo block changes.
    const std::shared_ptr<PalmDB> main = PalmDB::dbWithBytes(mainBytes, user.imageLibMain);
    for (quint32 i = 0; i < main->numRecords(); ++i) {
        // Attributes, category and unique ID are copied along with the data, so that the rewritten
        // records stay those written together with the image database.
        const PalmRecord record = main->recordAtIndex(i);
        user.mainDB.records.push_back({record.data(), record.attributes(), record.category(), record.uniqueID()});
    }
    // Built from the same list as the image files above, so names, times and categories agree with
    // them.
    for (const tools::SamplePhoto &photo : photos)
        user.catalogue.addRecord(tools::photosCatalogueRecord(photo.name.toLatin1(), photo.captureTime), photo.category);
    return user;
}

// Not const, because each input puts its own appInfo into the writers.
UserFolder &userFolder()
{
    static UserFolder user = makeUserFolder();
    return user;
}

// Checks the block reader alone, before any cache is involved. A block below the minimum size must
// give no names; any other must give the full count, with empty names kept in their places. The
// names are returned as the reference for checkCacheBuild.
QStringList checkBlockNames(const QByteArray &appInfo)
{
    const QStringList names = categoryBlockNames(appInfo);
    if (appInfo.size() < CategoryBlockMinimumSize) {
        FUZZ_CHECK(names.isEmpty());
        return names;
    }
    FUZZ_CHECK(names.size() == CategoryCount);
    for (const QString &name : names) {
        FUZZ_CHECK(name.size() <= CategoryNameSize);
        FUZZ_CHECK(!name.contains(QChar(0)));
    }
    const PhotoProperties own = ownCategoryNames(names);
    FUZZ_CHECK(own.categoryNames.size() == names.size());
    // ownCategoryNames must keep positions and fill only the gaps: an empty name becomes the
    // unfiled text, any other stays as it is.
    for (int i = 0; i < names.size(); ++i) {
        const QString &expected = names.at(i).isEmpty() ? unfiledCategoryText() : names.at(i);
        FUZZ_CHECK(own.categoryNames.at(i) == expected);
    }
    return names;
}

// Both databases get the same block, so the merge meets each name in two stores and must still
// list it once.
void checkCacheBuild(const QByteArray &appInfo, const QStringList &blockNames)
{
    UserFolder &user = userFolder();
    user.mainDB.appInfo = appInfo;
    user.catalogue.appInfo = appInfo;
    fuzz::writeFile(user.imageLibMain, user.mainDB.toBytes());
    fuzz::writeFile(user.photosCatalogue, user.catalogue.toBytes());

    PhotoCache cache;
    cache.clear();
    // Only the names vary while the photos stay intact, so no photo may be counted invalid,
    // whatever the block holds.
    FUZZ_CHECK(cache.cachePhotosInUserFolder(user.path) == 0);
    const QStringList &merged = cache.categoryNames();
    FUZZ_CHECK(std::set<QString>(merged.begin(), merged.end()).size() == size_t(merged.size()));
    for (int i = 0; i < blockNames.size(); ++i) {
        // Only an empty first name is expected as the unfiled text here; an empty name further on
        // must appear in the merged list as it is.
        const QString name = (i == 0 && blockNames.at(i).isEmpty()) ? unfiledCategoryText() : blockNames.at(i);
        FUZZ_CHECK(merged.contains(name));
    }
    // Both stores hold the same two photos and none may be dropped as a duplicate, which makes 2 *
    // 2 = 4.
    FUZZ_CHECK(cache.cachedPhotos() && cache.photoCount() == 2 * int(std::size(PhotoCategories)));
    const PhotoProperties own = ownCategoryNames(blockNames);
    for (const CachedPhotoPtr &photo : *cache.cachedPhotos()) {
        FUZZ_CHECK(!photo->invalid());
        // Skips the six characters of "Photo_" and stops at the dot: "Photo_15.jpg" gives 15.
        const int category = photo->imageName().mid(6).section(QLatin1Char('.'), 0, 0).toInt();
        // A block too short to give names leaves this list without an entry for the category, and
        // the photo must then count as unfiled.
        const QString expected = category < own.categoryNames.size() ? own.categoryNames.at(category)
                                                                      : unfiledCategoryText();
        FUZZ_CHECK(photo->category() == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray appInfo = fuzz::bytesOf(data, size);
    const QStringList names = checkBlockNames(appInfo);
    checkCacheBuild(appInfo, names);
    return 0;
}
