// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/MemoryCardStore.h"

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "records/AlbumDatabase.h"
#include "records/FolderIndex.h"
#include "records/Log.h"
#include "records/MemoryCardFolders.h"
#include "records/PathUtils.h"
#include "records/PhotoDecoder.h"
#include "records/VideoFiles.h"
#include "records/VoiceCaption.h"

#include <QHash>

namespace pictarn {

namespace {

// Turns a memory card copy into photo records in two passes. listMemoryCard walks the card's photo
// folders and gathers paths, categories, caption paths and album times in a CardListing without
// decoding a photo; loadCardItem then builds one record from one item, so
// PhotoCache::loadMemoryCard can run it through loadEach on several threads. Nothing changes the
// listing once the walk has ended, which lets the workers read it without a lock. Ignored album
// databases and unreadable folders travel in it as text, and the caller logs or counts them.
void logLine(PhotoLog *log, const QString &line)
{
    if (log)
        log->append(line);
    else
        qCWarning(lcPictarn).noquote() << line;
}

// The capture times of an album's Album.db by the lookup key of each file name; empty (and
// a log line) when the database is damaged or names none of the album's files.
QHash<QString, quint32> albumTimes(const QString &path, const QSet<QString> &files, QStringList &logLines)
{
    QHash<QString, quint32> times;
    const std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file)
        return times;
    // The size is tested before readAll, so an oversized file is never pulled into memory; it ends
    // on the same path as one the reader refuses.
    const std::optional<AlbumDatabase> album =
        file->size() <= AlbumRecordLayout::MaximumSize ? readAlbumDatabase(file->readAll()) : std::nullopt;
    if (!album) {
        logLines.append(QStringLiteral("Ignoring album database %1: its length fits neither record size")
                            .arg(displayName(path)));
        return times;
    }
    // The first entry with a nonzero time wins: a file named three times with the times 0, 500 and
    // 900 gets 500.
    for (const AlbumEntry &entry : album->entries) {
        const QString key = FolderIndex::lookupKey(entry.fileName);
        if (files.contains(key) && entry.captureTime != 0 && !times.contains(key))
            times.insert(key, entry.captureTime);
    }
    if (times.isEmpty() && !album->entries.empty())
        logLines.append(QStringLiteral("Ignoring album database %1: its names match no file").arg(displayName(path)));
    return times;
}

struct Walk {
    bool readAlbums = true;
    CardListing listing;
};

// The first folder level below a top folder names the category and deeper levels inherit it:
// DCIM/Trip/Day1/a.jpg is filed under Trip, DCIM/a.jpg under the unfiled text.
void walkFolder(Walk &walk, const QString &path, const QString &category, bool top)
{
    bool readable = true;
    const QList<FolderEntry> entries = listFolder(path, &readable);
    // A folder that fails to list adds none of its entries, not even those that were returned.
    if (!readable) {
        walk.listing.unreadable.append(unreadableFolderText(path));
        return;
    }
    const QHash<QString, QString> captions = voiceCaptionsOf(path, entries);
    // Names are gathered in a pass of their own because Album.db can be listed before or after its
    // photos, and albumTimes needs the full set to match against.
    QSet<QString> files;
    QString albumDB;
    for (const FolderEntry &entry : entries) {
        if (entry.isFolder || entry.name.startsWith(QLatin1Char('.')) || isVoiceCaptionName(entry.name))
            continue;
        if (entry.name.compare(QLatin1String("Album.db"), Qt::CaseInsensitive) == 0)
            albumDB = childPath(path, entry.name);
        else
            files.insert(FolderIndex::lookupKey(entry.name));
    }
    const QHash<QString, quint32> times =
        walk.readAlbums && !albumDB.isEmpty() ? albumTimes(albumDB, files, walk.listing.logLines) : QHash<QString, quint32>();
    for (const FolderEntry &entry : entries) {
        if (entry.name.startsWith(QLatin1Char('.')))
            continue;
        const QString entryPath = childPath(path, entry.name);
        if (entry.isFolder) {
            if (!isThumbnailFolderName(entry.name))
                walkFolder(walk, entryPath, top ? displayName(entry.name) : category, false);
            continue;
        }
        const bool video = isVideoFileName(entry.name);
        if (!video && !isImportableImageFile(entry.name))
            continue;
        QString skipped;
        // Tested after the file type, so only an entry that would otherwise have been listed
        // leaves a log line.
        if (skipsLink(path, entry, &skipped)) {
            walk.listing.logLines.append(skipped);
            continue;
        }
        const QString key = FolderIndex::lookupKey(entry.name);
        CardItem item{entryPath, category, video, video ? QString() : captions.value(key), std::nullopt};
        if (times.contains(key))
            item.albumTime = times.value(key);
        // Added only once an item is kept, so an album without photos or clips yields no category.
        if (!walk.listing.categories.contains(category))
            walk.listing.categories.append(category);
        walk.listing.items.push_back(std::move(item));
    }
}

} // namespace

QHash<QString, QString> voiceCaptionsOf(const QString &folder, const QList<FolderEntry> &entries)
{
    // When two captions map to the same photo, the one listed later stays, as QHash::insert
    // replaces the value.
    QHash<QString, QString> captions;
    for (const FolderEntry &entry : entries)
        if (!entry.isFolder && isVoiceCaptionName(entry.name) && !isAppleDoubleName(entry.name))
            captions.insert(FolderIndex::lookupKey(captionedFileName(entry.name)), childPath(folder, entry.name));
    return captions;
}

CardListing listMemoryCard(const QString &root, bool readAlbums)
{
    Walk walk;
    walk.readAlbums = readAlbums;
    for (const QString &folder : memoryCardPhotoFolders(root))
        walkFolder(walk, folder, unfiledCategoryText(), true);
    // A member of a local is not moved implicitly on return; without std::move the whole listing
    // would be copied.
    return std::move(walk.listing);
}

quint32 countMemoryCardPhotos(const QString &root, QStringList *unreadable)
{
    const CardListing listing = listMemoryCard(root, false);
    for (const QString &text : listing.unreadable)
        noteUnreadable(unreadable, text);
    return quint32(listing.items.size());
}

void attachVoiceCaption(CachedPhoto &photo, const QString &captionPath, PhotoLog *log)
{
    const std::optional<VoiceCaption> caption = readVoiceCaptionFile(captionPath);
    if (!caption) {
        logLine(log, QStringLiteral("Ignoring voice caption %1: not an AMR or QCP file").arg(displayName(captionPath)));
        return;
    }
    photo.attachCaption(captionPath, caption->durationMilliseconds);
}

CachedPhotoPtr loadCardItem(const CardItem &item, PhotoLog *log)
{
    CachedPhotoPtr photo = item.video ? CachedPhoto::fromVideoFile(item.path, item.category)
                                      : CachedPhoto::fromImageFile(item.path, item.category, log);
    if (!photo || photo->invalid())
        return photo;
    // Both calls act only on a photo that is still undated, so their order is what puts the album
    // time ahead of the day in the file name.
    if (item.albumTime)
        photo->setCaptureTimeIfUndated(*item.albumTime);
    if (const std::optional<quint32> day = captureDayFromFileName(lastPathComponent(item.path)))
        photo->setCaptureTimeIfUndated(*day);
    if (!item.caption.isEmpty())
        attachVoiceCaption(*photo, item.caption, log);
    return photo;
}

int PhotoCache::loadMemoryCard(const QString &root)
{
    progress(0, 0);
    const CardListing listing = listMemoryCard(root);
    int invalid = 0;
    for (const QString &text : listing.unreadable) {
        qCWarning(lcPictarn).noquote() << text;
        if (noteUnreadable(&m_unreadable, text))
            ++invalid;
    }
    for (const QString &line : listing.logLines)
        qCWarning(lcPictarn).noquote() << line;
    for (const QString &category : listing.categories)
        if (!m_categoryNames.contains(category))
            m_categoryNames.append(category);
    // This function runs on worker threads. It only reads the listing, which outlives them because
    // loadEach returns after they are joined.
    invalid += loadEach(int(listing.items.size()), true, [&](int i, PhotoLog *log, bool *) {
        return loadCardItem(listing.items[size_t(i)], log);
    });
    return invalid;
}

} // namespace pictarn
