// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/PhotoGrid.h"

#include "browser/PhotoGridCell.h"
#include "browser/ThumbnailLoader.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace pictarn {

// Lays out a list view in icon mode above a size slider, with a delegate that paints the cells
// from a shared thumbnail loader. The slider and setThumbnailSize() call each other, and the
// checks in that method end the loop. A model has to be supplied through setModel() before there
// are rows to show.
PhotoGrid::PhotoGrid(QWidget *parent)
    : QWidget(parent)
    , m_view(new QListView(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_loader(new ThumbnailLoader(this))
    , m_cell(new PhotoGridCell(m_loader, this))
{
    setObjectName(QStringLiteral("photoGrid"));
    m_view->setObjectName(QStringLiteral("photoGridView"));
    //: The photos as a grid of thumbnails
    m_view->setAccessibleName(qtTrId("PhotoGridName"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(true);
    // Holds because the cell size depends only on the thumbnail size and the font, not on the row;
    // the view can then measure one item for all.
    m_view->setUniformItemSizes(true);
    m_view->setLayoutMode(QListView::Batched);
    // Items are laid out 500 at a time, with events processed in between, so a long list doesn't
    // block the window.
    m_view->setBatchSize(500);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setItemDelegate(m_cell);
    m_view->setDragEnabled(false);

    m_slider->setObjectName(QStringLiteral("thumbnailSizeSlider"));
    m_slider->setRange(MinimumSize, MaximumSize);
    m_slider->setSingleStep(8);
    m_slider->setPageStep(32);
    //: The slider for the size of the grid's thumbnails
    m_slider->setAccessibleName(qtTrId("ThumbnailSizeName"));
    m_slider->setToolTip(qtTrId("ThumbnailSizeName"));
    auto *label = new QLabel(qtTrId("ThumbnailSizeName"), this);
    label->setBuddy(m_slider);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(4, 2, 4, 2);
    sizeRow->addStretch(1);
    sizeRow->addWidget(label);
    sizeRow->addWidget(m_slider, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addLayout(sizeRow);

    connect(m_slider, &QSlider::valueChanged, this, [this](int size) { setThumbnailSize(size); });
    connect(m_view, &QListView::activated, this, [this](const QModelIndex &index) { emit activated(index.row()); });
    // Repaints the whole viewport, and the delegate then asks the loader again for the cells in
    // view.
    connect(m_loader, &ThumbnailLoader::thumbnailReady, m_view->viewport(), qOverload<>(&QWidget::update));
    setThumbnailSize(128);
}

void PhotoGrid::setModel(QAbstractItemModel *model, QItemSelectionModel *selection)
{
    m_view->setModel(model);
    // Must follow setModel(), which gives the view a selection model of its own, and the given
    // selection must belong to the same model.
    if (selection)
        m_view->setSelectionModel(selection);
    connect(model, &QAbstractItemModel::modelReset, m_loader, &ThumbnailLoader::clear);
}

void PhotoGrid::setThumbnailSize(int size)
{
    size = std::clamp(size, MinimumSize, MaximumSize);
    // Moving the slider re-enters this method through valueChanged. For the initial 128 the slider
    // stands at 48, so the inner call applies the size and emits the signal, and the outer one
    // then returns at the next check.
    if (m_slider->value() != size)
        m_slider->setValue(size);
    // The grid size is invalid until the first pass, so that pass goes through even if the cell
    // already has the requested size.
    if (m_cell->thumbnailSize() == size && m_view->gridSize().isValid())
        return;
    m_cell->setThumbnailSize(size);
    // The 4 extra pixels each way leave a gap between neighbouring cells.
    m_view->setGridSize(m_cell->cellSize(m_view->fontMetrics()) + QSize(4, 4));
    m_view->setIconSize(QSize(size, size));
    m_view->doItemsLayout();
    emit thumbnailSizeChanged(size);
}

int PhotoGrid::thumbnailSize() const
{
    return m_cell->thumbnailSize();
}

} // namespace pictarn
