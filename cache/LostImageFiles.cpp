// SPDX-License-Identifier: GPL-3.0-or-later
#include "cache/LostImageFiles.h"

#include "cache/PhotoStorage.h"
#include "records/CachedPhoto.h"
#include "records/FolderIndex.h"
#include "records/PalmDB.h"
#include "records/PathUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pictarn {

namespace {

// Finds image databases in a folder that its catalogue does not name. The catalogue's records
// become a set of lookup keys, the folder listing is filtered against that set by name alone, and
// only the files left over are opened to check their first bytes. Both sides go through
// FolderIndex::lookupKey, so names are compared in one form. Read errors are caught on the way: a
// bad record names nothing and a bad file is not counted.
constexpr quint16 FileStreamAttribute = 0x0080;

bool isStoreDatabase(const QString &key)
{
    // Built once, on the first call; `key` must already be a lookup key.
    static const QSet<QString> stores = {FolderIndex::lookupKey(PhotosDBName),
                                         FolderIndex::lookupKey(ImageLibImageDBName),
                                         FolderIndex::lookupKey(ImageLibMainDBName)};
    return stores.contains(key);
}

} // namespace

// Takes two passes, since a record cannot tell that a later one names the same file. Records
// naming A, B and A give the keys A and B, the repeated key A, and namedTwice true, false, true.
CatalogueImageFiles catalogueImageFiles(const PalmDB &catalogue, bool inBackups)
{
    CatalogueImageFiles files;
    const quint32 count = catalogue.numRecords();
    std::vector<QString> recordKeys(count);
    QSet<QString> repeated;
    for (quint32 i = 0; i < count; ++i) {
        // The try sits inside the loop so that one bad record does not hide those after it.
        try {
            if (const std::optional<QString> name = CachedPhoto::zireImageName(catalogue.recordAtIndex(i))) {
                QString key = FolderIndex::lookupKey(imageFileName(*name, inBackups));
                if (files.keys.contains(key))
                    repeated.insert(key);
                else
                    files.keys.insert(key);
                // Moved last, as the lookups above still need the key. Records that name no file
                // keep an empty string here, which the second pass skips.
                recordKeys[i] = std::move(key);
            }
        } catch (...) {
            // A record that cannot be read names no file.
        }
    }
    // Sized even when nothing repeats, so callers can index it by record; new entries are false.
    files.namedTwice.resize(count);
    if (!repeated.isEmpty())
        for (quint32 i = 0; i < count; ++i)
            files.namedTwice[i] = !recordKeys[i].isEmpty() && repeated.contains(recordKeys[i]);
    return files;
}

QSet<QString> namedImageFileKeys(const PalmDB &catalogue, bool inBackups)
{
    return catalogueImageFiles(catalogue, inBackups).keys;
}

QStringList lostImageFileCandidates(const QString &folder, const QSet<QString> &namedKeys, bool *readable)
{
    const QList<FolderEntry> entries = listFolder(folder, readable);
    // Sorted once chosen: beside a sound catalogue hardly any file is left to sort.
    std::vector<std::pair<QByteArray, QString>> chosen;
    for (const FolderEntry &entry : entries) {
        if (entry.isFolder || isAppleDoubleName(entry.name)
            || !entry.name.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive))
            continue;
        const QString key = FolderIndex::lookupKey(entry.name);
        if (!isStoreDatabase(key) && !namedKeys.contains(key))
            chosen.emplace_back(pathBytes(entry.name), entry.name);
    }
    // Comparing the raw path bytes keeps the order independent of the locale.
    std::sort(chosen.begin(), chosen.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList paths;
    paths.reserve(qsizetype(chosen.size()));
    for (const auto &[bytes, name] : chosen)
        paths.append(childPath(folder, name));
    return paths;
}

bool isLostImageFile(const QString &path)
{
    try {
        const auto db = PalmDB::dbWithFile(path);
        // The test for no records comes before record 0 is read.
        if (!(db->attributes() & FileStreamAttribute) || db->numRecords() == 0)
            return false;
        const QByteArray first = db->recordAtIndex(0).data();
        // The size test goes first so that bytes 8 and 9 exist. The cast matters where char is
        // signed: 0xFF would otherwise compare as -1 and never match.
        return first.size() >= 10 && first.startsWith("DBLK") && uchar(first[8]) == 0xFF && uchar(first[9]) == 0xD8;
    } catch (...) {
        return false;
    }
}

quint32 countLostImageFiles(const QString &folder, const QString &cataloguePath, bool inBackups,
                            QStringList *unreadable)
{
    QSet<QString> named;
    if (entryExists(cataloguePath)) {
        try {
            // The set is assigned only when the whole call succeeds; after an error it stays empty
            // and no candidate is ruled out by the catalogue.
            named = namedImageFileKeys(*PalmDB::dbWithFile(cataloguePath), inBackups);
        } catch (...) {
        }
    }
    bool readable = true;
    const QStringList candidates = lostImageFileCandidates(folder, named, &readable);
    // A missing folder is not reported as unreadable.
    if (!readable && pathKind(folder) != PathKind::Missing)
        noteUnreadable(unreadable, unreadableFolderText(folder));
    return quint32(std::count_if(candidates.begin(), candidates.end(), isLostImageFile));
}

} // namespace pictarn
