// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace pictarn {

struct ExportFormat;

// The modification time an exported file carries: the capture time of a handheld photo
// (its clock reading, as local time), the file's own time for a plain image file.
std::optional<QDateTime> exportModificationTime(const CachedPhoto &photo);

// The photo in `format`; a JPEG file also carries the capture time in its EXIF dates.
// Nothing when the image cannot be written.
std::optional<QByteArray> exportPhotoBytes(const ExportFormat &format, const CachedPhoto &photo);

// Writes an exported photo in place atomically and dates it. False when nothing was written.
bool writeExportedPhoto(const QString &path, const QByteArray &bytes, const CachedPhoto &photo);

// A file name for the photo from its capture time ("2005-05-27 00-53-20"), for handheld
// photos; plain files keep their own name without its extension.
QString dateFileStem(const CachedPhoto &photo);

} // namespace pictarn
