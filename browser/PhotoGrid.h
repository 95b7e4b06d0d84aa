// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>
#include <QWidget>

class QAbstractItemModel;
class QItemSelectionModel;
class QSlider;

namespace pictarn {

class PhotoGridCell;
class ThumbnailLoader;

// The photos as a grid of thumbnails over the list's model and selection, with a slider for
// the thumbnail size (48 to 256 pixels) under it.
class PhotoGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinimumSize = 48;
    static constexpr int MaximumSize = 256;

    explicit PhotoGrid(QWidget *parent = nullptr);

    // Shows the rows of `model` with the selection of `selection` (the list's, so that both
    // views select the same photos).
    void setModel(QAbstractItemModel *model, QItemSelectionModel *selection);
    void setThumbnailSize(int size);
    int thumbnailSize() const;

    QListView *view() const { return m_view; }
    QSlider *sizeSlider() const { return m_slider; }
    ThumbnailLoader *loader() const { return m_loader; }

signals:
    void thumbnailSizeChanged(int size);
    // Return or a double-click on a photo.
    void activated(int row);

private:
    QListView *m_view;
    QSlider *m_slider;
    ThumbnailLoader *m_loader;
    PhotoGridCell *m_cell;
};

} // namespace pictarn
