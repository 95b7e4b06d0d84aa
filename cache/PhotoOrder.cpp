// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/PhotoOrder.h"

#include <algorithm>
#include <tuple>

namespace pictarn {

// Filters a photo list by category and sorts it by capture date or by name. orderedPhotos() fills
// a list of its own and hands it to sortPhotos(), which takes one key per photo from
// photoSortKey() and lets sortsBefore() compare the keys. Both orders read the rank that
// rankNames() stores in the photos, by date to settle equal seconds, so the ranks have to be set
// before a sort.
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

PhotoSortKey photoSortKey(const CachedPhoto &photo, SortKey key)
{
    // Date and store stay out of the name key, so equal names compare equal and the stable sort
    // keeps their order.
    if (key == SortKey::Name)
        return {false, qint64(photo.nameRank()), 0, 0};
    const qint64 date = photo.dateOrderKey();
    return {date == 0, date, photo.nameRank(), int(photo.store())};
}

bool sortsBefore(const PhotoSortKey &a, const PhotoSortKey &b, Qt::SortOrder direction)
{
    // By date, photos taken at the same second go by name, then by store, so that the
    // order is the same at every load and reverses with the direction. Photos without a
    // date come last either way.
    if (a.undated != b.undated)
        return b.undated;
    // With equal dates and ranks 2 and 5, ascending puts rank 2 first; descending swaps the
    // operands, and rank 5 leads.
    const auto ka = std::tie(a.key, a.nameRank, a.store);
    const auto kb = std::tie(b.key, b.nameRank, b.store);
    return direction == Qt::AscendingOrder ? ka < kb : kb < ka;
}

void sortPhotos(PhotoList &photos, SortKey key, Qt::SortOrder direction)
{
    struct Entry {
        PhotoSortKey key;
        // Points into `photos`, which must not change until the photos are moved out.
        CachedPhotoPtr *photo;
    };
    std::vector<Entry> entries;
    entries.reserve(photos.size());
    for (CachedPhotoPtr &photo : photos)
        entries.push_back({photoSortKey(*photo, key), &photo});
    std::stable_sort(entries.begin(), entries.end(),
                     [direction](const Entry &a, const Entry &b) { return sortsBefore(a.key, b.key, direction); });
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
    // Folded names a, b, b, c get the ranks 0, 1, 1, 2.
    quint32 rank = 0;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && byName[i - 1]->foldedName() != byName[i]->foldedName())
            ++rank;
        byName[i]->setNameRank(rank);
    }
}

} // namespace pictarn
