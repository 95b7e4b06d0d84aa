// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportFormats.h"

#include <QImageWriter>

#include <algorithm>

namespace pictarn {

namespace {

// Names the image writer gives to a format that already has another name.
QByteArray canonicalFormat(const QByteArray &format)
{
    const QByteArray lower = format.toLower();
    if (lower == "jpg" || lower == "jfif")
        return QByteArrayLiteral("jpeg");
    if (lower == "tif")
        return QByteArrayLiteral("tiff");
    return lower;
}

std::vector<ExportFormat> systemFormats()
{
    std::vector<ExportFormat> formats;
    for (const QByteArray &format : ExportFormats::writableFormats())
        formats.push_back(ExportFormat::forWriterFormat(format));
    return formats;
}

} // namespace

const ExportFormats &ExportFormats::system()
{
    static const ExportFormats formats;
    return formats;
}

ExportFormats::ExportFormats()
    : ExportFormats(systemFormats())
{
}

ExportFormats::ExportFormats(std::vector<ExportFormat> formats)
    : m_formats(std::move(formats))
{
    std::stable_sort(m_formats.begin(), m_formats.end(), [](const ExportFormat &a, const ExportFormat &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

QByteArrayList ExportFormats::writableFormats()
{
    QByteArrayList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        const QByteArray canonical = canonicalFormat(format);
        if (!formats.contains(canonical))
            formats.append(canonical);
    }
    return formats;
}

int ExportFormats::indexOf(const QByteArray &writerFormat) const
{
    const auto found = std::find_if(m_formats.begin(), m_formats.end(),
                                    [&](const ExportFormat &format) { return format.writerFormat == writerFormat; });
    return found == m_formats.end() ? -1 : int(found - m_formats.begin());
}

int ExportFormats::jpegIndex() const
{
    return indexOf(QByteArrayLiteral("jpeg"));
}

} // namespace pictarn
