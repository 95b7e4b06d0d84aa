// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <exiv2/exiv2.hpp>

#include <optional>

namespace pictarn {

// Exiv2 prints nothing of its own: a damaged tag is no message for the user.
void quietExiv2();

// The tags of an EXIF block (a TIFF structure), with its byte order; nothing when Exiv2
// cannot parse it. Never raises.
struct ParsedExif {
    Exiv2::ExifData data;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
};
std::optional<ParsedExif> parseExif(QByteArrayView block);

} // namespace pictarn
