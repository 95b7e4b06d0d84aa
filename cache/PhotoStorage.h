// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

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
bool isImportableImageFile(const QString &fileName);

// Plain image files in the folder and all its sub-folders; symbolic links are not followed.
quint32 CountPhotosInPath(const QString &path);

// Photos in every store of a user folder, counted without decoding anything.
quint32 countPhotosInUserFolder(const QString &userFolder);
// The same for a HotSync user: 0 when the user has no folder.
quint32 countPhotosForUser(const UserDirectory &directory, quint32 userID);

} // namespace pictarn
