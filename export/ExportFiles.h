// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace pictarn {

// What a path names, without following a link at the path itself; a link to a folder
// counts as a folder, any other link as a file.
enum class EntryKind { None, File, Folder };
EntryKind entryKindAt(const QString &path);
bool isSymbolicLink(const QString &path);

// Writes the bytes straight into `path`, replacing a file there, and sets its
// modification time when one is given. A link at `path` is removed and never followed;
// anything else that is not a plain file makes the write fail. A failed write removes
// what it wrote.
bool writeFileNoFollow(const QString &path, const QByteArray &bytes,
                       const std::optional<QDateTime> &modificationTime = std::nullopt);

// Writes every byte to an open file, going on after interruptions. False on a write error.
bool writeAllBytes(int fd, const char *data, qsizetype size);

// Sets the modification time of an open file, or of the entry at `path` (a link itself,
// not what it names); times before 1970 included.
bool setFileModificationTime(int fd, const QDateTime &time);
bool setModificationTime(const QString &path, const QDateTime &time);

// True when `path` is `folder` or lies inside it, once links in both are resolved.
// `path` need not exist yet; its nearest existing parent is resolved.
bool isInsideFolder(const QString &path, const QString &folder);

} // namespace pictarn
