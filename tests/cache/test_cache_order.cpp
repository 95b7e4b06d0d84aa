// SPDX-License-Identifier: GPL-3.0-or-later

// The photo list's category filter and sort, shared by the window and the command line.

#include "cache/PhotoOrder.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Sorts small photo lists by capture date and by name, filters them by category, and compares the
// result with a list written out by hand. Capture times are compared as signed numbers; photos of
// the same second go by name and then by store. Name order rests on ranks that rankNames stores on
// the photos, so the tests that depend on names call it before sorting. This helper keeps the
// order of the list, which is what is being checked.
QStringList names(const PhotoList &photos)
{
    QStringList list;
    for (const CachedPhotoPtr &photo : photos)
        list.append(photo->imageName());
    return list;
}

// Takes the list by value and sorts that copy, so a test can sort the same list in both
// directions.
PhotoList sorted(PhotoList photos, SortKey key, Qt::SortOrder direction)
{
    sortPhotos(photos, key, direction);
    return photos;
}

TEST(PhotoOrder, CaptureTimesCompareAsSigned32BitNumbers)
{
    const CachedPhotoPtr old = photoAt(1000, "old");
    const CachedPhotoPtr handheld =
        photoAt(tools::palmSeconds(QDateTime(QDate(2005, 6, 1), QTime(12, 0), Qt::UTC)), "handheld");
    // Makes sure the example fits: from 0x80000000 up the sign bit is set, so this time is
    // negative when read as signed, while 1000 stays positive.
    ASSERT_GT(handheld->captureTime(), 0x80000000u);

    // Every date after 1972 is negative as a signed number, so it sorts before earlier ones.
    const PhotoList both = {old, handheld};
    EXPECT_EQ(sorted(both, SortKey::CaptureDate, Qt::AscendingOrder), (PhotoList{handheld, old}));
    EXPECT_EQ(sorted(both, SortKey::CaptureDate, Qt::DescendingOrder), (PhotoList{old, handheld}));
}

TEST(PhotoOrder, SameSecondGoesByNameAndUndatedComeLast)
{
    TempHotSyncRoot root;
    const CachedPhotoPtr plain =
        CachedPhoto::fromImageFile(root.writeFile(QStringLiteral("u/Photos/plain.jpg"), makeJpeg(8, 8)), QStringLiteral("Photos"));
    // A plain file without a date has capture time 0, the same as the undated handheld photo
    // below, so those two tie and go by name.
    ASSERT_EQ(plain->captureTime(), 0u);
    const CachedPhotoPtr zebra = photoAt(3000000000u, "zebra"), apple = photoAt(3000000000u, "Apple"),
                         mango = photoAt(3000000000u, "mango"), later = photoAt(3100000000u, "later"),
                         earlier = photoAt(2900000000u, "earlier"), undated = photoAt(0, "Undated");
    const PhotoList photos = {zebra, plain, later, apple, undated, mango, earlier};
    // The ranks are kept on the photos, which the copied and reversed lists share, so ranking once
    // is enough for all the sorts below.
    rankNames(photos);
    struct Case {
        const char *what;
        Qt::SortOrder direction;
        PhotoList expected;
    };
    // As signed numbers 2900000000, 3000000000 and 3100000000 are -1394967296, -1294967296 and
    // -1194967296, and 0 is greater than all three. Undated photos would thus come first in
    // descending order by value alone, yet are expected last both ways. Ties do turn round with
    // the direction: apple, mango, zebra becomes zebra, mango, apple.
    const Case cases[] = {
        {"oldest first", Qt::AscendingOrder, {earlier, apple, mango, zebra, later, plain, undated}},
        {"newest first", Qt::DescendingOrder, {later, zebra, mango, apple, earlier, undated, plain}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(names(sorted(photos, SortKey::CaptureDate, c.direction)), names(c.expected)) << c.what;
        // Any starting order gives the same list.
        PhotoList reversed(photos.rbegin(), photos.rend());
        EXPECT_EQ(names(sorted(reversed, SortKey::CaptureDate, c.direction)), names(c.expected)) << c.what;
    }
}

TEST(PhotoOrder, SameSecondAndNameGoByStore)
{
    TempHotSyncRoot root;
    const CachedPhotoPtr file =
        CachedPhoto::fromImageFile(root.writeFile(QStringLiteral("u/Photos/same.jpg"), makeJpeg(8, 8)), QStringLiteral("Photos"));
    // Both photos have time 0 and the same name, which leaves the store to decide.
    const CachedPhotoPtr handheld = photoAt(0, "same.jpg");
    const PhotoList photos = {file, handheld};
    rankNames(photos);
    // Compares the photo pointers, because a list of names would read the same in either order.
    EXPECT_EQ(sorted(photos, SortKey::CaptureDate, Qt::AscendingOrder), (PhotoList{handheld, file}));
    EXPECT_EQ(sorted(photos, SortKey::CaptureDate, Qt::DescendingOrder), (PhotoList{file, handheld}));
}

TEST(PhotoOrder, NamesCompareIgnoringCaseThroughTheirRanks)
{
    const CachedPhotoPtr upper = photoAt(1, "Beach"), lower = photoAt(2, "beach"), other = photoAt(3, "Alps");
    const PhotoList photos = {upper, lower, other};
    rankNames(photos);
    // Names that differ only in case share a rank, so comparing ranks is enough to ignore case.
    EXPECT_EQ(upper->nameRank(), lower->nameRank());
    EXPECT_LT(other->nameRank(), upper->nameRank());
    EXPECT_EQ(names(sorted(photos, SortKey::Name, Qt::AscendingOrder)),
              (QStringList{QStringLiteral("Alps"), QStringLiteral("Beach"), QStringLiteral("beach")}));
    // Not the ascending list turned round: Beach and beach tie, and keep the order they were given
    // in while Alps moves to the end.
    EXPECT_EQ(names(sorted(photos, SortKey::Name, Qt::DescendingOrder)),
              (QStringList{QStringLiteral("Beach"), QStringLiteral("beach"), QStringLiteral("Alps")}));
}

TEST(PhotoOrder, ACategoryShowsOnlyItsPhotosInTheChosenOrder)
{
    TempHotSyncRoot root;
    PhotoList photos;
    const std::pair<const char *, const char *> files[] = {
        {"b.jpg", "Trip"}, {"a.jpg", "Photos"}, {"c.jpg", "Trip"}, {"d.jpg", ""}};
    for (const auto &[name, category] : files) {
        const QString path = root.writeFile(QStringLiteral("u/") + QLatin1String(name), makeJpeg(8, 8));
        photos.push_back(CachedPhoto::fromImageFile(path, QString::fromLatin1(category)));
    }
    rankNames(photos);
    struct Case {
        // No value turns the filter off and gives all four photos; a value keeps the photos whose
        // category equals it. A category that no photo has gives an empty list.
        std::optional<QString> category;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("d.jpg")}},
        {QStringLiteral("Trip"), {QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}},
        {QStringLiteral("Photos"), {QStringLiteral("a.jpg")}},
        {QString(), {QStringLiteral("d.jpg")}},
        {QStringLiteral("Nothing"), {}},
    };
    for (const Case &c : cases) {
        const PhotoOrder order{c.category, SortKey::Name, Qt::AscendingOrder};
        EXPECT_EQ(names(orderedPhotos(photos, order)), c.expected) << c.category.value_or(QStringLiteral("(all)")).toStdString();
    }
    // The list it was given stays as it was.
    EXPECT_EQ(names(photos).first(), QStringLiteral("b.jpg"));
}

} // namespace
