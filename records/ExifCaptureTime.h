// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <optional>

namespace pictarn {

// The EXIF DateTimeOriginal of a JPEG file, as handheld seconds: a camera's clock
// reading, with no time zone, just as the handheld's capture times are. Only the EXIF
// segment before the image data is read. Nothing when the file has no such date, when it
// is blank or malformed, or when it lies outside what handheld seconds can hold.
std::optional<quint32> exifCaptureTime(QByteArrayView jpeg);

} // namespace pictarn
