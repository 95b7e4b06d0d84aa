// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QFontMetricsF>
#include <QStyledItemDelegate>

namespace pictarn {

// Draws one photo row: the thumbnail at the left, the list text in two lines beside it.
// It paints only what the model's roles give (PhotoRole and Qt::DisplayRole) and keeps no state.
class CachedPhotoCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Room left of the thumbnail, and between the image part and the text.
    static constexpr qreal ThumbnailMargin = 5.0;
    static constexpr qreal TextGap = 4.0;

    explicit CachedPhotoCell(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The photo the row carries, or an empty pointer.
    static CachedPhotoPtr photo(const QModelIndex &index);

    // Moves the top of r down so that two lines of lineHeight sit centred in it; no rounding.
    static QRectF centerTextRect(const QRectF &r, qreal lineHeight);
    // Where a thumbnail of the given size goes in the cell: centred vertically, rounded toward larger y.
    static QPointF thumbnailTopLeft(const QRectF &cell, const QSizeF &thumb);
    // The rectangle the text lines start in; an empty thumb means there is no image part.
    static QRectF textRect(const QRectF &cell, const QSizeF &thumb, qreal lineHeight);
    // The line height the text is laid out with: the font's line spacing. paint() measures it
    // on the painter's device, so that it matches the glyphs drawn there.
    static qreal lineHeight(const QFont &font);

private:
    static void drawThumbnail(QPainter *painter, const QRectF &cell, const QImage &thumbnail);
    // Draws the lines from the top of text, each cut to the width of text.
    static void drawLines(QPainter *painter, const QFontMetricsF &metrics, const QColor &color,
                          const QRectF &text, const QStringList &lines);
};

} // namespace pictarn
