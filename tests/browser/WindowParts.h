// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The parts of a browser window a test looks at, found among the window's children by
// their object names.

#include "browser/BrowserWindow.h"
#include "browser/MediaActions.h"
#include "browser/MessageBar.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/PhotosTableView.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/ViewerActions.h"
#include "session/PhotoSession.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>

namespace pictarn::testing {

class WindowParts
{
public:
    explicit WindowParts(const BrowserWindow &window)
        : m_window(window)
    {
    }

    PhotoSession *session() const { return part<PhotoSession>("photoSession"); }
    PhotoListModel *model() const { return part<PhotoListModel>("photoListModel"); }
    PhotoSelection *selection() const { return part<PhotoSelection>("photoSelection"); }
    SaveController *saveController() const { return part<SaveController>("saveController"); }
    TransferController *transferController() const { return part<TransferController>("transferController"); }
    MediaActions *mediaActions() const { return part<MediaActions>("mediaActions"); }
    ViewerActions *viewerActions() const { return part<ViewerActions>("viewerActions"); }

    QComboBox *usersList() const { return part<QComboBox>("usersList"); }
    QComboBox *categoryList() const { return part<QComboBox>("categoryList"); }
    PhotosTableView *photosList() const { return part<PhotosTableView>("photosList"); }
    PhotoImageView *imageView() const { return part<PhotoImageView>("photoPreview"); }
    QLabel *numPhotosLabel() const { return part<QLabel>("numPhotosLabel"); }
    QSplitter *splitView() const { return part<QSplitter>("splitView"); }
    MessageBar *messageBar() const { return part<MessageBar>("messageBar"); }
    // Shown in place of the list and the preview when the window found no users.
    QWidget *noUsersPanel() const { return part<QWidget>("noUsersPanel"); }
    // The alert of the last Open in Image Viewer that found no program; null when none is open.
    QMessageBox *noImageViewerAlert() const { return part<QMessageBox>("noImageViewerAlert"); }

    QAction *saveSelectionAction() const { return part<QAction>("saveSelectionAction"); }
    QAction *printAction() const { return part<QAction>("printAction"); }
    QAction *copyAction() const { return part<QAction>("copyAction"); }
    QAction *openInImageViewerAction() const { return part<QAction>("openInImageViewerAction"); }

    // What the user does: picks the category pop-up's item `index`, clicks the list's
    // header, picks a sort key.
    void chooseCategory(int index) const
    {
        QComboBox *categories = categoryList();
        categories->setCurrentIndex(index);
        emit categories->activated(index);
    }
    void clickSortHeader() const { emit photosList()->horizontalHeader()->sectionClicked(0); }
    void sortBy(SortKey key) const
    {
        ViewerActions *actions = viewerActions();
        (key == SortKey::Name ? actions->sortByNameAction() : actions->sortByDateAction())->trigger();
    }

    const std::optional<PhotoList> &cachedPhotos() const { return session()->photos(); }
    const QStringList &categoryNames() const { return session()->categoryNames(); }
    const QList<UserEntry> &hotsyncUsers() const { return session()->users(); }

private:
    template <typename T>
    T *part(const char *name) const
    {
        return m_window.findChild<T *>(QLatin1String(name));
    }

    const BrowserWindow &m_window;
};

inline WindowParts partsOf(const BrowserWindow &window)
{
    return WindowParts(window);
}

} // namespace pictarn::testing
