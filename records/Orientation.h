// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace pictarn {

// The stored pixels of a picture whose EXIF orientation is `orientation` (1 to 8), turned
// to stand upright; orientation 1, and any value outside 1 to 8, leave them as they are.
QImage uprightImage(const QImage &stored, int orientation);

// The size of the upright picture.
QSize uprightSize(const QSize &stored, int orientation);
// The stored size of a picture whose upright size is `upright`.
QSize storedSize(const QSize &upright, int orientation);

// The EXIF orientation (1 to 8) of a picture stored with `orientation` and then turned by
// `quarterTurns` quarter turns clockwise for viewing; an unknown orientation counts as 1.
int orientationAfterTurns(int orientation, int quarterTurns);

} // namespace pictarn
