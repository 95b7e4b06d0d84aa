// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ImageFit.h"

#include <algorithm>
#include <array>

namespace pictarn::ImageFit {

namespace {

// Turns photo and area sizes into a scale and a centred rectangle, and moves a scale along a fixed
// table of zoom steps. The step functions scan that table from opposite ends, so it must stay in
// ascending order, with its ends equal to MinimumZoom and MaximumZoom.
constexpr std::array<qreal, 17> Steps = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1.0,
                                         1.5,      2.0,      3.0,     4.0,     6.0,     8.0,     12.0,    16.0};
// A scale this close to a step counts as that step.
constexpr qreal Tolerance = 1e-6;

} // namespace

qreal fitScale(const QSizeF &image, const QSizeF &area)
{
    if (image.isEmpty() || area.isEmpty())
        return 0;
    return std::min(area.width() / image.width(), area.height() / image.height());
}

QRectF placed(const QSizeF &image, qreal scale, const QRectF &area)
{
    // A 200 by 100 photo at scale 2 in a 300 by 300 area becomes 400 by 200, offset by -50 and 50.
    const QSizeF size = image * scale;
    return QRectF(QPointF(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2),
                  size);
}

QRectF fitted(const QSizeF &image, const QRectF &area)
{
    const qreal scale = fitScale(image, area.size());
    if (scale <= 0)
        return {};
    return placed(image, scale, area);
}

qreal zoomedIn(qreal scale)
{
    // From 0.3 this returns 1/3; from 16 no step is larger.
    for (const qreal step : Steps)
        if (step > scale * (1 + Tolerance))
            return step;
    return MaximumZoom;
}

qreal zoomedOut(qreal scale)
{
    for (auto it = Steps.rbegin(); it != Steps.rend(); ++it)
        if (*it < scale * (1 - Tolerance))
            return *it;
    return MinimumZoom;
}

} // namespace pictarn::ImageFit
