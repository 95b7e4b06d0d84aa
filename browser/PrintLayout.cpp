// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/PrintLayout.h"

#include "browser/ImageFit.h"

namespace pictarn {

QRectF fitToPrintableArea(const QSizeF &photoSize, const QRectF &printable, PrintScale scale)
{
    if (photoSize.isEmpty() || printable.isEmpty())
        return {};
    // Both sides must fit, equality included: on a 400 x 600 area a 300 x 200 photo keeps its
    // size, while 500 x 200 is fitted instead.
    if (scale == PrintScale::ActualSize && photoSize.width() <= printable.width()
        && photoSize.height() <= printable.height())
        return QRectF(printable.topLeft(), photoSize);
    return ImageFit::fitted(photoSize, printable);
}

} // namespace pictarn
