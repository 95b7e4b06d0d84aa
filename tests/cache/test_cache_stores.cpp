// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "cache/PhotoStores.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Names are the prefix, a running number and, if asked for, an extension: shots("zp", 3, true)
// gives zp0.jpg, zp1.jpg and zp2.jpg. The second value grows by one per photo, so no two photos of
// a call are equal in it; it is unsigned because 3000000000 does not fit a signed 32-bit integer.
std::vector<tools::SamplePhoto> shots(const QString &prefix, int count, bool withExtension = false)
{
    std::vector<tools::SamplePhoto> photos;
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("%1%2%3").arg(prefix).arg(i).arg(withExtension ? QStringLiteral(".jpg") : QString()),
                          3000000000u + quint32(i), 0, makeJpeg(32, 24)});
    return photos;
}

// Writes a real JPEG, since the load keeps only photos it can read while the count would accept
// any bytes under such a name.
void writePlainFile(const TempHotSyncRoot &root, const QString &relative)
{
    root.writeFile(relative, makeJpeg(32, 24));
}

// Keeps the order of the stores, so comparing the result checks the order of the walk as well as
// which stores were found.
QStringList kindsOf(const std::vector<FoundStore> &stores)
{
    QStringList names;
    for (const FoundStore &store : stores)
        names.append(QString::fromLatin1(store.kind->name));
    return names;
}

// Counting and loading walk one list of stores: for every layout the count is the number of
// photos the load keeps when every photo can be read.
TEST(PhotoStores, CountAndLoadWalkTheSameStores)
{
    // The lay function gets the root and the user's name relative to it, because writeFile takes
    // relative paths.
    struct Case {
        const char *name;
        std::function<void(const TempHotSyncRoot &, const QString &)> lay;
        QStringList kinds;
        int photos;
    };
    const Case cases[] = {
        // A Photos or a Backups folder may hold image files a catalogue lost, with or without
        // a catalogue: both are always looked at.
        {"nothing", [](const TempHotSyncRoot &, const QString &) {},
         {QStringLiteral("Photos database in Photos"), QStringLiteral("Photos database in Backups")}, 0},
        {"image library",
         [](const TempHotSyncRoot &root, const QString &user) {
             // A failed ASSERT_TRUE leaves just this function, which is why it must return void;
             // the loop below still runs its checks for the case.
             ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(user) + QStringLiteral("/Backups"), {}, shots(QStringLiteral("lib"), 3)));
         },
         {QStringLiteral("image library"), QStringLiteral("Photos database in Photos"), QStringLiteral("Photos database in Backups")}, 3},
        {"every store",
         [](const TempHotSyncRoot &root, const QString &user) {
             const QString folder = root.userFolder(user);
             ASSERT_TRUE(tools::writeImageLibrary(folder + QStringLiteral("/Backups"), {}, shots(QStringLiteral("lib"), 2)));
             ASSERT_TRUE(tools::writePhotosDatabase(folder + QStringLiteral("/Photos"), false, {}, shots(QStringLiteral("zp"), 3, true)));
             ASSERT_TRUE(tools::writePhotosDatabase(folder + QStringLiteral("/Backups"), true, {}, shots(QStringLiteral("zb"), 4, true)));
             // One picture lies in a sub-folder and one directly in Photos, so both depths are
             // covered.
             writePlainFile(root, user + QStringLiteral("/Photos/Trip/a.jpg"));
             writePlainFile(root, user + QStringLiteral("/Photos/b.jpg"));
         },
         {QStringLiteral("image library"), QStringLiteral("Photos database in Photos"), QStringLiteral("Photos database in Backups"),
          QStringLiteral("plain files")},
         2 + 3 + 4 + 2},
    };
    // For the last case the expected total is 2 + 3 + 4 + 2 = 11, which the count and the load
    // must both reach.
    for (const Case &c : cases) {
        TempHotSyncRoot root;
        const QString user = root.userFolder(QStringLiteral("u"));
        c.lay(root, QStringLiteral("u"));
        EXPECT_EQ(kindsOf(photoStoresOf(user)), c.kinds) << c.name;
        EXPECT_EQ(countPhotosInUserFolder(user), quint32(c.photos)) << c.name;
        PhotoCache cache;
        // Emptied before the load, so that photoCount speaks for this case alone.
        cache.clear();
        // The expected result is 0 for each layout, also where 11 photos are loaded: it is not the
        // number of photos.
        EXPECT_EQ(cache.cachePhotosInUserFolder(user), 0) << c.name;
        EXPECT_EQ(cache.photoCount(), c.photos) << c.name;
    }
}

// Every kind of store can be found, counted and loaded.
TEST(PhotoStores, EveryKindIsComplete)
{
    QStringList names;
    for (const PhotoStoreKind &kind : photoStoreKinds()) {
        EXPECT_TRUE(kind.find && kind.count && kind.load) << kind.name;
        names.append(QString::fromLatin1(kind.name));
    }
    // Compares the first four names only. A new kind may be appended, but inserting one before
    // them or changing their order fails here, as the walk follows this order.
    EXPECT_EQ(names.mid(0, 4), (QStringList{QStringLiteral("image library"), QStringLiteral("Photos database in Photos"),
                                            QStringLiteral("Photos database in Backups"), QStringLiteral("plain files")}));
}

} // namespace
