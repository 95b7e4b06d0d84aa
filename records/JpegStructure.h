// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QList>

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

// One marker segment of a JPEG file's header.
struct JpegSegment {
    qsizetype start = 0;  // at the 0xFF of the marker
    qsizetype length = 0; // marker, length field and payload
    uchar marker = 0;
};

inline constexpr uchar JpegApp0 = 0xE0;
inline constexpr uchar JpegApp1 = 0xE1;

// The segments between the start-of-image marker and the first scan, for editing a
// header in place. Nothing when the header breaks off or strays from the JPEG structure.
std::optional<QList<JpegSegment>> jpegHeaderSegments(QByteArrayView bytes);

} // namespace pictarn
