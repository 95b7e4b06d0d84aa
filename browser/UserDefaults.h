// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pictarn {

// The program's four settings. Registered defaults are kept in memory and answer for a
// key that was never set; registering never writes anything.
namespace UserDefaults {

inline const QString SelectedHotsyncUser = QStringLiteral("selectedHotsyncUser");
inline const QString PhotoSortOrder = QStringLiteral("photoSortOrder");
inline const QString PhotoSortOrderDirection = QStringLiteral("photoSortOrderDirection");
inline const QString ExportFormat = QStringLiteral("exportFormat");

// Registers the defaults once per process; the current HotSync user becomes the default user.
void registerDefaults();
const QVariantMap &registeredDefaults();

QVariant value(const QString &key);
qint64 integerForKey(const QString &key);
void setValue(const QString &key, const QVariant &value);

} // namespace UserDefaults

} // namespace pictarn
