// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoCache.h"

#include "cache/LostImageFiles.h"
#include "cache/MemoryCardStore.h"
#include "cache/OrderedParallel.h"
#include "cache/PhotoStores.h"
#include "cache/PhotoOrder.h"
#include "cache/RecoveredChains.h"
#include "records/CategoryBlock.h"
#include "records/Failure.h"
#include "records/FolderIndex.h"
#include "records/Log.h"
#include "records/PalmDB.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"
#include "records/RecordHeaders.h"
#include "records/RecordReader.h"
#include "records/SharedStreams.h"
#include "records/VideoFiles.h"

#include <QUrl>


namespace pictarn {

namespace {

// Builds one user's photo list from several stores along a common path. A store's loader opens its
// files, adds category names and gives loadEach a function from index to photo; loadEach decodes
// on up to m_jobs threads through runOrdered and commits on the calling thread in index order, so
// the member lists and hooks need no lock. Failures are caught per photo in loadEach and per store
// in loadStore, and become log lines and counts. BuildStopped does not derive from std::exception,
// so it passes those handlers and ends the build. The plain-file walk in cachePhotosFromPath has
// the same shape with its own task list.
QString failureText(const std::exception &error)
{
    if (const auto *failure = dynamic_cast<const Failure *>(&error))
        return failure->description();
    return QString::fromLocal8Bit(error.what());
}

// Workers collect their lines per photo and the commit step writes them here, so lines of
// different photos never mix and their order does not depend on the number of jobs.
void flushLog(const PhotoLog &lines)
{
    for (const QString &line : lines)
        qCWarning(lcPictarn).noquote() << line;
}

void logLine(const QString &line)
{
    qCWarning(lcPictarn).noquote() << line;
}

// The application-info block of a database whose photos are loaded. Damaged fields that
// reading ignores are logged; a block that cannot be read gives no category names, so the
// photos are unfiled, and costs no record.
QByteArray readableAppInfo(const PalmDB &db)
{
    for (const QString &damage : db.ignoredDamage())
        logLine(QStringLiteral("Ignoring a damaged field: %1").arg(damage));
    try {
        // Only a Failure is absorbed here; another exception still ends the store through
        // loadStore.
        return db.appInfo();
    } catch (const Failure &failure) {
        logLine(QStringLiteral("Ignoring a damaged field: %1; its photos are unfiled").arg(failure.reason()));
        return {};
    }
}

} // namespace

// The position in the list is the record's category number, so repeated and empty names keep their
// slots: an empty name, Trip and Trip give three entries. mergeCategoryNames, in contrast, drops
// repeats.
PhotoProperties ownCategoryNames(const QStringList &blockNames)
{
    PhotoProperties properties;
    for (const QString &name : blockNames)
        properties.categoryNames.append(name.isEmpty() ? unfiledCategoryText() : name);
    return properties;
}

PhotoCache::PhotoCache(CacheBuildHooks hooks)
    : m_hooks(std::move(hooks))
    , m_jobs(defaultJobs())
{
}

// The list becomes empty rather than null, which cachedPhotos() reserves for a dropped cache.
// Category names and unreadable texts stay until loadUserFolder resets them.
void PhotoCache::clear()
{
    m_cachedPhotos = PhotoList();
    m_unshownPhotos.clear();
}

void PhotoCache::progress(int current, int total)
{
    if (m_hooks.progress)
        m_hooks.progress(current, total);
}

// The hook runs before the stop test, so the caller hears of the last photo too. The throw leaves
// through runOrdered, which joins its workers on the way out.
void PhotoCache::committed()
{
    if (m_hooks.photoCommitted)
        m_hooks.photoCommitted();
    if (m_hooks.stopRequested && m_hooks.stopRequested())
        throw BuildStopped();
}

// The list can be null after loadPlainFiles dropped it; a store loaded later then starts a new
// one.
void PhotoCache::appendPhoto(CachedPhotoPtr photo)
{
    if (!m_cachedPhotos)
        m_cachedPhotos = PhotoList();
    m_cachedPhotos->push_back(std::move(photo));
}

int PhotoCache::cachePhotosInUserFolder(const QString &userFolder)
{
    const int invalid = loadUserFolder(userFolder);
    if (m_cachedPhotos)
        rankNames(*m_cachedPhotos);
    return invalid;
}

// m_cachedPhotos is not reset here: without a clear() first, the photos are appended to those of
// the previous build.
int PhotoCache::loadUserFolder(const QString &userFolder)
{
    m_categoryNames.clear();
    m_unreadable.clear();
    m_unshownPhotos.clear();
    int invalid = 0;
    // An unreadable user folder is counted, but the stores that photoStoresOf still finds are
    // loaded all the same.
    if (const std::optional<QString> text = unreadableUserFolder(userFolder))
        invalid += storeFailed(*text);
    for (const FoundStore &store : photoStoresOf(userFolder))
        invalid += store.kind->load(*this, store.site);
    return invalid;
}

// Adds a database's names to those of earlier stores without repeats: with Trip known, a block of
// an empty first name, Trip and Home leaves Trip, the unfiled text and Home.
void PhotoCache::mergeCategoryNames(const QByteArray &appInfo)
{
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
    // The record is fetched inside the worker function, so one that cannot be read costs only
    // itself. It also means recordAtIndex is called from several threads at once. An empty record
    // is marked as skipped and is not counted as invalid.
    return loadEach(int(recordDB.numRecords()), true, [&](int i, PhotoLog *log, bool *skipped) -> CachedPhotoPtr {
        const PalmRecord record = recordDB.recordAtIndex(quint32(i));
        if (record.data().isEmpty()) {
            *skipped = true;
            return nullptr;
        }
        return load(i, record, log);
    });
}

int PhotoCache::loadEach(int count, bool reportProgress, const IndexedLoader &load)
{
    int invalid = 0;
    // No exception may leave this function: runOrdered would take it as the end of the run and
    // drop the remaining photos. It is turned into text here and counted at commit.
    const std::function<RecordResult(int)> work = [&](int i) {
        RecordResult result;
        try {
            result.photo = load(i, &result.log, &result.skipped);
        } catch (const std::exception &error) {
            result.failure = failureText(error);
        } catch (...) {
            result.failure = QStringLiteral("unknown failure");
        }
        return result;
    };
    // Runs on the calling thread in index order, which is why it may change members and call hooks
    // freely. A skipped entry returns early, without reaching committed().
    const std::function<void(int, RecordResult &)> commit = [&](int i, RecordResult &result) {
        if (reportProgress)
            progress(i + 1, count);
        flushLog(result.log);
        if (result.skipped)
            return;
        if (result.failure) {
            logLine(QStringLiteral("Exception raised while loading a photo in the cache: %1").arg(*result.failure));
            ++invalid;
        } else if (!result.photo || result.photo->invalid()) {
            // An invalid photo is counted even when it is kept in m_unshownPhotos; the two lists
            // never share a photo.
            ++invalid;
            if (result.photo && result.photo->cannotBeShown())
                m_unshownPhotos.push_back(std::move(result.photo));
        } else {
            appendPhoto(std::move(result.photo));
        }
        // Reached after failures as well, so a stop request is noticed even in a run of damaged
        // photos.
        committed();
    };
    runOrdered(count, m_jobs, work, commit);
    return invalid;
}

// Photos appended before the exception stay in the cache; only the rest of the store is given up.
int PhotoCache::loadStore(const std::function<int()> &load)
{
    try {
        return load();
    } catch (const std::exception &error) {
        return storeFailed(failureText(error));
    }
}

int PhotoCache::loadImageLibrary(const QString &folder)
{
    progress(0, 0);
    return loadStore([&] {
        // The image database is required: if it cannot be opened, the exception leaves the lambda
        // and the whole store fails.
        const auto imageDB = PalmDB::dbWithFile(resolveEntry(folder, ImageLibImageDBName));
        // Without its main database the image database's chains are still photos.
        int invalid = 0;
        // Stays null both when the main database is absent and when it cannot be opened, but only
        // the second case is counted.
        std::shared_ptr<PalmDB> mainDB;
        if (const std::optional<QString> mainPath = existingEntry(folder, ImageLibMainDBName)) {
            try {
                mainDB = PalmDB::dbWithFile(*mainPath);
            } catch (const std::exception &error) {
                invalid += storeFailed(failureText(error));
            }
        }
        // Read once for both: which chains several definitions share, and whether any chain
        // is left that none names.
        const NamedChains named = namedChains(mainDB.get(), *imageDB);
        // Stays empty without a main database, so recovered chains then have no category names to
        // be filed by.
        PhotoProperties own;
        if (mainDB) {
            const QByteArray appInfo = readableAppInfo(*mainDB);
            mergeCategoryNames(appInfo);
            own = ownCategoryNames(categoryBlockNames(appInfo));
            // Only a chain another definition names too is kept for sharing: the others
            // would cost a key, a lock and a table entry each for nothing.
            SharedStreams streams;
            invalid += loadRecords(*mainDB, [&](int, const PalmRecord &record, PhotoLog *log) {
                // A record whose header cannot be read is decoded without sharing; fromDefinition
                // is still called and settles its fate.
                const std::optional<ImageDefinitionHeader> header = ImageDefinitionHeader::read(RecordReader(record.data()));
                const bool repeated = header && std::as_const(named.repeatedUIDs).contains(header->firstPieceUID);
                return CachedPhoto::fromDefinition(record, *imageDB, own, log, repeated ? &streams : nullptr);
            });
        }
        // Comes after the definitions, so recovered photos follow the named ones in the list.
        return invalid + loadRecoveredChains(*imageDB, named, mainDB != nullptr, own);
    });
}

int PhotoCache::loadPhotosDatabase(const QString &databasePath, bool inBackupFolder)
{
    progress(0, 0);
    // Declared outside the loadStore lambda because the search for lost files runs even when the
    // catalogue fails. The set is then empty, no file counts as named, and the folder's image
    // files can still be loaded as lost ones.
    QSet<QString> named;
    const int invalid = loadStore([&] {
        const auto db = PalmDB::dbWithFile(databasePath);
        const QByteArray appInfo = readableAppInfo(*db);
        mergeCategoryNames(appInfo);
        const PhotoProperties own = ownCategoryNames(categoryBlockNames(appInfo));
        const QUrl url = fileUrl(databasePath);
        // Built once for the whole folder and shared by the workers, which get it as a pointer; it
        // has to outlive loadRecords.
        const FolderIndex images(parentPath(databasePath));
        // Read before the records, so that only a file several records name is kept for sharing.
        CatalogueImageFiles files = catalogueImageFiles(*db, inBackupFolder);
        SharedStreams streams;
        const int loaded = loadRecords(*db, [&](int i, const PalmRecord &record, PhotoLog *log) {
            // namedTwice is indexed by record number, so it must come from this same database.
            SharedStreams *shared = files.namedTwice[size_t(i)] ? &streams : nullptr;
            return CachedPhoto::fromZireDefinition(record, url, inBackupFolder, own, log, &images, shared);
        });
        named = std::move(files.keys);
        return loaded;
    });
    return invalid + loadLostImageFiles(parentPath(databasePath), inBackupFolder, named);
}

int PhotoCache::loadLostImageFiles(const QString &folder, bool inBackupFolder, const QSet<QString> &named)
{
    // A folder that does not exist is no failure and counts nothing; one that exists but cannot be
    // listed goes to storeFailed below.
    if (!isFolder(folder))
        return 0;
    bool readable = true;
    QStringList candidates = lostImageFileCandidates(folder, named, &readable);
    if (!readable)
        return storeFailed(unreadableFolderText(folder));
    QStringList lost;
    // The candidates are opened once to tell image files from other databases; only those are loaded.
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(lost), isLostImageFile);
    if (lost.isEmpty())
        return 0;
    // Added only when a lost file was found, so a folder without any does not bring in the unfiled
    // category.
    if (!m_categoryNames.contains(unfiledCategoryText()))
        m_categoryNames.append(unfiledCategoryText());
    // Progress is off because these files are no database records; committed() still runs for
    // each, so the build can be stopped here.
    return loadEach(int(lost.size()), false, [&](int i, PhotoLog *log, bool *) {
        return CachedPhoto::fromLostImageFile(lost.at(i), inBackupFolder, log);
    });
}

int PhotoCache::storeFailed(const QString &reason)
{
    logLine(QStringLiteral("Exception raised during photo caching: %1").arg(reason));
    // A reason that was noted before is logged again but not counted: the same text twice gives 1,
    // then 0.
    if (!noteUnreadable(&m_unreadable, reason))
        return 0;
    // The store counts as one unreadable photo, so a build never reports a store it could
    // not read as nothing unreadable.
    return 1;
}

namespace {

// The walk fills these on the calling thread before decoding starts; afterwards the workers only
// read them.
struct FileTask {
    QString path;
    QString category;
    bool video = false;
    QString caption; // the voice caption beside a photo, if any
};

// Lists the image files of a folder tree in walk order and chooses each folder's category
// name at its first image file. Folders that cannot be listed are logged and collected.
void collectImageFiles(const QString &path, QStringList &categoryNames, std::vector<FileTask> &tasks,
                       QStringList &unreadable, const std::function<void()> &afterEach)
{
    if (!isFolder(path))
        return;
    if (afterEach)
        afterEach(); // a long walk stops between two folders
    QString category; // chosen at the folder's first image file
    bool readable = true;
    const QList<FolderEntry> entries = listFolder(path, &readable);
    const QHash<QString, QString> captions = voiceCaptionsOf(path, entries);
    for (const FolderEntry &listed : entries) {
        const QString &name = listed.name;
        const QString entry = childPath(path, name);
        if (listed.isFolder) {
            collectImageFiles(entry, categoryNames, tasks, unreadable, afterEach);
            continue;
        }
        const bool video = isVideoFileName(name);
        if (!video && !isImportableImageFile(name))
            continue;
        QString skipped;
        if (skipsLink(path, listed, &skipped)) {
            logLine(skipped);
            continue;
        }
        // A null category means none is chosen yet, so a folder holding only sub-folders or other
        // files takes no name. Folders of equal name are told apart by a number: three called Trip
        // become Trip, Trip-1 and Trip-2.
        if (category.isNull()) {
            const QString folderName = displayName(lastPathComponent(path));
            QString candidate = folderName;
            for (int n = 1; categoryNames.contains(candidate); ++n)
                candidate = QStringLiteral("%1-%2").arg(folderName).arg(n);
            category = candidate;
            categoryNames.append(category);
        }
        tasks.push_back({entry, category, video, video ? QString() : captions.value(FolderIndex::lookupKey(name))});
    }
    // Tested after the loop, so the entries that were returned are still used; walkFolder for
    // memory cards gives up such a folder instead.
    if (!readable) {
        unreadable.append(unreadableFolderText(path));
        logLine(unreadable.last());
    }
}

struct FileResult {
    std::optional<QString> failure;
    CachedPhotoPtr photo;
    PhotoLog log;
};

} // namespace

int cachePhotosFromPath(const QString &path, PhotoList &cache, QStringList &categoryNames, int jobs,
                        QStringList *unreadable, const std::function<void()> &afterEach, PhotoList *unshown)
{
    std::vector<FileTask> tasks;
    QStringList unreadableFolders;
    collectImageFiles(path, categoryNames, tasks, unreadableFolders, afterEach);
    // A folder that cannot be listed counts as one unreadable photo, once.
    int invalid = 0;
    // With a caller's list, only a text noteUnreadable accepts is counted, which keeps a folder
    // from counting twice across calls; without one, each text counts.
    for (const QString &text : std::as_const(unreadableFolders))
        if (!unreadable || noteUnreadable(unreadable, text))
            ++invalid;
    const std::function<FileResult(int)> work = [&](int i) {
        FileResult result;
        try {
            const FileTask &task = tasks[size_t(i)];
            result.photo = task.video ? CachedPhoto::fromVideoFile(task.path, task.category)
                                      : CachedPhoto::fromImageFile(task.path, task.category, &result.log);
            if (result.photo && !result.photo->invalid() && !task.caption.isEmpty())
                attachVoiceCaption(*result.photo, task.caption, &result.log);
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
        if (!result.photo || result.photo->invalid()) {
            ++invalid;
            if (unshown && result.photo && result.photo->cannotBeShown())
                unshown->push_back(std::move(result.photo));
        } else {
            cache.push_back(std::move(result.photo));
        }
        // Comes last, so the photo is already in the cache when the caller hears of it, and stays
        // there if the callback raises.
        if (afterEach)
            afterEach();
    };
    runOrdered(int(tasks.size()), jobs, work, commit);
    return invalid;
}

int PhotoCache::loadPlainFiles(const QString &photosFolder)
{
    // A working copy that the walk extends. The callback copies it back before committed(), since
    // BuildStopped would skip the assignment at the end of this function.
    QStringList names = m_categoryNames;
    int invalid = 0;
    try {
        progress(0, 0);
        // The list is dereferenced in the next call, so it has to exist even when no earlier store
        // added a photo.
        if (!m_cachedPhotos)
            m_cachedPhotos = PhotoList();
        // The walk's category names are the build's as soon as they are chosen.
        invalid = cachePhotosFromPath(photosFolder, *m_cachedPhotos, names, m_jobs, &m_unreadable, [&] {
            m_categoryNames = names;
            committed();
        }, &m_unshownPhotos);
    } catch (const std::exception &error) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised during photo caching: %1").arg(failureText(error));
        // The whole cache is dropped, including the photos of earlier stores, and the walk reports
        // no invalid photos; the null list is what tells the caller.
        invalid = 0;
        m_cachedPhotos.reset();
    }
    m_categoryNames = names;
    return invalid;
}

} // namespace pictarn
