// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/FullScreenViewer.h"
#include "cache/PhotoOrder.h"
#include "records/CachedPhoto.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTableView;

namespace pictarn {

class PhotoGrid;
class PhotoImageView;
class PhotoListModel;

// The View menu of a browser window and what it drives: zoom of the preview, the
// full-screen view and the slideshow, turning photos, the thumbnail grid in place of the
// list, and the sort.
class ViewerActions : public QObject
{
    Q_OBJECT
public:
    // What the window lends: its list, model and preview, where the list sits, and how to
    // read and change the selection and the sort.
    struct Parts {
        QMainWindow *window = nullptr;
        QTableView *list = nullptr;
        PhotoListModel *model = nullptr;
        PhotoImageView *preview = nullptr;
        QSplitter *splitter = nullptr;
        std::function<int()> currentRow;
        std::function<void(int row)> selectRow;
        std::function<void(SortKey key, Qt::SortOrder direction)> setSortOrder;
        // After a turn: the preview shows the photo anew.
        std::function<void()> photoTurned;
    };

    explicit ViewerActions(Parts parts, QObject *parent = nullptr);
    ~ViewerActions() override;

    // Fills the View menu.
    void addViewMenu(QMenu *view);
    // The sort actions, also for the list's contextual menu.
    void addSortActions(QMenu *menu);
    // The one place that enables the actions and checks the sort.
    void updateActions();

    // Shows the photo of `row` full screen; returns to the list with the stepped-to photo.
    void showFullScreen(int row);
    void startSlideshow();
    void setThumbnailMode(bool grid);
    bool thumbnailMode() const;
    void turnCurrentPhoto(int quarterTurns);

    PhotoGrid *grid() const { return m_grid; }
    FullScreenViewer *fullScreenViewer() const { return m_fullScreen; }
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *zoomToFitAction() const { return m_zoomToFit; }
    QAction *actualSizeAction() const { return m_actualSize; }
    QAction *fullScreenAction() const { return m_fullScreenAction; }
    QAction *slideshowAction() const { return m_slideshow; }
    QAction *rotateLeftAction() const { return m_rotateLeft; }
    QAction *rotateRightAction() const { return m_rotateRight; }
    QAction *thumbnailsAction() const { return m_thumbnails; }
    QAction *sortByDateAction() const { return m_byDate; }
    QAction *sortByNameAction() const { return m_byName; }
    QAction *ascendingAction() const { return m_ascending; }
    QAction *descendingAction() const { return m_descending; }

private:
    void createActions();
    QAction *makeAction(const char *id, const QKeySequence &key, void (ViewerActions::*slot)());
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void actualSize();
    void fullScreenCurrent();
    void rotateLeft();
    void rotateRight();
    void toggleThumbnails();
    void sortChosen();
    void fullScreenClosed(int row);

    Parts m_parts;
    PhotoGrid *m_grid = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<int> m_listSizes; // the splitter's sizes in list mode
    QPointer<FullScreenViewer> m_fullScreen;
    QAction *m_zoomIn = nullptr;
    QAction *m_zoomOut = nullptr;
    QAction *m_zoomToFit = nullptr;
    QAction *m_actualSize = nullptr;
    QAction *m_fullScreenAction = nullptr;
    QAction *m_slideshow = nullptr;
    QAction *m_rotateLeft = nullptr;
    QAction *m_rotateRight = nullptr;
    QAction *m_thumbnails = nullptr;
    QAction *m_byDate = nullptr;
    QAction *m_byName = nullptr;
    QAction *m_ascending = nullptr;
    QAction *m_descending = nullptr;
    QActionGroup *m_keys = nullptr;
    QActionGroup *m_directions = nullptr;
};

} // namespace pictarn
