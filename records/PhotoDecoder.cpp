// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PhotoDecoder.h"

#include "records/DecoderMemory.h"
#include "records/ExifMetadata.h"
#include "records/ImageExt.h"
#include "records/JpegDecoder.h"
#include "records/Orientation.h"
#include "records/PathUtils.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictarn {

namespace {

// Beside the pixels, what a reader of the other formats keeps while decoding (rows,
// palettes, a frame of an animation).
constexpr qint64 ReaderOverhead = qint64(1) << 20;
// Files up to this size are read in one go.
constexpr qint64 InMemoryFileLimit = qint64(64) << 20;
// How much of a larger file's start is read for its EXIF data: a JPEG's EXIF segment is at
// most 64 KiB and comes first; a WebP's EXIF chunk follows the image data and is not seen.
constexpr qint64 MetadataHead = qint64(256) << 10;

// The EXIF orientation of a reader's transformation.
int orientationOf(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// One photo stream, from memory or from an open file: JPEG through our own libjpeg
// decoder, every other photo format through Qt's reader for exactly that format.
class PhotoSource
{
public:
    explicit PhotoSource(const QByteArray &bytes) : m_metadata(readExifMetadata(bytes))
    {
        if (startsLikeJpeg(bytes)) {
            m_jpeg.emplace(QByteArrayView(bytes));
            return;
        }
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        openReader(&m_buffer);
    }

    explicit PhotoSource(QIODevice *device)
    {
        const QByteArray head = device->peek(MetadataHead);
        if (startsLikeJpeg(head)) {
            m_metadata = readExifMetadata(head);
            m_jpeg.emplace(device);
            return;
        }
        openReader(device);
        // A TIFF's tags may lie anywhere in the file: its reader tells its orientation.
        if (m_reader && exifBlock(head).data() == head.constData())
            m_metadata.orientation = orientationOf(m_reader->transformation());
        else
            m_metadata = readExifMetadata(head);
    }

    bool readHeader()
    {
        if (m_jpeg)
            return m_jpeg->readHeader();
        if (!m_reader)
            return false;
        // Qt's BMP reader gives a top-down bitmap's height as stored: negative. A reader that
        // found no size says so with an invalid one, which stays invalid.
        m_size = m_reader->size();
        if (m_size.width() > 0 && m_size.height() < 0 && m_size.height() != std::numeric_limits<int>::min())
            m_size.setHeight(-m_size.height());
        return m_size.isValid() && !m_size.isEmpty();
    }

    // The stored size, before the picture is turned upright.
    QSize size() const { return m_jpeg ? m_jpeg->size() : m_size; }
    const ExifMetadata &metadata() const { return m_metadata; }

    qint64 memoryNeeded(const QSize &scaledSize)
    {
        if (m_jpeg)
            return m_jpeg->memoryNeeded(scaledSize);
        // 16-bit and float formats say so here; a reader that does not tell gets the widest.
        const QImage::Format format = m_reader->imageFormat();
        const qint64 bitsPerPixel = format == QImage::Format_Invalid ? 128 : QImage::toPixelFormat(format).bitsPerPixel();
        qint64 needed = ReaderOverhead + (qint64(m_size.width()) * bitsPerPixel + 31) / 32 * 4 * m_size.height();
        if (scaledSize.isValid())
            needed += qint64(scaledSize.width()) * scaledSize.height() * 4;
        return needed;
    }

    // Scaling asks for the smooth scaler; a full decode keeps the reader's own default.
    QImage read(const QSize &scaledSize, QString *failure)
    {
        if (m_jpeg) {
            QImage image = m_jpeg->read(scaledSize);
            if (m_jpeg->overBudget() && failure)
                *failure = DecoderMemory::overBudgetText(m_jpeg->lastMemoryNeeded());
            else if (m_jpeg->outOfMemory() && failure)
                *failure = DecoderMemory::outOfMemoryText(m_jpeg->lastMemoryNeeded());
            return image;
        }
        const qint64 needed = memoryNeeded(scaledSize);
        const std::optional<DecoderMemory::Reservation> reserved = DecoderMemory::reserve(needed);
        if (!reserved) {
            if (failure)
                *failure = DecoderMemory::overBudgetText(needed);
            return {};
        }
        if (scaledSize.isValid()) {
            m_reader->setScaledSize(scaledSize);
            m_reader->setQuality(75);
        }
        return m_reader->read();
    }

private:
    void openReader(QIODevice *device)
    {
        static std::once_flag limited;
        std::call_once(limited, [] { QImageReader::setAllocationLimit(int(DecoderMemory::limit() >> 20)); });
        const QByteArray format = QImageReader::imageFormat(device);
        if (!photoImageFormats().contains(format))
            return;
        m_reader.emplace();
        m_reader->setDecideFormatFromContent(false);
        m_reader->setAutoDetectImageFormat(false);
        m_reader->setFormat(format);
        m_reader->setDevice(device);
        // The picture is turned upright by its EXIF data, the same way for every format.
        m_reader->setAutoTransform(false);
    }

    std::optional<JpegDecoder> m_jpeg;
    QBuffer m_buffer;
    std::optional<QImageReader> m_reader;
    QSize m_size;
    ExifMetadata m_metadata;
};

DecodedThumbnail readThumbnail(PhotoSource &source)
{
    DecodedThumbnail result;
    if (!source.readHeader())
        return result;
    const int orientation = source.metadata().orientation;
    const QSize declared = uprightSize(source.size(), orientation);
    // A decode at a reduced scale needs less than the full decode the preview makes later:
    // a photo whose full decode is over the budget is unreadable either way.
    const qint64 fullNeeded = source.memoryNeeded({});
    if (fullNeeded < 0)
        return result;
    if (fullNeeded > DecoderMemory::limit()) {
        result.failure = DecoderMemory::overBudgetText(fullNeeded);
        return result;
    }
    const qreal ratio = thumbnailDevicePixelRatio();
    QSize scaled;
    const QRectF target = scaledImageRect(QSizeF(declared), ThumbnailSize);
    const QSize decodeSize(std::max(1, int(std::ceil(target.width() * ratio))),
                           std::max(1, int(std::ceil(target.height() * ratio))));
    if (decodeSize.width() < declared.width() || decodeSize.height() < declared.height())
        scaled = storedSize(decodeSize, orientation);
    // Only a turned photo pays for the turn, and only at the small size.
    const QImage decoded = uprightImage(source.read(scaled, &result.failure), orientation);
    if (decoded.isNull())
        return result;
    result.ok = true;
    result.fullSize = declared;
    result.captureTime = source.metadata().captureTime;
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

QImage readFull(PhotoSource &source)
{
    if (!source.readHeader())
        return {};
    return uprightImage(source.read({}, nullptr), source.metadata().orientation);
}

// A regular file opened for reading by the bytes of its name, or nothing: a fifo or a
// device under the Photos folder must not block or flood a read.
std::unique_ptr<QFile> openImageFile(const QString &path)
{
    const int fd = ::open(pathBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat info;
    auto file = std::make_unique<QFile>();
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace

const QList<QByteArray> &photoImageFormats()
{
    static const QList<QByteArray> formats = {
        QByteArrayLiteral("jpeg"), QByteArrayLiteral("jpg"), QByteArrayLiteral("png"), QByteArrayLiteral("tiff"),
        QByteArrayLiteral("tif"), QByteArrayLiteral("bmp"), QByteArrayLiteral("gif"), QByteArrayLiteral("webp"),
        QByteArrayLiteral("heic"), QByteArrayLiteral("heif"), QByteArrayLiteral("avif"), QByteArrayLiteral("jp2"),
    };
    return formats;
}

DecodedThumbnail decodeThumbnail(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    PhotoSource source(bytes);
    return readThumbnail(source);
}

std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    return openImageFile(path);
}

std::optional<QByteArray> readImageFile(const QString &path)
{
    const std::unique_ptr<QFile> file = openImageFile(path);
    if (!file || file->size() > InMemoryFileLimit)
        return std::nullopt;
    return file->readAll();
}

DecodedThumbnail decodeThumbnailFromFile(const QString &path)
{
    const std::unique_ptr<QFile> file = openImageFile(path);
    if (!file)
        return {};
    PhotoSource source(file.get());
    return readThumbnail(source);
}

QImage decodeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    PhotoSource source(bytes);
    return readFull(source);
}

QImage decodeImageFile(const QString &path)
{
    const std::unique_ptr<QFile> file = openImageFile(path);
    if (!file)
        return {};
    PhotoSource source(file.get());
    return readFull(source);
}

} // namespace pictarn
