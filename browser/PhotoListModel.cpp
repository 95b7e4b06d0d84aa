// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoListModel.h"

#include "browser/TransferController.h"
#include "presentation/DateText.h"
#include "presentation/PhotoListText.h"
#include "presentation/PhotoRoles.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace pictarn {

// Keeps two lists: m_photos holds every photo handed in, m_shown those that pass m_order's
// category, in sorted order, and rows are positions in m_shown. Setting photos or a category
// resets the model through rebuild(), while addPhotos() inserts rows and setSortOrder() moves
// them, so views keep their state. Each change of m_shown must stand between the matching begin
// and end notifications. Row text uses a date format that is read again only when photos are set.
PhotoListModel::PhotoListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_dateTimeFormat(userShortDateTimeFormat())
{
}

QString PhotoListModel::listText(const CachedPhoto &photo) const
{
    return photoListText(photo, m_dateTimeFormat);
}

void PhotoListModel::setPhotos(PhotoList photos)
{
    m_photos = std::move(photos);
    m_dateTimeFormat = userShortDateTimeFormat();
    rebuild();
}

void PhotoListModel::setPhotos(PhotoList photos, const PhotoOrder &order)
{
    m_photos = std::move(photos);
    m_order = order;
    m_dateTimeFormat = userShortDateTimeFormat();
    rebuild();
}

void PhotoListModel::addPhotos(const PhotoList &photos)
{
    // Added even when the category hides them, so that a later setCategory() finds them.
    m_photos.insert(m_photos.end(), photos.begin(), photos.end());
    // Filters and sorts the new photos alone; the rows already shown are not sorted again.
    PhotoList added = orderedPhotos(photos, m_order);
    if (added.empty())
        return;
    const SortKey byKey = m_order.key;
    const Qt::SortOrder direction = m_order.direction;
    // Where each new photo goes among the rows as they stand: after the rows it does not
    // come before, as a stable sort of the rows and then the new photos would place it.
    // The places never decrease, since the new photos are sorted. Runs of one place go in
    // together, the last run first, so that the places before it still hold.
    std::vector<std::pair<int, PhotoList>> runs;
    for (CachedPhotoPtr &photo : added) {
        const PhotoSortKey k = photoSortKey(*photo, byKey);
        // Finds the first row that the new photo sorts before, which puts it behind rows with an
        // equal key. This relies on m_shown being sorted by the current key and direction.
        const auto place = std::upper_bound(m_shown.begin(), m_shown.end(), k,
                                            [&](const PhotoSortKey &value, const CachedPhotoPtr &shown) {
                                                return sortsBefore(value, photoSortKey(*shown, byKey), direction);
                                            });
        const int row = int(place - m_shown.begin());
        if (runs.empty() || runs.back().first != row)
            runs.push_back({row, {}});
        runs.back().second.push_back(std::move(photo));
    }
    // With places 2, 2 and 5 the runs are two photos at 2 and one at 5. The one at 5 goes in
    // first; then the two take rows 2 and 3, and the one at 5 ends up in row 7. Going forwards,
    // the first run would make place 5 wrong.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const int row = run->first;
        const int count = int(run->second.size());
        beginInsertRows({}, row, row + count - 1);
        m_shown.insert(m_shown.begin() + row, run->second.begin(), run->second.end());
        endInsertRows();
    }
}

// A model reset drops the view's selection and current index.
// PhotoSelection::reloadKeepingPhotos() can wrap such a call to bring them back.
void PhotoListModel::setCategory(const std::optional<QString> &category)
{
    m_order.category = category;
    rebuild();
}

void PhotoListModel::setSortOrder(SortKey key, Qt::SortOrder direction)
{
    // Compared before the key is overwritten; the column title depends on the key but not on the
    // direction.
    const bool newKey = key != m_order.key;
    m_order.key = key;
    m_order.direction = direction;
    // The shown rows are sorted as they stand, as the list was sorted before. Persistent
    // indexes, the selection's and the current one, move with their photos.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Fetched after the announcement, because selection models may create persistent indexes in
    // answer to it.
    const QModelIndexList persistent = persistentIndexList();
    // Remembers the photo behind each persistent index while the old rows still stand. Plain
    // pointers suffice, since m_shown keeps the photos alive and sorting only reorders it.
    std::vector<const CachedPhoto *> held;
    held.reserve(size_t(persistent.size()));
    for (const QModelIndex &index : persistent)
        held.push_back(photoAt(index.row()).get());
    sortPhotos(m_shown, key, direction);
    std::unordered_map<const CachedPhoto *, int> rows;
    rows.reserve(m_shown.size());
    for (int row = 0; row < int(m_shown.size()); ++row)
        rows.emplace(m_shown[size_t(row)].get(), row);
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i) {
        const auto found = rows.find(held[size_t(i)]);
        // An index whose photo has no row becomes invalid. The list must stay as long as the
        // persistent one, since the two are matched by position.
        moved.append(found == rows.end() ? QModelIndex() : index(found->second, persistent[i].column()));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (newKey)
        emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void PhotoListModel::rebuild()
{
    beginResetModel();
    m_shown = orderedPhotos(m_photos, m_order);
    endResetModel();
}

// Row -1, which an invalid index or an empty selection gives, is accepted and yields an empty
// pointer. Callers rely on this instead of checking first.
CachedPhotoPtr PhotoListModel::photoAt(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return {};
    return m_shown[size_t(row)];
}

int PhotoListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; a valid parent must report none, or the table would look
    // like a tree.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int PhotoListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PhotoListModel::data(const QModelIndex &index, int role) const
{
    const CachedPhotoPtr photo = index.isValid() && index.column() == 0 ? photoAt(index.row()) : CachedPhotoPtr();
    if (!photo)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return listText(*photo);
    case Qt::ToolTipRole:
        return photo->imageName();
    case Qt::AccessibleTextRole:
        // The visible text may span lines; for assistive tools the breaks become commas.
        return listText(*photo).replace(QLatin1Char('\n'), QLatin1String(", "));
    case PhotoRole:
        return QVariant::fromValue(photo);
    default:
        return {};
    }
}

QVariant PhotoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        //: Title of the photo list's column, which names the sort key
        return m_order.key == SortKey::Name ? qtTrId("PhotoColumnByName") : qtTrId("PhotoColumnByDate");
    return {};
}

QStringList PhotoListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *PhotoListModel::mimeData(const QModelIndexList &) const
{
    // Without a controller the result is null, and PhotosTableView::startDrag() then starts no
    // drag.
    return m_transfer ? m_transfer->rowsDragData() : nullptr;
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

} // namespace pictarn
