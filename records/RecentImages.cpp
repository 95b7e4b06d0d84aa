// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/RecentImages.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace pictarn::RecentImages {

namespace {

// Keeps decoded images in one list ordered by use, guarded by a single mutex: find moves a hit to
// the front, insert adds there and drops from the back. Keys are compared as addresses and never
// dereferenced, so an owner has to call remove before its address can be reused for another
// object.
struct Entry {
    const void *key;
    QImage image;
};

std::mutex mutex;
std::list<Entry> entries; // most recently used first

qint64 totalBytes()
{
    qint64 bytes = 0;
    for (const Entry &entry : entries)
        bytes += entry.image.sizeInBytes();
    return bytes;
}

} // namespace

QImage find(const void *key)
{
    std::lock_guard lock(mutex);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.key == key; });
    if (found == entries.end())
        return {};
    // Splicing relinks the node without copying the entry.
    entries.splice(entries.begin(), entries, found);
    return entries.front().image;
}

void insert(const void *key, const QImage &image)
{
    if (image.isNull() || image.sizeInBytes() > MaximumBytes)
        return;
    std::lock_guard lock(mutex);
    entries.remove_if([&](const Entry &e) { return e.key == key; });
    entries.push_front({key, image});
    // Three images of 40 MiB make 120 MiB, so the least recently used goes and 80 MiB stay.
    while (int(entries.size()) > MaximumCount || (entries.size() > 1 && totalBytes() > MaximumBytes))
        entries.pop_back();
}

void remove(const void *key)
{
    std::lock_guard lock(mutex);
    entries.remove_if([&](const Entry &e) { return e.key == key; });
}

int count()
{
    std::lock_guard lock(mutex);
    return int(entries.size());
}

} // namespace pictarn::RecentImages
