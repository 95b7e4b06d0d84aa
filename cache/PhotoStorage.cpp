// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoStorage.h"

#include "records/PhotoDecoder.h"

#include "hotsync/UserDirectory.h"
#include "cache/LostImageFiles.h"
#include "cache/PhotoStores.h"
#include "cache/MemoryCardStore.h"
#include "cache/RecoveredChains.h"
#include "records/MemoryCardFolders.h"
#include "records/Failure.h"
#include "records/FolderIndex.h"
#include "records/PalmDB.h"
#include "records/PathUtils.h"
#include "records/VideoFiles.h"

#include <QImageReader>


#include <mutex>

namespace pictarn {

namespace {

// Finds out which photo stores a user folder holds and counts their photos without decoding them.
// detectPhotosStorage() maps each store it finds to a path; countPhotosInUserFolder() walks the
// stores photoStoresOf() returns and lets each kind count its own, with countDatabasePhotos() and
// countPhotosInPath() doing that work for databases and folders. What cannot be read is collected
// as text through noteUnreadable() while the count goes on. The list of importable extensions is
// shared by the whole process and built at first use.
QStringList &typesStorage()
{
    static QStringList types;
    return types;
}

// Makes the first build happen once even when several threads ask for the list together: the
// others wait until it is filled.
std::once_flag typesBuilt;

// Counting skips a record it cannot read and counts the others; a database that cannot
// be opened counts nothing and is reported.
quint32 countNonEmptyRecords(const QString &databasePath, QStringList *unreadable)
{
    quint32 count = 0;
    std::shared_ptr<PalmDB> db;
    try {
        db = PalmDB::dbWithFile(databasePath);
    } catch (const Failure &failure) {
        noteUnreadable(unreadable, failure.reason());
        return 0;
    } catch (...) {
        return 0;
    }
    for (quint32 i = 0; i < db->numRecords(); ++i) {
        try {
            if (!db->recordAtIndex(i).data().isEmpty())
                ++count;
        } catch (...) {
        }
    }
    return count;
}

} // namespace

QString backupsFolder(const QString &userFolder)
{
    const FolderIndex user(userFolder);
    if (const std::optional<QString> backups = user.find(QStringLiteral("Backups")))
        return *backups;
    if (const std::optional<QString> windows = user.find(QStringLiteral("Backup")))
        return *windows;
    // With neither folder present the result is still a path, one that does not exist, so callers
    // have to test what they get.
    return childPath(userFolder, QStringLiteral("Backups"));
}

QString photosFolder(const QString &userFolder)
{
    return resolveEntry(userFolder, QStringLiteral("Photos"));
}

StorageMap detectPhotosStorage(const QString &userFolder)
{
    // The tests are independent of each other, so one user folder can yield several stores, even a
    // catalogue in Photos and another in Backups, each under its own key.
    StorageMap map;
    const QString backups = backupsFolder(userFolder);
    const QString photos = photosFolder(userFolder);
    if (isFolder(photos))
        map.insert(FilesKey, photos);
    const FolderIndex inBackups(backups);
    // The image database alone is a store: its chains are photos without their definitions.
    if (inBackups.find(ImageLibImageDBName))
        map.insert(ImageLibKey, backups);
    if (const std::optional<QString> catalogue = existingEntry(photos, PhotosDBName))
        map.insert(PhotosDBInPhotosKey, *catalogue);
    if (const std::optional<QString> catalogue = inBackups.find(PhotosDBName))
        map.insert(PhotosDBInBackupsKey, *catalogue);
    // The card copy is recognised from the user folder as a whole, so its path is the user folder
    // itself and not a folder below it.
    if (isMemoryCardCopy(userFolder))
        map.insert(MemoryCardKey, userFolder);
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
        QStringList extensions{lower};
        // The other names JPEG files go by.
        if (lower == QLatin1String("jpeg"))
            extensions << QStringLiteral("jpe") << QStringLiteral("jfif") << QStringLiteral("jif");
        // "jpeg" adds jpeg, JPEG, jpe, JPE, jfif, JFIF, jif and JIF; the test keeps a name that
        // two formats yield from being listed twice.
        for (const QString &extension : std::as_const(extensions))
            for (const QString &type : {extension, extension.toUpper()})
                if (!types.contains(type))
                    types.append(type);
    }
    // The finished list replaces the contents of the same static object, so a reference
    // importableImageTypes() gave out earlier stays valid and shows the new list.
    typesStorage() = types;
}

const QStringList &importableImageTypes()
{
    // A list that an earlier call of rebuildImportableImageTypes() filled is kept; only an empty
    // one is built here.
    std::call_once(typesBuilt, [] {
        if (typesStorage().isEmpty())
            rebuildImportableImageTypes();
    });
    return typesStorage();
}

bool isImportableImageFile(const QString &fileName)
{
    // The last dot decides: "beach.old.jpg" has the extension "jpg", and a name without a dot is
    // no image file.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || isAppleDoubleName(fileName))
        return false;
    // ".Jpg" is as much a JPEG file as ".jpg" and ".JPG".
    return importableImageTypes().contains(fileName.mid(dot + 1), Qt::CaseInsensitive);
}

bool skipsLink(const QString &folder, const FolderEntry &entry, QString *why)
{
    if (!entry.isLink)
        return false;
    const QString path = childPath(folder, entry.name);
    switch (linkTarget(path)) {
    case LinkTarget::File:
        return false;
    case LinkTarget::Nowhere:
        if (why)
            *why = QStringLiteral("Skipping the link %1: it leads nowhere").arg(path);
        return true;
    case LinkTarget::Folder:
        if (why)
            *why = QStringLiteral("Skipping the link %1: it leads to a folder, which is not followed").arg(path);
        return true;
    case LinkTarget::Other:
        if (why)
            *why = QStringLiteral("Skipping the link %1: it leads to no plain file").arg(path);
        return true;
    }
    // Reached only by a value outside the cases above; such a link is skipped without a reason in
    // `why`.
    return true;
}

quint32 countPhotosInPath(const QString &path)
{
    return countPhotosInPath(path, nullptr);
}

quint32 countPhotosInPath(const QString &path, QStringList *unreadable)
{
    if (!isFolder(path))
        return 0;
    quint32 count = 0;
    bool readable = true;
    for (const FolderEntry &entry : listFolder(path, &readable)) {
        // The link test comes last, so a link's target is looked up only when its name would count
        // as a photo or video.
        if (entry.isFolder)
            count += countPhotosInPath(childPath(path, entry.name), unreadable);
        else if ((isImportableImageFile(entry.name) || isVideoFileName(entry.name)) && !isAppleDoubleName(entry.name)
                 && !skipsLink(path, entry))
            ++count;
    }
    // Reported after the loop: the entries that were listed despite the failure are still in the
    // count.
    if (!readable)
        noteUnreadable(unreadable, unreadableFolderText(path));
    return count;
}

quint32 countDatabasePhotos(const QString &databasePath, QStringList *unreadable)
{
    return countNonEmptyRecords(databasePath, unreadable);
}

quint32 countPhotosInUserFolder(const QString &userFolder, QStringList *unreadable)
{
    // Reported first but not a reason to stop: the stores are still looked for and counted.
    if (const std::optional<QString> text = unreadableUserFolder(userFolder))
        noteUnreadable(unreadable, *text);
    quint32 total = 0;
    for (const FoundStore &store : photoStoresOf(userFolder))
        total += store.kind->count(store.site, unreadable);
    return total;
}

std::optional<QString> unreadableUserFolder(const QString &userFolder)
{
    // A missing folder is not an error, it merely holds no photos; only one that exists and cannot
    // be listed gets a text.
    if (pathKind(userFolder) != PathKind::Missing && !isReadableFolder(userFolder))
        return unreadableFolderText(userFolder);
    return std::nullopt;
}

quint32 countPhotosForUser(const UserDirectory &directory, quint32 userID, QStringList *unreadable)
{
    const std::optional<QUrl> folder = directory.userDirectory(userID);
    // Only a local folder can be walked, so a user whose directory is any other kind of URL counts
    // 0.
    if (!folder || !folder->isLocalFile())
        return 0;
    return countPhotosInUserFolder(localPath(*folder), unreadable);
}

bool isReadableFolder(const QString &path)
{
    // Starts as false, so the folder counts as readable only if listFolder() says so; the entries
    // themselves are dropped.
    bool readable = false;
    (void)listFolder(path, &readable);
    return readable;
}

QString unreadableFolderText(const QString &path)
{
    return QStringLiteral("Folder \"%1\": cannot be read").arg(displayName(path));
}

bool noteUnreadable(QStringList *unreadable, const QString &text)
{
    // False stands for two cases, no list to add to and a text already there, so it does not tell
    // a caller that the text was reported.
    if (!unreadable || unreadable->contains(text))
        return false;
    unreadable->append(text);
    return true;
}

} // namespace pictarn
