// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoOrder.h"

#include <algorithm>
#include <tuple>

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
        bool undated;
        qint64 key;
        quint32 nameRank;
        int store;
        CachedPhotoPtr *photo;
    };
    const bool byName = key == SortKey::Name;
    std::vector<Entry> entries;
    entries.reserve(photos.size());
    for (CachedPhotoPtr &photo : photos) {
        const CachedPhoto &p = *photo;
        if (byName) {
            entries.push_back({false, qint64(p.nameRank()), 0, 0, &photo});
        } else {
            const qint64 key = p.dateOrderKey();
            entries.push_back({key == 0, key, p.nameRank(), int(p.store()), &photo});
        }
    }
    const bool ascending = direction == Qt::AscendingOrder;
    // By date, photos taken at the same second go by name, then by store, so that the
    // order is the same at every load and reverses with the direction. Photos without a
    // date come last either way.
    std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry &a, const Entry &b) {
        if (a.undated != b.undated)
            return b.undated;
        const auto ka = std::tie(a.key, a.nameRank, a.store);
        const auto kb = std::tie(b.key, b.nameRank, b.store);
        return ascending ? ka < kb : kb < ka;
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
