// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExifDates.h"

#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-utils.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <cstring>

namespace pictarn {

namespace {

constexpr uchar Marker = 0xFF;
constexpr uchar StartOfImage = 0xD8;
constexpr uchar StartOfScan = 0xDA;
constexpr uchar App0 = 0xE0;
constexpr uchar App1 = 0xE1;
const QByteArray ExifHeader("Exif\0\0", 6);

struct Segment {
    qsizetype start = 0;   // at the 0xFF of the marker
    qsizetype length = 0;  // marker, length field and payload
    uchar marker = 0;
};

// The segments before the image data; nothing when the bytes are no well-formed JPEG file.
std::optional<QList<Segment>> headerSegments(const QByteArray &jpeg)
{
    QList<Segment> segments;
    const auto *p = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || p[0] != Marker || p[1] != StartOfImage)
        return std::nullopt;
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

bool isExifSegment(const QByteArray &jpeg, const Segment &segment)
{
    return segment.marker == App1 && segment.length >= 4 + ExifHeader.size()
        && jpeg.mid(segment.start + 4, ExifHeader.size()) == ExifHeader;
}

void setAscii(ExifData *data, ExifIfd ifd, ExifTag tag, const QByteArray &text)
{
    ExifEntry *entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry) {
        entry = exif_entry_new();
        if (!entry)
            return;
        exif_content_add_entry(data->ifd[ifd], entry);
        exif_entry_initialize(entry, tag);
        exif_entry_unref(entry);
    }
    // ASCII with its terminating zero: 20 bytes for a date.
    void *copy = std::malloc(size_t(text.size()) + 1);
    if (!copy)
        return;
    std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
    if (entry->data)
        std::free(entry->data);
    entry->data = static_cast<unsigned char *>(copy);
    entry->size = unsigned(text.size()) + 1;
    entry->components = entry->size;
    entry->format = EXIF_FORMAT_ASCII;
}

QByteArray readAscii(ExifData *data, ExifIfd ifd, ExifTag tag)
{
    ExifEntry *entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data || entry->size == 0)
        return {};
    return QByteArray(reinterpret_cast<const char *>(entry->data), qstrnlen(reinterpret_cast<const char *>(entry->data), entry->size));
}

} // namespace

QByteArray exifDateText(const QDateTime &wallClock)
{
    return wallClock.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
}

QByteArray withExifCaptureDates(const QByteArray &jpeg, const QDateTime &wallClock)
{
    const std::optional<QList<Segment>> parsed = headerSegments(jpeg);
    if (!parsed || !wallClock.isValid())
        return jpeg;
    const QList<Segment> &segments = *parsed;
    const auto found = std::find_if(segments.begin(), segments.end(),
                                    [&](const Segment &s) { return isExifSegment(jpeg, s); });
    ExifData *data = nullptr;
    if (found != segments.end())
        data = exif_data_new_from_data(reinterpret_cast<const unsigned char *>(jpeg.constData()) + found->start + 4,
                                       unsigned(found->length - 4));
    if (!data)
        data = exif_data_new();
    if (!data)
        return jpeg;
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    const QByteArray date = exifDateText(wallClock);
    setAscii(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME, date);
    setAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, date);
    setAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, date);
    unsigned char *bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    if (!bytes || size == 0 || size + 2 > 0xFFFF) {
        std::free(bytes);
        return jpeg;
    }
    QByteArray app1;
    app1.append(char(Marker)).append(char(App1));
    app1.append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
    app1.append(reinterpret_cast<const char *>(bytes), qsizetype(size));
    std::free(bytes);

    // SOI, a JFIF segment if the file begins with one, the new EXIF segment, then the rest
    // without the old EXIF segment.
    QByteArray out = jpeg.left(2);
    qsizetype rest = 2;
    if (!segments.isEmpty() && segments.first().marker == App0) {
        out.append(jpeg.mid(segments.first().start, segments.first().length));
        rest = segments.first().start + segments.first().length;
    }
    out.append(app1);
    if (found != segments.end() && found->start >= rest) {
        out.append(jpeg.mid(rest, found->start - rest));
        out.append(jpeg.mid(found->start + found->length));
    } else {
        out.append(jpeg.mid(rest));
    }
    return out;
}

ExifDates readExifDates(const QByteArray &jpeg)
{
    ExifDates dates;
    const std::optional<QList<Segment>> segments = headerSegments(jpeg);
    if (!segments)
        return dates;
    for (const Segment &segment : *segments) {
        if (!isExifSegment(jpeg, segment))
            continue;
        ExifData *data = exif_data_new_from_data(reinterpret_cast<const unsigned char *>(jpeg.constData()) + segment.start + 4,
                                                 unsigned(segment.length - 4));
        if (!data)
            continue;
        dates.dateTime = readAscii(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME);
        dates.dateTimeOriginal = readAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
        dates.dateTimeDigitized = readAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED);
        exif_data_unref(data);
        break;
    }
    return dates;
}

} // namespace pictarn
