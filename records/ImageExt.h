// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace pictarn {

// The thumbnail box and canvas every caller uses.
inline constexpr QSizeF ThumbnailSize{48.0, 36.0};

// The image as the bytes of a file the image writer makes in `format`, with the writer's
// `quality` and `compression` (-1: its defaults). Empty when it cannot be written; the
// writer's reason in `error` when asked for.
QByteArray encodedImage(const QImage &image, const QByteArray &format, int quality = -1, int compression = -1,
                        QString *error = nullptr);

// The image encoded as a JPEG file. Raises a Failure when it cannot be encoded.
QByteArray jpegDataFromImage(const QImage &image);

// Where an image of `imageSize` is drawn inside a size box: shrunk to fit with its
// aspect ratio kept and centred on the axis it does not fill, or, when it fits,
// drawn unscaled and centred. Positions are fractional; nothing is rounded.
QRectF scaledImageRect(const QSizeF &imageSize, const QSizeF &box);

// A new transparent canvas with the image drawn into the rectangle scaledImageRect
// gives for the image's size, with the source replacing the destination.
QImage scaledImageWithSize(const QImage &image, const QSizeF &box, const QSizeF &canvas);

// The same, for an image decoded at a reduced size: the rectangle is computed from
// the photo's full size and `source` is drawn into it. With a device pixel ratio above 1
// the canvas has that many more pixels and the same size in points.
QImage scaledImageWithSize(const QImage &source, const QSizeF &fullSize, const QSizeF &box,
                           const QSizeF &canvas, qreal devicePixelRatio = 1.0);

// The pixel density thumbnails are made at: the screen's device pixel ratio, 1 by default.
void setThumbnailDevicePixelRatio(qreal ratio);
qreal thumbnailDevicePixelRatio();

// The placeholder: a gray box with a black frame and a black cross.
QImage grayImage(qreal width, qreal height);

} // namespace pictarn
