// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTableView>

class QDrag;
class QMenu;

namespace pictarn {

class PhotosTableDelegate;

// The photo table of the browser window: a contextual menu that selects the clicked row
// first, keys and Select All that report the selection, and row drags that leave the
// program as copies.
class PhotosTableView : public QTableView
{
    Q_OBJECT
public:
    explicit PhotosTableView(QWidget *parent = nullptr);

    void setTableDelegate(PhotosTableDelegate *delegate) { m_delegate = delegate; }
    PhotosTableDelegate *tableDelegate() const { return m_delegate; }

    // The contextual menu for a click (in the viewport's coordinates), or null when the
    // click is beside the rows. Selects the clicked row alone unless it is selected already.
    // The caller takes the menu over.
    QMenu *menuForEvent(QContextMenuEvent *event);
    // What a drag of rows allows: copying only, when it leaves the program.
    Qt::DropActions draggingSourceOperationMaskForLocal(bool local) const;

public slots:
    void selectAll() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Runs the drag; a test replaces this to look at the drag without a drag loop.
    virtual Qt::DropAction runDrag(QDrag *drag, Qt::DropActions actions);

private:
    QList<int> selectedRowList() const;
    void abortEditing();

    PhotosTableDelegate *m_delegate = nullptr;
};

} // namespace pictarn
