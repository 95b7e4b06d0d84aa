// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/PhotoStorage.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pictarn {

class PhotoCache;

// Where one store of a user folder lies.
struct StoreSite {
    QString folder;                    // the folder the store reads
    std::optional<QString> catalogue;  // its database, for a store that may have one
    bool inBackups = false;
};

// One kind of photo store: how it is found in a user folder, how its photos are counted
// without decoding anything, and how they are loaded. Counting and loading both walk the
// same list, so they always look at the same stores in the same order; a new kind of store
// is one more entry.
struct PhotoStoreKind {
    const char *name;
    // The store's site in the user folder, whose detected stores `map` holds, or nothing
    // when the folder has none.
    std::optional<StoreSite> (*find)(const QString &userFolder, const StorageMap &map);
    // Adds what exists but cannot be read as a whole to `unreadable` (when given).
    quint32 (*count)(const StoreSite &site, QStringList *unreadable);
    // Loads the store into the cache and returns its invalid count.
    int (*load)(PhotoCache &cache, const StoreSite &site);
};

// Every kind of store, in load order.
const std::vector<PhotoStoreKind> &photoStoreKinds();

// One store found in a user folder.
struct FoundStore {
    const PhotoStoreKind *kind;
    StoreSite site;
};

// The stores of a user folder, in load order.
std::vector<FoundStore> photoStoresOf(const QString &userFolder);

} // namespace pictarn
