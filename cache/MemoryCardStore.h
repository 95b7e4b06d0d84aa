// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"
#include "records/PathUtils.h"

#include <QHash>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pictarn {

// The store of a memory card copy: the photos and clips under its DCIM and "Photos &
// Videos" folders. Sub-folders of these are albums, whose names are the categories (files
// directly inside them are unfiled); "#Thumbnail" folders and hidden entries are skipped.
inline const QString MemoryCardKey = QStringLiteral("MemoryCard");

struct CardItem {
    QString path;
    QString category;
    bool video = false;
    QString caption;                    // the voice caption beside a photo, if any
    std::optional<quint32> albumTime;   // from the album's Album.db
};

struct CardListing {
    std::vector<CardItem> items;        // in listing order, an album's where it is listed
    QStringList categories;             // each once, in the order their first item comes
    QStringList logLines;               // album databases that were ignored, and why
    QStringList unreadable;             // folders that could not be listed
};

// Lists the card copy at `root`. With `readAlbums`, each album's Album.db dates its files.
CardListing listMemoryCard(const QString &root, bool readAlbums = true);

// Photos and clips of the card, counted without reading any of them.
quint32 countMemoryCardPhotos(const QString &root, QStringList *unreadable = nullptr);

// One item as a photo record: dated by its EXIF (or a clip's movie header), else its
// album's Album.db, else the day its name carries; its voice caption attached.
CachedPhotoPtr loadCardItem(const CardItem &item, PhotoLog *log);

// The voice captions among a folder's entries, by the lookup key of the photo file each
// belongs to.
QHash<QString, QString> voiceCaptionsOf(const QString &folder, const QList<FolderEntry> &entries);

// Attaches the caption file to the photo when it is an AMR or QCP file, else logs that it
// was ignored.
void attachVoiceCaption(CachedPhoto &photo, const QString &captionPath, PhotoLog *log);

} // namespace pictarn
