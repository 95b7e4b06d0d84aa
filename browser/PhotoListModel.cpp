// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoListModel.h"

#include "browser/MainWindowController.h"
#include "presentation/PhotoRoles.h"

namespace pictarn {

PhotoListModel::PhotoListModel(MainWindowController *controller)
    : QAbstractTableModel(controller)
    , m_controller(controller)
{
}

int PhotoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_controller->numberOfRowsInTableView();
}

int PhotoListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return {};
    const CachedPhotoPtr photo = m_controller->photoAtRow(index.row());
    if (!photo)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return photo->imageListName();
    case Qt::ToolTipRole:
        return photo->imageName();
    case Qt::AccessibleTextRole:
        return QString(photo->imageListName()).replace(QLatin1Char('\n'), QLatin1String(", "));
    case PhotoRole:
        return QVariant::fromValue(photo);
    default:
        return {};
    }
}

QVariant PhotoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        //: Title of the photo list's column
        return qtTrId("PhotoColumn");
    return {};
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void PhotoListModel::reload()
{
    beginResetModel();
    endResetModel();
}

void PhotoListModel::rowsReordered()
{
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0));
}

} // namespace pictarn
