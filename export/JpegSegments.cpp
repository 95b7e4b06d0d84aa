// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/JpegSegments.h"

#include <cstring>

namespace pictarn {

namespace {

constexpr uchar Marker = 0xFF;
constexpr uchar StartOfImage = 0xD8;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar StartOfScan = 0xDA;
constexpr uchar Temporary = 0x01;

bool isRestart(uchar marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

bool startsWithSOI(QByteArrayView jpeg)
{
    return jpeg.size() >= 4 && uchar(jpeg[0]) == Marker && uchar(jpeg[1]) == StartOfImage;
}

// The position of the next marker after entropy-coded data starting at `at`: an 0xFF that
// is neither a stuffed zero nor a restart marker. -1 when the data runs to the end.
qsizetype nextMarkerAfterScan(const uchar *p, qsizetype size, qsizetype at)
{
    while (at < size) {
        const void *found = std::memchr(p + at, Marker, size_t(size - at));
        if (!found)
            return -1;
        at = static_cast<const uchar *>(found) - p;
        qsizetype next = at + 1;
        while (next < size && p[next] == Marker) // fill bytes before a marker
            ++next;
        if (next >= size)
            return -1;
        if (p[next] != 0x00 && !isRestart(p[next]))
            return next - 1;
        at = next + 1;
    }
    return -1;
}

} // namespace

std::optional<QList<JpegSegment>> jpegHeaderSegments(QByteArrayView jpeg)
{
    if (!startsWithSOI(jpeg))
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(jpeg.data());
    const qsizetype size = jpeg.size();
    QList<JpegSegment> segments;
    qsizetype at = 2;
    while (at + 4 <= size && p[at] == Marker) {
        const uchar marker = p[at + 1];
        if (marker == StartOfScan)
            break;
        const qsizetype length = (qsizetype(p[at + 2]) << 8) | p[at + 3];
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        segments.append({at, 2 + length, marker});
        at += 2 + length;
    }
    return segments;
}

std::optional<qsizetype> jpegDataLength(QByteArrayView jpeg)
{
    if (!startsWithSOI(jpeg))
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(jpeg.data());
    const qsizetype size = jpeg.size();
    qsizetype at = 2;
    while (at + 2 <= size) {
        if (p[at] != Marker)
            return std::nullopt;
        if (p[at + 1] == Marker) { // fill byte
            ++at;
            continue;
        }
        const uchar marker = p[at + 1];
        if (marker == EndOfImage)
            return at + 2;
        if (isRestart(marker) || marker == Temporary) {
            at += 2;
            continue;
        }
        if (marker == StartOfImage || marker == 0x00 || at + 4 > size)
            return std::nullopt;
        const qsizetype length = (qsizetype(p[at + 2]) << 8) | p[at + 3];
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        at += 2 + length;
        if (marker == StartOfScan) {
            at = nextMarkerAfterScan(p, size, at);
            if (at < 0)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace pictarn
