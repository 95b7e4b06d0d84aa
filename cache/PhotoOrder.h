// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QString>

#include <optional>

namespace pictarn {

// What the photo list sorts by; the numbers are the ones stored under "photoSortOrder".
enum class SortKey { CaptureDate = 0, Name = 1 };

// Which photos of a cache a list shows and in which order: the window's list and the
// command line's both come from here.
struct PhotoOrder {
    std::optional<QString> category; // only the photos of this category; every photo without one
    SortKey key = SortKey::CaptureDate;
    Qt::SortOrder direction = Qt::DescendingOrder; // newest or Z first
};

// The photos `order` shows, in its order; photos with equal keys keep their order in
// `photos`. The name order needs the ranks rankNames() gave.
PhotoList orderedPhotos(const PhotoList &photos, const PhotoOrder &order);

// What the list order compares of a photo, taken out once so that a long list sorts in a
// few milliseconds.
struct PhotoSortKey {
    bool undated = false;
    qint64 key = 0;
    quint32 nameRank = 0;
    int store = 0;
};

PhotoSortKey photoSortKey(const CachedPhoto &photo, SortKey key);

// Whether a photo with `a` comes before one with `b` in `direction`: the one comparison of
// the list order, used to sort a list and to insert into a sorted one.
bool sortsBefore(const PhotoSortKey &a, const PhotoSortKey &b, Qt::SortOrder direction);

// Sorts `photos` in place by `key`. By date, photos of the same second go by name and then
// by store in the same direction, and undated photos (capture time 0) come after the dated
// ones in either direction. Photos with equal keys keep their order.
void sortPhotos(PhotoList &photos, SortKey key, Qt::SortOrder direction);

// Gives every photo its place among `photos` in name order, ignoring case: equal names
// share a rank. Sorting by name then compares two numbers instead of two texts.
void rankNames(const PhotoList &photos);

} // namespace pictarn
