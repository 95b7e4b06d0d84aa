// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <QFile>

#include <memory>
#include <optional>

namespace pictarn {

// What reading a photo's stream gives: its full size and its 48 x 36 thumbnail, both upright
// as its EXIF orientation says, and the capture time its EXIF data holds.
// A stream that gives no image has ok == false; `failure` then says why when the reason is
// worth a log line (a decode refused for its memory).
struct DecodedThumbnail {
    bool ok = false;
    QSize fullSize;
    QImage thumbnail;
    QString failure;
    std::optional<qint64> captureTime; // EXIF DateTimeOriginal, in handheld seconds
};

// Decodes the whole stream, at the smallest scale that still covers the thumbnail
// (JPEG decodes every coefficient at any scale, so readability is decided exactly as
// by a full decode), and draws the thumbnail at the place the full size gives. A stream
// whose full decode would need more than the whole decoder memory budget is unreadable.
DecodedThumbnail decodeThumbnail(const QByteArray &bytes);
// The same for a plain image file, read from the file as the decoder asks for it.
DecodedThumbnail decodeThumbnailFromFile(const QString &path);

// The bytes of a regular file of at most 64 MiB (far more than a photo), read in one go;
// nothing for anything else (a fifo or a device must not block or flood a read; a larger
// file, sparse or not, is decoded from the file instead).
std::optional<QByteArray> readImageFile(const QString &path);
// A regular file opened for reading by the bytes of its name; nothing for anything else.
std::unique_ptr<QFile> openRegularFile(const QString &path);

// Full decodes, upright as the EXIF orientation says; a null image when nothing could be
// decoded.
QImage decodeImage(const QByteArray &bytes);
QImage decodeImageFile(const QString &path);

// The formats a photo can be in, as Qt's reader names them. Only these are ever decoded:
// anything else (vector drawings, documents, icons) is not a photo and never reaches a
// renderer, whatever its file is called.
const QList<QByteArray> &photoImageFormats();

} // namespace pictarn
