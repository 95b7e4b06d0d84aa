// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ExifCaptureTime.h"

#include "records/JpegStructure.h"
#include "records/PalmText.h"

#include <QDateTime>
#include <QString>

#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>

#include <memory>

namespace pictarn {

namespace {

struct ExifDataRelease {
    void operator()(ExifData *data) const { exif_data_unref(data); }
};

// "YYYY:MM:DD HH:MM:SS" as a clock reading; invalid for anything else. Date and time are
// read apart, so no local time zone (and no daylight-saving gap) touches the digits.
QDateTime clockReading(QByteArrayView text)
{
    if (text.size() != 19 || text[10] != ' ')
        return {};
    const QDate date = QDate::fromString(QString::fromLatin1(text.first(10)), QStringLiteral("yyyy:MM:dd"));
    const QTime time = QTime::fromString(QString::fromLatin1(text.sliced(11)), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

std::optional<quint32> exifCaptureTime(QByteArrayView jpeg)
{
    const QByteArrayView payload = exifSegmentPayload(jpeg);
    if (payload.isEmpty())
        return std::nullopt;
    std::unique_ptr<ExifData, ExifDataRelease> data(exif_data_new());
    if (!data)
        return std::nullopt;
    // Read the tags as they are, without the repairs libexif makes by default.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char *>(payload.data()), unsigned(payload.size()));
    const ExifEntry *entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data || entry->size < 19)
        return std::nullopt;
    const QDateTime reading = clockReading(QByteArrayView(reinterpret_cast<const char *>(entry->data), 19));
    if (!reading.isValid())
        return std::nullopt;
    const qint64 seconds = reading.toSecsSinceEpoch() + PalmEpochOffset;
    // Zero is the time of a file without a date; times before it or past 32 bits are not
    // handheld times.
    if (seconds <= 0 || seconds > qint64(0xFFFFFFFFu))
        return std::nullopt;
    return quint32(seconds);
}

} // namespace pictarn
