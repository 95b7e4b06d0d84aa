// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoStorage.h"

#include "records/PhotoDecoder.h"

#include "hotsync/UserDirectory.h"
#include "records/PalmDB.h"
#include "records/PathUtils.h"

#include <QFileInfo>
#include <QImageReader>


#include <mutex>

namespace pictarn {

namespace {

QStringList &typesStorage()
{
    static QStringList types;
    return types;
}

std::once_flag typesBuilt;

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// Entry names of a folder in the order the listing gives. An unreadable folder lists nothing.
quint32 countNonEmptyRecords(const QString &databasePath, bool keepPartial)
{
    quint32 count = 0;
    try {
        const auto db = PalmDB::dbWithFile(databasePath);
        for (quint32 i = 0; i < db->numRecords(); ++i)
            if (!db->recordAtIndex(i).data().isEmpty())
                ++count;
    } catch (...) {
        return keepPartial ? count : 0;
    }
    return count;
}

} // namespace

QString backupsFolder(const QString &userFolder)
{
    const QString exact = resolveEntry(userFolder, QStringLiteral("Backups"));
    if (QFileInfo::exists(exact))
        return exact;
    const QString windows = resolveEntry(userFolder, QStringLiteral("Backup"));
    return QFileInfo::exists(windows) ? windows : exact;
}

QString photosFolder(const QString &userFolder)
{
    return resolveEntry(userFolder, QStringLiteral("Photos"));
}

StorageMap DetectPhotosStorage(const QString &userFolder)
{
    StorageMap map;
    const QString backups = backupsFolder(userFolder);
    const QString photos = photosFolder(userFolder);
    if (isFolder(photos))
        map.insert(FilesKey, photos);
    if (QFileInfo::exists(resolveEntry(backups, ImageLibImageDBName))
        && QFileInfo::exists(resolveEntry(backups, ImageLibMainDBName)))
        map.insert(ImageLibKey, backups);
    const QString inPhotos = resolveEntry(photos, PhotosDBName);
    if (QFileInfo::exists(inPhotos))
        map.insert(PhotosDBInPhotosKey, inPhotos);
    const QString inBackups = resolveEntry(backups, PhotosDBName);
    if (QFileInfo::exists(inBackups))
        map.insert(PhotosDBInBackupsKey, inBackups);
    return map;
}

void rebuildImportableImageTypes()
{
    QStringList types;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString lower = QString::fromLatin1(format).toLower();
        // Only photo formats: a drawing or an icon would be counted and then never decoded.
        if (lower.startsWith(QLatin1Char('\'')) || !photoImageFormats().contains(format))
            continue;
        for (const QString &type : {lower, lower.toUpper()})
            if (!types.contains(type))
                types.append(type);
    }
    typesStorage() = types;
}

const QStringList &importableImageTypes()
{
    std::call_once(typesBuilt, [] {
        if (typesStorage().isEmpty())
            rebuildImportableImageTypes();
    });
    return typesStorage();
}

bool isImportableImageFile(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return importableImageTypes().contains(fileName.mid(dot + 1));
}

quint32 CountPhotosInPath(const QString &path)
{
    if (!isFolder(path))
        return 0;
    quint32 count = 0;
    for (const FolderEntry &entry : listFolder(path)) {
        if (entry.isFolder)
            count += CountPhotosInPath(childPath(path, entry.name));
        else if (isImportableImageFile(entry.name))
            ++count;
    }
    return count;
}

quint32 countPhotosInUserFolder(const QString &userFolder)
{
    const StorageMap map = DetectPhotosStorage(userFolder);
    quint32 total = 0;
    if (map.contains(ImageLibKey))
        total += countNonEmptyRecords(resolveEntry(map.value(ImageLibKey), ImageLibMainDBName), false);
    if (map.contains(PhotosDBInPhotosKey))
        total += countNonEmptyRecords(map.value(PhotosDBInPhotosKey), true);
    if (map.contains(PhotosDBInBackupsKey))
        total += countNonEmptyRecords(map.value(PhotosDBInBackupsKey), true);
    if (map.contains(FilesKey)) {
        try {
            total += CountPhotosInPath(map.value(FilesKey));
        } catch (...) {
        }
    }
    return total;
}

quint32 countPhotosForUser(const UserDirectory &directory, quint32 userID)
{
    const std::optional<QUrl> folder = directory.userDirectory(userID);
    if (!folder || !folder->isLocalFile())
        return 0;
    return countPhotosInUserFolder(folder->toLocalFile());
}

} // namespace pictarn
