// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>

namespace pictarn {

// How a photo is printed: as large as the page's printable area allows, or at its own size
// (one pixel per point) unless that does not fit.
enum class PrintScale { Fit, ActualSize };

// Where a photo of `photoSize` lies on a page whose printable area is `printable` (both in
// the printer's device units). Fit: scaled up or down to fill the area one way, keeping its
// proportions, centred. ActualSize: at its own size from the area's top-left corner when it
// fits, else scaled down as Fit does. An empty photo or area gives an empty rectangle.
QRectF fitToPrintableArea(const QSizeF &photoSize, const QRectF &printable, PrintScale scale = PrintScale::Fit);

} // namespace pictarn
