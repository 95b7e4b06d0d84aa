// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/QTGraphicsExportComponent.h"

#include <QByteArrayList>

#include <vector>

namespace pictarn {

// The image formats this system can write, one entry per format, sorted by name. An
// exporter is known by its position in this list: the index of its item in the format
// pop-up and the number remembered under "exportFormat".
class QTGraphicsExportManager
{
public:
    // The process-wide registry of the image writer's formats, made on first use.
    static QTGraphicsExportManager &sharedManager();

    // A registry of the image writer's formats.
    QTGraphicsExportManager();
    // A registry of the given entries, sorted by name (entries with equal names keep
    // their order).
    explicit QTGraphicsExportManager(std::vector<QTGraphicsExportComponent> exporters);

    // The formats the image writer names, with aliases (jpg, tif) folded into one name.
    static QByteArrayList writableFormats();

    const std::vector<QTGraphicsExportComponent> &exporters() const { return m_exporters; }
    int count() const { return int(m_exporters.size()); }
    // The entry at a position within the list.
    const QTGraphicsExportComponent &componentAtIndex(int index) const { return m_exporters.at(size_t(index)); }
    // The position of the first entry whose subtype is 'JPEG', or -1.
    int jpegFormatIndex() const;

private:
    std::vector<QTGraphicsExportComponent> m_exporters;
};

} // namespace pictarn
