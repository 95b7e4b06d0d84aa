// SPDX-License-Identifier: GPL-3.0-or-later

// JPEG streams are decoded by libjpeg directly; every image the decoder gives must be the one
// QImageReader gives for the same bytes and options.
#include "records/ImageExt.h"
#include "records/DecoderMemory.h"
#include "tests/testutils/JpegStreams.h"
#include "records/PhotoDecoder.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

using namespace pictarn;

namespace {

// Writes the picture through Qt into a byte array that the tests hand to both decoders. JPEG is
// lossy, so results are compared with what Qt's reader makes of the same bytes and never with the
// source picture.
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

// Gives the inputs for the comparison with Qt's reader. No expected result is stored: whether a
// stream yields an image at all, as with the truncated ones, is decided by what readerImage()
// returns.
std::vector<StreamCase> streams()
{
    const QImage picture = tools::samplePicture(640, 480, 7);
    const QByteArray whole = encode(picture, "jpeg");
    const QByteArray progressive = encode(picture, "jpeg", true);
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
        {"odd size", encode(tools::samplePicture(641, 479, 8), "jpeg")},
        {"4:4:4", testjpeg::encode(picture, {.hSampling = 1, .vSampling = 1})},
        {"4:2:2", testjpeg::encode(picture, {.hSampling = 2, .vSampling = 1})},
        {"restart intervals", testjpeg::encode(picture, {.restartRows = 1})},
        {"cmyk (Adobe, inverted)", testjpeg::encode(picture, {.space = testjpeg::Space::Cmyk})},
        {"ycck (Adobe, inverted)", testjpeg::encode(picture, {.space = testjpeg::Space::Ycck})},
        {"progressive gray", encode(picture.convertToFormat(QImage::Format_Grayscale8), "jpeg", true)},
        {"truncated progressive", progressive.left(progressive.size() / 3)},
        {"stray marker in the entropy data (no image)", testjpeg::damaged(whole)},
        {"300 dpi", testjpeg::encode(picture, {.dotsPerInch = 300})},
    };
}

QImage readerImage(const QByteArray &bytes, const QSize &scaledSize = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The default QSize is invalid, which leaves the reader at full size. Both options have to be
    // set before read().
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
    // This reader only supplies the size; readerImage() starts afresh on a buffer of its own.
    const QSize full = QImageReader(&buffer).size();
    const QRectF target = scaledImageRect(QSizeF(full), ThumbnailSize);
    // Rounding up keeps the decoded image from falling short of the rectangle when a side comes
    // out fractional.
    const QSize decodeSize(int(std::ceil(target.width())), int(std::ceil(target.height())));
    // Scaling is requested only when it shrinks a side, so a picture smaller than the box is
    // decoded as it is.
    const bool scale = decodeSize.width() < full.width() || decodeSize.height() < full.height();
    const QImage decoded = readerImage(bytes, scale ? decodeSize : QSize());
    // The final placement uses the program's own function, so a difference in the comparison
    // points to the decoding before it.
    return scaledImageWithSize(decoded, QSizeF(full), ThumbnailSize, ThumbnailSize, 1.0);
}

bool samePixels(const QImage &a, const QImage &b)
{
    // Both sides are converted to one format, so a different pixel layout alone does not count as
    // a difference; the format is checked separately where it matters.
    return a.size() == b.size()
        && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) == b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray svgWithText()
{
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"
                             "<text x=\"1\" y=\"20\">photo</text></svg>");
}

// The decoder memory budget set for one test.
struct ScopedBudget {
    // The limit is shared by the whole process. The old value is read before the body sets the new
    // one, and the destructor restores it even when an ASSERT leaves the test early.
    explicit ScopedBudget(qint64 bytes) : previous(DecoderMemory::limit()) { DecoderMemory::setLimit(bytes); }
    ~ScopedBudget() { DecoderMemory::setLimit(previous); }
    qint64 previous;
};

} // namespace

TEST(PhotoDecoder, GivesWhatQtsReaderGives)
{
    for (const StreamCase &c : streams()) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QImage full = decodeImage(c.bytes);
        const QImage expected = readerImage(c.bytes);
        // The same pixels, format and density; a stream Qt gives no image for gives none here.
        EXPECT_EQ(full.isNull(), expected.isNull());
        EXPECT_TRUE(samePixels(full, expected));
        EXPECT_EQ(full.format(), expected.format());
        EXPECT_EQ(full.dotsPerMeterX(), expected.dotsPerMeterX());

        const DecodedThumbnail thumbnail = decodeThumbnail(c.bytes);
        ASSERT_EQ(thumbnail.ok, !expected.isNull());
        // Without an image there is no size or thumbnail to compare.
        if (!thumbnail.ok)
            continue;
        // The thumbnail reports the size of the whole picture, not its own.
        EXPECT_EQ(thumbnail.fullSize, full.size());
        EXPECT_TRUE(samePixels(thumbnail.thumbnail, readerThumbnail(c.bytes)));
    }
}

// A BMP whose rows are stored top-down says so with a negative height: whatever Qt's own
// reader decodes decodes here, the right way up.
TEST(PhotoDecoder, TopDownBitmapsDecodeAsQtsReaderDecodesThem)
{
    // Three bytes a pixel make the writer produce the 24-bit rows that the row length below
    // assumes.
    const QImage picture = tools::samplePicture(120, 90, 9).convertToFormat(QImage::Format_RGB888);
    const QByteArray bottomUp = encode(picture, "bmp");
    // The file header takes 14 bytes and the info header 40; the fields read below lie within
    // these 54.
    ASSERT_GT(bottomUp.size(), 54);
    // The same pixels top-down: the rows reversed and the height negated.
    const qint32 width = qFromLittleEndian<qint32>(bottomUp.constData() + 18);
    const qint32 height = qFromLittleEndian<qint32>(bottomUp.constData() + 22);
    const quint32 offset = qFromLittleEndian<quint32>(bottomUp.constData() + 10);
    ASSERT_EQ(width, 120);
    ASSERT_EQ(height, 90);
    // BMP rows are padded to a multiple of four bytes. Here 120 x 24 bits are 2880, which gives
    // exactly 360 bytes.
    const qsizetype rowBytes = (qsizetype(width) * 24 + 31) / 32 * 4;
    // Keeps everything up to the pixel data, so only the height and the row order differ between
    // the two files.
    QByteArray topDown = bottomUp.left(offset);
    qToLittleEndian<qint32>(-height, topDown.data() + 22);
    for (int row = height - 1; row >= 0; --row)
        topDown.append(bottomUp.mid(offset + row * rowBytes, rowBytes));
    const QImage expected = readerImage(topDown);
    ASSERT_FALSE(expected.isNull()) << "Qt's reader decodes it";
    // Shows that the rebuilt file is right before it is used: Qt must see the same picture in
    // both.
    ASSERT_TRUE(samePixels(expected, readerImage(bottomUp)));

    const QImage full = decodeImage(topDown);
    EXPECT_TRUE(samePixels(full, expected));
    const DecodedThumbnail thumbnail = decodeThumbnail(topDown);
    ASSERT_TRUE(thumbnail.ok);
    EXPECT_EQ(thumbnail.fullSize, QSize(120, 90));
    EXPECT_TRUE(samePixels(thumbnail.thumbnail, decodeThumbnail(bottomUp).thumbnail));
}

TEST(PhotoDecoder, StreamsThatGiveNoImage)
{
    const QByteArray jpeg = tools::encodeJpeg(tools::samplePicture(64, 48, 1));
    // Nothing at all, a bare JPEG start, a JPEG cut after 20 bytes, and bytes of no image format.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\xFF\xD8\xFF", 3), jpeg.left(20), QByteArray(1000, 'x')}) {
        EXPECT_FALSE(decodeThumbnail(bytes).ok);
        EXPECT_TRUE(decodeImage(bytes).isNull());
    }
}

TEST(PhotoDecoder, StreamsOfOtherKindsAreNotPhotos)
{
    // An SVG drawing, under any name, never reaches a renderer (Qt's SVG renderer aborts
    // without a font database); a PDF and an icon are not photos either.
    const QByteArray ico = encode(tools::samplePicture(32, 32, 1), "ico");
    for (const QByteArray &bytes : {svgWithText(), QByteArray("%PDF-1.4\n%\xE2\xE3\n1 0 obj\n"), ico}) {
        EXPECT_FALSE(decodeThumbnail(bytes).ok);
        EXPECT_TRUE(decodeImage(bytes).isNull());
    }
    EXPECT_FALSE(photoImageFormats().contains("svg"));
    EXPECT_TRUE(photoImageFormats().contains("jpeg"));
}

TEST(PhotoDecoder, DecodesOverTheMemoryBudgetAreRefusedFromTheHeader)
{
    // Each stream claims far more pixels than it holds; its header alone decides.
    struct Case {
        const char *what;
        QByteArray bytes;
        qint64 budget;
    };
    const QImage picture = tools::samplePicture(640, 480, 7);
    // The budgets are chosen so that four bytes a pixel would not explain each refusal: 4000 x
    // 4000 is then about 61 MB, under 80, and 1200 x 1000 about 4.6 MB, under 8, so the
    // coefficients have to be counted. The PNG needs eight bytes a pixel, about 11.4 MB against
    // 10.
    const std::vector<Case> cases = {
        {"baseline 8192 x 8192 JPEG", testjpeg::claimingSize(encode(picture, "jpeg"), 8192, 8192), DecoderMemory::DefaultLimit},
        {"progressive: coefficients of every block", testjpeg::claimingSize(encode(picture, "jpeg", true), 4000, 4000),
         qint64(80) << 20},
        {"cmyk: four components of coefficients", testjpeg::encode(tools::samplePicture(1200, 1000, 2),
                                                                   {.space = testjpeg::Space::Cmyk, .progressive = true}),
         qint64(8) << 20},
        {"16-bit PNG", encode(tools::samplePicture(1500, 1000, 3).convertToFormat(QImage::Format_RGBA64), "png"),
         qint64(10) << 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one turn of the loop, so each case starts from the limit that was set before
        // the test.
        ScopedBudget budget(c.budget);
        const DecodedThumbnail thumbnail = decodeThumbnail(c.bytes);
        EXPECT_FALSE(thumbnail.ok);
        // Shifting by 20 turns bytes into the megabytes of the message, so qint64(80) << 20 reads
        // as 80 MB.
        EXPECT_TRUE(thumbnail.failure.contains(QStringLiteral("more than the %1 MB of decoder memory allowed").arg(c.budget >> 20)))
            << qPrintable(thumbnail.failure);
        EXPECT_TRUE(decodeImage(c.bytes).isNull());
        // A refusal must not leave memory reserved, or later decodes would have less to draw on.
        EXPECT_EQ(DecoderMemory::inUse(), 0);
    }
    // The same streams under a budget they fit in decode as before.
    ScopedBudget large(qint64(1) << 30);
    // Picked by position: the CMYK JPEG and the PNG, the two whose headers state their real size.
    // Reordering the list changes what is tested here.
    EXPECT_TRUE(decodeThumbnail(cases[2].bytes).ok);
    EXPECT_TRUE(decodeThumbnail(cases[3].bytes).ok);
}

TEST(DecoderMemory, ReservationsWaitForEachOtherAndGiveBack)
{
    ScopedBudget budget(qint64(10) << 20);
    std::optional<DecoderMemory::Reservation> first = DecoderMemory::reserve(qint64(6) << 20);
    ASSERT_TRUE(first);
    // More than the whole limit can never be granted, so the call returns empty at once. If it
    // waited instead, the test would hang, because the first reservation is still held.
    EXPECT_FALSE(DecoderMemory::reserve(qint64(11) << 20));
    std::atomic<bool> got{false};
    // The second request needs 6 MB while 6 of the 10 are taken, so it can only succeed after
    // first is given back.
    std::thread waiter([&] {
        const std::optional<DecoderMemory::Reservation> second = DecoderMemory::reserve(qint64(6) << 20);
        got = second.has_value();
    });
    // Holds whether or not the thread has started, since its request cannot be granted yet.
    EXPECT_EQ(DecoderMemory::inUse(), qint64(6) << 20);
    // Must come before join(): the thread may be waiting for this memory, and joining first would
    // block both for good.
    first.reset();
    waiter.join();
    EXPECT_TRUE(got);
    // The second reservation ended with the thread's function, so after join() nothing is left in
    // use.
    EXPECT_EQ(DecoderMemory::inUse(), 0);
}
