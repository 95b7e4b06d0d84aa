// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

class QContextMenuEvent;
class QMenu;
class QMimeData;

namespace pictarn {

class PhotosTableView;

// What the photo table asks of the object that owns its rows.
class PhotosTableDelegate
{
public:
    virtual ~PhotosTableDelegate() = default;

    // A new menu for a contextual click on a row, which the caller takes over; null for none.
    virtual QMenu *contextualMenuForTableColumn(PhotosTableView *table, int column, int row,
                                                QContextMenuEvent *event) = 0;
    // The selection may have changed: refresh what shows it.
    virtual void tableViewSelectionChanged() = 0;
    // The data a drag of the rows carries, which the caller takes over; null when no drag
    // is to start.
    virtual QMimeData *writeRowsToMimeData(const QList<int> &rows) = 0;
};

} // namespace pictarn
