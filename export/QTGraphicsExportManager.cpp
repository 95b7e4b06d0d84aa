// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/QTGraphicsExportManager.h"

#include <QImageWriter>

#include <algorithm>

namespace pictarn {

namespace {

// Names the image writer gives to a format that already has another name.
QByteArray canonicalFormat(const QByteArray &format)
{
    // Lower case comes first, so "JPG" also ends as "jpeg".
    const QByteArray lower = format.toLower();
    if (lower == "jpg" || lower == "jfif")
        return QByteArrayLiteral("jpeg");
    if (lower == "tif")
        return QByteArrayLiteral("tiff");
    return lower;
}

std::vector<QTGraphicsExportComponent> systemExporters()
{
    std::vector<QTGraphicsExportComponent> exporters;
    for (const QByteArray &format : QTGraphicsExportManager::writableFormats())
        exporters.push_back(QTGraphicsExportComponent::exporterWithComponent(format));
    return exporters;
}

} // namespace

QTGraphicsExportManager &QTGraphicsExportManager::sharedManager()
{
    // Built once, on the first call, so the list and its positions stay the same until the program
    // ends.
    static QTGraphicsExportManager manager;
    return manager;
}

// Delegates so that the writer's formats pass through the same sort as a given list.
QTGraphicsExportManager::QTGraphicsExportManager()
    : QTGraphicsExportManager(systemExporters())
{
}

QTGraphicsExportManager::QTGraphicsExportManager(std::vector<QTGraphicsExportComponent> exporters)
    : m_exporters(std::move(exporters))
{
    // Sorting by name makes positions independent of the order in which the writer lists its
    // formats. Nothing changes the list afterwards, so an index stays valid as long as the
    // registry lives.
    std::stable_sort(m_exporters.begin(), m_exporters.end(),
                     [](const QTGraphicsExportComponent &a, const QTGraphicsExportComponent &b) {
                         return a.compareComponentName(b) < 0;
                     });
}

QByteArrayList QTGraphicsExportManager::writableFormats()
{
    QByteArrayList formats;
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        const QByteArray canonical = canonicalFormat(format);
        // Checked after folding: "jpeg" and "jpg" from the writer leave one "jpeg", at the place
        // of the first.
        if (!formats.contains(canonical))
            formats.append(canonical);
    }
    return formats;
}

int QTGraphicsExportManager::jpegFormatIndex() const
{
    for (size_t i = 0; i < m_exporters.size(); ++i)
        if (m_exporters[i].componentDescription().componentSubType == JPEGSubType)
            return int(i);
    // Callers must check for -1 before componentAtIndex(), where at() would throw
    // std::out_of_range.
    return -1;
}

} // namespace pictarn
