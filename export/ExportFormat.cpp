// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportFormat.h"

#include "records/ImageExt.h"

#include <array>

namespace pictarn {

namespace {

constexpr int MaximumQuality = 100;
constexpr int TIFFCompressionLZW = 1; // Qt's TIFF writer: 0 none, 1 LZW

// What this program calls the formats it knows; others get names made from the format.
struct KnownFormat {
    const char *format;
    const char *name;
    const char *info;
    const char *extension;
};

constexpr std::array KnownFormats{
    KnownFormat{"bmp", "BMP", "Windows and OS/2 bitmap image", "bmp"},
    KnownFormat{"cur", "Windows Cursor", "Windows cursor image", "cur"},
    KnownFormat{"gif", "GIF", "Graphics Interchange Format image", "gif"},
    KnownFormat{"icns", "Apple Icon Image", "Apple icon image", "icns"},
    KnownFormat{"ico", "Windows Icon", "Windows icon image", "ico"},
    KnownFormat{"jp2", "JPEG 2000", "JPEG 2000 image", "jp2"},
    KnownFormat{"jpeg", "JPEG", "JPEG image, written at the highest quality", "jpg"},
    KnownFormat{"pbm", "PBM", "Portable bitmap image (black and white)", "pbm"},
    KnownFormat{"pgm", "PGM", "Portable graymap image (shades of gray)", "pgm"},
    KnownFormat{"png", "PNG", "Portable Network Graphics image, lossless", "png"},
    KnownFormat{"ppm", "PPM", "Portable pixmap image", "ppm"},
    KnownFormat{"tga", "TGA", "Truevision Targa image", "tga"},
    KnownFormat{"tiff", "TIFF", "Tagged Image File Format image, compressed without loss", "tif"},
    KnownFormat{"wbmp", "WBMP", "Wireless bitmap image (black and white)", "wbmp"},
    KnownFormat{"webp", "WebP", "WebP image, written at the highest quality", "webp"},
    KnownFormat{"xbm", "XBM", "X11 bitmap image (black and white)", "xbm"},
    KnownFormat{"xpm", "XPM", "X11 pixmap image", "xpm"},
};

} // namespace

ExportFormat ExportFormat::forWriterFormat(const QByteArray &writerFormat)
{
    for (const KnownFormat &known : KnownFormats)
        if (writerFormat == known.format)
            return {writerFormat, QString::fromLatin1(known.name), QString::fromLatin1(known.info),
                    QString::fromLatin1(known.extension)};
    const QString upper = QString::fromLatin1(writerFormat).toUpper();
    return {writerFormat, upper, QStringLiteral("%1 image").arg(upper),
            QString::fromLatin1(writerFormat).trimmed().toLower()};
}

const ExportFormat &ExportFormat::original()
{
    //: Information text of the Original export format
    static const ExportFormat original{QByteArray(OriginalWriterFormat), QStringLiteral("Original"),
                                       qtTrId("OriginalFormatInfo"), QString()};
    return original;
}

std::optional<QByteArray> encodeImage(const ExportFormat &format, const QImage &image)
{
    // Qt's PNG writer reads a quality as a compression level (100: none): PNG keeps the
    // writer's default level. TIFF is written losslessly compressed; the lossy formats
    // get the highest quality.
    QByteArray bytes;
    if (format.writerFormat == "tiff")
        bytes = encodedImage(image, format.writerFormat, -1, TIFFCompressionLZW);
    else if (format.writerFormat == "png")
        bytes = encodedImage(image, format.writerFormat);
    else
        bytes = encodedImage(image, format.writerFormat, MaximumQuality);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace pictarn
