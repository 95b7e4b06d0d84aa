// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "export/ExportFormat.h"

#include <QByteArrayList>

#include <vector>

namespace pictarn {

// The image formats this system can write, one entry per format, sorted by name: the
// items of the format pop-up, in order. A format is remembered by its writer's name, as
// the positions change when an image plugin comes or goes.
class ExportFormats
{
public:
    // The process-wide registry of the image writer's formats, made on first use.
    static const ExportFormats &system();

    // A registry of the image writer's formats.
    ExportFormats();
    // A registry of the given entries, sorted by name ignoring case (entries with equal
    // names keep their order).
    explicit ExportFormats(std::vector<ExportFormat> formats);

    // The formats the image writer names, with aliases (jpg, tif) folded into one name.
    static QByteArrayList writableFormats();

    const std::vector<ExportFormat> &formats() const { return m_formats; }
    int count() const { return int(m_formats.size()); }
    const ExportFormat &at(int index) const { return m_formats.at(size_t(index)); }
    // The position of the first entry written by `writerFormat`, or -1.
    int indexOf(const QByteArray &writerFormat) const;
    // The position of the first JPEG entry, or -1.
    int jpegIndex() const;

private:
    std::vector<ExportFormat> m_formats;
};

} // namespace pictarn
