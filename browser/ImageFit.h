// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>

namespace pictarn {

// How the preview, the full-screen view and the printed page place a photo.
namespace ImageFit {

inline constexpr qreal MinimumZoom = 1.0 / 16;
inline constexpr qreal MaximumZoom = 16.0;

// The scale that makes `image` as large as fits in `area` both ways, keeping its
// proportions: above 1 for a small photo, below 1 for a large one. 0 when either is empty.
qreal fitScale(const QSizeF &image, const QSizeF &area);

// `image` at `scale`, centred in `area` (hanging over its edges when larger).
QRectF placed(const QSizeF &image, qreal scale, const QRectF &area);

// `image` fitted to `area` and centred; empty when either is empty.
QRectF fitted(const QSizeF &image, const QRectF &area);

// The zoom steps: the next larger or smaller of 1/16 ... 1/2, 2/3, 1, 3/2, 2, 3, 4 ... 16,
// from any scale (a fitted one falls between two steps).
qreal zoomedIn(qreal scale);
qreal zoomedOut(qreal scale);

} // namespace ImageFit

} // namespace pictarn
