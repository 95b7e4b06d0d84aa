// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Photo files whose pixels are stored turned, with the EXIF orientation that turns them
// upright: JPEG, WebP and TIFF, written here byte by byte around Qt's own encoders.

#include "records/ImageExt.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <array>
#include <vector>

namespace pictarn::testing {

// The upright picture: four flat quadrants, wider than high.
inline constexpr int UprightWidth = 64;
inline constexpr int UprightHeight = 32;
enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
inline const std::array<QColor, 4> CornerColours = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220),
                                                    QColor(240, 240, 240)};

// Where each corner of the upright picture lies in the stored pixels, by EXIF orientation
// (1 to 8), in the order top left, top right, bottom left, bottom right.
inline std::array<Corner, 4> storedCorners(int orientation)
{
    switch (orientation) {
    case 2: return {TopRight, TopLeft, BottomRight, BottomLeft};
    case 3: return {BottomRight, BottomLeft, TopRight, TopLeft};
    case 4: return {BottomLeft, BottomRight, TopLeft, TopRight};
    case 5: return {TopLeft, BottomLeft, TopRight, BottomRight};
    case 6: return {BottomLeft, TopLeft, BottomRight, TopRight};
    case 7: return {BottomRight, TopRight, BottomLeft, TopLeft};
    case 8: return {TopRight, BottomRight, TopLeft, BottomLeft};
    default: return {TopLeft, TopRight, BottomLeft, BottomRight};
    }
}

inline QRect cornerRect(Corner corner, const QSize &size)
{
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    return QRect((corner == TopRight || corner == BottomRight) ? w : 0,
                 (corner == BottomLeft || corner == BottomRight) ? h : 0, w, h);
}

// The stored pixels of the upright picture under `orientation`.
inline QImage storedPicture(int orientation)
{
    const bool swapped = orientation >= 5 && orientation <= 8;
    const QSize size = swapped ? QSize(UprightHeight, UprightWidth) : QSize(UprightWidth, UprightHeight);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const std::array<Corner, 4> corners = storedCorners(orientation);
    for (int upright = 0; upright < 4; ++upright)
        painter.fillRect(cornerRect(corners[upright], size), CornerColours[upright]);
    return image;
}

// The colour of each upright corner in `image` (the middle of its quadrant), near enough
// to the fixture's colour for a lossy format.
inline bool showsUpright(const QImage &image, QString *why = nullptr)
{
    if (image.isNull())
        return false;
    const QSize size = image.size();
    for (int corner = 0; corner < 4; ++corner) {
        const QColor found = image.pixelColor(cornerRect(Corner(corner), size).center());
        const QColor wanted = CornerColours[corner];
        if (std::abs(found.red() - wanted.red()) > 40 || std::abs(found.green() - wanted.green()) > 40
            || std::abs(found.blue() - wanted.blue()) > 40) {
            if (why)
                *why = QStringLiteral("corner %1 is %2").arg(corner).arg(found.name());
            return false;
        }
    }
    return true;
}

// A little-endian TIFF structure with IFD0 holding Orientation (when not 0) and, through the
// EXIF IFD, DateTimeOriginal (when not empty).
inline QByteArray exifBlockWith(quint16 orientation, const QByteArray &dateTimeOriginal = QByteArray())
{
    const int ifd0Entries = (orientation ? 1 : 0) + (dateTimeOriginal.isEmpty() ? 0 : 1);
    QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
    const int ifd0Size = 2 + 12 * ifd0Entries + 4;
    const int exifIfdAt = 8 + ifd0Size;
    QByteArray ifd0(ifd0Size, '\0');
    tools::putLE16(ifd0, 0, quint16(ifd0Entries));
    int entry = 2;
    if (orientation) {
        tools::putLE16(ifd0, entry, 0x0112);
        tools::putLE16(ifd0, entry + 2, 3); // SHORT
        tools::putLE32(ifd0, entry + 4, 1);
        tools::putLE16(ifd0, entry + 8, orientation);
        entry += 12;
    }
    QByteArray exifIfd;
    if (!dateTimeOriginal.isEmpty()) {
        tools::putLE16(ifd0, entry, 0x8769); // EXIF IFD pointer
        tools::putLE16(ifd0, entry + 2, 4);  // LONG
        tools::putLE32(ifd0, entry + 4, 1);
        tools::putLE32(ifd0, entry + 8, quint32(exifIfdAt));
        exifIfd = QByteArray(2 + 12 + 4, '\0');
        tools::putLE16(exifIfd, 0, 1);
        tools::putLE16(exifIfd, 2, 0x9003); // DateTimeOriginal
        tools::putLE16(exifIfd, 4, 2);      // ASCII
        tools::putLE32(exifIfd, 6, quint32(dateTimeOriginal.size() + 1));
        tools::putLE32(exifIfd, 10, quint32(exifIfdAt + exifIfd.size()));
        exifIfd.append(dateTimeOriginal).append('\0');
    }
    return tiff + ifd0 + exifIfd;
}

// A JPEG file with `exif` (a TIFF structure) as its EXIF segment right after the start marker.
inline QByteArray jpegWithExif(const QByteArray &jpeg, const QByteArray &exif)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
    QByteArray segment(4, '\0');
    segment[0] = char(0xFF);
    segment[1] = char(0xE1);
    tools::putBE16(segment, 2, quint16(payload.size() + 2));
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

inline QByteArray encoded(const QImage &image, const char *format, int quality = 95)
{
    return encodedImage(image, format, quality);
}

// A lossless WebP file in the extended form, with `exif` as its EXIF chunk after the image.
inline QByteArray webpWithExif(const QImage &image, const QByteArray &exif)
{
    const QByteArray simple = encoded(image, "webp", 100);
    if (simple.size() < 12)
        return {};
    QByteArray vp8x(18, '\0');
    vp8x.replace(0, 4, "VP8X");
    tools::putLE32(vp8x, 4, 10);
    vp8x[8] = char(0x08); // EXIF present
    const quint32 w = quint32(image.width() - 1);
    const quint32 h = quint32(image.height() - 1);
    vp8x[12] = char(w & 0xFF);
    vp8x[13] = char((w >> 8) & 0xFF);
    vp8x[14] = char((w >> 16) & 0xFF);
    vp8x[15] = char(h & 0xFF);
    vp8x[16] = char((h >> 8) & 0xFF);
    vp8x[17] = char((h >> 16) & 0xFF);
    QByteArray chunk(8, '\0');
    chunk.replace(0, 4, "EXIF");
    tools::putLE32(chunk, 4, quint32(exif.size()));
    chunk.append(exif);
    if (exif.size() & 1)
        chunk.append('\0');
    QByteArray riff = QByteArray("RIFF\0\0\0\0WEBP", 12) + vp8x + simple.mid(12) + chunk;
    tools::putLE32(riff, 4, quint32(riff.size() - 8));
    return riff;
}

// An uncompressed RGB TIFF file of `image`, little-endian, whose IFD0 holds Orientation
// (when not 0) and, through the EXIF IFD, DateTimeOriginal (when not empty).
inline QByteArray tiffWithExif(const QImage &image, quint16 orientation, const QByteArray &dateTimeOriginal)
{
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    const quint32 w = quint32(image.width()), h = quint32(image.height());
    const quint32 pixels = w * h * 3;
    std::vector<Entry> entries = {
        {0x0100, 4, 1, w}, {0x0101, 4, 1, h}, {0x0102, 3, 3, 0 /* bits, below */}, {0x0103, 3, 1, 1},
        {0x0106, 3, 1, 2}, {0x0111, 4, 1, 0 /* strip, below */}, {0x0115, 3, 1, 3}, {0x0116, 4, 1, h},
        {0x0117, 4, 1, pixels},
    };
    if (orientation)
        entries.insert(entries.begin() + 6, {0x0112, 3, 1, orientation});
    if (!dateTimeOriginal.isEmpty())
        entries.push_back({0x8769, 4, 1, 0 /* EXIF IFD, below */});
    const quint32 ifd0Size = quint32(2 + 12 * entries.size() + 4);
    const quint32 bitsAt = 8 + ifd0Size;
    const quint32 exifAt = bitsAt + 6;
    const quint32 exifSize = dateTimeOriginal.isEmpty() ? 0 : 2 + 12 + 4 + quint32(dateTimeOriginal.size() + 1 + 1) / 2 * 2;
    const quint32 stripAt = exifAt + exifSize;
    QByteArray file("II\x2A\x00\x08\x00\x00\x00", 8);
    file.resize(qsizetype(stripAt + pixels), '\0');
    tools::putLE16(file, 8, quint16(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry e = entries[i];
        if (e.tag == 0x0102)
            e.value = bitsAt;
        else if (e.tag == 0x0111)
            e.value = stripAt;
        else if (e.tag == 0x8769)
            e.value = exifAt;
        const int at = int(10 + 12 * i);
        tools::putLE16(file, at, e.tag);
        tools::putLE16(file, at + 2, e.type);
        tools::putLE32(file, at + 4, e.count);
        if (e.type == 3 && e.count == 1)
            tools::putLE16(file, at + 8, quint16(e.value));
        else
            tools::putLE32(file, at + 8, e.value);
    }
    for (int i = 0; i < 3; ++i)
        tools::putLE16(file, int(bitsAt) + 2 * i, 8);
    if (!dateTimeOriginal.isEmpty()) {
        const int at = int(exifAt);
        tools::putLE16(file, at, 1);
        tools::putLE16(file, at + 2, 0x9003);
        tools::putLE16(file, at + 4, 2);
        tools::putLE32(file, at + 6, quint32(dateTimeOriginal.size() + 1));
        tools::putLE32(file, at + 10, exifAt + 18);
        file.replace(at + 18, dateTimeOriginal.size(), dateTimeOriginal);
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    for (quint32 y = 0; y < h; ++y)
        file.replace(qsizetype(stripAt + y * w * 3), qsizetype(w * 3),
                     QByteArray(reinterpret_cast<const char *>(rgb.constScanLine(int(y))), qsizetype(w * 3)));
    return file;
}

// The stored picture under `orientation` as a file of `format` ("jpg", "webp", "tif").
inline QByteArray orientedFile(const char *format, int orientation, const QByteArray &date = QByteArray())
{
    const QImage stored = storedPicture(orientation);
    const QByteArray exif = exifBlockWith(quint16(orientation), date);
    if (qstrcmp(format, "jpg") == 0)
        return jpegWithExif(encoded(stored, "jpeg", 95), exif);
    if (qstrcmp(format, "webp") == 0)
        return webpWithExif(stored, exif);
    return tiffWithExif(stored, quint16(orientation), date);
}

} // namespace pictarn::testing
