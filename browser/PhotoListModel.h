// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/PhotoOrder.h"
#include "records/CachedPhoto.h"

#include <QAbstractTableModel>

namespace pictarn {

class TransferController;

// The photo table's model: one column, one row per shown photo. It keeps the photos of
// a cache and shows those of the chosen category in the chosen order.
class PhotoListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PhotoListModel(QObject *parent = nullptr);

    // The photos to choose from, in cache order; the rows are built anew.
    void setPhotos(PhotoList photos);
    // The same, shown in `order`: the rows are built once.
    void setPhotos(PhotoList photos, const PhotoOrder &order);
    // Photos that joined the cache: those the category shows go in at their sorted places,
    // after the shown photos with equal keys.
    void addPhotos(const PhotoList &photos);
    // Shows only the photos of `category`, or every photo without one; the rows are built anew.
    void setCategory(const std::optional<QString> &category);
    // Sorts the shown rows again. The rows keep their positions in the view, so a selected
    // row stays selected whichever photo comes to stand in it.
    void setSortOrder(SortKey key, Qt::SortOrder direction);
    const PhotoOrder &order() const { return m_order; }

    // The photo of a row, or an empty pointer outside the rows.
    CachedPhotoPtr photoAt(int row) const;
    // The shown photos, in row order.
    const PhotoList &shownPhotos() const { return m_shown; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // A drag of rows carries the files of the selected photos, which `transfer` makes; the
    // selection decides what goes, not the rows handed in. Copies only.
    void setTransferController(TransferController *transfer) { m_transfer = transfer; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // The row text: the name and the capture time in the user's formats, as they stood when
    // the photos were last set.
    QString listText(const CachedPhoto &photo) const;

private:
    void rebuild();

    PhotoList m_photos;
    PhotoList m_shown;
    PhotoOrder m_order;
    QString m_dateTimeFormat;
    TransferController *m_transfer = nullptr;
};

} // namespace pictarn
