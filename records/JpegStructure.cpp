// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/JpegStructure.h"

#include <cstring>

namespace pictarn {

namespace {

constexpr uchar Marker = 0xFF;
constexpr uchar StartOfImage = 0xD8;
constexpr uchar EndOfImage = 0xD9;
constexpr uchar StartOfScan = 0xDA;
constexpr uchar App1 = 0xE1;
constexpr uchar Temporary = 0x01;

bool isRestart(uchar marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Walks the marker segments of a JPEG file; `visit(marker, payloadStart, payloadLength)`
// is called for each segment with a length field and returns false to stop the walk.
// Returns the offset past the end-of-image marker, or nothing when the walk was stopped
// or the bytes break off or stray from the JPEG structure.
template<typename Visit>
std::optional<qsizetype> walkSegments(QByteArrayView bytes, bool throughScans, Visit visit)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < 4 || p[0] != Marker || p[1] != StartOfImage)
        return std::nullopt;
    qsizetype at = 2;
    while (at < size) {
        if (p[at] != Marker)
            return std::nullopt;
        while (at < size && p[at] == Marker) // fill bytes before a marker
            ++at;
        if (at >= size)
            return std::nullopt;
        const uchar marker = p[at++];
        if (marker == EndOfImage)
            return at;
        if (isRestart(marker) || marker == Temporary)
            continue;
        if (marker == StartOfImage || at + 2 > size)
            return std::nullopt;
        const qsizetype length = (qsizetype(p[at]) << 8) | p[at + 1];
        if (length < 2 || length > size - at)
            return std::nullopt;
        if (!visit(marker, at + 2, length - 2))
            return std::nullopt;
        at += length;
        if (marker != StartOfScan)
            continue;
        if (!throughScans)
            return std::nullopt;
        // Entropy-coded data: a 0xFF is followed by a stuffed zero, a restart marker, a
        // fill byte or the marker that ends the scan.
        while (true) {
            const void *found = std::memchr(p + at, Marker, size_t(size - at));
            if (!found)
                return std::nullopt;
            at = static_cast<const uchar *>(found) - p;
            if (at + 1 >= size)
                return std::nullopt;
            const uchar next = p[at + 1];
            if (next == 0 || isRestart(next)) {
                at += 2;
                continue;
            }
            if (next == Marker) {
                ++at;
                continue;
            }
            break;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<qsizetype> jpegDataEnd(QByteArrayView bytes)
{
    return walkSegments(bytes, true, [](uchar, qsizetype, qsizetype) { return true; });
}

std::optional<QList<JpegSegment>> jpegHeaderSegments(QByteArrayView bytes)
{
    QList<JpegSegment> segments;
    bool scanReached = false;
    const std::optional<qsizetype> end = walkSegments(bytes, false, [&](uchar marker, qsizetype start, qsizetype length) {
        if (marker == StartOfScan) {
            scanReached = true;
            return false;
        }
        segments.append({start - 4, length + 4, marker});
        return true;
    });
    if (!scanReached && !end)
        return std::nullopt;
    return segments;
}

QByteArrayView exifSegmentPayload(QByteArrayView bytes)
{
    static constexpr char ExifHeader[] = {'E', 'x', 'i', 'f', '\0', '\0'};
    QByteArrayView payload;
    walkSegments(bytes, false, [&](uchar marker, qsizetype start, qsizetype length) {
        if (marker == App1 && length >= qsizetype(sizeof ExifHeader)
            && std::memcmp(bytes.data() + start, ExifHeader, sizeof ExifHeader) == 0) {
            payload = bytes.sliced(start, length);
            return false;
        }
        return marker != StartOfScan;
    });
    return payload;
}

} // namespace pictarn
