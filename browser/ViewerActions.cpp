// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ViewerActions.h"

#include "browser/FullScreenViewer.h"
#include "browser/PhotoGrid.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoListModel.h"
#include "browser/ThumbnailLoader.h"
#include "browser/UserDefaults.h"
#include "presentation/PhotoRotation.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>

namespace pictarn {

// Builds in a fixed order: the stack and the grid first, then the actions, whose first update asks
// which of the two is showing, and last the stored view mode.
ViewerActions::ViewerActions(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // The grid takes the list's place in the splitter, over the same model and selection.
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("photoViews"));
    // The stack now stands in the splitter for the list, so it has to carry the list's minimum
    // width.
    m_stack->setMinimumWidth(m_parts.list->minimumWidth());
    // Asked while the list is still in the splitter; afterwards its position could not be found.
    const int index = m_parts.splitter->indexOf(m_parts.list);
    m_parts.splitter->replaceWidget(index, m_stack);
    m_stack->addWidget(m_parts.list);
    m_grid = new PhotoGrid;
    // Sharing the selection model keeps the current row and the selection when the view is
    // switched.
    m_grid->setModel(m_parts.model, m_parts.list->selectionModel());
    m_stack->addWidget(m_grid);
    // Needed before the first read: without the registered defaults, a thumbnail size that was
    // never set would read as 0 and not 128.
    UserDefaults::registerDefaults();
    // Set before the signal is connected, so restoring the size does not store it again.
    m_grid->setThumbnailSize(int(UserDefaults::integerForKey(UserDefaults::ThumbnailSize)));
    connect(m_grid, &PhotoGrid::thumbnailSizeChanged, this,
            [](int size) { UserDefaults::setValue(UserDefaults::ThumbnailSize, size); });

    connect(m_parts.list, &QAbstractItemView::activated, this, [this](const QModelIndex &i) { showFullScreen(i.row()); });
    connect(m_grid, &PhotoGrid::activated, this, &ViewerActions::showFullScreen);
    connect(m_parts.preview, &PhotoImageView::activated, this, &ViewerActions::fullScreenCurrent);
    connect(m_parts.preview, &PhotoImageView::zoomChanged, this, &ViewerActions::updateActions);
    connect(m_parts.model, &QAbstractItemModel::headerDataChanged, this, &ViewerActions::updateActions);
    createActions();
    setThumbnailMode(UserDefaults::integerForKey(UserDefaults::ViewMode) == 1);
}

ViewerActions::~ViewerActions()
{
    delete m_fullScreen;
}

QAction *ViewerActions::makeAction(const char *id, const QKeySequence &key, void (ViewerActions::*slot)())
{
    // `id` is both the translation key and the object name, so renaming it affects lookups by
    // either.
    auto *action = new QAction(qtTrId(id), m_parts.window);
    action->setObjectName(QString::fromLatin1(id));
    if (!key.isEmpty())
        action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    // Added to the window as well, so the shortcut works without the action being in a menu.
    m_parts.window->addAction(action);
    return action;
}

void ViewerActions::createActions()
{
    //: View menu commands
    m_zoomIn = makeAction("ZoomIn", QKeySequence::ZoomIn, &ViewerActions::zoomIn);
    m_zoomOut = makeAction("ZoomOut", QKeySequence::ZoomOut, &ViewerActions::zoomOut);
    m_zoomToFit = makeAction("ZoomToFit", QKeySequence(Qt::CTRL | Qt::Key_0), &ViewerActions::zoomToFit);
    m_actualSize = makeAction("ActualSize", QKeySequence(Qt::CTRL | Qt::Key_1), &ViewerActions::actualSize);
    m_fullScreenAction = makeAction("FullScreen", QKeySequence(Qt::Key_F11), &ViewerActions::fullScreenCurrent);
    m_slideshow = makeAction("Slideshow", QKeySequence(Qt::Key_F5), &ViewerActions::startSlideshow);
    m_rotateLeft = makeAction("RotateLeft", QKeySequence(Qt::CTRL | Qt::Key_L), &ViewerActions::rotateLeft);
    m_rotateRight = makeAction("RotateRight", QKeySequence(Qt::CTRL | Qt::Key_R), &ViewerActions::rotateRight);
    m_thumbnails = makeAction("Thumbnails", QKeySequence(Qt::CTRL | Qt::Key_T), &ViewerActions::toggleThumbnails);
    m_thumbnails->setCheckable(true);

    // The four share one slot, which reads the checked states and not which action was chosen.
    m_byDate = makeAction("SortByDate", {}, &ViewerActions::sortChosen);
    m_byName = makeAction("SortByName", {}, &ViewerActions::sortChosen);
    m_ascending = makeAction("SortAscending", {}, &ViewerActions::sortChosen);
    m_descending = makeAction("SortDescending", {}, &ViewerActions::sortChosen);
    // Groups are exclusive by default. Two of them let the key and the direction be chosen
    // independently, with one of each checked.
    m_keys = new QActionGroup(this);
    m_directions = new QActionGroup(this);
    for (QAction *action : {m_byDate, m_byName}) {
        action->setCheckable(true);
        m_keys->addAction(action);
    }
    for (QAction *action : {m_ascending, m_descending}) {
        action->setCheckable(true);
        m_directions->addAction(action);
    }
    updateActions();
}

void ViewerActions::addViewMenu(QMenu *view)
{
    for (QAction *action : {m_zoomIn, m_zoomOut, m_zoomToFit, m_actualSize})
        view->addAction(action);
    view->addSeparator();
    view->addAction(m_fullScreenAction);
    view->addAction(m_slideshow);
    view->addSeparator();
    view->addAction(m_rotateLeft);
    view->addAction(m_rotateRight);
    view->addSeparator();
    view->addAction(m_thumbnails);
    view->addSeparator();
    addSortActions(view);
    // The current row and the image can change without a signal connected here, so the states are
    // refreshed just before the menu is seen.
    connect(view, &QMenu::aboutToShow, this, &ViewerActions::updateActions);
}

void ViewerActions::addSortActions(QMenu *menu)
{
    menu->addAction(m_byDate);
    menu->addAction(m_byName);
    menu->addSeparator();
    menu->addAction(m_ascending);
    menu->addAction(m_descending);
}

void ViewerActions::updateActions()
{
    // Zooming needs an image in the preview, while turning needs only a current row; the two are
    // tested separately.
    const bool hasImage = !m_parts.preview->image().isNull();
    const bool hasPhoto = m_parts.currentRow() != -1;
    m_zoomIn->setEnabled(hasImage);
    m_zoomOut->setEnabled(hasImage);
    m_zoomToFit->setEnabled(hasImage && !m_parts.preview->isFitted());
    m_actualSize->setEnabled(hasImage);
    m_fullScreenAction->setEnabled(m_parts.model->rowCount() > 0);
    m_slideshow->setEnabled(m_parts.model->rowCount() > 0);
    m_rotateLeft->setEnabled(hasPhoto);
    m_rotateRight->setEnabled(hasPhoto);
    m_thumbnails->setChecked(thumbnailMode());
    // Checking one action unchecks the other of its group. setChecked() does not emit triggered(),
    // so sortChosen() is not called from here and there is no loop.
    const PhotoOrder &order = m_parts.model->order();
    (order.key == SortKey::Name ? m_byName : m_byDate)->setChecked(true);
    (order.direction == Qt::AscendingOrder ? m_ascending : m_descending)->setChecked(true);
}

void ViewerActions::zoomIn()
{
    m_parts.preview->zoomIn();
}

void ViewerActions::zoomOut()
{
    m_parts.preview->zoomOut();
}

void ViewerActions::zoomToFit()
{
    m_parts.preview->zoomToFit();
}

void ViewerActions::actualSize()
{
    m_parts.preview->zoomToActualSize();
}

void ViewerActions::fullScreenCurrent()
{
    // Without a current row (-1) the viewer starts at the first photo; showFullScreen() handles an
    // empty list.
    const int row = m_parts.currentRow();
    showFullScreen(row < 0 ? 0 : row);
}

void ViewerActions::showFullScreen(int row)
{
    if (m_parts.model->rowCount() == 0)
        return;
    // A viewer that is still open is used again and only moved to the new row.
    if (!m_fullScreen) {
        PhotoListModel *model = m_parts.model;
        // The viewer gets functions and not a list of photos, so it follows the model as it is at
        // each call. A row without a photo gives a null image.
        m_fullScreen = new FullScreenViewer([model] { return model->rowCount(); },
                                            [model](int shown) {
                                                const CachedPhotoPtr photo = model->photoAt(shown);
                                                return photo ? PhotoRotation::shownImage(*photo) : QImage();
                                            });
        m_fullScreen->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_fullScreen, &FullScreenViewer::closed, this, &ViewerActions::fullScreenClosed);
    }
    m_fullScreen->showRow(row);
}

void ViewerActions::startSlideshow()
{
    fullScreenCurrent();
    // With an empty list no viewer was made.
    if (m_fullScreen)
        m_fullScreen->startSlideshow();
}

void ViewerActions::fullScreenClosed(int row)
{
    // Brings the selection to the photo last shown; a negative row, or the row already current,
    // leaves it alone.
    if (row >= 0 && row != m_parts.currentRow())
        m_parts.selectRow(row);
    m_parts.window->activateWindow();
}

void ViewerActions::setThumbnailMode(bool grid)
{
    // Compared before the page is switched, since thumbnailMode() reads the stack's current page.
    const bool changed = grid != thumbnailMode();
    m_stack->setCurrentWidget(grid ? static_cast<QWidget *>(m_grid) : m_parts.list);
    // The grid takes the larger part of the window, the list gets back its own width.
    QSplitter *splitter = m_parts.splitter;
    // A splitter that has no width yet falls back to the window's.
    const int total = splitter->width() > 0 ? splitter->width() : m_parts.window->width();
    if (changed && grid) {
        // Remembered only on the way into the grid, so the sizes the user gave the list return
        // with it.
        m_listSizes = splitter->sizes();
        // The second size is the remainder, so rounding loses no pixel: 1001 splits into 600 and
        // 401.
        splitter->setSizes({total * 3 / 5, total - total * 3 / 5});
    } else if (changed && m_listSizes.size() == splitter->count()) {
        // Reached only with as many saved sizes as there are panes, which rules out a switch with
        // nothing saved.
        splitter->setSizes(m_listSizes);
    }
    UserDefaults::setValue(UserDefaults::ViewMode, grid ? 1 : 0);
    if (m_thumbnails)
        m_thumbnails->setChecked(grid);
    // Both views share the model, so the same row number is valid in either; the current photo is
    // scrolled into sight after the switch.
    const int row = m_parts.currentRow();
    QAbstractItemView *view = grid ? static_cast<QAbstractItemView *>(m_grid->view()) : m_parts.list;
    if (row >= 0)
        view->scrollTo(m_parts.model->index(row, 0));
    // The constructor's call usually comes before the window is shown, and then the focus is left
    // alone.
    if (m_parts.window->isVisible())
        view->setFocus();
}

bool ViewerActions::thumbnailMode() const
{
    return m_stack->currentWidget() == m_grid;
}

void ViewerActions::toggleThumbnails()
{
    // Goes by the page showing and not by the action's check mark, which a click has already
    // flipped by now.
    setThumbnailMode(!thumbnailMode());
}

void ViewerActions::turnCurrentPhoto(int quarterTurns)
{
    const CachedPhotoPtr photo = m_parts.model->photoAt(m_parts.currentRow());
    if (!photo)
        return;
    PhotoRotation::turn(*photo, quarterTurns);
    // Dropped before the repaint is asked for, so the grid's next paint requests a new thumbnail.
    // Other photos keep theirs, which clear() would discard.
    m_grid->loader()->forget(photo.get());
    m_grid->view()->viewport()->update();
    m_parts.list->viewport()->update();
    // Optional, and called last, when the photo already has its new turn.
    if (m_parts.photoTurned)
        m_parts.photoTurned();
}

void ViewerActions::rotateLeft()
{
    // Negative turns go counterclockwise.
    turnCurrentPhoto(-1);
}

void ViewerActions::rotateRight()
{
    turnCurrentPhoto(1);
}

void ViewerActions::sortChosen()
{
    // The clicked action is already checked when this runs, and the other group keeps its choice:
    // choosing the name while descending is checked sorts by name, descending.
    const SortKey key = m_byName->isChecked() ? SortKey::Name : SortKey::CaptureDate;
    const Qt::SortOrder direction = m_ascending->isChecked() ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_parts.setSortOrder(key, direction);
    // Takes the check marks from the model's order again, so they show what is in force.
    updateActions();
}

} // namespace pictarn
