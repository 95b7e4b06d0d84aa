// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace pictarn {

class ThumbnailLoader;

// One photo of the thumbnail grid: its thumbnail at the grid's size, centred in a square,
// and its name below. While the thumbnail is decoded the kept small one stands in.
class PhotoGridCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PhotoGridCell(ThumbnailLoader *loader, QObject *parent = nullptr);

    void setThumbnailSize(int size) { m_size = size; }
    int thumbnailSize() const { return m_size; }
    // The cell's size for a thumbnail size, with the name's line.
    QSize cellSize(const QFontMetrics &metrics) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ThumbnailLoader *m_loader;
    int m_size = 128;
};

} // namespace pictarn
