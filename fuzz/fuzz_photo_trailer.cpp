// SPDX-License-Identifier: GPL-3.0-or-later

// The input as the bytes of a photo: the walk over its JPEG structure, the note trailer
// after the picture and the EXIF capture time before it.

#include "fuzz/FuzzSupport.h"
#include "records/ExifMetadata.h"
#include "records/JpegStructure.h"
#include "records/PhotoNote.h"

using namespace pictarn;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const std::optional<qsizetype> end = jpegDataEnd(bytes);
    if (end) {
        FUZZ_CHECK(*end >= 4 && *end <= bytes.size());
        // The picture ends at its own end marker, whatever follows it.
        FUZZ_CHECK(jpegDataEnd(QByteArrayView(bytes).first(*end)) == end);
    }
    const QByteArrayView exif = exifSegmentPayload(bytes);
    if (!exif.isEmpty()) {
        FUZZ_CHECK(exif.data() >= bytes.constData() && exif.data() + exif.size() <= bytes.constData() + bytes.size());
        FUZZ_CHECK(exif.startsWith(QByteArrayView("Exif\0\0", 6)));
    }
    const QString note = noteFromStream(bytes);
    if (!note.isNull()) {
        FUZZ_CHECK(end && !note.isEmpty() && !note.contains(QChar(0)));
        FUZZ_CHECK(note.size() < bytes.size() - *end);
    }
    if (const std::optional<qint64> captured = exifCaptureTime(bytes))
        FUZZ_CHECK(*captured > 0 && !exifBlock(bytes).isEmpty());
    return 0;
}
