// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace pictarn {

// What reading a photo's stream gives: its full size and its 48 x 36 thumbnail.
// A stream that gives no image has ok == false.
struct DecodedThumbnail {
    bool ok = false;
    QSize fullSize;
    QImage thumbnail;
};

// Decodes the whole stream, at the smallest scale that still covers the thumbnail
// (JPEG decodes every coefficient at any scale, so readability is decided exactly as
// by a full decode), and draws the thumbnail at the place the full size gives.
DecodedThumbnail decodeThumbnail(const QByteArray &bytes);
DecodedThumbnail decodeThumbnailFromFile(const QString &path);

// The bytes of a regular file of at most the size a decode accepts, read in one go;
// nothing for anything else (a fifo or a device must not block or flood a read).
std::optional<QByteArray> readImageFile(const QString &path);

// Full decodes; a null image when nothing could be decoded.
QImage decodeImage(const QByteArray &bytes);
QImage decodeImageFile(const QString &path);

} // namespace pictarn
