// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

namespace pictarn {

// The full images decoded last, so that going back and forth between a few photos in the
// preview does not decode them again. Bounded by count and by bytes; safe from any thread.
namespace RecentImages {

inline constexpr int MaximumCount = 6;
inline constexpr qint64 MaximumBytes = 96ll * 1024 * 1024;

// The image kept for `key`, or a null image.
QImage find(const void *key);
void insert(const void *key, const QImage &image);
// Forgets the image of `key` (its owner is going away).
void remove(const void *key);
int count();

} // namespace RecentImages

} // namespace pictarn
