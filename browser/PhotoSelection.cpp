// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoSelection.h"

#include "browser/PhotoListModel.h"
#include "session/PhotoSession.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <unordered_set>

namespace pictarn {

// Follows the table's selection model and passes the selected photos and the current one to the
// session. Selection changes, moves of the current index and new layouts each lead to
// updateSession(), but only the first also emits selectionChanged(). While reloadKeepingPhotos()
// runs, m_reloading silences all three, and the session is updated once at the end. m_changes
// counts the emitted signals so that report() can tell whether one is still due.
PhotoSelection::PhotoSelection(QItemSelectionModel *selection, const PhotoListModel *model, PhotoSession *session,
                               QObject *parent)
    : QObject(parent)
    , m_selection(selection)
    , m_model(model)
    , m_session(session)
{
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_reloading)
            return;
        updateSession();
        ++m_changes;
        emit selectionChanged();
    });
    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_reloading)
            updateSession();
    });
    // A re-sort moves the selected photos; the session holds them in row order.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!m_reloading)
            updateSession();
    });
}

void PhotoSelection::updateSession()
{
    if (m_session)
        m_session->setSelection(selectedPhotos(), currentPhoto());
}

QList<int> PhotoSelection::selectedRows() const
{
    // Whole rows are selected: the ranges give them without an index for every row.
    QList<int> rows;
    const QItemSelection selection = m_selection->selection();
    for (const QItemSelectionRange &range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    // Ranges come in the order they were selected and could name a row twice: 5 to 6 and then 2 to
    // 3 must give 2, 3, 5, 6. Removing duplicates needs the sorted list.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int PhotoSelection::currentRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    // The current index can rest on an unselected row, for instance after Ctrl+click deselects it.
    // The lowest selected row in the table then stands in.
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

void PhotoSelection::reloadKeepingPhotos(const std::function<void()> &reload)
{
    // Photos are matched by object, not by name or row, so a reload that creates new objects for
    // the same pictures loses their selection.
    std::unordered_set<const CachedPhoto *> selected;
    for (const CachedPhotoPtr &photo : selectedPhotos())
        selected.insert(photo.get());
    // Takes the current index even if its row is not selected, unlike currentPhoto().
    const CachedPhotoPtr current = m_model->photoAt(m_selection->currentIndex().row());
    m_reloading = true;
    reload();
    // One range for every run of selected rows.
    QItemSelection selection;
    int currentRow = -1;
    int runStart = -1;
    const int count = m_model->rowCount();
    // The extra turn at row == count has no photo and closes a run that reaches the last row. With
    // rows 1, 2 and 4 of five selected, the ranges are 1 to 2, closed at row 3, and 4 to 4, closed
    // at row 5.
    for (int row = 0; row <= count; ++row) {
        const CachedPhotoPtr photo = row < count ? m_model->photoAt(row) : CachedPhotoPtr();
        const bool isSelected = photo && selected.count(photo.get()) != 0;
        if (isSelected && runStart < 0)
            runStart = row;
        if (!isSelected && runStart >= 0) {
            selection.select(m_model->index(runStart, 0), m_model->index(row - 1, 0));
            runStart = -1;
        }
        if (photo && photo == current)
            currentRow = row;
    }
    // NoUpdate moves the current index without touching the selection, which the next call
    // replaces as a whole.
    if (currentRow >= 0)
        m_selection->setCurrentIndex(m_model->index(currentRow, 0), QItemSelectionModel::NoUpdate);
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Cleared only after the selection is restored, so listeners never hear of the states in
    // between.
    m_reloading = false;
    updateSession();
}

void PhotoSelection::report()
{
    // The counts differ if a change was emitted since the last report. With 5 against 4 nothing is
    // emitted and 5 is noted; with 5 against 5 the signal goes out and both become 6.
    const bool reported = m_changes != m_changesAtReport;
    if (!reported) {
        ++m_changes;
        emit selectionChanged();
    }
    m_changesAtReport = m_changes;
}

} // namespace pictarn
