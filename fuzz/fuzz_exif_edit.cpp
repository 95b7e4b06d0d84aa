// SPDX-License-Identifier: GPL-3.0-or-later

// The EXIF edit of an export on any bytes: the capture dates and the note go into the EXIF
// segment, and every other byte of the file stays as it was; bytes that are no JPEG file
// come back unchanged. The same bytes as the source of a JPEG encoded anew: whatever EXIF
// they carry goes along or not, and the new file's other bytes stay as they were.

#include "export/ExifDates.h"
#include "fuzz/FuzzSupport.h"
#include "records/JpegStructure.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

using namespace pictarn;

namespace {

const QDateTime Captured(QDate(2005, 5, 27), QTime(0, 53, 20), Qt::UTC);

// The bytes without the first EXIF segment of the header.
QByteArray withoutFirstExif(const QByteArray &jpeg, const QList<JpegSegment> &segments)
{
    for (const JpegSegment &segment : segments)
        if (segment.marker == JpegApp1 && jpeg.mid(segment.start + 4, 6) == QByteArray("Exif\0\0", 6))
            return jpeg.left(segment.start) + jpeg.mid(segment.start + segment.length);
    return jpeg;
}

// A small JPEG without EXIF, as the exporter encodes one.
const QByteArray &encodedJpeg()
{
    static const QByteArray jpeg = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpeg").write(image);
        return bytes;
    }();
    return jpeg;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    if (const std::optional<qsizetype> end = jpegDataEnd(input))
        FUZZ_CHECK(*end >= 4 && *end <= input.size());
    const QString note = QString::fromLatin1(input.right(12));
    const QByteArray &fresh = encodedJpeg();
    const QByteArray carried = withPhotoExif(fresh, input, QSize(8, 8));
    const std::optional<QList<JpegSegment>> carriedSegments = jpegHeaderSegments(carried);
    FUZZ_CHECK(carriedSegments);
    FUZZ_CHECK(withoutFirstExif(carried, *carriedSegments) == fresh);
    const QByteArray edited = withExifCaptureDates(input, Captured, note);
    const std::optional<QList<JpegSegment>> before = jpegHeaderSegments(input);
    if (!before) {
        FUZZ_CHECK(edited == input);
        return 0;
    }
    if (edited == input)
        return 0; // the tags did not fit into one segment
    const std::optional<QList<JpegSegment>> after = jpegHeaderSegments(edited);
    FUZZ_CHECK(after);
    FUZZ_CHECK(withoutFirstExif(edited, *after) == withoutFirstExif(input, *before));
    FUZZ_CHECK(readExifDates(edited).dateTimeOriginal == exifDateText(Captured));
    return 0;
}
