// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTableView>

class QDrag;
class QMenu;

namespace pictarn {

// The photo table of the browser window: a contextual menu that selects the clicked row
// first, keys and Select All that report the selection, and row drags of the model's data
// that leave the program as copies.
class PhotosTableView : public QTableView
{
    Q_OBJECT
public:
    explicit PhotosTableView(QWidget *parent = nullptr);

    // The contextual menu for a click (in the viewport's coordinates), or null when the
    // click is beside the rows or no one filled it. Selects the clicked row alone unless it
    // is selected already. The caller takes the menu over.
    QMenu *menuForEvent(QContextMenuEvent *event);
    // What a drag of rows allows: copying only, when it leaves the program.
    Qt::DropActions draggingSourceOperationMaskForLocal(bool local) const;

public slots:
    void selectAll() override;

signals:
    // A contextual click on `row`: fill `menu`, which the table then shows.
    void contextMenuRequested(QMenu *menu, int row);
    // After every key and Select All: the selection may have changed.
    void selectionReported();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Runs the drag; a test replaces this to look at the drag without a drag loop.
    virtual Qt::DropAction runDrag(QDrag *drag, Qt::DropActions actions);

private:
    void abortEditing();
};

} // namespace pictarn
