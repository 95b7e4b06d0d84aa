// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Reads the compression of a TIFF file's first image, to tell uncompressed TIFF apart.

#include <QByteArray>
#include <QtEndian>

namespace pictarn::testing {

// The value of tag 259 (Compression) of the first image: 1 is none. 0 when the tag is
// missing, -1 when the bytes are not a TIFF file.
inline int tiffCompression(const QByteArray &tiff)
{
    if (tiff.size() < 8)
        return -1;
    const bool little = tiff.startsWith("II*");
    if (!little && !tiff.startsWith(QByteArray("MM\0*", 4)))
        return -1;
    const auto *bytes = reinterpret_cast<const uchar *>(tiff.constData());
    auto u16 = [&](qsizetype at) { return little ? qFromLittleEndian<quint16>(bytes + at) : qFromBigEndian<quint16>(bytes + at); };
    auto u32 = [&](qsizetype at) { return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at); };
    const qsizetype ifd = u32(4);
    if (ifd + 2 > tiff.size())
        return -1;
    const int entries = u16(ifd);
    for (int i = 0; i < entries; ++i) {
        const qsizetype at = ifd + 2 + qsizetype(i) * 12;
        if (at + 12 > tiff.size())
            return -1;
        if (u16(at) == 259)
            return u16(at + 2) == 3 ? u16(at + 8) : int(u32(at + 8));
    }
    return 0;
}

} // namespace pictarn::testing
