// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace pictarn {

// Finds entries of one folder by name as the case-insensitive file systems the photos were
// synced on did, and as a Mac copy needs: letter case and Unicode normalisation (NFC and NFD)
// are ignored, and a name that is not UTF-8 matches the text it is shown as. An exact name is
// tried first with one stat; the folder is listed once, at the first miss, so thousands of
// lookups in one folder cost one listing. Safe to use from several threads at once.
class FolderIndex
{
public:
    explicit FolderIndex(QString folder);
    FolderIndex(const FolderIndex &) = delete;
    FolderIndex &operator=(const FolderIndex &) = delete;

    const QString &folder() const { return m_folder; }

    // The path of the entry `name` when something exists there (following links), else nothing.
    std::optional<QString> find(const QString &name) const;

    // The key two names share when they name the same entry.
    static QString lookupKey(QStringView name);

private:
    void build() const;

    QString m_folder;
    mutable std::once_flag m_built;
    mutable QHash<QString, QString> m_byKey; // lookup key -> entry name, the first in byte order
};

} // namespace pictarn
