// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CachedPhoto.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace pictarn::cli {

// What `users` and `photos` print of a user and of a photo, in both of their forms: the
// fields of a tab-separated line and a JSON object.

// The store's name as the listings give it: imagelib, photosdb-photos, photosdb-backups, file.
QString storeName(PhotoStore store);

// The capture time as the clock read it (no time zone); nothing for a plain file without one.
std::optional<QDateTime> capturedAt(const CachedPhoto &photo);

// "YYYY-MM-DD HH:MM:SS", or empty when the photo has no capture time.
QString captureText(const CachedPhoto &photo);

QJsonObject userJson(quint32 id, const QString &name, int count);
// name, category, captured (ISO 8601 clock reading or null), size, width, height, store,
// note (or null) and source, the file the photo's bytes come from.
QJsonObject photoJson(const CachedPhoto &photo);

} // namespace pictarn::cli
