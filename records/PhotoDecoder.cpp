// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PhotoDecoder.h"

#include "records/ImageExt.h"
#include "records/JpegHandler.h"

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

// A JPEG stream goes straight to a handler of the JPEG plugin; anything else, or a JPEG
// stream when the plugin is missing, goes through QImageReader, which asks every plugin.
// Both read with the same options, so they give the same pixels.
class StreamImage
{
public:
    explicit StreamImage(const QByteArray &bytes)
    {
        static const bool limited = [] {
            QImageReader::setAllocationLimit(AllocationLimitMB);
            return true;
        }();
        Q_UNUSED(limited);
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        if (isJpeg(bytes))
            m_handler = createJpegHandler(&m_buffer);
        if (!m_handler)
            m_reader.emplace(&m_buffer);
    }

    QSize size()
    {
        if (m_reader)
            return m_reader->size();
        return m_handler->option(QImageIOHandler::Size).toSize();
    }

    // Scaling asks for the smooth scaler; a full decode keeps the reader's own default.
    void setScaledSize(const QSize &size)
    {
        m_scaledSize = size;
        m_quality = 75;
        if (m_reader) {
            m_reader->setScaledSize(size);
            m_reader->setQuality(m_quality);
        }
    }

    QImage read()
    {
        if (m_reader)
            return m_reader->read();
        if (m_scaledSize.isValid())
            m_handler->setOption(QImageIOHandler::ScaledSize, m_scaledSize);
        m_handler->setOption(QImageIOHandler::Quality, m_quality);
        QImage image;
        if (!m_handler->read(&image))
            return {};
        return image;
    }

private:
    static bool isJpeg(const QByteArray &bytes)
    {
        return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
    }

    QBuffer m_buffer;
    std::unique_ptr<QImageIOHandler> m_handler;
    std::optional<QImageReader> m_reader;
    QSize m_scaledSize;
    int m_quality = -1; // QImageReader's default
};

DecodedThumbnail readThumbnail(StreamImage &source)
{
    DecodedThumbnail result;
    const QSize declared = source.size();
    // A decode at a reduced scale would get past the allocation limit that a full decode
    // of the same stream hits; such a photo is unreadable either way.
    if (declared.isValid() && qint64(declared.width()) * declared.height() * 4 > qint64(AllocationLimitMB) * 1024 * 1024)
        return result;
    const qreal ratio = thumbnailDevicePixelRatio();
    if (declared.isValid() && !declared.isEmpty()) {
        const QRectF target = scaledImageRect(QSizeF(declared), ThumbnailSize);
        const QSize decodeSize(std::max(1, int(std::ceil(target.width() * ratio))),
                               std::max(1, int(std::ceil(target.height() * ratio))));
        if (decodeSize.width() < declared.width() || decodeSize.height() < declared.height())
            source.setScaledSize(decodeSize);
    }
    const QImage decoded = source.read();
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

DecodedThumbnail decodeThumbnail(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    StreamImage source(bytes);
    return readThumbnail(source);
}

// Read in one go: the decoder reads all of the bytes anyway.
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

DecodedThumbnail decodeThumbnailFromFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readImageFile(path);
    return bytes ? decodeThumbnail(*bytes) : DecodedThumbnail();
}

QImage decodeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    StreamImage source(bytes);
    return source.read();
}

QImage decodeImageFile(const QString &path)
{
    const std::optional<QByteArray> bytes = readImageFile(path);
    return bytes ? decodeImage(*bytes) : QImage();
}

} // namespace pictarn
