// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/PathUtils.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace pictarn {

class UserDirectory;

// Store kind -> path, for one user folder. A key is present only when its store was found.
using StorageMap = QMap<QString, QString>;

inline const QString ImageLibKey = QStringLiteral("ImageLib");
inline const QString PhotosDBInPhotosKey = QStringLiteral("PhotosDBInPhotos");
inline const QString PhotosDBInBackupsKey = QStringLiteral("PhotosDBInBackups");
inline const QString FilesKey = QStringLiteral("Files");

inline const QString ImageLibImageDBName = QStringLiteral("ImageLib_imageDB.pdb");
inline const QString ImageLibMainDBName = QStringLiteral("ImageLib_mainDB.pdb");
inline const QString PhotosDBName = QStringLiteral("PhotosDB-Foto.pdb");

// Which photo stores the user folder holds. Tests for existence only; opens nothing.
StorageMap detectPhotosStorage(const QString &userFolder);

// The user's "Backups" folder (or "Backup", as a Windows desktop names it) and "Photos"
// folder, matching an entry that differs only in letter case when there is no exact one.
QString backupsFolder(const QString &userFolder);
QString photosFolder(const QString &userFolder);

// The extensions of the image files that can be read, each in lower and upper case.
// Process-wide; rebuilt by rebuildImportableImageTypes().
const QStringList &importableImageTypes();
void rebuildImportableImageTypes();

// A file name of the plain-file store: an importable extension, and no "._" file a Mac
// left beside a photo.
bool isImportableImageFile(const QString &fileName);

// A symbolic link in a photo folder that is read as the file it leads to, unless it leads
// nowhere, to a folder or to anything but a plain file: then it is skipped, and `why` (when
// given) tells the log so.
bool skipsLink(const QString &folder, const FolderEntry &entry, QString *why = nullptr);

// Plain image files in the folder and all its sub-folders; symbolic links are not followed.
// Folders that cannot be listed are added to `unreadable` (when given).
quint32 countPhotosInPath(const QString &path);
quint32 countPhotosInPath(const QString &path, QStringList *unreadable);

// The records of a photo database whose data is not empty; records that cannot be read are
// skipped. A database that cannot be opened counts nothing and is added to `unreadable`.
quint32 countDatabasePhotos(const QString &databasePath, QStringList *unreadable = nullptr);

// Photos in every store of a user folder, counted without decoding anything: records that
// cannot be read are skipped, image files their catalogue lost are counted. What exists but
// cannot be read as a whole (the folder, a store's database, a folder under Photos) is
// added to `unreadable` (when given), one text each.
quint32 countPhotosInUserFolder(const QString &userFolder, QStringList *unreadable = nullptr);
// The same for a HotSync user: 0 when the user has no folder.
quint32 countPhotosForUser(const UserDirectory &directory, quint32 userID, QStringList *unreadable = nullptr);

// The text reporting a user folder that exists but cannot be listed; nothing otherwise.
std::optional<QString> unreadableUserFolder(const QString &userFolder);

// True when the folder can be listed.
bool isReadableFolder(const QString &path);
// The text reporting a folder that exists but cannot be listed.
QString unreadableFolderText(const QString &path);
// Adds `text` to the list (when given) unless it is there: a folder two walks could not list
// is reported once. True when it was added.
bool noteUnreadable(QStringList *unreadable, const QString &text);

} // namespace pictarn
