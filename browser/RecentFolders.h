// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace pictarn {

// The HotSync folders opened last, newest first, kept in the settings.
namespace RecentFolders {

inline constexpr int MaximumCount = 8;

QStringList list();
void add(const QString &folder);
void clear();

} // namespace RecentFolders

} // namespace pictarn
