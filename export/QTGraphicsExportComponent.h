// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/PalmDB.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace pictarn {

// The four characters of a code, most significant byte first.
QString fourCharCodeText(quint32 code);

// How an exporter describes itself.
struct ComponentDescription {
    quint32 componentType = 0;
    quint32 componentSubType = 0;     // the file format the exporter writes
    quint32 componentManufacturer = 0;
    quint32 componentFlags = 0;
    quint32 componentFlagsMask = 0;
};

inline constexpr quint32 GraphicsExporterType = fourCharCode("grex");
inline constexpr quint32 JPEGSubType = fourCharCode("JPEG");
inline constexpr quint32 TIFFSubType = fourCharCode("TIFF");

// One graphics exporter: an image format that the image writer can produce.
class QTGraphicsExportComponent
{
public:
    // `writerFormat` is the image writer's name of the format ("jpeg"); `defaultExtension`
    // is kept trimmed and in lower case.
    QTGraphicsExportComponent(const ComponentDescription &description, const QByteArray &writerFormat,
                              const QString &name, const QString &info, const QString &defaultExtension);

    // An entry for one format the image writer names, with the name, text, subtype and
    // extension this program gives it.
    static QTGraphicsExportComponent exporterWithComponent(const QByteArray &writerFormat);

    const ComponentDescription &componentDescription() const { return m_description; }
    const QByteArray &component() const { return m_writerFormat; }
    const QString &name() const { return m_name; }
    const QString &info() const { return m_info; }
    const QString &extension() const { return m_extension; }

    // The image as the bytes of a file in this exporter's format, or nothing when it
    // cannot be written. No format is written uncompressed where it compresses: PNG at
    // the writer's default level, TIFF with LZW, the lossy formats at the highest quality.
    std::optional<QByteArray> exportImage(const QImage &image) const;

    // Case-insensitive order of the names: negative, 0 or positive.
    int compareComponentName(const QTGraphicsExportComponent &other) const;

    // One line for logs.
    QString description() const;

private:
    ComponentDescription m_description;
    QByteArray m_writerFormat;
    QString m_name;
    QString m_info;
    QString m_extension;
};

} // namespace pictarn
