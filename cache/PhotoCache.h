// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/CacheObserver.h"
#include "cache/PhotoStorage.h"
#include "records/CachedPhoto.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace pictarn {

class PalmDB;


// The photo cache of one user, and its build from the user's photo stores.
// One photo that cannot be read never stops a build: failures are caught per photo
// and per store, logged, and counted as invalid.
class PhotoCache
{
public:
    explicit PhotoCache(CacheObserver *observer = nullptr);

    // How many photos are decoded at once; the records, log lines and progress reports come
    // out in the same order whatever the number.
    void setJobs(int jobs) { m_jobs = std::max(1, jobs); }
    int jobs() const { return m_jobs; }

    // Empties the cache (a new, empty list) as a build does first.
    void clear();
    // Loads every store of the user folder in the fixed order and returns the invalid count.
    // The category names start anew.
    int cachePhotosInUserFolder(const QString &userFolder);

    // The loaders, each returning its own invalid count.
    int cachePhotos_imageLib(const QString &folder);
    int cachePhotos_photosDB(const QString &databasePath, bool inBackupFolder);
    int cachePhotos_files(const QString &photosFolder);

    // Gives every cached photo its rank in name order, so lists of them sort by name on a
    // number. cachePhotosInUserFolder does it at its end.

    // Null after a failure of the plain-file walk dropped the whole cache.
    const std::optional<PhotoList> &cachedPhotos() const { return m_cachedPhotos; }
    int photoCount() const { return m_cachedPhotos ? int(m_cachedPhotos->size()) : 0; }
    // Every category name of the build, each once, in load order.
    const QStringList &categoryNames() const { return m_categoryNames; }

private:
    // One database record turned into a photo record; may raise.
    using RecordLoader = std::function<CachedPhotoPtr(const PalmRecord &, PhotoLog *)>;
    int loadRecords(const PalmDB &recordDB, const RecordLoader &load);
    void mergeCategoryNames(const PalmDB &db);
    void appendPhoto(CachedPhotoPtr photo);
    void progress(int current, int total);

    CacheObserver *m_observer;
    int m_jobs;
    std::optional<PhotoList> m_cachedPhotos;
    QStringList m_categoryNames;
};

// The 16 names of a database's category block (empty when the block is shorter than
// 258 bytes), each up to its first zero byte.
QStringList categoryBlockNames(const QByteArray &appInfo);
// A database's own category names by record category number, as its photos are named:
// a category without a name is the unfiled text.
PhotoProperties ownCategoryNames(const QStringList &blockNames);

// Walks one folder and its sub-folders: appends photo records to `cache` and new folder
// category names to `categoryNames`; returns the invalid count of the walk.
int CachePhotosFromPath(const QString &path, PhotoList &cache, QStringList &categoryNames, int jobs = 1);

} // namespace pictarn
