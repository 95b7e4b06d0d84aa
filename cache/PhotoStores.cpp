// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoStores.h"

#include "cache/LostImageFiles.h"
#include "cache/MemoryCardStore.h"
#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "cache/RecoveredChains.h"
#include "records/PathUtils.h"

namespace pictarn {

namespace {

// Keeps the table of store kinds and matches it with a user folder. photoStoresOf() detects the
// stores once, then asks each kind's `find` for a site and pairs every site found with its kind.
// Callers count or load through that pair. The table holds plain function pointers that capture
// nothing, so whatever `count` and `load` need to know about a store has to travel in its
// StoreSite.
std::optional<StoreSite> siteOf(const StorageMap &map, const QString &key, bool inBackups = false)
{
    if (!map.contains(key))
        return std::nullopt;
    return StoreSite{map.value(key), std::nullopt, inBackups};
}

// A Photos or Backups folder: its catalogue's records, and the image files a catalogue lost,
// which are photos with or without a catalogue beside them.
std::optional<StoreSite> photosDatabaseSite(const QString &userFolder, const StorageMap &map, bool inBackups)
{
    const QString key = inBackups ? PhotosDBInBackupsKey : PhotosDBInPhotosKey;
    // A site comes back even when no catalogue was detected, because image files may lie there
    // without one. Both Photos database kinds are therefore part of every result of
    // photoStoresOf(), and the folder may not exist.
    StoreSite site;
    site.folder = inBackups ? backupsFolder(userFolder) : photosFolder(userFolder);
    site.inBackups = inBackups;
    if (map.contains(key))
        site.catalogue = map.value(key);
    return site;
}

quint32 countPhotosDatabase(const StoreSite &site, QStringList *unreadable)
{
    quint32 total = 0;
    if (site.catalogue)
        total += countDatabasePhotos(*site.catalogue, unreadable);
    // Without a catalogue, the path it would have in this folder is passed instead.
    total += countLostImageFiles(site.folder, site.catalogue.value_or(childPath(site.folder, PhotosDBName)),
                                 site.inBackups, unreadable);
    return total;
}

int loadPhotosDatabaseSite(PhotoCache &cache, const StoreSite &site)
{
    if (site.catalogue)
        return cache.loadPhotosDatabase(*site.catalogue, site.inBackups);
    return cache.loadLostImageFiles(site.folder, site.inBackups);
}

} // namespace

const std::vector<PhotoStoreKind> &photoStoreKinds()
{
    // Built once and never changed afterwards: each FoundStore points into this vector, so its
    // entries must stay where they are for the life of the process.
    static const std::vector<PhotoStoreKind> kinds = {
        {"image library",
         [](const QString &, const StorageMap &map) { return siteOf(map, ImageLibKey); },
         [](const StoreSite &site, QStringList *unreadable) {
             // Definitions and recovered chains add up without counting a photo twice, since
             // countRecoveredChains() leaves out the chains a sound definition names: 10 filled
             // definitions and 2 unnamed chains make 12.
             quint32 total = 0;
             if (const std::optional<QString> mainDB = existingEntry(site.folder, ImageLibMainDBName))
                 total += countDatabasePhotos(*mainDB, unreadable);
             return total + countRecoveredChains(site.folder);
         },
         [](PhotoCache &cache, const StoreSite &site) { return cache.loadImageLibrary(site.folder); }},
        {"Photos database in Photos",
         [](const QString &user, const StorageMap &map) { return photosDatabaseSite(user, map, false); },
         countPhotosDatabase, loadPhotosDatabaseSite},
        {"Photos database in Backups",
         [](const QString &user, const StorageMap &map) { return photosDatabaseSite(user, map, true); },
         countPhotosDatabase, loadPhotosDatabaseSite},
        {"plain files",
         [](const QString &, const StorageMap &map) { return siteOf(map, FilesKey); },
         [](const StoreSite &site, QStringList *unreadable) {
             try {
                 return countPhotosInPath(site.folder, unreadable);
             } catch (...) {
                 // The cast gives both returns the same type, which the lambda needs to have its
                 // return type deduced. An exception makes this store count 0 and leaves the other
                 // stores' counts alone.
                 return quint32(0);
             }
         },
         [](PhotoCache &cache, const StoreSite &site) { return cache.loadPlainFiles(site.folder); }},
        {"memory card",
         [](const QString &, const StorageMap &map) { return siteOf(map, MemoryCardKey); },
         [](const StoreSite &site, QStringList *unreadable) { return countMemoryCardPhotos(site.folder, unreadable); },
         [](PhotoCache &cache, const StoreSite &site) { return cache.loadMemoryCard(site.folder); }},
    };
    return kinds;
}

std::vector<FoundStore> photoStoresOf(const QString &userFolder)
{
    const StorageMap map = detectPhotosStorage(userFolder);
    std::vector<FoundStore> stores;
    // Following the table's order is what makes the result come in load order.
    for (const PhotoStoreKind &kind : photoStoreKinds())
        if (std::optional<StoreSite> site = kind.find(userFolder, map))
            stores.push_back({&kind, std::move(*site)});
    return stores;
}

} // namespace pictarn
