// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QList>

#include <optional>

namespace pictarn {

// One marker segment of a JPEG file's header.
struct JpegSegment {
    qsizetype start = 0;  // at the 0xFF of the marker
    qsizetype length = 0; // marker, length field and payload
    uchar marker = 0;
};

inline constexpr uchar JpegApp0 = 0xE0;
inline constexpr uchar JpegApp1 = 0xE1;

// The segments between the start-of-image marker and the first scan; nothing when the
// bytes are no well-formed JPEG file.
std::optional<QList<JpegSegment>> jpegHeaderSegments(QByteArrayView jpeg);

// How many bytes the JPEG data takes, up to and including its end-of-image marker: a
// handheld's stream can carry more after it (the note trailer, padding). Nothing when
// the bytes hold no complete JPEG file.
std::optional<qsizetype> jpegDataLength(QByteArrayView jpeg);

} // namespace pictarn
