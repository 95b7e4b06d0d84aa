// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotosTableView.h"

#include "browser/PhotoDrag.h"
#include "presentation/PhotoRoles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <memory>

namespace pictarn {

// Adapts a table view to a one-column photo list that is only a source of drags. Context clicks go
// through menuForEvent(), which settles the selection before listeners fill the menu. Keys and
// Select All end with selectionReported(), whether or not the selection changed. Drags take their
// data from the model and are offered as copies.
PhotosTableView::PhotosTableView(QWidget *parent)
    : QTableView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QMenu *PhotosTableView::menuForEvent(QContextMenuEvent *event)
{
    QPoint where = event->pos();
    // A menu opened by key belongs to the current row, wherever the mouse pointer happens to be.
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        where = visualRect(currentIndex()).center();
    const int row = rowAt(where.y());
    const int column = columnAt(where.x());
    if (row < 0 || column < 0)
        return nullptr;
    abortEditing();
    const QModelIndex index = model()->index(row, column);
    // A click on a selected row keeps the whole selection, so the menu can act on several photos.
    // A click on another row selects that row alone.
    if (!selectionModel()->isRowSelected(row, QModelIndex()) && (index.flags() & Qt::ItemIsSelectable))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto menu = std::make_unique<QMenu>(this);
    // Listeners must fill the menu during this call, since it is checked for entries right after.
    // A menu left empty is deleted here; otherwise the caller owns it.
    emit contextMenuRequested(menu.get(), row);
    return menu->isEmpty() ? nullptr : menu.release();
}

Qt::DropActions PhotosTableView::draggingSourceOperationMaskForLocal(bool local) const
{
    if (local && model())
        return model()->supportedDragActions();
    return Qt::CopyAction;
}

void PhotosTableView::selectAll()
{
    QTableView::selectAll();
    emit selectionReported();
}

void PhotosTableView::keyPressEvent(QKeyEvent *event)
{
    // The base view would copy the row's text; Copy belongs to the window's command.
    if (event->matches(QKeySequence::Copy)) {
        // Ignored, the key event can travel on to the parent widgets.
        event->ignore();
    } else if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Home and Ctrl+End select, as Home and End do; the base view would only move
        // the focus frame.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ControlModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QTableView::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
    } else {
        QTableView::keyPressEvent(event);
    }
    emit selectionReported();
}

QModelIndex PhotosTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The list has one column: Home and End go to the first and last row, as in other
    // list views (the base view would go to the first or last column of the row).
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // With no rows, or when the target row is hidden, the base view decides. Without a current
    // index the column is -1, which is raised to 0.
    if ((action == MoveHome || action == MoveEnd) && rows > 0 && !isRowHidden(action == MoveHome ? 0 : rows - 1))
        return model()->index(action == MoveHome ? 0 : rows - 1, std::max(currentIndex().column(), 0), rootIndex());
    return QTableView::moveCursor(action, modifiers);
}

void PhotosTableView::mousePressEvent(QMouseEvent *event)
{
    // The contextual menu decides what a right click selects.
    if (event->button() == Qt::RightButton) {
        // Skipping the base handler also skips its focus change, so focus is set by hand.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void PhotosTableView::contextMenuEvent(QContextMenuEvent *event)
{
    const std::unique_ptr<QMenu> menu(menuForEvent(event));
    // Accepted even without a menu, so a click beside the rows opens no parent's menu instead.
    event->accept();
    if (menu)
        menu->exec(event->globalPos());
}

void PhotosTableView::startDrag(Qt::DropActions)
{
    if (!model())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The model may build the data from its own idea of the selection and ignore these indexes.
    // Null means that no drag starts.
    QMimeData *data = model()->mimeData(rows);
    if (!data)
        return;
    const QModelIndex current = currentIndex();
    // Picks the photo that stands for the drag: the current row if selected, else the topmost
    // selected one. With rows 7 and 3 selected and 5 current it is 3; the minimum is searched
    // because selectedRows() promises no order.
    const int shownRow = current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex())
        ? current.row()
        : (rows.isEmpty() ? -1 : std::min_element(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) {
              return a.row() < b.row();
          })->row());
    const CachedPhotoPtr photo =
        shownRow >= 0 ? model()->index(shownRow, 0).data(PhotoRole).value<CachedPhotoPtr>() : CachedPhotoPtr();
    runDrag(newPhotoDrag(this, data, photo), draggingSourceOperationMaskForLocal(false));
}

Qt::DropAction PhotosTableView::runDrag(QDrag *drag, Qt::DropActions actions)
{
    return drag->exec(actions, Qt::CopyAction);
}

// Closes an open editor and drops its input, so the menu does not act on a row that is still being
// edited. The editor is taken to be the focused widget inside this view; with focus elsewhere
// nothing is closed.
void PhotosTableView::abortEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = QApplication::focusWidget(); editor && isAncestorOf(editor))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

} // namespace pictarn
