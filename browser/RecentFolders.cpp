// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/RecentFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pictarn::RecentFolders {

namespace {
const QString Key = QStringLiteral("recentHotSyncFolders");
}

QStringList list()
{
    // A missing key gives an empty list.
    return QSettings().value(Key).toStringList();
}

void add(const QString &folder)
{
    // Spellings such as /a/../b and /b become one string, so removeAll() finds the earlier entry
    // and the folder moves to the front; symbolic links are not resolved.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList folders = list();
    folders.removeAll(clean);
    folders.prepend(clean);
    while (folders.size() > MaximumCount)
        folders.removeLast();
    QSettings().setValue(Key, folders);
}

void clear()
{
    QSettings().remove(Key);
}

} // namespace pictarn::RecentFolders
