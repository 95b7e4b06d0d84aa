// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/MainWindowController.h"

#include "browser/AppController.h"
#include "browser/PhotoListModel.h"
#include "browser/ProgressSheet.h"
#include "browser/RecentFolders.h"
#include "browser/UserDefaults.h"
#include "cache/PhotoStorage.h"
#include "export/ExportFiles.h"
#include "browser/ExportPopUp.h"
#include "export/PhotoCopies.h"
#include "export/PhotoExport.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotosTableView.h"
#include "export/ExportFormats.h"
#include "browser/SavePanel.h"
#include "export/TemporaryFolder.h"
#include "export/TransferTypes.h"
#include "hotsync/HSManager.h"
#include "browser/CachedPhotoCell.h"
#include "presentation/InfoText.h"
#include "records/Log.h"
#include "records/PathUtils.h"

#include "ui_BrowserWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace pictarn {

namespace {

// Drives one browser window: it has the photo cache read the chosen user's folder and shows the
// photos as a filtered, sorted list with a preview and an info line. Choosing a user refills the
// cache, then the category pop-up, then the list; choosing a category only drops the list, which
// numberOfRowsInTableView builds again on demand. Row numbers index that filtered list, not the
// cache, and copying, dragging and exporting start from the table's selection. Exports run through
// panels that return at once, so their finish handlers look up the selection and the format again.
constexpr int RowHeight = 44;

// The users and category pop-ups carry their tag in the item's user data.
constexpr int TagRole = Qt::UserRole;

// An index of -1 or an item without a number gives 0, the same as a stored 0, so callers check the
// index before they trust the tag.
quint32 itemTag(const QComboBox *combo, int index)
{
    return combo->itemData(index, TagRole).toUInt();
}

} // namespace

MainWindowController::MainWindowController(QObject *parent)
    : MainWindowController(nullptr, parent)
{
}

// A directory given here takes the place of the shared HotSync manager in every user lookup; the
// other constructor passes null, which makes directory() fall back to the manager.
MainWindowController::MainWindowController(std::shared_ptr<const UserDirectory> users, QObject *parent)
    : QObject(parent)
    , m_users(std::move(users))
    , m_window(new QMainWindow)
    , m_ui(new Ui::BrowserWindow)
    , m_cache(this)
{
    // The sort order, the remembered user and the export format are read through UserDefaults
    // later, so the defaults are registered before anything else.
    UserDefaults::registerDefaults();
    // setupUi creates the widgets behind the m_ui pointers, so nothing above this line may use
    // them.
    m_ui->setupUi(m_window.get());
    //: Label of the users pop-up
    m_ui->usersLabel->setText(qtTrId("UsersLabel"));
    //: Label of the category pop-up
    m_ui->categoryLabel->setText(qtTrId("CategoryLabel"));
    //: Accessible names of the window's parts
    m_ui->usersList->setAccessibleName(qtTrId("UsersName"));
    m_ui->categoryList->setAccessibleName(qtTrId("CategoriesName"));
    m_ui->photosList->setAccessibleName(qtTrId("PhotoListName"));
    m_ui->photoPreview->setAccessibleName(qtTrId("PreviewName"));
    m_ui->numPhotosLabel->setAccessibleName(qtTrId("InfoLineName"));
    m_loadingPanel = new ProgressSheet(m_window.get());
    rebuildImportableImageTypes();
    // The table gets its model here, and with it a selection model. buildMenus ends in
    // updateActions, which asks that selection model for the selected row, so the table has to be
    // set up first.
    setUpTable();
    m_ui->photosList->setTableDelegate(this);
    buildFileFormatView();
    buildMenus();

    // activated is emitted for a choice made by the user, not for setCurrentIndex. Code that sets
    // an index therefore calls the handler itself when it wants the effect, and cachePhotos can
    // restore an index without starting another read.
    connect(m_ui->usersList, &QComboBox::activated, this, [this] { hotsyncUserChanged(); });
    connect(m_ui->categoryList, &QComboBox::activated, this, [this] { categoryChanged(); });
    // The panes' minimum widths hold the divider between the two limits.
    m_ui->photosList->setMinimumWidth(int(MinimumListWidth));
    m_ui->photoPreview->setMinimumWidth(int(MinimumPreviewWidth));
    // The first pane has stretch 0 and keeps its width as the window grows; the second takes the
    // extra space. The sizes below are only the starting split.
    m_ui->splitView->setStretchFactor(0, 0);
    m_ui->splitView->setStretchFactor(1, 1);
    m_ui->splitView->setSizes({320, 540});
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::setUpTable()
{
    PhotosTableView *table = m_ui->photosList;
    m_model = new PhotoListModel(this);
    // setModel creates a new selection model, so the selectionChanged connection at the end of
    // this method has to come after it. Setting another model later would leave that connection on
    // the old selection model.
    table->setModel(m_model);
    m_cell = new CachedPhotoCell(table);
    table->setItemDelegateForColumn(0, m_cell);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    // Fixed sections take the default size set on the next line, so a row's height does not depend
    // on its content.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The arrow is only a display: this class sorts its own list. The direction set here is a
    // starting value that numberOfRowsInTableView replaces with the saved one.
    header->setSortIndicator(0, Qt::DescendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, [this] { tableViewDidClickTableColumn(); });
    // reloadTable raises m_reloading while it restores the selection, which keeps the changes in
    // between from decoding previews and rewriting the info line. Its callers refresh those
    // themselves.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloading)
            tableViewSelectionChanged();
    });
}

void MainWindowController::buildMenus()
{
    QMenuBar *bar = m_window->menuBar();
    //: Menu titles and commands
    QMenu *file = bar->addMenu(qtTrId("FileMenu"));
    QAction *newWindow = file->addAction(qtTrId("NewWindow"), this, &MainWindowController::newWindowRequested);
    newWindow->setShortcut(QKeySequence::New);
    addFolderCommands(file);
    m_saveSelectionAction = file->addAction(qtTrId("SaveSelection"), this, &MainWindowController::saveSelectionRequested);
    m_saveSelectionAction->setShortcut(QKeySequence::Save);
    file->addSeparator();
    file->addAction(qtTrId("PageSetup"), this, &MainWindowController::pageSetupRequested);
    m_printAction = file->addAction(qtTrId("PrintPhoto"), this, &MainWindowController::printRequested);
    m_printAction->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction *close = file->addAction(qtTrId("CloseWindow"), m_window.get(), &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    // closeAllWindows gives the windows their close events, and it stops when one of them refuses
    // to close.
    QAction *quit = file->addAction(qtTrId("QuitApp"), qApp, &QApplication::closeAllWindows);
    // Some platforms bind no key to Quit; Ctrl+Q is the desktop's convention then.
    quit->setShortcut(QKeySequence::keyBindings(QKeySequence::Quit).value(0, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // On macOS this role moves the command into the application menu.
    quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = bar->addMenu(qtTrId("EditMenu"));
    m_copyAction = edit->addAction(qtTrId("CopyPhoto"), this, &MainWindowController::copy);
    m_copyAction->setShortcut(QKeySequence::Copy);
    QAction *selectAll = edit->addAction(qtTrId("SelectAll"), m_ui->photosList, &QAbstractItemView::selectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    edit->addSeparator();
    //: The submenu that hands the selected photo to another application
    m_servicesMenu = edit->addMenu(qtTrId("ServicesMenu"));
    m_openInImageViewerAction = m_servicesMenu->addAction(qtTrId("ServiceOpenInImageViewer"), this,
                                                          &MainWindowController::openSelectionInImageViewer);
    // The states are worked out again as a menu opens, in addition to the updates after a
    // selection change.
    connect(edit, &QMenu::aboutToShow, this, &MainWindowController::updateActions);
    connect(m_servicesMenu, &QMenu::aboutToShow, this, &MainWindowController::updateActions);

    QMenu *help = bar->addMenu(qtTrId("HelpMenu"));
    help->addAction(qtTrId("AboutApp"), this, [this] {
        QMessageBox::about(m_window.get(), qtTrId("Pictarn"), qtTrId("AboutText").arg(QApplication::applicationVersion()));
    });
    connect(file, &QMenu::aboutToShow, this, &MainWindowController::updateActions);
    // The actions that updateActions switches exist by now; an earlier call would go through
    // pointers that are not yet set.
    updateActions();
}

void MainWindowController::addFolderCommands(QMenu *file)
{
    //: Opens a window over another HotSync folder
    QAction *open = file->addAction(qtTrId("OpenHotSyncFolder"), this, &MainWindowController::openFolderRequested);
    open->setShortcut(QKeySequence::Open);
    //: The folders opened last
    QMenu *recent = file->addMenu(qtTrId("OpenRecent"));
    // Filled as the submenu opens, so it shows the folders remembered at that moment, including
    // those added through another window. Without the clear, the entries of the previous opening
    // would still be there.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        const QStringList folders = RecentFolders::list();
        // The folder is captured by value, because the list is gone by the time the user picks an
        // entry.
        for (const QString &folder : folders)
            recent->addAction(folder, this, [this, folder] { emit openRecentFolderRequested(folder); });
        if (folders.isEmpty())
            recent->addAction(qtTrId("NoRecentFolders"))->setEnabled(false);
        else {
            recent->addSeparator();
            recent->addAction(qtTrId("ClearRecentFolders"), this, [] { RecentFolders::clear(); });
        }
    });
}

// A disabled action also ignores its shortcut, so these states decide whether the copy, save and
// print keys work while no menu is open. That is why this runs after selection changes too.
// Printing depends on the image in the preview, the other commands on a selected row.
void MainWindowController::updateActions()
{
    m_saveSelectionAction->setEnabled(validateSaveSelection());
    m_printAction->setEnabled(!imageView()->image().isNull());
    m_copyAction->setEnabled(selectedRow() != -1);
    m_openInImageViewerAction->setEnabled(validRequestorForSendType(TIFFMimeType, QString()) != nullptr);
}

QComboBox *MainWindowController::usersList() const { return m_ui->usersList; }
QComboBox *MainWindowController::categoryList() const { return m_ui->categoryList; }
PhotosTableView *MainWindowController::photosList() const { return m_ui->photosList; }
QLabel *MainWindowController::numPhotosLabel() const { return m_ui->numPhotosLabel; }
QSplitter *MainWindowController::splitView() const { return m_ui->splitView; }
PhotoImageView *MainWindowController::imageView() const { return m_ui->photoPreview; }

const UserDirectory &MainWindowController::directory() const
{
    if (m_users)
        return *m_users;
    return HSManager::sharedManager();
}

quint32 MainWindowController::countPhotosForUser(quint32 userID) const
{
    // The pictarn:: prefix picks the free function. Without it the member of the same name would
    // hide that function and the call would not compile.
    return pictarn::countPhotosForUser(directory(), userID);
}

// Fills the user list from the directory and shows the remembered user. It appends to
// m_hotsyncUsers without clearing it, so a second call would list the users twice. IDs for which
// the directory has no name are left out, so a position in the pop-up can differ from the
// directory's index.
void MainWindowController::windowDidLoad()
{
    const UserDirectory &manager = directory();
    const int count = manager.countUsers();
    for (int i = 0; i < count; ++i) {
        const quint32 id = manager.getUserID(i);
        const std::optional<QString> name = manager.getUserNameByID(id);
        if (!name)
            continue;
        m_hotsyncUsers.append({*name, id, countPhotosForUser(id)});
    }
    updateUsersMenu();
    QComboBox *users = m_ui->usersList;
    if (users->count() > 0) {
        const quint32 remembered = UserDefaults::value(UserDefaults::SelectedHotsyncUser).toUInt();
        // findData returns -1 when the remembered user is not in the list, and the first entry is
        // taken instead. hotsyncUserChanged then saves that entry as the new choice.
        int index = users->findData(remembered, TagRole);
        users->setCurrentIndex(index < 0 ? 0 : index);
        // setCurrentIndex does not emit activated, so the first read of the photos has to be
        // started here.
        hotsyncUserChanged();
    } else {
        users->clear();
        users->setEnabled(false);
        m_ui->categoryList->clear();
        m_ui->categoryList->setEnabled(false);
    }
}

void MainWindowController::updateUsersMenu()
{
    QComboBox *users = m_ui->usersList;
    // The combo box must be the parent: setModel deletes a replaced model only when the combo box
    // owns it.
    auto *model = new QStandardItemModel(users);
    for (const UserEntry &entry : std::as_const(m_hotsyncUsers)) {
        //: A user in the users pop-up: %1 the name, %2 the number of photos
        const QString title = entry.photosCount == 0
            ? entry.userName
            : qtTrId("UserPopupTitle").arg(entry.userName).arg(entry.photosCount);
        auto *item = new QStandardItem(title);
        item->setData(entry.userID, TagRole);
        // A user without photos stays visible but cannot be picked from the list. setCurrentIndex
        // can still select such an entry.
        item->setEnabled(entry.photosCount != 0);
        model->appendRow(item);
    }
    users->setModel(model); // deletes the previous model, which the combo box owned
    users->setEnabled(users->count() > 0);
}

// The order matters. cachePhotos supplies the category names and photos that reloadCategoryPopup
// counts, and categoryChanged filters by the item that pop-up then shows. The title comes last
// because it repeats the user's pop-up text, whose photo count cachePhotos may have corrected.
void MainWindowController::hotsyncUserChanged()
{
    const QComboBox *users = m_ui->usersList;
    if (users->currentIndex() >= 0)
        UserDefaults::setValue(UserDefaults::SelectedHotsyncUser, itemTag(users, users->currentIndex()));
    cachePhotos();
    reloadCategoryPopup();
    categoryChanged();
    m_window->setWindowTitle(displayName());
}

void MainWindowController::reloadCategoryPopup()
{
    QComboBox *categories = m_ui->categoryList;
    categories->clear();
    //: The category pop-up's item for every photo
    categories->addItem(qtTrId("AllCategories"), AllCategoriesTag);
    const QStringList &names = m_cache.categoryNames();
    const std::optional<PhotoList> &cache = m_cache.cachedPhotos();
    // The tag stored with an item is the index into the cache's category names, not the position
    // in the pop-up, as blank names are skipped. With the names "Home", "" and "Work", Work stands
    // at position 2, after the entry for all photos and Home, and carries tag 2, while Home stands
    // at position 1 with tag 0.
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (name.isEmpty())
            continue;
        // Without a cache the count stays 0, and the item shows the bare name.
        quint32 count = 0;
        if (cache)
            count = quint32(std::count_if(cache->begin(), cache->end(),
                                          [&](const CachedPhotoPtr &photo) { return photo->category() == name; }));
        //: A category in the category pop-up: %1 the name, %2 the number of photos
        categories->addItem(count == 0 ? name : qtTrId("CategoryPopupTitle").arg(name).arg(count), i);
    }
    // Back to all photos: a category chosen before belongs to the previous set of names, where the
    // same tag may have meant something else.
    categories->setCurrentIndex(0);
    categories->setEnabled(true);
}

// Dropping the list makes the next row count build it for the new category. reloadTable keeps the
// selection signal from being handled, so the info line and the preview are refreshed here, after
// the rows and the selection are in place.
void MainWindowController::categoryChanged()
{
    m_photosInList.reset();
    reloadTable();
    updateInfoLabel();
    updatePreview();
}

// Without a current user the window keeps the title it has. The two values go into one arg call,
// which fills both places in a single pass, so a user name that contains "%2" is not taken for a
// placeholder.
QString MainWindowController::displayName() const
{
    const QComboBox *users = m_ui->usersList;
    if (users->count() == 0 || users->currentIndex() < 0)
        return m_window->windowTitle();
    //: The window title: %1 the user as the pop-up shows it, %2 the program's name
    return qtTrId("WindowTitle").arg(users->currentText(), qtTrId("Pictarn"));
}

quint32 MainWindowController::currentUserID() const
{
    const QComboBox *users = m_ui->usersList;
    if (users->count() == 0 || users->currentIndex() < 0)
        return NoUserID;
    return itemTag(users, users->currentIndex());
}

void MainWindowController::showCacheProgress(int current, int total, bool saving)
{
    m_loadingPanel->showProgress(current, total, saving);
}

void MainWindowController::hideCacheProgress()
{
    m_loadingPanel->hideProgress();
}

void MainWindowController::redrawWindow()
{
    // repaint draws at once, while update would only queue the drawing for the event loop.
    // cachePhotos wants the emptied window on screen before it starts to read.
    m_window->repaint();
}

// Empties the list and the cache before it looks for the new folder, so the previous user's photos
// are gone even when the new user has no local folder and the method returns early.
void MainWindowController::cachePhotos()
{
    m_photosInList.reset();
    m_cache.clear();
    reloadTable();
    QComboBox *users = m_ui->usersList;
    if (users->count() == 0)
        return;
    const quint32 userID = currentUserID();
    const std::optional<QUrl> folder = directory().userDirectory(userID);
    if (!folder || !folder->isLocalFile())
        return;
    m_window->raise();
    redrawWindow();
    const int invalid = m_cache.cachePhotosInUserFolder(folder->toLocalFile());
    hideCacheProgress();

    const quint32 cached = quint32(m_cache.photoCount());
    // The number in the pop-up came from countPhotosForUser; once the folder has been read, the
    // cache's own count replaces it. If the entry said 40 and the cache holds 38, the entry
    // becomes 38 and the pop-up is built again.
    const auto entry = std::find_if(m_hotsyncUsers.begin(), m_hotsyncUsers.end(),
                                    [&](const UserEntry &user) { return user.userID == userID; });
    if (entry != m_hotsyncUsers.end() && entry->photosCount != cached) {
        entry->photosCount = cached;
        // Replacing the pop-up's model loses the current item. The new model lists the same
        // entries in the same order, so the old index still means the same user.
        const int selected = users->currentIndex();
        updateUsersMenu();
        users->setCurrentIndex(selected);
    }
    if (invalid != 0)
        showInvalidPhotosAlert(invalid);
}

// open() returns at once, so the alert does not hold up hotsyncUserChanged, which goes on to fill
// the categories and the list behind it. For the same reason the alert deletes itself when it
// closes.
void MainWindowController::showInvalidPhotosAlert(int invalid)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, qtTrId("invalidPhotosTitle"),
                                  //: %n is the number of photos that could not be read
                                  qtTrId("invalidPhotosText", invalid), QMessageBox::Ok, m_window.get());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    m_invalidPhotosAlert = alert;
    alert->open();
}

// Builds the filtered and sorted list on the first call after a reset, and from then on only
// reports its size. Whatever changes the user, the cache or the category must reset
// m_photosInList, or the old rows stay. Without a cache the result is 0 and the list stays unset,
// so a later call can still build it.
int MainWindowController::numberOfRowsInTableView()
{
    if (m_photosInList || !m_cache.cachedPhotos())
        return m_photosInList ? int(m_photosInList->size()) : 0;
    m_photosInList = PhotoList();
    const QComboBox *categories = m_ui->categoryList;
    const int tag = categories->currentIndex() >= 0 ? int(itemTag(categories, categories->currentIndex())) : AllCategoriesTag;
    const QStringList &names = m_cache.categoryNames();
    // A tag outside the category names shows all photos rather than none. With three names, tags 0
    // to 2 filter the list; a negative tag or one from 3 up does not.
    const bool all = tag == AllCategoriesTag || tag < 0 || tag >= names.size();
    const QString name = all ? QString() : names.at(tag);
    for (const CachedPhotoPtr &photo : *m_cache.cachedPhotos())
        if (all || photo->category() == name)
            m_photosInList->push_back(photo);
    sortPhotosInList();
    // A stored 0 means descending and anything else ascending, the same reading as in
    // sortPhotosInList, so the arrow agrees with the rows.
    const bool ascending = UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection) != 0;
    m_ui->photosList->horizontalHeader()->setSortIndicator(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    return int(m_photosInList->size());
}

// Gives a null pointer for a row outside the list, so callers can pass selectedRow() straight in,
// its -1 included. It does not build the list: before the first row count there is no photo at any
// row.
CachedPhotoPtr MainWindowController::photoAtRow(int row) const
{
    if (!m_photosInList || row < 0 || row >= int(m_photosInList->size()))
        return {};
    return m_photosInList->at(size_t(row));
}

QString MainWindowController::objectValueForRow(int row) const
{
    const CachedPhotoPtr photo = photoAtRow(row);
    return photo ? photo->imageListName() : QString();
}

void MainWindowController::sortPhotosInList()
{
    if (!m_photosInList)
        return;
    // A stored 0 sorts by capture time, anything else by name.
    const bool byName = UserDefaults::integerForKey(UserDefaults::PhotoSortOrder) != 0;
    const bool ascending = UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection) != 0;
    // The same order as the photo comparisons give, on plain keys: a long list sorts in
    // a few milliseconds.
    struct Entry {
        // One signed 64-bit key takes either the name rank or the capture time, so a single
        // comparison serves both orders.
        qint64 key;
        // Points into m_photosInList, which must not be resized or reassigned until the sorted
        // copy is complete.
        CachedPhotoPtr *photo;
    };
    std::vector<Entry> entries;
    entries.reserve(m_photosInList->size());
    for (CachedPhotoPtr &photo : *m_photosInList)
        entries.push_back({byName ? qint64(photo->nameRank()) : qint64(photo->signedCaptureTime()), &photo});
    // Photos with equal keys keep their present order in both directions. Keys 5, 3, 5 become 3,
    // 5, 5 ascending and 5, 5, 3 descending, and the first 5 stays ahead of the other both times.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        return ascending ? a.key < b.key : a.key > b.key;
    });
    // The pointers are moved out of the old list, one entry per element, and the old list is then
    // replaced as a whole, so its emptied elements are not seen by later calls.
    PhotoList sorted;
    sorted.reserve(entries.size());
    for (const Entry &entry : entries)
        sorted.push_back(std::move(*entry.photo));
    *m_photosInList = std::move(sorted);
}

// Choosing the current key again does nothing; in particular it does not turn the direction round,
// which is left to a click on the header.
void MainWindowController::changeSortOrder(int sortKey)
{
    if (sortKey == UserDefaults::integerForKey(UserDefaults::PhotoSortOrder))
        return;
    // Saved before the sort, because sortPhotosInList takes the key from UserDefaults and not from
    // an argument. The model hears of the change only once the list is in its new order.
    UserDefaults::setValue(UserDefaults::PhotoSortOrder, sortKey);
    sortPhotosInList();
    m_model->rowsReordered();
}

void MainWindowController::tableViewDidClickTableColumn()
{
    // A stored 0 becomes 1, and any other value becomes 0. The new direction has to be saved
    // before the sort, which reads it from there.
    const bool wasDescending = UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection) == 0;
    UserDefaults::setValue(UserDefaults::PhotoSortOrderDirection, wasDescending ? 1 : 0);
    m_ui->photosList->horizontalHeader()->setSortIndicator(0, wasDescending ? Qt::AscendingOrder : Qt::DescendingOrder);
    sortPhotosInList();
    m_model->rowsReordered();
}

// The signal goes out last, so receivers find the preview, the info line and the menu states
// already matching the new selection.
void MainWindowController::tableViewSelectionChanged()
{
    updatePreview();
    updateInfoLabel();
    updateActions();
    emit selectionChanged();
}

bool MainWindowController::validateSaveSelection() const
{
    return selectedRow() != -1;
}

// Raises a divider position that would make the list too narrow and passes larger ones through.
// constrainMaxCoordinate guards the other side, keeping MinimumPreviewWidth free at the far end of
// the split view.
qreal MainWindowController::constrainMinCoordinate(qreal proposed)
{
    return std::max(proposed, MinimumListWidth);
}

qreal MainWindowController::constrainMaxCoordinate(qreal proposed) const
{
    return std::min(proposed, qreal(m_ui->splitView->width()) - MinimumPreviewWidth);
}

QList<int> MainWindowController::selectedRows() const
{
    // Whole rows are selected: the ranges give them without an index for every row.
    QList<int> rows;
    const QItemSelection selection = m_ui->photosList->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection)
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    // The ranges follow the order of selection rather than the order of rows, and several can
    // cover the same row. Ranges 5 to 7 and 2 to 5 give 2, 3, 4, 5, 6, 7. unique removes only
    // neighbouring duplicates, so the sort has to come first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Picks the one row that the preview, copy and save commands work on: the current row when it is
// selected, else the last selected row, else -1. A row deselected with a Ctrl-click stays current,
// so with rows 2 and 6 selected and row 4 current the answer is 6.
int MainWindowController::selectedRow() const
{
    const QItemSelectionModel *selection = m_ui->photosList->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.last();
}

// The photos come in row order. A row without a photo is skipped, so a position in the result is
// not a row number.
std::vector<CachedPhotoPtr> MainWindowController::selectedItems() const
{
    std::vector<CachedPhotoPtr> items;
    for (const int row : selectedRows())
        if (CachedPhotoPtr photo = photoAtRow(row))
            items.push_back(std::move(photo));
    return items;
}

// The view is built once and handed to each new panel. The pop-up therefore outlives the panels,
// and the finish handlers can still read the chosen format from it.
void MainWindowController::buildFileFormatView()
{
    m_fileFormatView = std::make_unique<QWidget>();
    m_fileFormatView->setObjectName(QStringLiteral("fileFormatView"));
    auto *layout = new QHBoxLayout(m_fileFormatView.get());
    layout->setContentsMargins(0, 0, 0, 0);
    //: Label of the format pop-up in the save and folder panels
    auto *label = new QLabel(qtTrId("FileFormatLabel"), m_fileFormatView.get());
    m_fileFormatPop = new QComboBox(m_fileFormatView.get());
    m_fileFormatPop->setObjectName(QStringLiteral("fileFormatPop"));
    m_fileFormatPop->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_fileFormatPop);
    layout->addWidget(label);
    layout->addWidget(m_fileFormatPop);
    layout->addStretch(1);
    connect(m_fileFormatPop, &QComboBox::activated, this, [this] { exportFormatChanged(); });
}

// The pop-up index for a remembered format: the format itself when it is in the list,
// else the JPEG format, else the first.
int MainWindowController::exportFormatIndex(const QByteArray &remembered) const
{
    const ExportFormats &formats = ExportFormats::system();
    if (const int index = formats.indexOf(remembered); index >= 0)
        return index;
    if (formats.jpegIndex() >= 0)
        return formats.jpegIndex();
    // With no formats at all, -1 leaves the pop-up without a current item, and chosenExporter then
    // returns null.
    return formats.count() > 0 ? 0 : -1;
}

// The pop-up's index is used directly as an index into the system's formats, so the pop-up has to
// list them in the same order. The pointer refers to an entry of that shared list and is not the
// caller's to delete.
const ExportFormat *MainWindowController::chosenExporter() const
{
    const ExportFormats &formats = ExportFormats::system();
    const int index = m_fileFormatPop->currentIndex();
    if (index < 0 || index >= formats.count())
        return nullptr;
    return &formats.at(index);
}

SavePanel *MainWindowController::currentSavePanel() const
{
    return m_currentSavePanel;
}

// Prepares the format pop-up, then opens the save panel for one photo or the folder panel for
// several. With nothing selected no panel opens.
void MainWindowController::exportSelection()
{
    const std::vector<CachedPhotoPtr> items = selectedItems();
    const ExportFormats &formats = ExportFormats::system();
    QByteArray remembered = UserDefaults::exportFormat(formats);
    // When no format is remembered and JPEG can be written, JPEG is saved as the choice, so later
    // exports start from the same format.
    if (remembered.isEmpty() && formats.jpegIndex() >= 0) {
        remembered = formats.at(formats.jpegIndex()).writerFormat;
        UserDefaults::setExportFormat(remembered);
    }
    prepareExportPopUpButton(formats, m_fileFormatPop);
    m_fileFormatPop->setCurrentIndex(exportFormatIndex(remembered));
    // showSavePanel uses the chosen format without a null check and relies on this one. A second
    // panel is not opened while one is visible, since both would need the same accessory view.
    if (!chosenExporter() || (m_currentSavePanel && m_currentSavePanel->isVisible()))
        return;
    if (items.size() == 1)
        showSavePanel(items.front());
    else if (items.size() > 1)
        showChooseDirectoryPanel();
}

void MainWindowController::showSavePanel(const CachedPhotoPtr &photo)
{
    auto *panel = new SavePanel(SavePanel::SaveFile, m_window.get());
    m_currentSavePanel = panel;
    //: Title of the panel that saves one photo
    panel->setWindowTitle(qtTrId("SavePanelTitle"));
    panel->setAccessoryView(m_fileFormatView.get(), nullptr);
    // The proposed name never names another folder.
    panel->selectFile(safePathComponent(photo->imageName()));
    const ExportFormat *exporter = chosenExporter();
    panel->setRequiredFileType(exporter->extension, exporter->name);
    // Runs for a cancelled panel as well as an accepted one, so the panel is released either way.
    // deleteLater is needed because the panel is still in the middle of emitting this signal.
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        savePanelDidEnd(panel, result);
        panel->deleteLater();
    });
    panel->open();
}

// No file type is set on this panel: it names a folder, and exportTargetPath receives the
// extension for each photo once the export runs.
void MainWindowController::showChooseDirectoryPanel()
{
    auto *panel = new SavePanel(SavePanel::ChooseFolder, m_window.get());
    m_currentSavePanel = panel;
    //: Title of the panel that chooses the folder for several photos
    panel->setWindowTitle(qtTrId("ChooseFolderTitle"));
    panel->setAccessoryView(m_fileFormatView.get(), nullptr);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        chooseDirectoryPanelDidEnd(panel, result);
        panel->deleteLater();
    });
    panel->open();
}

void MainWindowController::savePanelDidEnd(SavePanel *panel, int returnCode)
{
    // 1 is the dialog's accepted result; a cancelled panel ends here with nothing written.
    if (returnCode != 1 || !panel)
        return;
    const ExportFormat *exporter = chosenExporter();
    const CachedPhotoPtr photo = photoAtRow(selectedRow());
    const QString path = panel->chosenPath();
    // The HotSync check stands last because it shows an alert; the conditions before it end the
    // save silently.
    if (!exporter || !photo || path.isEmpty() || refuseHotSyncFolder(path))
        return;
    // Failures are silent; the panel has already asked about an existing file.
    if (const std::optional<QByteArray> bytes = exportPhotoBytes(*exporter, *photo))
        writeExportedPhoto(path, *bytes, *photo);
}

// Looks at the targets of the whole selection before a file is written. One folder in the way
// stops the export altogether, existing files lead to a question, and otherwise writing starts at
// once. If the first photo's name is held by a file and the second's by a folder, no question
// appears and neither photo is written.
void MainWindowController::chooseDirectoryPanelDidEnd(SavePanel *panel, int returnCode)
{
    if (returnCode != 1 || !panel)
        return;
    const std::vector<CachedPhotoPtr> items = selectedItems();
    const QString folder = panel->chosenPath();
    const ExportFormat *exporter = chosenExporter();
    // The panel goes out of sight before an alert or the progress display can appear. It is
    // deleted only after this handler has returned.
    panel->hide();
    if (folder.isEmpty() || !exporter || refuseHotSyncFolder(folder))
        return;
    bool folderInTheWay = false;
    bool filesInTheWay = false;
    for (const CachedPhotoPtr &photo : items) {
        const EntryKind kind = entryKindAt(exportTargetPath(folder, photo->imageName(), exporter->extension));
        folderInTheWay = folderInTheWay || kind == EntryKind::Folder;
        filesInTheWay = filesInTheWay || kind == EntryKind::File;
    }
    if (folderInTheWay)
        return; // a folder is never replaced: nothing is written
    if (filesInTheWay) {
        showReplaceFilesAlert(folder);
        return;
    }
    exportSelectionToFolder(folder);
}

void MainWindowController::showReplaceFilesAlert(const QString &folder)
{
    //: The alert before photos replace files of the same names
    auto *alert = new QMessageBox(QMessageBox::Information, qtTrId("replaceFilesTitle"), qtTrId("replaceFilesAlertText"),
                                  QMessageBox::NoButton, m_window.get());
    alert->setObjectName(QStringLiteral("replaceFilesAlert"));
    QPushButton *yes = alert->addButton(qtTrId("replaceYes"), QMessageBox::AcceptRole);
    QPushButton *no = alert->addButton(qtTrId("replaceNo"), QMessageBox::RejectRole);
    alert->setDefaultButton(yes);
    // Escape or closing the alert then counts as No and leaves the existing files as they are.
    alert->setEscapeButton(no);
    alert->setWindowModality(Qt::WindowModal);
    m_replaceFilesAlert = alert;
    // Runs once the alert has gone.
    connect(alert, &QDialog::finished, this, [this, alert, yes, folder] {
        // With buttons added by hand, the dialog's result code does not tell which one was
        // pressed, so the clicked button is compared. The button belongs to the alert, hence the
        // comparison before the alert is released.
        const int returnCode = alert->clickedButton() == yes ? 1 : 0;
        alert->deleteLater();
        replaceFilesAlertDismissed(returnCode, folder);
    });
    alert->open();
}

void MainWindowController::replaceFilesAlertDismissed(int returnCode, const QString &folder)
{
    if (returnCode == 1)
        exportSelectionToFolder(folder);
}

// Writes the selected photos one after another. A photo that gives no bytes, or whose name is
// taken by a folder, is passed over and the loop goes on with the next.
void MainWindowController::exportSelectionToFolder(const QString &folder)
{
    const std::vector<CachedPhotoPtr> items = selectedItems();
    const ExportFormat *exporter = chosenExporter();
    // Checked again because this also runs after the replace alert, some time after the first
    // check; here it ends without an alert.
    if (!exporter || isInsideHotSyncFolder(folder))
        return;
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        // The count shown starts at 1, so three photos run from 1 of 3 to 3 of 3.
        showCacheProgress(i + 1, count, true);
        const CachedPhoto &photo = *items[size_t(i)];
        const QString path = exportTargetPath(folder, photo.imageName(), exporter->extension);
        // A folder may have appeared at this path since the targets were first looked at.
        if (entryKindAt(path) == EntryKind::Folder)
            continue;
        // The decoded image and the encoded bytes go before the next photo. An existing file
        // is replaced only when the new one is complete.
        if (const std::optional<QByteArray> bytes = exportPhotoBytes(*exporter, photo))
            writeExportedPhoto(path, *bytes, photo);
    }
    hideCacheProgress();
}

// Saves the new choice, an empty one when no format is chosen, and corrects the open panel. Only a
// save panel for a single file needs that, as a folder panel holds no extension.
void MainWindowController::exportFormatChanged()
{
    const ExportFormat *exporter = chosenExporter();
    UserDefaults::setExportFormat(exporter ? exporter->writerFormat : QByteArray());
    if (exporter && selectedItems().size() == 1 && m_currentSavePanel && m_currentSavePanel->kind() == SavePanel::SaveFile)
        m_currentSavePanel->setRequiredFileType(exporter->extension, exporter->name);
}

// Covers the current user's folder and its parent, so the folders of other users beside it are
// covered too. With a user folder /palm/Ann the root is /palm, and a path below /palm/Bob counts
// as inside. Without a local user folder there is nothing to compare with and the answer is false.
bool MainWindowController::isInsideHotSyncFolder(const QString &path) const
{
    const std::optional<QUrl> folder = directory().userDirectory(currentUserID());
    if (!folder || !folder->isLocalFile())
        return false;
    // cleanPath drops a trailing slash. Without that, absolutePath of "/palm/Ann/" would be
    // "/palm/Ann" itself instead of its parent.
    const QString user = QDir::cleanPath(folder->toLocalFile());
    const QString root = QFileInfo(user).absolutePath();
    return isInsideFolder(path, user) || isInsideFolder(path, root);
}

// True means that the path is refused and the user is already being told, so callers only have to
// stop. The alert does not block them.
bool MainWindowController::refuseHotSyncFolder(const QString &path)
{
    if (!isInsideHotSyncFolder(path))
        return false;
    //: Saving into the HotSync folders is refused: they belong to HotSync
    auto *alert = new QMessageBox(QMessageBox::Warning, qtTrId("HotSyncFolderTitle"), qtTrId("HotSyncFolderText"),
                                  QMessageBox::Ok, m_window.get());
    alert->setObjectName(QStringLiteral("hotSyncFolderAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
    return true;
}

void MainWindowController::copy()
{
    auto data = std::make_unique<QMimeData>();
    // The clipboard takes ownership of the data, hence the release. When there is no photo, the
    // unique_ptr frees the data and the clipboard keeps what it held.
    if (copySelectionToClipboard(data.get()))
        QGuiApplication::clipboard()->setMimeData(data.release());
}

// Copies only the photo at selectedRow(), even when several are selected. Without a photo it
// returns false before the clear, leaving the given data untouched.
bool MainWindowController::copySelectionToClipboard(QMimeData *pasteboard)
{
    const CachedPhotoPtr photo = photoAtRow(selectedRow());
    if (!photo)
        return false;
    const QImage image = photo->image();
    pasteboard->clear();
    // The image is offered in two forms: TIFF bytes for receivers that ask for that type, and a Qt
    // image that the clipboard can convert to other formats.
    pasteboard->setData(TIFFMimeType, uncompressedTIFFData(image));
    pasteboard->setImageData(image);
    return true;
}

bool MainWindowController::writeSelectionToPasteboard(QMimeData *pasteboard, const QStringList &types)
{
    if (!types.contains(TIFFMimeType))
        return false;
    copySelectionToClipboard(pasteboard);
    return true;
}

// Answers whether this window can supply the type: itself for yes, null for no. A non-empty
// returnType asks for data to be sent back, which is declined.
QObject *MainWindowController::validRequestorForSendType(const QString &sendType, const QString &returnType)
{
    if (sendType == TIFFMimeType && returnType.isEmpty() && selectedRow() != -1)
        return this;
    return nullptr;
}

// Works from the table's selection, not from the rows passed in. Returns null when no photo yields
// a file; otherwise the caller takes over the new object.
QMimeData *MainWindowController::writeRowsToMimeData(const QList<int> &)
{
    const QStringList paths = copySelectionToTemporaryFolder();
    if (paths.isEmpty())
        return nullptr;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Gives a path for each photo it can: the photo's own file when it has one, else a copy written
// into the temporary folder. The paths follow row order, and photos without a result are left out,
// so there can be fewer paths than selected rows.
QStringList MainWindowController::copySelectionToTemporaryFolder()
{
    // A failure here is not the end: photos that have a file of their own are still returned, and
    // only those that need a copy are passed over.
    const std::optional<QString> folder = createTemporaryPathForUser(currentUserID());
    QStringList paths;
    for (const int row : selectedRows()) {
        const CachedPhotoPtr photo = photoAtRow(row);
        if (!photo)
            continue;
        if (!photo->imageFilePath().isEmpty()) {
            paths.append(photo->imageFilePath());
            continue;
        }
        if (!folder)
            continue;
        // The try stands inside the loop so that one photo that throws is logged and the others
        // still get their paths.
        try {
            if (const std::optional<QString> copy = writeTemporaryCopy(*folder, *photo))
                paths.append(*copy);
        } catch (const std::exception &) {
            qCWarning(lcPictarn).noquote()
                << QStringLiteral("Exception while trying to write photo %1 to disk").arg(photo->imageName());
        }
    }
    return paths;
}

bool MainWindowController::openSelectionInImageViewer()
{
    if (!validRequestorForSendType(TIFFMimeType, QString()))
        return false;
    // A local object carries the image, so the user's clipboard is not touched.
    QMimeData pasteboard;
    if (!writeSelectionToPasteboard(&pasteboard, AppController::servicesSendTypes()))
        return false;
    const QByteArray tiff = pasteboard.data(TIFFMimeType);
    const CachedPhotoPtr photo = photoAtRow(selectedRow());
    const std::optional<QString> folder = createTemporaryPathForUser(currentUserID());
    if (tiff.isEmpty() || !photo || !folder)
        return false;
    const QString path = childPath(*folder, safePathComponent(photo->imageName()) + QStringLiteral(".tiff"));
    if (!writeFileNoFollow(path, tiff))
        return false;
    // The temporary file is left in place, because the viewer may read it after this method has
    // returned.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QMenu *MainWindowController::contextualMenuForTableColumn(PhotosTableView *, int, int, QContextMenuEvent *)
{
    // Every item is always enabled: the window's validation does not apply here.
    auto *menu = new QMenu(m_window.get());
    menu->setObjectName(QStringLiteral("Contextual"));
    menu->setTitle(QStringLiteral("Contextual"));
    //: Items of the photo list's contextual menu
    menu->addAction(qtTrId("ContextualMenuCopy"), this, &MainWindowController::copy);
    menu->addAction(qtTrId("ContextualMenuSaveAs"), this, &MainWindowController::exportSelection);
    menu->addSeparator();
    QMenu *sortOrder = menu->addMenu(qtTrId("ContextualMenuSortBy"));
    sortOrder->setObjectName(QStringLiteral("SortOrder"));
    // The check marks are set from the order saved at this moment; the menu does not follow later
    // changes.
    const qint64 current = UserDefaults::integerForKey(UserDefaults::PhotoSortOrder);
    // These tags are the values that changeSortOrder saves and sortPhotosInList reads, so they
    // have to agree with its test: 0 for capture time, 1 for name.
    const std::pair<int, const char *> keys[] = {{0, "ContextualMenuSortByCaptureDate"},
                                                 {1, "ContextualMenuSortByImageName"}};
    for (const auto &[tag, title] : keys) {
        QAction *item = sortOrder->addAction(qtTrId(title));
        item->setData(tag);
        item->setCheckable(true);
        item->setChecked(current == tag);
        // The tag is copied into the handler, which runs long after this loop and its variables
        // are gone.
        connect(item, &QAction::triggered, this, [this, tag = tag] { changeSortOrder(tag); });
    }
    return menu;
}

void MainWindowController::reloadTable()
{
    // A reload keeps the selected row positions that still exist, as the rows are re-read.
    const QList<int> rows = selectedRows();
    // -1 when there is no current row. Like the selected rows, it is read before the reload, since
    // a model reset clears both.
    const int current = m_ui->photosList->selectionModel()->currentIndex().row();
    m_reloading = true;
    m_model->reload();
    const int count = m_model->rowCount();
    QItemSelection selection;
    // With rows 1, 4 and 8 selected and five rows after the reload, 1 and 4 are selected again and
    // 8 is dropped.
    for (const int row : rows)
        if (row < count)
            selection.select(m_model->index(row, 0), m_model->index(row, 0));
    QItemSelectionModel *model = m_ui->photosList->selectionModel();
    // NoUpdate moves the current row without touching the selection, which the next call then sets
    // as a whole. Restoring both matters because selectedRow() prefers the current row.
    if (current >= 0 && current < count)
        model->setCurrentIndex(m_model->index(current, 0), QItemSelectionModel::NoUpdate);
    // An empty selection also goes through here and clears what was selected.
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_reloading = false;
}

// Gives the size of the selected photos when there are any, else of the whole list: with 2 of 10
// selected, only those two are added up. It reads the list as already built, so it has to run
// after reloadTable.
void MainWindowController::updateInfoLabel()
{
    const int count = m_photosInList ? int(m_photosInList->size()) : 0;
    quint32 listTotal = 0, selectedTotal = 0;
    for (int i = 0; i < count; ++i)
        listTotal += m_photosInList->at(size_t(i))->jpegSize();
    const QList<int> rows = selectedRows();
    int selected = 0;
    for (const int row : rows) {
        // A row beyond the list is left out of both the count and the size.
        if (row < count) {
            ++selected;
            selectedTotal += m_photosInList->at(size_t(row))->jpegSize();
        }
    }
    const QString size = sizeText(selected != 0 ? selectedTotal : listTotal);
    QString backup;
    // The backup text needs a local folder; otherwise it stays empty.
    const std::optional<QUrl> folder = directory().userDirectory(currentUserID());
    if (folder && folder->isLocalFile())
        backup = backupText(folder->toLocalFile());
    m_ui->numPhotosLabel->setText(infoLabelText(count, selected, size, backup));
}

// Shows the single photo at selectedRow(), also when several are selected. Without one, both the
// image and the photo are cleared, so the preview does not hold on to a photo that has left the
// list.
void MainWindowController::updatePreview()
{
    PhotoImageView *preview = m_ui->photoPreview;
    preview->setController(this);
    const int row = selectedRow();
    const CachedPhotoPtr photo = photoAtRow(row);
    if (!photo) {
        preview->setImage({});
        preview->setPhoto({});
    } else {
        preview->setImage(photo->image());
        preview->setPhoto(photo);
    }
    // Printing is enabled by the image in the preview, so the actions are updated after it has
    // been set.
    updateActions();
}

} // namespace pictarn
