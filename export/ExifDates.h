// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QSize>
#include <QString>

namespace pictarn {

// The EXIF date text of a wall-clock reading: "YYYY:MM:DD HH:MM:SS".
QByteArray exifDateText(const QDateTime &wallClock);

// The JPEG file with its capture time written into EXIF DateTimeOriginal, DateTimeDigitized
// and DateTime (the handheld's clock reading, no time zone) and, when `note` is not empty,
// the note as ImageDescription (UTF-8). Only the EXIF segment changes: an existing one keeps
// its other tags and its place; a file without one, or with one that cannot be read, gets a
// new one after the JFIF segment (the unreadable one is left out). Every other segment and
// the compressed data are kept byte for byte. Bytes that are no JPEG file come back unchanged.
QByteArray withExifCaptureDates(const QByteArray &jpeg, const QDateTime &wallClock, const QString &note = QString());

// A JPEG file encoded anew from the photo file `source` (JPEG or WebP), given the source's
// EXIF data: every tag the metadata library can write back (make, model, GPS, dates, maker
// notes), with Orientation 1 since the pixels were turned upright (`uprightSize`), and
// without the camera's preview when it was turned. A valid `wallClock` becomes the three
// dates and a `note` the description, as above. A source without EXIF gives nothing more
// than those; one whose EXIF cannot be read or written back gives only them.
QByteArray withPhotoExif(const QByteArray &jpeg, QByteArrayView source, const QSize &uprightSize,
                         const QDateTime &wallClock = QDateTime(), const QString &note = QString());

// The JPEG file with `orientation` (1 to 8) as its EXIF Orientation, every other tag, segment
// and the compressed data kept as they are: a lossless turn. A file without EXIF gets a
// segment holding only the orientation; bytes that are no JPEG file come back unchanged.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation);

// The three dates as a reader finds them in a JPEG file, for checks: empty when absent.
struct ExifDates {
    QByteArray dateTime;
    QByteArray dateTimeOriginal;
    QByteArray dateTimeDigitized;
};
ExifDates readExifDates(const QByteArray &jpeg);

// The ImageDescription text of a JPEG file's EXIF segment, for checks: empty when absent.
QString readExifImageDescription(const QByteArray &jpeg);

} // namespace pictarn
