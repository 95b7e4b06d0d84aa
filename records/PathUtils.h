// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pictarn {

// `folder` joined with `name` by one slash.
QString childPath(const QString &folder, const QString &name);

// The entry `name` in `folder`: the exact name when it exists, else an entry whose
// name differs only in letter case (the photos were synced on case-insensitive file
// systems), else the exact path, which does not exist. Existence follows links.
QString resolveEntry(const QString &folder, const QString &name);

// The same entry when it exists (following links), else nothing.
std::optional<QString> existingEntry(const QString &folder, const QString &name);

// True when a name read from a handheld record can stand as one path component
// without leaving its folder: no slash, and neither "." nor "..".
bool isSafePathComponent(const QString &name);

// A name made safe to use as one path component: slashes and control characters (C0, DEL,
// C1) become "_", an empty name, "." or ".." become "_", and a leading dot becomes "_" so
// the file is not hidden. The displayed name is left
// as it is by the callers.
QString safePathComponent(const QString &name);

struct FolderEntry {
    QString name;
    bool isFolder = false; // a folder itself, not a symbolic link to one
};

// The entries of a folder in the order the listing gives, without "." and "..". The
// listing's own entry types are used where the file system gives them, so a folder of
// a thousand photos is not stat-ed a thousand times. A folder that cannot be read lists
// nothing.
QList<FolderEntry> listFolder(const QString &path);

// The text after the last dot of a file name ("" when there is none).
QString fileExtension(const QString &fileName);

} // namespace pictarn
