// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/PrintLayout.h"

#include <algorithm>

namespace pictarn {

QRectF fitToPrintableArea(const QSizeF &photoSize, const QRectF &printable)
{
    if (photoSize.isEmpty() || printable.isEmpty())
        return {};
    if (photoSize.width() <= printable.width() && photoSize.height() <= printable.height())
        return QRectF(printable.topLeft(), photoSize);
    const qreal scale = std::min(printable.width() / photoSize.width(), printable.height() / photoSize.height());
    const QSizeF fitted = photoSize * scale;
    const QPointF origin(printable.x() + (printable.width() - fitted.width()) / 2,
                         printable.y() + (printable.height() - fitted.height()) / 2);
    return QRectF(origin, fitted);
}

} // namespace pictarn
