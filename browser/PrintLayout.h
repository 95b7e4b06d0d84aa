// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>

namespace pictarn {

// Where a photo of `photoSize` lies on a page whose printable area is `printable` (both in
// the printer's device units): at its own size from the area's top-left corner when it fits;
// otherwise scaled down to fit, keeping its proportions, and centred in the area.
// An empty photo or area gives an empty rectangle.
QRectF fitToPrintableArea(const QSizeF &photoSize, const QRectF &printable);

} // namespace pictarn
