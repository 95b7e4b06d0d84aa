// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/CachedPhotoCell.h"

#include "presentation/PhotoRoles.h"
#include "presentation/PhotoRotation.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace pictarn {

namespace {

QSizeF thumbnailSize(const QImage &thumbnail)
{
    return thumbnail.isNull() ? QSizeF() : thumbnail.deviceIndependentSize();
}

QImage thumbnailOf(const QModelIndex &index)
{
    const CachedPhotoPtr photo = CachedPhotoCell::photo(index);
    if (!photo)
        return QImage();
    const QImage thumbnail = photo->thumbnail();
    const int turns = PhotoRotation::quarterTurns(*photo);
    if (turns == 0 || thumbnail.isNull())
        return thumbnail;
    // Turned as the user turned the photo, centred in the same box as a portrait photo's.
    const QImage turned = PhotoRotation::turned(thumbnail, turns)
                              .scaled(thumbnail.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage boxed(thumbnail.size(), QImage::Format_ARGB32_Premultiplied);
    boxed.fill(Qt::transparent);
    QPainter painter(&boxed);
    painter.drawImage(QPoint((boxed.width() - turned.width()) / 2, (boxed.height() - turned.height()) / 2), turned);
    painter.end();
    boxed.setDevicePixelRatio(thumbnail.devicePixelRatio());
    return boxed;
}

QStringList listLines(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
}

QColor textColor(const QStyleOptionViewItem &option)
{
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled)
        group = (option.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    // Selected rows take the highlighted text colour: black on a dark highlight is unreadable.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    return option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace

CachedPhotoCell::CachedPhotoCell(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

CachedPhotoPtr CachedPhotoCell::photo(const QModelIndex &index)
{
    return index.data(PhotoRole).value<CachedPhotoPtr>();
}

QRectF CachedPhotoCell::centerTextRect(const QRectF &r, qreal lineHeight)
{
    const qreal d = r.height() * 0.5 - lineHeight;
    QRectF centred = r;
    centred.setY(r.y() + d); // keeps the bottom: the height shrinks by d
    return centred;
}

QPointF CachedPhotoCell::thumbnailTopLeft(const QRectF &cell, const QSizeF &thumb)
{
    // The lower edge sits at the centre rounded toward larger y, as in a flipped view.
    const qreal bottom = cell.y() + std::ceil((cell.height() + thumb.height()) * 0.5);
    return QPointF(cell.x() + ThumbnailMargin, bottom - thumb.height());
}

QRectF CachedPhotoCell::textRect(const QRectF &cell, const QSizeF &thumb, qreal lineHeight)
{
    QRectF text = cell;
    if (!thumb.isEmpty())
        text.setLeft(cell.left() + thumb.width() + ThumbnailMargin + TextGap);
    return centerTextRect(text, lineHeight);
}

qreal CachedPhotoCell::lineHeight(const QFont &font)
{
    // Ascent, descent and leading: the distance between the baselines of two plain lines.
    return QFontMetricsF(font).lineSpacing();
}

void CachedPhotoCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);

    // The style draws the background, the selection and the focus frame; the content is ours.
    // Without a text of the style's own, the selection covers the whole row, image part included.
    QStyleOptionViewItem background = opt;
    background.showDecorationSelected = true;
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration
                             | QStyleOptionViewItem::HasCheckIndicator);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QRectF cell(opt.rect);
    const QImage thumbnail = thumbnailOf(index);
    painter->save();
    painter->setClipRect(cell, Qt::IntersectClip);
    if (!thumbnail.isNull())
        drawThumbnail(painter, cell, thumbnail);
    painter->setFont(opt.font);
    const QFontMetricsF metrics(painter->font(), painter->device());
    const QRectF text = textRect(cell, thumbnailSize(thumbnail), metrics.lineSpacing());
    drawLines(painter, metrics, textColor(opt), text, listLines(index));
    painter->restore();
}

void CachedPhotoCell::drawThumbnail(QPainter *painter, const QRectF &cell, const QImage &thumbnail)
{
    // At its own size in points, so a high-resolution thumbnail keeps its 48 x 36.
    const QSizeF size = thumbnailSize(thumbnail);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(QRectF(thumbnailTopLeft(cell, size), size), thumbnail);
}

void CachedPhotoCell::drawLines(QPainter *painter, const QFontMetricsF &metrics, const QColor &color,
                                const QRectF &text, const QStringList &lines)
{
    const qreal width = std::max<qreal>(0.0, text.width());
    painter->setPen(color);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line i fills [top + i * L, top + (i + 1) * L); drawText takes the baseline.
        const QPointF baseline(text.left(), text.top() + qreal(i) * metrics.lineSpacing() + metrics.ascent());
        painter->drawText(baseline, metrics.elidedText(lines.at(i), Qt::ElideRight, width));
    }
}

QSize CachedPhotoCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetricsF metrics(opt.font);
    qreal textWidth = 0.0;
    for (const QString &line : listLines(index))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const QSizeF thumb = thumbnailSize(thumbnailOf(index));
    const qreal textLeft = textRect(QRectF(), thumb, 0.0).left();
    // Room for the thumbnail or for two lines, with 2 points above and below.
    const qreal height = std::max(thumb.height(), 2.0 * lineHeight(opt.font)) + 4.0;
    return QSize(int(std::ceil(textLeft + textWidth)), int(std::ceil(height)));
}

} // namespace pictarn
