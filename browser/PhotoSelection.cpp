// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoSelection.h"

#include "browser/PhotoListModel.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace pictarn {

PhotoSelection::PhotoSelection(QItemSelectionModel *selection, const PhotoListModel *model, QObject *parent)
    : QObject(parent)
    , m_selection(selection)
    , m_model(model)
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloading)
            emit selectionChanged();
    });
}

QList<int> PhotoSelection::selectedRows() const
{
    // Whole rows are selected: the ranges give them without an index for every row.
    QList<int> rows;
    const QItemSelection selection = m_selection->selection();
    for (const QItemSelectionRange &range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int PhotoSelection::currentRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    if (current.isValid() && m_selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.last();
}

std::vector<CachedPhotoPtr> PhotoSelection::selectedPhotos() const
{
    std::vector<CachedPhotoPtr> photos;
    for (const int row : selectedRows())
        if (CachedPhotoPtr photo = m_model->photoAt(row))
            photos.push_back(std::move(photo));
    return photos;
}

CachedPhotoPtr PhotoSelection::currentPhoto() const
{
    return m_model->photoAt(currentRow());
}

void PhotoSelection::reloadKeepingRows(const std::function<void()> &reload)
{
    const QList<int> rows = selectedRows();
    const int current = m_selection->currentIndex().row();
    m_reloading = true;
    reload();
    const int count = m_model->rowCount();
    QItemSelection selection;
    for (const int row : rows)
        if (row < count)
            selection.select(m_model->index(row, 0), m_model->index(row, 0));
    if (current >= 0 && current < count)
        m_selection->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_reloading = false;
}

void PhotoSelection::report()
{
    emit selectionChanged();
}

} // namespace pictarn
