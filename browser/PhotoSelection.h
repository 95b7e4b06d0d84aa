// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QList>
#include <QObject>

#include <functional>
#include <vector>

class QItemSelectionModel;

namespace pictarn {

class PhotoListModel;
class PhotoSession;

// The selected rows of the photo table and their photos, which it keeps the session's
// selection in step with. Reports every change of the selection, except the ones a reload
// of the rows makes.
class PhotoSelection : public QObject
{
    Q_OBJECT
public:
    PhotoSelection(QItemSelectionModel *selection, const PhotoListModel *model, PhotoSession *session,
                   QObject *parent = nullptr);

    // The selected rows, in order.
    QList<int> selectedRows() const;
    // The row selected last, or -1.
    int currentRow() const;
    // The photos of the selected rows, in row order.
    std::vector<CachedPhotoPtr> selectedPhotos() const;
    // The photo of the current row, or an empty pointer.
    CachedPhotoPtr currentPhoto() const;

    // Runs `reload`, which builds the rows anew, and selects again the photos that are still
    // shown, wherever their rows are now, the current one too, without reporting a change.
    // The highlight and the preview so stay on the same photos.
    void reloadKeepingPhotos(const std::function<void()> &reload);

    // The table's report after a key or Select All: a change the selection already reported
    // during it is not reported again, so that one key refreshes what shows it once.
    void report();

signals:
    void selectionChanged();

private:
    // Hands the selected photos, in row order, to the session.
    void updateSession();

    QItemSelectionModel *m_selection;
    const PhotoListModel *m_model;
    PhotoSession *m_session;
    bool m_reloading = false;
    quint64 m_changes = 0;           // changes reported
    quint64 m_changesAtReport = 0;   // ... at the table's last report
};

} // namespace pictarn
