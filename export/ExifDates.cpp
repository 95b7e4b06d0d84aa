// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExifDates.h"

#include "records/JpegStructure.h"

#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace pictarn {

namespace {

const QByteArray ExifHeader("Exif\0\0", 6);
constexpr qsizetype MaximumSegmentPayload = 0xFFFF - 2;

struct ExifDataUnref {
    void operator()(ExifData *data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

bool isExifSegment(const QByteArray &jpeg, const JpegSegment &segment)
{
    return segment.marker == JpegApp1 && segment.length >= 4 + ExifHeader.size()
        && QByteArrayView(jpeg).sliced(segment.start + 4, ExifHeader.size()) == ExifHeader;
}

bool holdsAnything(const ExifData *data)
{
    if (data->data && data->size > 0)
        return true; // a thumbnail
    for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd)
        if (data->ifd[ifd] && data->ifd[ifd]->count > 0)
            return true;
    return false;
}

// The EXIF segment's tags as libexif reads them, kept as they are (unknown tags and maker
// notes included); nothing when it gives no tag at all.
ExifDataPtr loadExif(const QByteArray &jpeg, const JpegSegment &segment)
{
    ExifDataPtr data(exif_data_new());
    if (!data)
        return nullptr;
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char *>(jpeg.constData()) + segment.start + 4,
                        unsigned(segment.length - 4));
    if (!holdsAnything(data.get()))
        return nullptr;
    return data;
}

ExifDataPtr freshExif()
{
    ExifDataPtr data(exif_data_new());
    if (data)
        exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
    return data;
}

void setAscii(ExifData *data, ExifIfd ifd, ExifTag tag, const QByteArray &text)
{
    ExifContent *content = data->ifd[ifd];
    if (!content)
        return;
    ExifEntry *entry = exif_content_get_entry(content, tag);
    if (!entry) {
        entry = exif_entry_new();
        if (!entry)
            return;
        // The tag before the entry goes in: libexif refuses a second entry of one tag, and a
        // damaged segment can hold an entry of tag 0.
        entry->tag = tag;
        exif_content_add_entry(content, entry);
        const bool added = entry->parent == content;
        exif_entry_unref(entry); // the content holds it now, if it took it
        if (!added)
            return;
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

// The APP1 segment holding `data`, or nothing when it does not fit in one segment.
std::optional<QByteArray> exifSegment(ExifData *data)
{
    unsigned char *bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(bytes, &std::free);
    if (!bytes || size == 0 || qsizetype(size) > MaximumSegmentPayload)
        return std::nullopt;
    QByteArray app1;
    app1.reserve(qsizetype(size) + 4);
    app1.append(char(0xFF)).append(char(JpegApp1));
    app1.append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
    app1.append(reinterpret_cast<const char *>(bytes), qsizetype(size));
    return app1;
}

template <typename Visit>
void withFirstExif(const QByteArray &jpeg, Visit visit)
{
    const std::optional<QList<JpegSegment>> segments = jpegHeaderSegments(jpeg);
    if (!segments)
        return;
    for (const JpegSegment &segment : *segments) {
        if (!isExifSegment(jpeg, segment))
            continue;
        if (ExifDataPtr data = loadExif(jpeg, segment))
            visit(data.get());
        return;
    }
}

} // namespace

QByteArray exifDateText(const QDateTime &wallClock)
{
    return wallClock.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
}

QByteArray withExifCaptureDates(const QByteArray &jpeg, const QDateTime &wallClock, const QString &note)
{
    const std::optional<QList<JpegSegment>> parsed = jpegHeaderSegments(jpeg);
    if (!parsed || !wallClock.isValid())
        return jpeg;
    const QList<JpegSegment> &segments = *parsed;
    const auto found = std::find_if(segments.begin(), segments.end(),
                                    [&](const JpegSegment &s) { return isExifSegment(jpeg, s); });
    ExifDataPtr data = found != segments.end() ? loadExif(jpeg, *found) : nullptr;
    if (!data)
        data = freshExif();
    if (!data)
        return jpeg;
    const QByteArray date = exifDateText(wallClock);
    setAscii(data.get(), EXIF_IFD_0, EXIF_TAG_DATE_TIME, date);
    setAscii(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, date);
    setAscii(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED, date);
    std::optional<QByteArray> app1;
    if (!note.isEmpty()) {
        setAscii(data.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION, note.toUtf8());
        app1 = exifSegment(data.get());
        if (!app1) // a note too long for the segment: the dates still go in
            exif_content_remove_entry(data->ifd[EXIF_IFD_0],
                                      exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_IMAGE_DESCRIPTION));
    }
    if (!app1)
        app1 = exifSegment(data.get());
    if (!app1)
        return jpeg;

    QByteArray out;
    out.reserve(jpeg.size() + app1->size());
    if (found != segments.end()) {
        // The old segment's place, whether its tags were kept or could not be read.
        out.append(QByteArrayView(jpeg).first(found->start));
        out.append(*app1);
        out.append(QByteArrayView(jpeg).sliced(found->start + found->length));
        return out;
    }
    // After the start-of-image marker and a JFIF segment that opens the file.
    qsizetype at = 2;
    if (!segments.isEmpty() && segments.first().marker == JpegApp0)
        at = segments.first().start + segments.first().length;
    out.append(QByteArrayView(jpeg).first(at));
    out.append(*app1);
    out.append(QByteArrayView(jpeg).sliced(at));
    return out;
}

ExifDates readExifDates(const QByteArray &jpeg)
{
    ExifDates dates;
    withFirstExif(jpeg, [&](ExifData *data) {
        dates.dateTime = readAscii(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME);
        dates.dateTimeOriginal = readAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
        dates.dateTimeDigitized = readAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED);
    });
    return dates;
}

QString readExifImageDescription(const QByteArray &jpeg)
{
    QString description;
    withFirstExif(jpeg, [&](ExifData *data) {
        description = QString::fromUtf8(readAscii(data, EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION));
    });
    return description;
}

} // namespace pictarn
