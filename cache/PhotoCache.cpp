// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoCache.h"

#include "cache/OrderedParallel.h"
#include "presentation/DateText.h"
#include "records/Failure.h"
#include "records/Log.h"
#include "records/PalmDB.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"
#include "records/SharedStreams.h"

#include <QFileInfo>
#include <QUrl>


namespace pictarn {

namespace {

constexpr int CategoryBlockMinimumSize = 258;
constexpr int CategoryCount = 16;
constexpr int CategoryNameSize = 16;

QString failureText(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->description();
    return QString::fromLocal8Bit(error.what());
}

void flushLog(const PhotoLog &lines)
{
    for (const QString &line : lines)
        qCWarning(lcPictarn).noquote() << line;
}

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QStringList categoryBlockNames(const QByteArray &appInfo)
{
    QStringList names;
    if (appInfo.size() < CategoryBlockMinimumSize)
        return names;
    for (int i = 0; i < CategoryCount; ++i)
        names.append(StringWithPalmCString(QByteArrayView(appInfo).sliced(2 + CategoryNameSize * i, CategoryNameSize)));
    return names;
}

PhotoProperties ownCategoryNames(const QStringList &blockNames)
{
    PhotoProperties properties;
    for (const QString &name : blockNames)
        properties.categoryNames.append(name.isEmpty() ? unfiledCategoryText() : name);
    return properties;
}

PhotoCache::PhotoCache(CacheObserver *observer)
    : m_observer(observer)
    , m_jobs(defaultJobs())
{
}

void PhotoCache::clear()
{
    m_cachedPhotos = PhotoList();
}

void PhotoCache::progress(int current, int total)
{
    if (m_observer)
        m_observer->showCacheProgress(current, total, false);
}

void PhotoCache::appendPhoto(CachedPhotoPtr photo)
{
    if (!m_cachedPhotos)
        m_cachedPhotos = PhotoList();
    m_cachedPhotos->push_back(std::move(photo));
}

int PhotoCache::cachePhotosInUserFolder(const QString &userFolder)
{
    const DateFormatsSnapshot formats;
    m_categoryNames.clear();
    const StorageMap map = DetectPhotosStorage(userFolder);
    int invalid = 0;
    if (map.contains(ImageLibKey))
        invalid += cachePhotos_imageLib(map.value(ImageLibKey));
    if (map.contains(PhotosDBInPhotosKey))
        invalid += cachePhotos_photosDB(map.value(PhotosDBInPhotosKey), false);
    if (map.contains(PhotosDBInBackupsKey))
        invalid += cachePhotos_photosDB(map.value(PhotosDBInBackupsKey), true);
    if (map.contains(FilesKey))
        invalid += cachePhotos_files(map.value(FilesKey));
    rankNames();
    return invalid;
}

void PhotoCache::rankNames()
{
    if (!m_cachedPhotos)
        return;
    std::vector<const CachedPhoto *> byName;
    byName.reserve(m_cachedPhotos->size());
    for (const CachedPhotoPtr &photo : *m_cachedPhotos)
        byName.push_back(photo.get());
    std::sort(byName.begin(), byName.end(),
              [](const CachedPhoto *a, const CachedPhoto *b) { return a->compareByCaptureNameAscending(*b) < 0; });
    quint32 rank = 0;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && byName[i - 1]->compareByCaptureNameAscending(*byName[i]) != 0)
            ++rank;
        byName[i]->setNameRank(rank);
    }
}

void PhotoCache::mergeCategoryNames(const PalmDB &db)
{
    const QByteArray appInfo = db.appInfo();
    if (appInfo.size() < CategoryBlockMinimumSize)
        return;
    QStringList names = m_categoryNames;
    const QStringList block = categoryBlockNames(appInfo);
    for (int i = 0; i < block.size(); ++i) {
        const QString name = (i == 0 && block.at(i).isEmpty()) ? unfiledCategoryText() : block.at(i);
        if (!names.contains(name))
            names.append(name);
    }
    m_categoryNames = names;
    if (m_observer)
        m_observer->reloadCategoryPopup();
}

namespace {

// What reading one database record gave: nothing (empty data), a record, or a failure.
struct RecordResult {
    bool skipped = false;
    CachedPhotoPtr photo;
    PhotoLog log;
    std::optional<QString> failure;
};

} // namespace

int PhotoCache::loadRecords(const PalmDB &recordDB, const RecordLoader &load)
{
    int invalid = 0;
    const int count = int(recordDB.numRecords());
    const std::function<RecordResult(int)> work = [&](int i) {
        RecordResult result;
        try {
            const PalmRecord record = recordDB.recordAtIndex(quint32(i));
            if (record.data().isEmpty())
                result.skipped = true;
            else
                result.photo = load(record, &result.log);
        } catch (const std::exception &error) {
            result.failure = failureText(error);
        } catch (...) {
            result.failure = QStringLiteral("unknown failure");
        }
        return result;
    };
    const std::function<void(int, RecordResult &)> commit = [&](int i, RecordResult &result) {
        progress(i + 1, count);
        flushLog(result.log);
        if (result.skipped)
            return;
        if (result.failure) {
            qCWarning(lcPictarn).noquote()
                << QStringLiteral("Exception raised while loading a photo in the cache: %1").arg(*result.failure);
            ++invalid;
        } else if (!result.photo || result.photo->invalid()) {
            ++invalid;
        } else {
            appendPhoto(std::move(result.photo));
        }
    };
    runOrdered(count, m_jobs, work, commit);
    return invalid;
}

int PhotoCache::cachePhotos_imageLib(const QString &folder)
{
    progress(0, 0);
    int invalid = 0;
    try {
        const auto imageDB = PalmDB::dbWithFile(resolveEntry(folder, ImageLibImageDBName));
        const auto mainDB = PalmDB::dbWithFile(resolveEntry(folder, ImageLibMainDBName));
        mergeCategoryNames(*mainDB);
        const PhotoProperties own = ownCategoryNames(categoryBlockNames(mainDB->appInfo()));
        if (m_observer)
            m_observer->redrawWindow();
        SharedStreams streams;
        invalid = loadRecords(*mainDB, [&](const PalmRecord &record, PhotoLog *log) {
            return CachedPhoto::fromDefinition(record, *imageDB, own, log, &streams);
        });
    } catch (const std::exception &error) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised during photo caching: %1").arg(failureText(error));
        invalid = 0;
    }
    return invalid;
}

int PhotoCache::cachePhotos_photosDB(const QString &databasePath, bool inBackupFolder)
{
    progress(0, 0);
    int invalid = 0;
    try {
        const auto db = PalmDB::dbWithFile(databasePath);
        mergeCategoryNames(*db);
        const PhotoProperties own = ownCategoryNames(categoryBlockNames(db->appInfo()));
        if (m_observer)
            m_observer->redrawWindow();
        const QUrl url = QUrl::fromLocalFile(databasePath);
        SharedStreams streams;
        invalid = loadRecords(*db, [&](const PalmRecord &record, PhotoLog *log) {
            return CachedPhoto::fromZireDefinition(record, url, inBackupFolder, own, log, &streams);
        });
    } catch (const std::exception &error) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised during photo caching: %1").arg(failureText(error));
        invalid = 0;
    }
    return invalid;
}

namespace {

struct FileTask {
    QString path;
    QString category;
};

// Lists the image files of a folder tree in walk order and chooses each folder's category
// name at its first image file.
void collectImageFiles(const QString &path, QStringList &categoryNames, std::vector<FileTask> &tasks)
{
    if (!QFileInfo(path).isDir())
        return;
    QString category; // chosen at the folder's first image file
    for (const FolderEntry &listed : listFolder(path)) {
        const QString &name = listed.name;
        const QString entry = childPath(path, name);
        if (listed.isFolder) {
            collectImageFiles(entry, categoryNames, tasks);
            continue;
        }
        if (!isImportableImageFile(name))
            continue;
        if (category.isNull()) {
            const QString folderName = lastPathComponent(path);
            QString candidate = folderName;
            for (int n = 1; categoryNames.contains(candidate); ++n)
                candidate = QStringLiteral("%1-%2").arg(folderName).arg(n);
            category = candidate;
            categoryNames.append(category);
        }
        tasks.push_back({entry, category});
    }
}

struct FileResult {
    std::optional<QString> failure;
    CachedPhotoPtr photo;
    PhotoLog log;
};

} // namespace

int CachePhotosFromPath(const QString &path, PhotoList &cache, QStringList &categoryNames, int jobs)
{
    std::vector<FileTask> tasks;
    collectImageFiles(path, categoryNames, tasks);
    int invalid = 0;
    const std::function<FileResult(int)> work = [&](int i) {
        FileResult result;
        try {
            result.photo = CachedPhoto::fromImageFile(tasks[size_t(i)].path, tasks[size_t(i)].category, &result.log);
        } catch (const std::exception &error) {
            result.failure = failureText(error);
        } catch (...) {
            result.failure = QStringLiteral("unknown failure");
        }
        return result;
    };
    const std::function<void(int, FileResult &)> commit = [&](int, FileResult &result) {
        flushLog(result.log);
        if (result.failure) {
            // A file that fails this way is skipped without a count, but never silently.
            qCWarning(lcPictarn).noquote()
                << QStringLiteral("Exception raised while loading a photo in the cache: %1").arg(*result.failure);
            return;
        }
        if (!result.photo || result.photo->invalid())
            ++invalid;
        else
            cache.push_back(std::move(result.photo));
    };
    runOrdered(int(tasks.size()), jobs, work, commit);
    return invalid;
}

int PhotoCache::cachePhotos_files(const QString &photosFolder)
{
    QStringList names = m_categoryNames;
    int invalid = 0;
    try {
        progress(0, 0);
        if (!m_cachedPhotos)
            m_cachedPhotos = PhotoList();
        invalid = CachePhotosFromPath(photosFolder, *m_cachedPhotos, names, m_jobs);
        if (m_observer)
            m_observer->hideCacheProgress();
    } catch (const std::exception &error) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised during photo caching: %1").arg(failureText(error));
        invalid = 0;
        m_cachedPhotos.reset();
    }
    m_categoryNames = names;
    if (m_observer) {
        m_observer->reloadCategoryPopup();
        m_observer->redrawWindow();
    }
    return invalid;
}

} // namespace pictarn
