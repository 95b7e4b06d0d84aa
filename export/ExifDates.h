// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>

namespace pictarn {

// The EXIF date text of a wall-clock reading: "YYYY:MM:DD HH:MM:SS".
QByteArray exifDateText(const QDateTime &wallClock);

// The JPEG file with its capture time written into EXIF DateTimeOriginal, DateTimeDigitized
// and DateTime (the handheld's clock reading, no time zone). Other EXIF tags already in the
// file are kept. A stream that is not a JPEG file comes back unchanged.
QByteArray withExifCaptureDates(const QByteArray &jpeg, const QDateTime &wallClock);

// The three dates as a reader finds them in a JPEG file, for checks: empty when absent.
struct ExifDates {
    QByteArray dateTime;
    QByteArray dateTimeOriginal;
    QByteArray dateTimeDigitized;
};
ExifDates readExifDates(const QByteArray &jpeg);

} // namespace pictarn
