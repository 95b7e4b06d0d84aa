// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/PhotoGridCell.h"

#include "browser/ThumbnailLoader.h"
#include "presentation/PhotoRoles.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace pictarn {

namespace {
// Paints a grid cell: selection and focus first, then the photo fitted into a square box, then its
// name on one line below. cellSize() reserves the room that paint() divides up with the same
// margin, so the two must change together. The picture comes from the loader at the screen's
// resolution, and the photo's own thumbnail stands in while the loader returns a null image.
constexpr int Margin = 6;
} // namespace

PhotoGridCell::PhotoGridCell(ThumbnailLoader *loader, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_loader(loader)
{
}

QSize PhotoGridCell::cellSize(const QFontMetrics &metrics) const
{
    // With thumbnails of 128 and a font 16 pixels high, a cell is 140 wide and 128 + 12 + 16 + 3 =
    // 159 high.
    return QSize(m_size + 2 * Margin, m_size + 2 * Margin + metrics.height() + Margin / 2);
}

QSize PhotoGridCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return cellSize(option.fontMetrics);
}

void PhotoGridCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The selection across the whole cell.
    if (opt.state & QStyle::State_Selected) {
        // An inactive window gets the palette's inactive highlight.
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(opt.rect.adjusted(1, 1, -1, -1), opt.palette.brush(group, QPalette::Highlight));
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the part common to both option types, such as rectangle, state and palette;
        // the background colour is set separately.
        focus.QStyleOption::operator=(opt);
        focus.backgroundColor = opt.palette.color(QPalette::Highlight);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }

    const QRect box(option.rect.x() + (option.rect.width() - m_size) / 2, option.rect.y() + Margin, m_size, m_size);
    const CachedPhotoPtr photo = index.data(PhotoRole).value<CachedPhotoPtr>();
    if (photo) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The size is requested in device pixels: 128 at a ratio of 1.5 asks for 192. Setting that
        // ratio on the result below makes 192 pixels count as 128 logical ones again.
        QImage image = m_loader ? m_loader->thumbnail(photo, int(std::ceil(m_size * ratio))) : QImage();
        if (image.isNull())
            image = photo->thumbnail();
        else
            image.setDevicePixelRatio(ratio);
        const QSizeF logical = QSizeF(image.size()) / image.devicePixelRatio();
        // A small photo, and the stand-in, are scaled up to the box.
        const QSizeF shown = logical.scaled(QSizeF(box.size()), Qt::KeepAspectRatio);
        const QRectF target(box.x() + (box.width() - shown.width()) / 2, box.y() + (box.height() - shown.height()) / 2,
                            shown.width(), shown.height());
        // The view paints its cells with the same painter, so the hint, and the pen further down,
        // are restored for the next one.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        painter->restore();
    }
    const QRect textRect(option.rect.x() + Margin / 2, box.bottom() + Margin / 2, option.rect.width() - Margin,
                         option.fontMetrics.height());
    // Without a photo the name is the first line of the row's display text.
    const QString name = photo ? photo->imageName() : index.data(Qt::DisplayRole).toString().section(QLatin1Char('\n'), 0, 0);
    const QPalette::ColorRole role = (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(option.palette.color(role));
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                      option.fontMetrics.elidedText(name, Qt::ElideMiddle, textRect.width()));
    painter->restore();
}

} // namespace pictarn
