// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/QTGraphicsExportComponent.h"

#include "records/PalmText.h"

#include <QBuffer>
#include <QImageWriter>

#include <array>

namespace pictarn {

namespace {

constexpr quint32 Manufacturer = fourCharCode("qimw");
constexpr int MaximumQuality = 100;
constexpr int TIFFCompressionLZW = 1; // Qt's TIFF writer: 0 none, 1 LZW
// Must equal the subtype of the "png" entry in KnownFormats, because exportImage() recognises PNG
// by this code.
constexpr quint32 PNGSubType = fourCharCode("PNGf");

// What this program calls the formats it knows; others get names made from the format.
struct KnownFormat {
    // Compared exactly, letter case included, with the image writer's name of the format.
    const char *format;
    const char *name;
    const char *info;
    // Four characters and the terminating zero; shorter codes are filled with blanks, as in "ICO
    // ".
    char subType[5];
    const char *extension;
};

// Searched by format name, so the order of the entries does not matter. The subtypes do: "JPEG" is
// what jpegFormatIndex() looks for, and "TIFF" and "PNGf" choose the writer settings in
// exportImage().
constexpr std::array KnownFormats{
    KnownFormat{"bmp", "BMP", "Windows and OS/2 bitmap image", "BMPf", "bmp"},
    KnownFormat{"cur", "Windows Cursor", "Windows cursor image", "CUR ", "cur"},
    KnownFormat{"gif", "GIF", "Graphics Interchange Format image", "GIFf", "gif"},
    KnownFormat{"icns", "Apple Icon Image", "Apple icon image", "icns", "icns"},
    KnownFormat{"ico", "Windows Icon", "Windows icon image", "ICO ", "ico"},
    KnownFormat{"jp2", "JPEG 2000", "JPEG 2000 image", "jp2 ", "jp2"},
    KnownFormat{"jpeg", "JPEG", "JPEG image, written at the highest quality", "JPEG", "jpg"},
    KnownFormat{"pbm", "PBM", "Portable bitmap image (black and white)", "PBM ", "pbm"},
    KnownFormat{"pgm", "PGM", "Portable graymap image (shades of gray)", "PGM ", "pgm"},
    KnownFormat{"png", "PNG", "Portable Network Graphics image, lossless", "PNGf", "png"},
    KnownFormat{"ppm", "PPM", "Portable pixmap image", "PPM ", "ppm"},
    KnownFormat{"tga", "TGA", "Truevision Targa image", "TPIC", "tga"},
    KnownFormat{"tiff", "TIFF", "Tagged Image File Format image, compressed without loss", "TIFF", "tif"},
    KnownFormat{"wbmp", "WBMP", "Wireless bitmap image (black and white)", "WBMP", "wbmp"},
    KnownFormat{"webp", "WebP", "WebP image, written at the highest quality", "WEBP", "webp"},
    KnownFormat{"xbm", "XBM", "X11 bitmap image (black and white)", "XBM ", "xbm"},
    KnownFormat{"xpm", "XPM", "X11 pixmap image", "XPM ", "xpm"},
};

// The subtype of a format this program does not know: its first four characters in upper
// case, padded with blanks.
quint32 madeUpSubType(const QByteArray &format)
{
    // "jxl" becomes "JXL " and then 0x4A584C20. The padding also guarantees that the four indices
    // below exist when the name is shorter or empty.
    const QByteArray upper = format.toUpper().left(4).leftJustified(4, ' ');
    // The casts to quint8 come first because a plain char may be signed: a byte above 0x7F would
    // otherwise spread one bits over the bytes to its left.
    return (quint32(quint8(upper[0])) << 24) | (quint32(quint8(upper[1])) << 16) | (quint32(quint8(upper[2])) << 8)
        | quint32(quint8(upper[3]));
}

QString hexWord(quint32 value)
{
    // Padded with zeros to eight digits: 255 gives "0x000000ff".
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

} // namespace

QString fourCharCodeText(quint32 code)
{
    // Like printing the code with "%4.4s": a zero byte ends the text.
    QString text;
    // The shifts 24, 16, 8 and 0 take the bytes from the top down, so 0x4A504547 reads "JPEG". A
    // code of 0 gives an empty text.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(code >> shift);
        if (c == 0)
            break;
        text.append(QLatin1Char(c));
    }
    return text;
}

QTGraphicsExportComponent::QTGraphicsExportComponent(const ComponentDescription &description,
                                                     const QByteArray &writerFormat, const QString &name,
                                                     const QString &info, const QString &defaultExtension)
    : m_description(description)
    , m_writerFormat(writerFormat)
    , m_name(name)
    , m_info(info)
    , m_extension(trimWhitespace(defaultExtension).toLower())
{
}

// Expects the lower-case, alias-free names that QTGraphicsExportManager::writableFormats() gives.
// "jpg" passed directly would miss the table and get the made-up subtype "JPG ", which
// jpegFormatIndex() does not find.
QTGraphicsExportComponent QTGraphicsExportComponent::exporterWithComponent(const QByteArray &writerFormat)
{
    ComponentDescription description;
    description.componentType = GraphicsExporterType;
    description.componentManufacturer = Manufacturer;
    for (const KnownFormat &known : KnownFormats) {
        if (writerFormat == known.format) {
            description.componentSubType = fourCharCode(known.subType);
            return QTGraphicsExportComponent(description, writerFormat, QString::fromLatin1(known.name),
                                             QString::fromLatin1(known.info), QString::fromLatin1(known.extension));
        }
    }
    // A format outside the table still gets a usable entry: "avif" is named "AVIF", described as
    // "AVIF image", and has the subtype "AVIF" and the extension "avif".
    description.componentSubType = madeUpSubType(writerFormat);
    const QString upper = QString::fromLatin1(writerFormat).toUpper();
    return QTGraphicsExportComponent(description, writerFormat, upper, QStringLiteral("%1 image").arg(upper),
                                     QString::fromLatin1(writerFormat));
}

std::optional<QByteArray> QTGraphicsExportComponent::exportImage(const QImage &image) const
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The encoder follows m_writerFormat, while the settings below follow the subtype, so a
    // description given to the constructor has to match its writer format. The settings must be
    // made before write(), which uses them.
    QImageWriter writer(&buffer, m_writerFormat);
    // Qt's PNG writer reads a quality as a compression level (100: none): PNG keeps the
    // writer's default level. TIFF is written losslessly compressed (LZW); the lossy
    // formats get the highest quality.
    if (m_description.componentSubType == TIFFSubType)
        writer.setCompression(TIFFCompressionLZW);
    else if (m_description.componentSubType != PNGSubType)
        writer.setQuality(MaximumQuality);
    // A write that reports success but leaves no bytes counts as a failure too, so a returned
    // value is never empty.
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

int QTGraphicsExportComponent::compareComponentName(const QTGraphicsExportComponent &other) const
{
    const int order = m_name.compare(other.m_name, Qt::CaseInsensitive);
    // Reduced to -1, 0 or 1, since compare() promises no more than the sign. Names that differ
    // just in letter case give 0.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString QTGraphicsExportComponent::description() const
{
    // The first arg() fills %1 with the object's address, which differs between copies. The second
    // fills %2 to %9 in one pass, so a percent sign in a name or text is not taken for a
    // placeholder. Its arguments follow the order of the placeholders: the extension comes before
    // the info.
    return QStringLiteral("{QTGraphicsExportComponent 0x%1 name='%2' extension='%3' info='%4' type='%5' "
                          "subType='%6' manufacturer='%7' flags=%8 flagMask=%9}")
        .arg(quintptr(this), 0, 16)
        .arg(m_name, m_extension, m_info, fourCharCodeText(m_description.componentType),
             fourCharCodeText(m_description.componentSubType),
             fourCharCodeText(m_description.componentManufacturer), hexWord(m_description.componentFlags),
             hexWord(m_description.componentFlagsMask));
}

} // namespace pictarn
