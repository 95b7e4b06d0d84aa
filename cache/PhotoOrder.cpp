// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoOrder.h"

#include <algorithm>

namespace pictarn {

PhotoList orderedPhotos(const PhotoList &photos, const PhotoOrder &order)
{
    PhotoList shown;
    if (order.category) {
        for (const CachedPhotoPtr &photo : photos)
            if (photo->category() == *order.category)
                shown.push_back(photo);
    } else {
        shown = photos;
    }
    sortPhotos(shown, order.key, order.direction);
    return shown;
}

void sortPhotos(PhotoList &photos, SortKey key, Qt::SortOrder direction)
{
    // Plain keys beside the photos: a long list sorts in a few milliseconds.
    struct Entry {
        qint64 key;
        CachedPhotoPtr *photo;
    };
    const bool byName = key == SortKey::Name;
    std::vector<Entry> entries;
    entries.reserve(photos.size());
    for (CachedPhotoPtr &photo : photos)
        entries.push_back({byName ? qint64(photo->nameRank()) : qint64(photo->signedCaptureTime()), &photo});
    const bool ascending = direction == Qt::AscendingOrder;
    std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry &a, const Entry &b) {
        return ascending ? a.key < b.key : a.key > b.key;
    });
    PhotoList sorted;
    sorted.reserve(entries.size());
    for (const Entry &entry : entries)
        sorted.push_back(std::move(*entry.photo));
    photos = std::move(sorted);
}

void rankNames(const PhotoList &photos)
{
    std::vector<const CachedPhoto *> byName;
    byName.reserve(photos.size());
    for (const CachedPhotoPtr &photo : photos)
        byName.push_back(photo.get());
    std::sort(byName.begin(), byName.end(),
              [](const CachedPhoto *a, const CachedPhoto *b) { return a->foldedName() < b->foldedName(); });
    quint32 rank = 0;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && byName[i - 1]->foldedName() != byName[i]->foldedName())
            ++rank;
        byName[i]->setNameRank(rank);
    }
}

} // namespace pictarn
