// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/ImageExt.h"

#include "records/Failure.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pictarn {

// Encodes images and draws thumbnails and placeholders. The JPEG path flattens transparency and
// then relies on encodedImage(), whose empty result means failure; a null image gives that result
// without setting the error text. Thumbnails are drawn by scaledImageWithSize() into the rectangle
// from scaledImageRect(), on a canvas enlarged by the pixel ratio passed in. The shared ratio kept
// here is not applied by itself; callers have to pass it.
QByteArray encodedImage(const QImage &image, const QByteArray &format, int quality, int compression, QString *error)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setCompression(compression);
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    return bytes;
}

QByteArray jpegDataFromImage(const QImage &image)
{
    if (image.isNull())
        throw Failure(QStringLiteral("JPEGData"), QStringLiteral("there is no image to encode"));
    // JPEG has no alpha: flatten onto white so transparent pixels don't turn black.
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // The painter ends with this block, before the image is encoded.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QString error;
    QByteArray bytes = encodedImage(opaque, QByteArrayLiteral("jpeg"), 90, -1, &error);
    if (bytes.isEmpty())
        throw Failure(QStringLiteral("JPEGData"), error);
    return bytes;
}

QRectF scaledImageRect(const QSizeF &imageSize, const QSizeF &box)
{
    const qreal iw = imageSize.width(), ih = imageSize.height();
    const qreal sw = box.width(), sh = box.height();
    const qreal w0 = std::min(iw, sw), h0 = std::min(ih, sh);
    // For a 48 x 36 box, a 1600 x 900 image has ratio 1.78 against 1.33, so it becomes 48 x 27 at
    // y 4.5. A 20 x 20 image fits and lands unscaled at (14, 8).
    if (iw > sw || ih > sh) {
        const qreal ri = iw / ih, rs = sw / sh;
        if (ri > rs) {
            const qreal height = w0 / ri;
            return QRectF(0, (sh - height) * 0.5, w0, height);
        }
        if (ri < rs) {
            const qreal width = h0 * ri;
            return QRectF((sw - width) * 0.5, 0, width, h0);
        }
        return QRectF(0, 0, w0, h0);
    }
    const qreal x = iw < sw ? (sw - iw) * 0.5 : 0;
    const qreal y = ih < sh ? (sh - ih) * 0.5 : 0;
    return QRectF(x, y, iw, ih);
}

namespace {
// Atomic, so threads may read the ratio while another sets it.
std::atomic<double> thumbnailRatio{1.0};
}

void setThumbnailDevicePixelRatio(qreal ratio)
{
    // Limits the ratio to 1 to 4: 0.5 becomes 1 and 6 becomes 4.
    thumbnailRatio = std::clamp(double(ratio), 1.0, 4.0);
}

qreal thumbnailDevicePixelRatio()
{
    return thumbnailRatio;
}

QImage scaledImageWithSize(const QImage &source, const QSizeF &fullSize, const QSizeF &box,
                           const QSizeF &canvas, qreal devicePixelRatio)
{
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatio);
    // Sizes round up to whole pixels, at least one: a 48 x 36 canvas at ratio 1.1 gets 53 x 40.
    QImage result(std::max(1, int(std::ceil(canvas.width() * ratio))), std::max(1, int(std::ceil(canvas.height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    // Must be set before painting: the painter then works in points, so the rectangle needs no
    // multiplying.
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    // Returning here also keeps a zero height out of the division in scaledImageRect().
    if (source.isNull() || fullSize.isEmpty())
        return result;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(scaledImageRect(fullSize, box), source);
    return result;
}

QImage scaledImageWithSize(const QImage &image, const QSizeF &box, const QSizeF &canvas)
{
    return scaledImageWithSize(image, QSizeF(image.size()), box, canvas);
}

QImage grayImage(qreal width, qreal height)
{
    const int w = std::max(1, int(std::ceil(width)));
    const int h = std::max(1, int(std::ceil(height)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgbF(0.5, 0.5, 0.5));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    // An outline covers one pixel more than its size, so w - 1 and h - 1 keep the frame inside the
    // image.
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.drawLine(0, 0, w - 1, h - 1);
    painter.drawLine(0, h - 1, w - 1, 0);
    return image;
}

} // namespace pictarn
