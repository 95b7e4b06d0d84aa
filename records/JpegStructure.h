// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <optional>

namespace pictarn {

// Where the JPEG data of `bytes` ends: the offset just past its end-of-image marker,
// found by walking the segments and the entropy-coded scans (an end marker inside an
// EXIF thumbnail is skipped with its segment). Nothing when the bytes are not a JPEG
// file or end before their end-of-image marker.
std::optional<qsizetype> jpegDataEnd(QByteArrayView bytes);

// The payload of the first EXIF segment ("Exif\0\0" and the TIFF structure), looked for
// among the segments before the first scan only. Empty when there is none.
QByteArrayView exifSegmentPayload(QByteArrayView bytes);

} // namespace pictarn
