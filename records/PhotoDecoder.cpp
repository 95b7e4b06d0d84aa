#include "records/PhotoDecoder.h"

#include "records/ImageExt.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <optional>

namespace pictarn {

namespace {

// Images declaring more than this are refused before anything is allocated.
constexpr int AllocationLimitMB = 256;

DecodedThumbnail readThumbnail(QImageReader &reader)
{
    DecodedThumbnail result;
    reader.setAllocationLimit(AllocationLimitMB);
    const QSize declared = reader.size();
    // A decode at a reduced scale would get past the allocation limit that a full decode
    // of the same stream hits; such a photo is unreadable either way.
    if (declared.isValid() && qint64(declared.width()) * declared.height() * 4 > qint64(AllocationLimitMB) * 1024 * 1024)
        return result;
    const qreal ratio = thumbnailDevicePixelRatio();
    if (declared.isValid() && !declared.isEmpty()) {
        const QRectF target = scaledImageRect(QSizeF(declared), ThumbnailSize);
        const QSize decodeSize(std::max(1, int(std::ceil(target.width() * ratio))),
                               std::max(1, int(std::ceil(target.height() * ratio))));
        if (decodeSize.width() < declared.width() || decodeSize.height() < declared.height()) {
            reader.setScaledSize(decodeSize);
            reader.setQuality(75);
        }
    }
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return result;
    result.ok = true;
    result.fullSize = declared.isValid() && !declared.isEmpty() ? declared : decoded.size();
    // A photo of the box's proportions decoded at exactly the canvas size fills the canvas:
    // the copy into a transparent canvas would give the same pixels.
    const QSize canvasPixels(int(std::ceil(ThumbnailSize.width() * ratio)), int(std::ceil(ThumbnailSize.height() * ratio)));
    if (!decoded.hasAlphaChannel() && decoded.size() == canvasPixels
        && scaledImageRect(QSizeF(result.fullSize), ThumbnailSize) == QRectF(QPointF(0, 0), ThumbnailSize)) {
        result.thumbnail = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        result.thumbnail.setDevicePixelRatio(ratio);
    } else {
        result.thumbnail = scaledImageWithSize(decoded, QSizeF(result.fullSize), ThumbnailSize, ThumbnailSize, ratio);
    }
    return result;
}

} // namespace

// A JPEG stream goes straight to the JPEG reader: asking every image plugin whether it can
// read the bytes costs more than small photos take to decode, and serialises the workers.
QByteArray formatOf(const QByteArray &bytes)
{
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF)
        return QByteArrayLiteral("jpeg");
    return {};
}

DecodedThumbnail decodeThumbnail(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatOf(bytes));
    DecodedThumbnail result = readThumbnail(reader);
    if (!result.ok && !reader.format().isEmpty() && reader.error() == QImageReader::UnsupportedFormatError) {
        buffer.seek(0);
        QImageReader any(&buffer);
        result = readThumbnail(any);
    }
    return result;
}

namespace {

// The bytes of a regular file, read in one go (the decoder reads all of them anyway), or
// nothing: a fifo or a device under the Photos folder must not block or flood a read.
std::optional<QByteArray> readImageFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.isSequential()
        || file.size() > qint64(AllocationLimitMB) * 1024 * 1024)
        return std::nullopt;
    return file.readAll();
}

} // namespace

DecodedThumbnail decodeThumbnailFromFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readImageFile(path);
    return bytes ? decodeThumbnail(*bytes) : DecodedThumbnail();
}

QImage decodeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatOf(bytes));
    reader.setAllocationLimit(AllocationLimitMB);
    QImage image = reader.read();
    if (image.isNull() && !reader.format().isEmpty() && reader.error() == QImageReader::UnsupportedFormatError) {
        buffer.seek(0);
        QImageReader any(&buffer);
        any.setAllocationLimit(AllocationLimitMB);
        image = any.read();
    }
    return image;
}

QImage decodeImageFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readImageFile(path);
    return bytes ? decodeImage(*bytes) : QImage();
}

} // namespace pictarn
