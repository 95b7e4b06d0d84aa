// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ExifMetadata.h"

#include "records/Exiv2Support.h"
#include "records/JpegStructure.h"
#include "records/PalmText.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstring>
#include <mutex>

namespace pictarn {

namespace {

// Finds the TIFF structure inside a photo file and reads the orientation and capture time from it.
// exifBlock() tells the containers apart by their leading bytes and returns a view into the
// caller's bytes, which must stay alive while it is used. parseExif() hands that view to Exiv2,
// and readExifMetadata() picks out the two tags, turning parse failures into defaults.
const QByteArrayView ExifHeader("Exif\0\0", 6);

// The caller makes sure that four bytes exist from `at`; reading byte by byte needs no alignment.
quint32 le32(QByteArrayView bytes, qsizetype at)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.data()) + at;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// The EXIF chunk of a RIFF WebP file; its payload may or may not repeat the JPEG header.
QByteArrayView webpExifChunk(QByteArrayView file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.sliced(8, 4) != "WEBP")
        return {};
    // The RIFF size leaves out the first 8 bytes, hence the + 8. Capping it at the file's size
    // keeps the walk inside a truncated file.
    const qsizetype end = std::min<qsizetype>(file.size(), qsizetype(le32(file, 4)) + 8);
    for (qsizetype at = 12; at + 8 <= end;) {
        const qsizetype size = qsizetype(le32(file, at + 4));
        if (size > end - at - 8)
            return {};
        if (file.sliced(at, 4) == "EXIF") {
            QByteArrayView chunk = file.sliced(at + 8, size);
            return chunk.startsWith(ExifHeader) ? chunk.sliced(ExifHeader.size()) : chunk;
        }
        // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return {};
}

bool isTiff(QByteArrayView file)
{
    // The length 4 is explicit because a view of a bare literal would stop before its zero byte.
    return file.size() >= 8 && (file.startsWith(QByteArrayView("II*\0", 4)) || file.startsWith(QByteArrayView("MM\0*", 4)));
}

// "YYYY:MM:DD HH:MM:SS" as a clock reading; invalid for anything else. Date and time are
// read apart, so no local time zone (and no daylight-saving gap) touches the digits.
QDateTime clockReading(const std::string &text)
{
    if (text.size() < 19 || text[10] != ' ')
        return {};
    const QDate date = QDate::fromString(QString::fromLatin1(text.data(), 10), QStringLiteral("yyyy:MM:dd"));
    const QTime time = QTime::fromString(QString::fromLatin1(text.data() + 11, 8), QStringLiteral("HH:mm:ss"));
    // A blank date such as "0000:00:00 00:00:00" ends here, as month 0 is no valid date.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

std::optional<qint64> captureTimeOf(const Exiv2::ExifData &data)
{
    const auto found = data.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (found == data.end() || found->typeId() != Exiv2::asciiString)
        return std::nullopt;
    const QDateTime reading = clockReading(found->toString());
    if (!reading.isValid())
        return std::nullopt;
    const qint64 seconds = reading.toSecsSinceEpoch() + PalmEpochOffset;
    // Zero is the time of a file without a date; times before it are no clock readings.
    if (seconds <= 0)
        return std::nullopt;
    return seconds;
}

int orientationOf(const Exiv2::ExifData &data)
{
    const auto found = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // An entry without values has no component 0 to read, so it counts as upright.
    if (found == data.end() || found->count() < 1)
        return 1;
    const long value = found->toLong(0);
    return value >= 1 && value <= 8 ? int(value) : 1;
}

} // namespace

void quietExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

std::optional<ParsedExif> parseExif(QByteArrayView block)
{
    quietExiv2();
    // A TIFF header alone takes 8 bytes; the upper bound keeps the cast to 32 bits lossless.
    if (block.size() < 8 || block.size() > qsizetype(0x7FFFFFFF))
        return std::nullopt;
    try {
        ParsedExif parsed;
        parsed.byteOrder = Exiv2::ExifParser::decode(parsed.data, reinterpret_cast<const Exiv2::byte *>(block.data()),
                                                     uint32_t(block.size()));
        if (parsed.byteOrder == Exiv2::invalidByteOrder)
            return std::nullopt;
        return parsed;
    } catch (...) {
        return std::nullopt;
    }
}

QByteArrayView exifBlock(QByteArrayView file)
{
    if (isTiff(file))
        return file;
    if (file.startsWith("RIFF"))
        return webpExifChunk(file);
    const QByteArrayView payload = exifSegmentPayload(file);
    // The payload still carries the 6-byte header, which Exiv2 must not see; an empty one is
    // returned unsliced, since slicing past its end is not allowed.
    return payload.isEmpty() ? payload : payload.sliced(ExifHeader.size());
}

ExifMetadata readExifMetadata(QByteArrayView file)
{
    ExifMetadata metadata;
    const QByteArrayView block = exifBlock(file);
    if (block.isEmpty())
        return metadata;
    const std::optional<ParsedExif> parsed = parseExif(block);
    if (!parsed)
        return metadata;
    try {
        metadata.orientation = orientationOf(parsed->data);
        metadata.captureTime = captureTimeOf(parsed->data);
    } catch (...) {
        // Returns fresh defaults, dropping an orientation already stored when reading the date
        // raises.
        return {};
    }
    return metadata;
}

std::optional<qint64> exifCaptureTime(QByteArrayView file)
{
    return readExifMetadata(file).captureTime;
}

} // namespace pictarn
