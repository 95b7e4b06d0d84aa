// SPDX-License-Identifier: GPL-3.0-or-later

// The photo list's category filter and sort, shared by the window and the command line.

#include "cache/PhotoOrder.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

QStringList names(const PhotoList &photos)
{
    QStringList list;
    for (const CachedPhotoPtr &photo : photos)
        list.append(photo->imageName());
    return list;
}

PhotoList sorted(PhotoList photos, SortKey key, Qt::SortOrder direction)
{
    sortPhotos(photos, key, direction);
    return photos;
}

TEST(PhotoOrder, CaptureTimesCompareAsSigned32BitNumbers)
{
    TempHotSyncRoot root;
    const QString path = root.writeFile(QStringLiteral("u/Photos/plain.jpg"), makeJpeg(8, 8));
    const CachedPhotoPtr plain = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
    const CachedPhotoPtr handheld =
        photoAt(tools::palmSeconds(QDateTime(QDate(2005, 6, 1), QTime(12, 0), Qt::UTC)), "handheld");
    ASSERT_GT(handheld->captureTime(), 0x80000000u);

    // Every date after 1972 is negative as a signed number, so it sorts before 0.
    const PhotoList both = {plain, handheld};
    EXPECT_EQ(sorted(both, SortKey::CaptureDate, Qt::AscendingOrder), (PhotoList{handheld, plain}));
    EXPECT_EQ(sorted(both, SortKey::CaptureDate, Qt::DescendingOrder), (PhotoList{plain, handheld}));

    const CachedPhotoPtr earlier = photoAt(3000000000u, "earlier"), later = photoAt(3100000000u, "later"),
                         same = photoAt(3000000000u, "same");
    const PhotoList three = {same, later, earlier};
    // Equal times keep their order in either direction.
    EXPECT_EQ(sorted(three, SortKey::CaptureDate, Qt::DescendingOrder), (PhotoList{later, same, earlier}));
    EXPECT_EQ(sorted(three, SortKey::CaptureDate, Qt::AscendingOrder), (PhotoList{same, earlier, later}));
}

TEST(PhotoOrder, NamesCompareIgnoringCaseThroughTheirRanks)
{
    const CachedPhotoPtr upper = photoAt(1, "Beach"), lower = photoAt(2, "beach"), other = photoAt(3, "Alps");
    const PhotoList photos = {upper, lower, other};
    rankNames(photos);
    EXPECT_EQ(upper->nameRank(), lower->nameRank());
    EXPECT_LT(other->nameRank(), upper->nameRank());
    EXPECT_EQ(names(sorted(photos, SortKey::Name, Qt::AscendingOrder)),
              (QStringList{QStringLiteral("Alps"), QStringLiteral("Beach"), QStringLiteral("beach")}));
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
