// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pictarn {

class ExportFormats;

// The program's settings. Registered defaults are kept in memory and answer for a
// key that was never set; registering never writes anything.
namespace UserDefaults {

inline const QString SelectedHotsyncUser = QStringLiteral("selectedHotsyncUser");
inline const QString PhotoSortOrder = QStringLiteral("photoSortOrder");
inline const QString PhotoSortOrderDirection = QStringLiteral("photoSortOrderDirection");
inline const QString ExportFormat = QStringLiteral("exportFormat");
// Seconds between two photos of the slideshow.
inline const QString SlideshowInterval = QStringLiteral("slideshowInterval");
// The list (0) or the thumbnail grid (1), and the grid's thumbnail size in pixels.
inline const QString ViewMode = QStringLiteral("viewMode");
inline const QString ThumbnailSize = QStringLiteral("thumbnailSize");

// Registers the defaults once per process; the current HotSync user becomes the default user.
void registerDefaults();

QVariant value(const QString &key);
qint64 integerForKey(const QString &key);
void setValue(const QString &key, const QVariant &value);

// The writer's name of the format chosen last ("jpeg"), empty when none was chosen yet. A
// position in `formats` remembered by an older version is read once and replaced by the
// name of the format at that position.
QByteArray exportFormat(const ExportFormats &formats);
void setExportFormat(const QByteArray &writerFormat);

} // namespace UserDefaults

} // namespace pictarn
