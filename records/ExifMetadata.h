// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace pictarn {

// The EXIF block of a photo file (a TIFF structure: byte order, IFD0, ...): a JPEG file's
// first EXIF segment before the image data, a WebP file's EXIF chunk, or a TIFF file as a
// whole. Empty when the file has none.
QByteArrayView exifBlock(QByteArrayView file);

// What a photo's EXIF data says about the picture.
struct ExifMetadata {
    // How the stored pixels are turned to stand upright, 1 to 8 as EXIF counts them; 1 (as
    // stored) for a file without EXIF, without the tag, or with a value outside 1 to 8.
    int orientation = 1;
    // DateTimeOriginal: a camera's clock reading, with no time zone, in seconds from
    // 1904-01-01 00:00:00 as handheld times count (not cut to 32 bits). Nothing when the
    // file has no such date, when it is blank or malformed, or when it lies before 1904.
    std::optional<qint64> captureTime;
};

// Reads the EXIF block of a JPEG, WebP or TIFF file. EXIF that cannot be parsed gives no
// date and no rotation. A file without EXIF costs no parse.
ExifMetadata readExifMetadata(QByteArrayView file);

// The capture time alone.
std::optional<qint64> exifCaptureTime(QByteArrayView file);

// True when turning a picture of this EXIF orientation upright swaps its width and height.
inline bool orientationSwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

} // namespace pictarn
