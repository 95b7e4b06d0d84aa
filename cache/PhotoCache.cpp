#include "cache/PhotoCache.h"

#include "records/Failure.h"
#include "records/Log.h"
#include "records/PalmDB.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"

#include <QFileInfo>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>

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

QStringList listFolder(const QString &path)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

bool isFolderNoFollow(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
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
    return invalid;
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

int PhotoCache::loadRecords(const PalmDB &recordDB, const RecordLoader &load)
{
    int invalid = 0;
    const quint32 count = recordDB.numRecords();
    for (quint32 i = 0; i < count; ++i) {
        progress(int(i + 1), int(count));
        PhotoLog lines;
        try {
            const PalmRecord record = recordDB.recordAtIndex(i);
            if (record.data().isEmpty())
                continue;
            CachedPhotoPtr photo = load(record, &lines);
            flushLog(lines);
            if (!photo || photo->invalid())
                ++invalid;
            else
                appendPhoto(std::move(photo));
        } catch (const std::exception &error) {
            flushLog(lines);
            qCWarning(lcPictarn).noquote()
                << QStringLiteral("Exception raised while loading a photo in the cache: %1").arg(failureText(error));
            ++invalid;
        }
    }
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
        invalid = loadRecords(*mainDB, [&](const PalmRecord &record, PhotoLog *log) {
            return CachedPhoto::fromDefinition(record, *imageDB, own, log);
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
        invalid = loadRecords(*db, [&](const PalmRecord &record, PhotoLog *log) {
            return CachedPhoto::fromZireDefinition(record, url, inBackupFolder, own, log);
        });
    } catch (const std::exception &error) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised during photo caching: %1").arg(failureText(error));
        invalid = 0;
    }
    return invalid;
}

int CachePhotosFromPath(const QString &path, PhotoList &cache, QStringList &categoryNames)
{
    if (!QFileInfo(path).isDir())
        return 0;
    int invalid = 0;
    QString category; // chosen at the folder's first image file
    for (const QString &name : listFolder(path)) {
        const QString entry = childPath(path, name);
        if (isFolderNoFollow(entry)) {
            invalid += CachePhotosFromPath(entry, cache, categoryNames);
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
        try {
            CachedPhotoPtr photo = CachedPhoto::fromImageFile(entry, category);
            if (!photo || photo->invalid())
                ++invalid;
            else
                cache.push_back(std::move(photo));
        } catch (...) {
            // A file that fails this way is skipped without a count.
        }
    }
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
        invalid = CachePhotosFromPath(photosFolder, *m_cachedPhotos, names);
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
