// SPDX-License-Identifier: GPL-3.0-or-later

// The decoder opens JPEG streams with the JPEG plugin's own handler; every image it gives
// must be the one QImageReader gives for the same bytes and options.
#include "records/ImageExt.h"
#include "records/JpegHandler.h"
#include "records/PhotoDecoder.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictarn;

namespace {

QByteArray encode(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(85);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

struct StreamCase {
    const char *what;
    QByteArray bytes;
};

std::vector<StreamCase> streams()
{
    const QImage picture = tools::samplePicture(640, 480, 7);
    const QByteArray whole = encode(picture, "jpeg");
    return {
        {"640x480", whole},
        {"160x120", encode(tools::samplePicture(160, 120, 3), "jpeg")},
        {"box size, no scaling", encode(tools::samplePicture(48, 36, 4), "jpeg")},
        {"smaller than the box", encode(tools::samplePicture(30, 20, 5), "jpeg")},
        {"portrait", encode(tools::samplePicture(300, 1000, 6), "jpeg")},
        {"gray", encode(picture.convertToFormat(QImage::Format_Grayscale8), "jpeg")},
        {"progressive", encode(picture, "jpeg", true)},
        {"truncated", whole.left(whole.size() / 2)},
        {"png", encode(picture, "png")},
    };
}

QImage readerImage(const QByteArray &bytes, const QSize &scaledSize = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (scaledSize.isValid()) {
        reader.setScaledSize(scaledSize);
        reader.setQuality(75);
    }
    return reader.read();
}

// The thumbnail as Qt's reader gives it: decoded at the size of the thumbnail's rectangle.
QImage readerThumbnail(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize full = QImageReader(&buffer).size();
    const QRectF target = scaledImageRect(QSizeF(full), ThumbnailSize);
    const QSize decodeSize(int(std::ceil(target.width())), int(std::ceil(target.height())));
    const bool scale = decodeSize.width() < full.width() || decodeSize.height() < full.height();
    const QImage decoded = readerImage(bytes, scale ? decodeSize : QSize());
    return scaledImageWithSize(decoded, QSizeF(full), ThumbnailSize, ThumbnailSize, 1.0);
}

bool samePixels(const QImage &a, const QImage &b)
{
    return a.size() == b.size()
        && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) == b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(PhotoDecoder, GivesWhatQtsReaderGives)
{
    for (const StreamCase &c : streams()) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QImage full = decodeImage(c.bytes);
        ASSERT_FALSE(full.isNull());
        EXPECT_TRUE(samePixels(full, readerImage(c.bytes)));

        const DecodedThumbnail thumbnail = decodeThumbnail(c.bytes);
        ASSERT_TRUE(thumbnail.ok);
        EXPECT_EQ(thumbnail.fullSize, full.size());
        EXPECT_TRUE(samePixels(thumbnail.thumbnail, readerThumbnail(c.bytes)));
    }
}

TEST(PhotoDecoder, StreamsThatGiveNoImage)
{
    const QByteArray jpeg = tools::encodeJpeg(tools::samplePicture(64, 48, 1));
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\xFF\xD8\xFF", 3), jpeg.left(20), QByteArray(1000, 'x')}) {
        EXPECT_FALSE(decodeThumbnail(bytes).ok);
        EXPECT_TRUE(decodeImage(bytes).isNull());
    }
}

TEST(JpegHandler, ComesFromTheInstalledPlugin)
{
    QBuffer buffer;
    buffer.setData(tools::encodeJpeg(tools::samplePicture(64, 48, 1)));
    buffer.open(QIODevice::ReadOnly);
    const std::unique_ptr<QImageIOHandler> handler = createJpegHandler(&buffer);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->option(QImageIOHandler::Size).toSize(), QSize(64, 48));
}
