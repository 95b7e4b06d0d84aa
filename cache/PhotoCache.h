// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/PhotoStorage.h"
#include "records/CachedPhoto.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace pictarn {

class PalmDB;
struct NamedChains;

// What a running build tells its caller, on the thread that runs it. Every hook may be empty.
struct CacheBuildHooks {
    // Database record `current` of `total` is next; a total of 0 is a store starting.
    std::function<void(int current, int total)> progress;
    // A photo was kept or dropped: the cache list may have grown.
    std::function<void()> photoCommitted;
    // True when the build is to stop; it then raises BuildStopped between two photos.
    std::function<bool()> stopRequested;
};

// Raised out of a build whose stopRequested hook said so. What was loaded stays cached.
struct BuildStopped {
};

// The photo cache of one user, and its build from the user's photo stores.
// One photo that cannot be read never stops a build: failures are caught per photo
// and per store, logged, and counted as invalid.
class PhotoCache
{
public:
    explicit PhotoCache(CacheBuildHooks hooks = {});

    // How many photos are decoded at once; the records, log lines and progress reports come
    // out in the same order whatever the number.
    void setJobs(int jobs) { m_jobs = std::max(1, jobs); }
    int jobs() const { return m_jobs; }

    // Empties the cache (a new, empty list) as a build does first.
    void clear();
    // Loads every store of the user folder in the fixed order and returns the invalid count.
    // The category names start anew.
    int cachePhotosInUserFolder(const QString &userFolder);
    // The same without ranking the names at the end, for a caller that ranks them as the
    // photos reach it.
    int loadUserFolder(const QString &userFolder);

    // The loaders, each returning its own invalid count.
    int loadImageLibrary(const QString &folder);
    int loadPhotosDatabase(const QString &databasePath, bool inBackupFolder);
    int loadPlainFiles(const QString &photosFolder);
    // The chains of an image database that no sound definition of `mainDB` (if any) names,
    // as recovered photos filed by `own` (RecoveredChains).
    int loadRecoveredChains(const PalmDB &imageDB, const NamedChains &named, bool mainDBRead,
                            const PhotoProperties &own);
    // The photos and clips of a memory card copy (MemoryCardStore).
    int loadMemoryCard(const QString &root);
    // The image files of a Photos or Backups folder that no sound catalogue record names
    // (`named` holds the lookup keys of those the catalogue names); unfiled photos.
    int loadLostImageFiles(const QString &folder, bool inBackupFolder, const QSet<QString> &named = {});

    // Gives every cached photo its rank in name order, so lists of them sort by name on a
    // number. cachePhotosInUserFolder does it at its end.

    // Null after a failure of the plain-file walk dropped the whole cache.
    const std::optional<PhotoList> &cachedPhotos() const { return m_cachedPhotos; }
    int photoCount() const { return m_cachedPhotos ? int(m_cachedPhotos->size()) : 0; }
    // Every category name of the build, each once, in load order.
    const QStringList &categoryNames() const { return m_categoryNames; }
    // What the build found but could not read as a whole (the user's folder, a store's
    // database, a folder under Photos), one text each naming it and why. Each counts as
    // one unreadable photo in the invalid count.
    const QStringList &unreadable() const { return m_unreadable; }
    // The invalid photos whose bytes are all there but give no image, in load order: not
    // listed, but counted as unreadable and written as stored by an "Original" export.
    const PhotoList &unshownPhotos() const { return m_unshownPhotos; }

private:
    // One database record turned into a photo record; may raise.
    using RecordLoader = std::function<CachedPhotoPtr(int index, const PalmRecord &, PhotoLog *)>;
    int loadRecords(const PalmDB &recordDB, const RecordLoader &load);
    // Photo i of `count`; may raise, may set `skipped` for an entry that is no photo.
    using IndexedLoader = std::function<CachedPhotoPtr(int, PhotoLog *, bool *skipped)>;
    int loadEach(int count, bool reportProgress, const IndexedLoader &load);
    void mergeCategoryNames(const QByteArray &appInfo);
    int storeFailed(const QString &reason);
    // One database store: a failure of the store as a whole counts as storeFailed() says.
    int loadStore(const std::function<int()> &load);
    void appendPhoto(CachedPhotoPtr photo);
    void progress(int current, int total);
    // After each photo: reports it and stops the build when asked to.
    void committed();

    CacheBuildHooks m_hooks;
    int m_jobs;
    std::optional<PhotoList> m_cachedPhotos;
    QStringList m_categoryNames;
    QStringList m_unreadable;
    PhotoList m_unshownPhotos;
};

// A database's own category names by record category number, as its photos are named:
// a category without a name is the unfiled text.
PhotoProperties ownCategoryNames(const QStringList &blockNames);

// Walks one folder and its sub-folders: appends photo records to `cache` and new folder
// category names to `categoryNames`; returns the invalid count of the walk, in which each
// folder that cannot be listed counts once (and is added to `unreadable`, when given).
// `afterEach` runs after each file and may raise to stop the walk.
int cachePhotosFromPath(const QString &path, PhotoList &cache, QStringList &categoryNames, int jobs = 1,
                        QStringList *unreadable = nullptr, const std::function<void()> &afterEach = {},
                        PhotoList *unshown = nullptr);

} // namespace pictarn
