// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CachedPhoto.h"

#include <QImage>
#include <QString>

namespace pictarn {

// The turn a user gave a photo for viewing, printing and re-encoded exports, on top of the
// upright image. Kept per photo in the program's own settings, never beside the photo.
namespace PhotoRotation {

// Quarter turns clockwise, 0 to 3.
int quarterTurns(const CachedPhoto &photo);
void setQuarterTurns(const CachedPhoto &photo, int turns);
// Turns the photo by `delta` quarter turns (1 right, -1 left) and remembers it.
void turn(const CachedPhoto &photo, int delta);

// `image` turned by `turns` quarter turns clockwise.
QImage turned(const QImage &image, int turns);
// The photo's image as the user turned it.
QImage shownImage(const CachedPhoto &photo);

// The EXIF Orientation (1 to 8) of an image stored with `orientation` and then turned by
// `turns` quarter turns clockwise; an unknown orientation counts as 1.
int exifOrientation(int orientation, int turns);

// The settings key of a photo's turn: the same photo of the same store gives the same key
// at every load.
QString settingsKey(const CachedPhoto &photo);

} // namespace PhotoRotation

} // namespace pictarn
