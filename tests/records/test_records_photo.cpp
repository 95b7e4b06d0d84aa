// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "records/CachedPhoto.h"
#include "records/ImageExt.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// An image size and the rectangle it must fill inside the 48 by 36 thumbnail box, with fractions
// kept.
struct PlacementCase {
    QSizeF image;
    QRectF expected;
};

class ThumbnailPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The comparison allows a few units in the last place, so 13.2 and 9.6 pass despite binary
// rounding, but a rectangle rounded to whole pixels does not.
TEST_P(ThumbnailPlacement, FollowsTheBoxExactly)
{
    const PlacementCase &c = GetParam();
    const QRectF rect = scaledImageRect(c.image, ThumbnailSize);
    EXPECT_DOUBLE_EQ(rect.x(), c.expected.x());
    EXPECT_DOUBLE_EQ(rect.y(), c.expected.y());
    EXPECT_DOUBLE_EQ(rect.width(), c.expected.width());
    EXPECT_DOUBLE_EQ(rect.height(), c.expected.height());
}

// The scale is the smaller of the two side ratios and never above 1. For 100 by 20 it is 48/100 =
// 0.48, giving a height of 9.6 and a top of (36 - 9.6) / 2 = 13.2. For 36 by 48 it is 36/48 =
// 0.75, giving a width of 27 and a left edge of (48 - 27) / 2 = 10.5.
INSTANTIATE_TEST_SUITE_P(WorkedSizes, ThumbnailPlacement, ::testing::Values(
    PlacementCase{{100, 20}, {0, 13.2, 48, 9.6}},   // wider than the box
    PlacementCase{{30, 20}, {9, 8, 30, 20}},        // fits: unscaled, centred
    PlacementCase{{96, 72}, {0, 0, 48, 36}},        // same ratio
    PlacementCase{{36, 48}, {10.5, 0, 27, 36}},     // taller than the box
    PlacementCase{{48, 36}, {0, 0, 48, 36}},        // exactly the box
    PlacementCase{{640, 480}, {0, 0, 48, 36}},
    PlacementCase{{48, 10}, {0, 13, 48, 10}}));     // fits in width, centred in height

TEST(ThumbnailScaling, DrawsOnATransparentCanvasOfTheCanvasSize)
{
    QImage red(100, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The red band covers rows 13.2 to 22.8, so row 18 is red while rows 2 and 33 are bare canvas.
    // The source format has no alpha, so the transparency must come from the canvas.
    const QImage thumb = scaledImageWithSize(red, ThumbnailSize, ThumbnailSize);
    ASSERT_EQ(thumb.size(), QSize(48, 36));
    EXPECT_EQ(thumb.pixelColor(24, 18), QColor(Qt::red));
    EXPECT_EQ(qAlpha(thumb.pixel(24, 2)), 0);
    EXPECT_EQ(qAlpha(thumb.pixel(24, 33)), 0);
}

TEST(GrayImagePlaceholder, IsAGrayBoxWithFrameAndCross)
{
    const QImage image = grayImage(48, 36);
    ASSERT_EQ(image.size(), QSize(48, 36));
    EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::black));   // frame
    EXPECT_EQ(image.pixelColor(47, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));    // cross ends
    EXPECT_EQ(image.pixelColor(47, 35), QColor(Qt::black));
    // This point lies off the frame and off the cross, whose lines pass near row 18 at this
    // column. The tolerance of 1 accepts either rounding of half grey.
    const QColor inside = image.pixelColor(24, 3);
    EXPECT_NEAR(inside.red(), 128, 1);
    EXPECT_EQ(inside.red(), inside.blue());
    EXPECT_EQ(grayImage(320, 240).size(), QSize(320, 240));
}

TEST(PlainImageFile, KeepsFileSizeNameAndNoJpegData)
{
    TempHotSyncRoot root;
    QByteArray bytes = makeJpeg(16, 12, 50);
    // The padding below is 1500 minus this size, so a larger JPEG would break the exact size
    // expected later.
    ASSERT_LT(bytes.size(), 1500);
    bytes.append(QByteArray(1500 - bytes.size(), '\0')); // data after the end marker is ignored
    const QString path = root.writeFile(QStringLiteral("u/Photos/pic.jpg"), bytes);

    auto photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
    ASSERT_FALSE(photo->invalid());
    // The size is that of the whole file, padding included, not of the JPEG up to its end marker.
    EXPECT_EQ(photo->jpegSize(), 1500u);
    EXPECT_EQ(photo->captureTime(), 0u);
    EXPECT_EQ(photo->imageName(), QStringLiteral("pic.jpg"));
    // With a capture time of 0 the list text is the name alone, without a date line.
    EXPECT_EQ(photoListText(*photo, userShortDateTimeFormat()), photo->imageName());
    EXPECT_EQ(photo->imageFilePath(), path);
    EXPECT_EQ(photo->category(), QStringLiteral("Photos"));
    EXPECT_FALSE(photo->jpegData().has_value());
    EXPECT_EQ(photo->thumbnail().size(), QSize(48, 36));
    EXPECT_EQ(photo->image().size(), QSize(16, 12));
    EXPECT_EQ(photo->store(), PhotoStore::File);

    // Read again on every request: once the file is gone the placeholder shows.
    QFile::remove(path);
    // 320 by 240 is the size of the placeholder, which tells it from the 16 by 12 picture returned
    // before the file was removed.
    EXPECT_EQ(photo->image().size(), QSize(320, 240));
}

// An undecodable file is invalid, so never listed, yet keeps what an export needs to copy
// it as it is.
TEST(PlainImageFile, UndecodableFileIsInvalidAndKeepsWhatAnExportCopies)
{
    TempHotSyncRoot root;
    const QString path = root.writeFile(QStringLiteral("u/Photos/broken.jpg"), QByteArray(300, 'x'));
    auto photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
    EXPECT_TRUE(photo->invalid());
    // Both files in this test are invalid, and this flag tells them apart: true for a file that
    // exists but does not decode, false for one that is gone.
    EXPECT_TRUE(photo->cannotBeShown());
    EXPECT_FALSE(photo->unshownReason().isEmpty());
    EXPECT_EQ(photo->imageName(), QStringLiteral("broken.jpg"));
    EXPECT_EQ(photo->imageFilePath(), path);
    EXPECT_EQ(photo->category(), QStringLiteral("Photos"));
    EXPECT_EQ(photo->jpegSize(), 300u);
    EXPECT_FALSE(photo->hasImage());
    EXPECT_FALSE(photo->unshownStream()); // a plain file is copied from its file
    EXPECT_EQ(photo->thumbnail().size(), QSize(48, 36)); // the placeholder

    // Nothing to copy: a file that is gone.
    auto gone = CachedPhoto::fromImageFile(root.path() + QStringLiteral("/u/Photos/gone.jpg"), QStringLiteral("Photos"));
    EXPECT_TRUE(gone->invalid());
    EXPECT_FALSE(gone->cannotBeShown());
    // A null name, not just an empty one, marks that nothing was read from the file.
    EXPECT_TRUE(gone->imageName().isNull());
}

// Five bits are shifted left by 3 and six bits by 2, so full white is 31 * 8 = 248 and 63 * 4 =
// 252, not 255. Copying the high bits into the low ones would give 255 and change the colours.
TEST(RawBitmap, ConvertsRgb565WithoutBitReplication)
{
    QByteArray stream(RawBitmapStreamSize, '\0');
    // The width and height are little-endian while the pixels from offset 24 on are big-endian.
    // The last pixel of 160 by 120 starts at 24 + 2 * 19199 = 38422.
    tools::putLE16(stream, 0, 160);
    tools::putLE16(stream, 2, 120);
    tools::putBE16(stream, 24, 0xFFFF);          // first pixel white
    tools::putBE16(stream, 26, 0xF800);          // second pixel pure red
    tools::putBE16(stream, 24 + 2 * (160 * 120 - 1), 0x07E0); // last pixel pure green
    const QImage image = imageFromRawBitmap(stream);
    ASSERT_EQ(image.size(), QSize(160, 120));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(248, 252, 248, 255));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(248, 0, 0, 255));
    EXPECT_EQ(image.pixelColor(159, 119), QColor(0, 252, 0, 255));
    // A stream one byte short is refused whole with a null image, rather than shown with a missing
    // pixel.
    EXPECT_TRUE(imageFromRawBitmap(stream.left(RawBitmapStreamSize - 1)).isNull());
}

TEST(RawBitmap, FirstJpegRequestEncodesTheImage)
{
    QByteArray stream = tools::rawBitmapStream(tools::samplePicture(160, 120, 7));
    auto imageDB = openWritten(chainedImageDB(stream, 4000));
    const QByteArray definition = tools::imageLibDefinition("raw", 1, 3000000000u, quint32(stream.size()));
    auto photo = CachedPhoto::fromDefinition(definitionRecord(definition), *imageDB, {});
    ASSERT_FALSE(photo->invalid());
    // These checks have to come before the first jpegData call, because that call clears the flag
    // and replaces the stored size.
    EXPECT_TRUE(photo->rebuildJPEGFromImage());
    EXPECT_EQ(photo->jpegSize(), quint32(RawBitmapStreamSize));
    EXPECT_EQ(photo->image().size(), QSize(160, 120));

    const std::optional<QByteArray> jpeg = photo->jpegData();
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    // The reported size moves from that of the raw stream to that of the encoded JPEG, so a size
    // read earlier is out of date after the first request.
    EXPECT_EQ(photo->jpegSize(), quint32(jpeg->size()));
    EXPECT_FALSE(photo->rebuildJPEGFromImage());
    EXPECT_EQ(photo->jpegData(), jpeg); // no second encoding
}

// The two addresses differ from run to run, so they are matched as hex patterns. The anchors keep
// extra text before or after the braces from passing.
TEST(Description, NamesTheRecordAndItsImage)
{
    auto photo = photoAt(3000000000u, "Harbour");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{CachedPhoto 0x[0-9a-f]+: image=0x[0-9a-f]+ \\(.*\\), imageName='Harbour'\\}$"))
                    .match(photo->description()).hasMatch()) << qPrintable(photo->description());
}

} // namespace

#include "records/RecentImages.h"

namespace {

// The cache is shared by all photos and looked up by the photo's address. An entry that outlived
// its photo could be found by a later photo at the same address, so clearing the photos must bring
// the count to 0.
TEST(RecentImagesKept, AFewDecodedImagesStayAndLeaveWithTheirPhoto)
{
    std::vector<CachedPhotoPtr> photos;
    // Three photos more than the cache holds, each asked for its image once. The earliest must
    // then have made room while the newest stays.
    for (int i = 0; i < RecentImages::MaximumCount + 3; ++i) {
        photos.push_back(photoAt(3000000000u + quint32(i)));
        EXPECT_EQ(photos.back()->image().size(), QSize(8, 8));
    }
    EXPECT_EQ(RecentImages::count(), RecentImages::MaximumCount);
    EXPECT_FALSE(RecentImages::find(photos.back().get()).isNull());
    EXPECT_TRUE(RecentImages::find(photos.front().get()).isNull());
    photos.clear();
    EXPECT_EQ(RecentImages::count(), 0);
}

} // namespace

namespace {

TEST(ThumbnailScaling, HighDensityKeepsThePointSizeAndPlacement)
{
    QImage red(100, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // At a ratio of 2 the 48 by 36 point canvas has 96 by 72 pixels. The band's top edge of 13.2
    // points falls at pixel 26.4, so row 25 is clear and row 28 is red. Row 26 is partly covered
    // and is left untested.
    const QImage thumb = scaledImageWithSize(red, QSizeF(100, 20), ThumbnailSize, ThumbnailSize, 2.0);
    EXPECT_EQ(thumb.size(), QSize(96, 72));
    EXPECT_EQ(thumb.deviceIndependentSize(), QSizeF(48, 36));
    EXPECT_EQ(thumb.pixelColor(48, 36), QColor(Qt::red));     // (24, 18) in points
    EXPECT_EQ(qAlpha(thumb.pixel(48, 25)), 0);                // above 13.2 points
    EXPECT_EQ(thumb.pixelColor(48, 28), QColor(Qt::red));     // below 13.2 points

    // The ratio is a global setting, so it is put back before the checks and cannot leak into
    // later tests. The photo made in between still has a ratio of 2, so the value in force when it
    // was made is the one that counts.
    setThumbnailDevicePixelRatio(2.0);
    auto photo = photoAt(3000000000u);
    setThumbnailDevicePixelRatio(1.0);
    EXPECT_EQ(photo->thumbnail().deviceIndependentSize(), QSizeF(48, 36));
    EXPECT_EQ(photo->thumbnail().devicePixelRatio(), 2.0);
}

} // namespace
