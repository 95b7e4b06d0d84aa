// SPDX-License-Identifier: GPL-3.0-or-later

// The photo list's model alone, under Qt's model tester.

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "browser/PhotoListModel.h"
#include "presentation/PhotoRoles.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// The fixture holds three ranked photos and an empty model that is watched by Qt's tester from the
// start. The lower-case "alps" shows that names are compared without regard to case: by character
// code it would come after "Cliff".
class Model : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Names against capture times: the two orders differ.
        const std::pair<const char *, quint32> photos[] = {
            {"Cliff", 3000000300u}, {"alps", 3000000100u}, {"Beach", 3000000200u}};
        for (const auto &[name, captured] : photos)
            all.push_back(photoAt(captured, name));
        // Sorting by name relies on these ranks, so they are set before the list reaches the
        // model.
        rankNames(all);
    }

    // Reads the names through data(), as a view would. The tooltip is used because it gives the
    // bare name.
    QStringList rows() const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.data(model.index(row, 0), Qt::ToolTipRole).toString());
        return names;
    }

    PhotoList all;
    PhotoListModel model;
    // Declared after the model because it takes the model's address, and so it is also destroyed
    // first. In fatal mode a broken rule of the model interface stops the run at once.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(Model, ShowsThePhotosItIsGivenNewestFirst)
{
    EXPECT_EQ(model.rowCount(), 0);
    model.setPhotos(all);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Cliff"), QStringLiteral("Beach"), QStringLiteral("alps")}));
    EXPECT_EQ(model.photoAt(0), all[0]);
    // Rows past either end give a null photo, so callers may ask without checking the range.
    EXPECT_FALSE(model.photoAt(3));
    EXPECT_FALSE(model.photoAt(-1));
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.data(first, PhotoRole).value<CachedPhotoPtr>(), all[0]);
    EXPECT_EQ(model.data(first, Qt::DisplayRole).toString(), photoListText(*all[0], userShortDateTimeFormat()));
    // No value for editing and no editable flag: the list is read-only, though its rows can be
    // dragged.
    EXPECT_FALSE(model.data(first, Qt::EditRole).isValid());
    EXPECT_TRUE(model.flags(first) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(first) & Qt::ItemIsEditable);
    // The header names the sort key.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Photos by date"));
    model.setSortOrder(SortKey::Name, Qt::AscendingOrder);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Photos by name"));
}

TEST_F(Model, CountingTheRowsChangesNothing)
{
    model.setPhotos(all);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(resets.count() + changes.count() + layouts.count(), 0);
    // A row has no children. Another answer would make the flat list look like a tree.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

TEST_F(Model, ACategoryShowsOnlyItsPhotos)
{
    TempHotSyncRoot root;
    PhotoList files;
    const std::pair<const char *, const char *> named[] = {{"a.jpg", "Trip"}, {"b.jpg", "Home"}, {"c.jpg", "Trip"}};
    for (const auto &[name, category] : named) {
        const QString path = root.writeFile(QStringLiteral("u/") + QLatin1String(name), makeJpeg(8, 8));
        // All three files lie in one folder, so the category comes from this argument alone.
        files.push_back(CachedPhoto::fromImageFile(path, QString::fromLatin1(category)));
    }
    rankNames(files);
    model.setSortOrder(SortKey::Name, Qt::AscendingOrder);
    // Set while the model is still empty: the filter also holds for photos that arrive later. The
    // changes further down filter the photos already held anew, without another setPhotos().
    model.setCategory(QStringLiteral("Trip"));
    model.setPhotos(files);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    model.setCategory(QStringLiteral("Home"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("b.jpg")});
    // Rows are counted within the category, so row 0 is now the second file.
    EXPECT_EQ(model.photoAt(0), files[1]);
    // An unknown category gives an empty list and does not fall back to all photos.
    model.setCategory(QStringLiteral("no such category"));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.photoAt(0));
    // No category at all lifts the filter.
    model.setCategory(std::nullopt);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(Model, ResortingMovesTheRowsWithTheirPhotos)
{
    model.setPhotos(all);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::layoutChanged);
    // What a view holds on to (its selection, its current row) follows the photo.
    const QPersistentModelIndex held = model.index(0, 0);
    const CachedPhotoPtr photo = model.photoAt(0);
    model.setSortOrder(SortKey::Name, Qt::AscendingOrder);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("alps"), QStringLiteral("Beach"), QStringLiteral("Cliff")}));
    model.setSortOrder(SortKey::CaptureDate, Qt::AscendingOrder);
    // Here both ascending orders give the same rows, yet this change must still be announced.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("alps"), QStringLiteral("Beach"), QStringLiteral("Cliff")}));
    model.setSortOrder(SortKey::Name, Qt::DescendingOrder);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Cliff"), QStringLiteral("Beach"), QStringLiteral("alps")}));
    // A reset would invalidate persistent indexes, and a view would lose its selection. Each of
    // the three changes must come as one layout change instead.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 3);
    ASSERT_TRUE(held.isValid());
    EXPECT_EQ(model.photoAt(held.row()), photo);
    EXPECT_EQ(model.order().key, SortKey::Name);
    EXPECT_EQ(model.order().direction, Qt::DescendingOrder);
    // New photos come in the chosen order.
    model.setPhotos({all[1], all[0]});
    // Handed over as alps, Cliff, they come out as Cliff, alps: the order by descending name
    // outlives the new list.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Cliff"), QStringLiteral("alps")}));
    model.setPhotos({});
    EXPECT_EQ(model.rowCount(), 0);
}

// Batches of a load go in at their sorted places: whatever batches come in whatever order,
// the rows after each are the order a sort of every photo so far gives, ties and undated
// photos included.
TEST_F(Model, BatchesGoInAtTheirSortedPlaces)
{
    TempHotSyncRoot root;
    const auto file = [&](const char *name) {
        return CachedPhoto::fromImageFile(root.writeFile(QStringLiteral("u/Photos/") + QLatin1String(name), makeJpeg(8, 8)),
                                          QStringLiteral("Photos"));
    };
    // Three of one second, one of them twice by name in another case; undated photos from
    // two stores, one name in both.
    const PhotoList photos = {photoAt(3000000000u, "zebra"), file("plain.jpg"),          photoAt(3100000000u, "later"),
                              photoAt(3000000000u, "Apple"), photoAt(0, "plain.jpg"),    photoAt(3000000000u, "mango"),
                              photoAt(2900000000u, "early"), photoAt(3000000000u, "apple"), file("Another.jpg"),
                              photoAt(0, "Undated")};
    // The undated cases rest on this: a plain JPEG file has no capture time and gets 0, like the
    // photos made with 0 above.
    ASSERT_EQ(photos[1]->captureTime(), 0u);
    // Each load names all ten photos once, by their index in `photos`.
    const std::vector<std::vector<int>> loads = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {4, 1, 8, 9, 0, 2, 6, 3, 5, 7}, {7, 3, 5, 0, 9, 1, 8, 2, 6, 4}};
    // Each row adds up to ten, so `next` never runs past the end of a load. The third load in
    // batches of 3, 4 and 3 arrives as 4 1 8, then 9 0 2 6, then 3 5 7.
    const std::vector<int> batchSizes[] = {{10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 4, 3}, {2, 1, 5, 2}};
    struct Order {
        SortKey key;
        Qt::SortOrder direction;
    };
    const Order orders[] = {{SortKey::CaptureDate, Qt::AscendingOrder},
                            {SortKey::CaptureDate, Qt::DescendingOrder},
                            {SortKey::Name, Qt::AscendingOrder},
                            {SortKey::Name, Qt::DescendingOrder}};
    for (const Order &order : orders) {
        for (const std::vector<int> &load : loads) {
            for (const std::vector<int> &sizes : batchSizes) {
                SCOPED_TRACE(::testing::Message() << "key " << int(order.key) << " direction " << int(order.direction)
                                                  << " load " << (&load - loads.data()) << " batches " << sizes.size());
                // Empties the model and sets order and filter in one call, so each combination
                // starts afresh.
                model.setPhotos({}, PhotoOrder{std::nullopt, order.key, order.direction});
                PhotoList sofar;
                size_t next = 0;
                for (const int size : sizes) {
                    PhotoList batch;
                    for (int i = 0; i < size; ++i)
                        batch.push_back(photos[size_t(load[next++])]);
                    sofar.insert(sofar.end(), batch.begin(), batch.end());
                    // As the load does: every new name shifts the ranks after it.
                    rankNames(sofar);
                    // The model gets only the new photos. They are the same objects as in `sofar`,
                    // so the ranking above has covered them too.
                    model.addPhotos(batch);
                    PhotoList expected = sofar;
                    // A full sort of everything so far is the yardstick for the insertion.
                    sortPhotos(expected, order.key, order.direction);
                    // Checked first, so the loop below cannot index past the end of `expected`.
                    ASSERT_EQ(int(expected.size()), model.rowCount());
                    // Photos are compared by pointer, not by name: the two called "plain.jpg"
                    // would look alike in the wrong order.
                    for (int row = 0; row < model.rowCount(); ++row)
                        ASSERT_EQ(model.photoAt(row), expected[size_t(row)]) << "row " << row;
                }
            }
        }
    }
    // By date the rows never depend on the order of the load: undated photos last.
    model.setPhotos({}, PhotoOrder{std::nullopt, SortKey::CaptureDate, Qt::AscendingOrder});
    // The undated photos go in first and must still end up below the dated ones that follow,
    // although their time of 0 is the smallest number.
    model.addPhotos({photos[1], photos[4], photos[9]});
    model.addPhotos({photos[6], photos[0], photos[3]});
    // "Apple" and "zebra" share one second, so the name decides between them.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("early"), QStringLiteral("Apple"), QStringLiteral("zebra"),
                                   QStringLiteral("plain.jpg"), QStringLiteral("plain.jpg"), QStringLiteral("Undated")}));
}

} // namespace
