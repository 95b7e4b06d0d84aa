// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace pictarn {

class PalmDB;

// Image files a Photos catalogue lost: in a user's Photos and Backups folders, a file-stream
// database whose stream starts with a JPEG start-of-image marker and that no sound catalogue
// record names is still a photo of that folder's store, with or without a catalogue there.

// The lookup keys (FolderIndex::lookupKey) of the image files the sound records of a
// catalogue name. Records that cannot be read name nothing.
QSet<QString> namedImageFileKeys(const PalmDB &catalogue, bool inBackups);

// The same keys, and by record whether the file it names is named by another record too.
struct CatalogueImageFiles {
    QSet<QString> keys;
    std::vector<bool> namedTwice;
};
CatalogueImageFiles catalogueImageFiles(const PalmDB &catalogue, bool inBackups);

// The files of `folder` that may be lost image files, in byte order of their names: named
// "*.pdb" in any letter case, no folder, no "._" file, none of the store databases, and not
// named by the catalogue. Sets `readable` to false when the folder cannot be listed.
QStringList lostImageFileCandidates(const QString &folder, const QSet<QString> &namedKeys, bool *readable = nullptr);

// True when the file is a file-stream database whose stream starts with a JPEG
// start-of-image marker. Reads the header and the first block only; never raises.
bool isLostImageFile(const QString &path);

// The lost image files of a folder, without decoding them. `cataloguePath` may name a
// catalogue that does not exist or cannot be read; then every image file counts. A folder
// that exists but cannot be listed is added to `unreadable` (when given).
quint32 countLostImageFiles(const QString &folder, const QString &cataloguePath, bool inBackups,
                            QStringList *unreadable = nullptr);

} // namespace pictarn
