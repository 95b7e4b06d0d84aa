// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace pictarn {

// File and folder names are bytes. A path is held as text in which every byte that is not
// part of valid UTF-8 stands as one code unit U+DC80 to U+DCFF, so the text turns back into
// exactly the bytes the file system gave (an archive that kept a Windows code-page name).
// Paths holding such bytes must reach the file system through pathBytes(), never through
// QFile, QFileInfo or QDir, which would encode them as UTF-8 and miss the file.
QString pathFromBytes(QByteArrayView bytes);
QByteArray pathBytes(QStringView path);
// True when the text holds bytes that are not UTF-8.
bool hasForeignBytes(QStringView path);
// A name as it is shown: valid UTF-8 as it is, any other name decoded as Windows-1252
// (which maps every byte, so every name can be shown). A path is shown name by name.
QString displayName(QStringView name);
// The local path of a file URL by the bytes its percent-encoding gives.
QString localPath(const QUrl &url);
// A file URL for a path, with every byte of its name kept.
QUrl fileUrl(const QString &path);

// `folder` joined with `name` by one slash.
QString childPath(const QString &folder, const QString &name);
// The folder that holds a path ("." for a bare name, "/" for an entry of the root).
QString parentPath(const QString &path);
// The last component of a path, without trailing slashes.
QString lastPathComponent(const QString &path);

// What is at a path, following links. Unreadable: something is there (or may be) but it
// cannot be looked at, such as a folder without search permission on the way.
enum class PathKind { Missing, Folder, File, Other, Unreadable };
PathKind pathKind(const QString &path);
bool entryExists(const QString &path);
bool isFolder(const QString &path);

// The entry `name` in `folder`: the exact name when it exists, else an entry whose name
// differs only in letter case or Unicode normalisation (see FolderIndex), else the exact
// path, which does not exist. Existence follows links.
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
    QString name;          // by its bytes (see pathFromBytes)
    bool isFolder = false; // a folder itself, not a symbolic link to one
    bool isLink = false;   // a symbolic link, to whatever
};

// What a symbolic link leads to once every link on the way is followed; a loop of links,
// like a link to a missing entry, leads nowhere.
enum class LinkTarget { File, Nowhere, Folder, Other };
LinkTarget linkTarget(const QString &path);

// The entries of a folder in the order the listing gives, without "." and "..". The
// listing's own entry types are used where the file system gives them, so a folder of
// a thousand photos is not stat-ed a thousand times. A folder that cannot be read lists
// nothing and sets `readable` to false (when given).
QList<FolderEntry> listFolder(const QString &path, bool *readable = nullptr);

// A file a Mac leaves beside every file it copies without its metadata ("._NAME"):
// never a photo.
bool isAppleDoubleName(const QString &name);

// The text after the last dot of a file name ("" when there is none).
QString fileExtension(const QString &fileName);

} // namespace pictarn
