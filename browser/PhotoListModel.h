// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>

namespace pictarn {

class MainWindowController;

// The photo table's model: one column, one row per photo of the controller's shown list.
// Row count and data come from the controller, which builds the list when it is asked.
class PhotoListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PhotoListModel(MainWindowController *controller);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The list is to be rebuilt; the view asks again for everything.
    void reload();
    // The same rows in a new order: the view keeps its selected row positions.
    void rowsReordered();

private:
    MainWindowController *m_controller;
};

} // namespace pictarn
