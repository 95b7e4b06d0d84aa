// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/BrowserWindow.h"

#include "browser/CachedPhotoCell.h"
#include "browser/NoteLine.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoListModel.h"
#include "browser/MediaActions.h"
#include "browser/PhotoSelection.h"
#include "browser/PhotosTableView.h"
#include "browser/PrintHelper.h"
#include "browser/RecentFolders.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/UserDefaults.h"
#include "browser/HelpWindow.h"
#include "browser/ViewerActions.h"
#include "browser/WindowState.h"
#include "presentation/PhotoRotation.h"
#include "cache/PhotoStorage.h"
#include "export/TransferTypes.h"
#include "hotsync/FolderUserDirectory.h"
#include "hotsync/HSManager.h"
#include "presentation/InfoText.h"
#include "records/PathUtils.h"

#include "ui_BrowserWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPushButton>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QDir>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QUrl>

#include <algorithm>

namespace pictarn {

namespace {

// Builds the browser window around one photo session and keeps the widgets in step with it. User
// actions go to the session first, for instance a picked user, category or sort order; the
// session's signals then bring the results back to the list, pop-ups, status line and title. The
// settings store the chosen user and order, while the session holds the values in force. Selection
// changes and reloads end in a refresh of the preview, info line and commands. The constructor
// only wires things up: readUsers has to be called afterwards to fill the users pop-up and start
// the first load.
constexpr int RowHeight = 44;

// The users and category pop-ups carry their tag in the item's user data.
constexpr int TagRole = Qt::UserRole;

// An index of -1 has no data and would give 0, which is also the tag of the first category name.
// Callers therefore test the index before asking for its tag.
quint32 itemTag(const QComboBox *combo, int index)
{
    return combo->itemData(index, TagRole).toUInt();
}

// Zero means capture date and any other value means name. chooseSortOrder stores int(key), so the
// two agree only while CaptureDate is the zero enumerator.
SortKey rememberedSortKey()
{
    return UserDefaults::integerForKey(UserDefaults::PhotoSortOrder) != 0 ? SortKey::Name : SortKey::CaptureDate;
}

// The stored number runs opposite to Qt's enum: 1 is ascending here, while Qt::AscendingOrder is
// 0. Casting the setting straight to Qt::SortOrder would turn the list around.
Qt::SortOrder rememberedDirection()
{
    return UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection) != 0 ? Qt::AscendingOrder
                                                                                  : Qt::DescendingOrder;
}

} // namespace

// The order of the steps matters. setUpTable makes the model and selection that the controllers
// and viewer use, setUpViewer connects to m_save and makes m_viewer, and buildMenus ends in
// updateActions, which dereferences m_transfer, m_selection and m_viewer. Moving buildMenus up
// would reach null pointers.
BrowserWindow::BrowserWindow(std::shared_ptr<const UserDirectory> users, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(new Ui::BrowserWindow)
    , m_print(std::make_unique<PrintHelper>())
    , m_session(new PhotoSession(std::move(users), this))
{
    // The defaults are registered before the first read of the sort settings on the next
    // statement, so a first launch gets them too.
    UserDefaults::registerDefaults();
    // The session holds the order from here on; the settings only remember the user's choice.
    m_session->setSortOrder(rememberedSortKey(), rememberedDirection());
    m_ui->setupUi(this);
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
    m_ui->photoNoteLabel->setAccessibleName(qtTrId("NoteLineName"));
    rebuildImportableImageTypes();
    setUpTable();
    m_save = new SaveController(this, *m_session, this);
    m_save->setObjectName(QStringLiteral("saveController"));
    m_transfer = new TransferController(*m_session, this);
    m_transfer->setObjectName(QStringLiteral("transferController"));
    m_ui->photoPreview->setTransferController(m_transfer);
    connect(m_transfer, &TransferController::noImageViewer, this, &BrowserWindow::showNoImageViewerAlert);
    connect(m_transfer, &TransferController::openManyRequested, this, &BrowserWindow::askOpenMany);
    m_model->setTransferController(m_transfer);
    connect(m_ui->photosList, &PhotosTableView::contextMenuRequested, this,
            [this](QMenu *menu, int) { fillContextualMenu(menu); });
    connect(m_ui->photosList, &PhotosTableView::selectionReported, m_selection, &PhotoSelection::report);
    setUpViewer();
    buildMenus();

    // Picking the user already shown changes nothing: no new load, no report again.
    connect(m_ui->usersList, &QComboBox::activated, this, [this] {
        // QComboBox::activated also fires when the current item is picked again, hence the
        // comparison. A user without a loaded photo list is still let through, so picking the same
        // user again can start a load that has not happened yet.
        if (currentUserID() != m_session->currentUserID() || !m_session->photos())
            hotsyncUserChanged();
    });
    // activated comes from the user's picks and not from setCurrentIndex, so reloadCategoryPopup
    // can restore the chosen item without filtering the list again.
    connect(m_ui->categoryList, &QComboBox::activated, this, [this] { categoryChanged(); });
    // The panes' minimum widths hold the divider between the two limits.
    m_ui->photosList->setMinimumWidth(int(MinimumListWidth));
    m_ui->photoPreview->setMinimumWidth(int(MinimumPreviewWidth));
    m_ui->splitView->setStretchFactor(0, 0);
    m_ui->splitView->setStretchFactor(1, 1);
    // Starting widths for the list and preview. WindowState::restore runs at the end of the
    // constructor, so these values cannot overwrite what it brings back.
    m_ui->splitView->setSizes({320, 540});
    buildLoadStatus();
    // The menu items for page setup and printing emit signals of this window, and the window
    // answers them itself here. Printing from the menu goes through the print dialog.
    connect(this, &BrowserWindow::pageSetupRequested, this, &BrowserWindow::runPageLayout);
    connect(this, &BrowserWindow::printRequested, this, [this] { printPreviewedPhoto(true); });

    // The session is connected after the widgets and menus exist, because these slots use the
    // model, the viewer and the status widgets. The remembered sort order was set before this
    // point, so it raises no applySortOrder; the model receives it with the photos in photosReset.
    connect(m_session, &PhotoSession::usersChanged, this, &BrowserWindow::usersChanged);
    connect(m_session, &PhotoSession::loadStarted, this, &BrowserWindow::loadStarted);
    connect(m_session, &PhotoSession::loadProgress, this, &BrowserWindow::showLoadProgress);
    connect(m_session, &PhotoSession::loadFinished, this, &BrowserWindow::loadFinished);
    connect(m_session, &PhotoSession::photosReset, this, &BrowserWindow::photosReset);
    connect(m_session, &PhotoSession::categoriesChanged, this, &BrowserWindow::reloadCategoryPopup);
    connect(m_session, &PhotoSession::orderChanged, this, &BrowserWindow::applySortOrder);
    // Photos that arrive during a load are added to the model without a reset. The counts in the
    // category pop-up are not touched here; they are recounted on categoriesChanged and when the
    // load finishes.
    connect(m_session, &PhotoSession::photosAdded, this, [this](const PhotoList &photos) {
        m_model->addPhotos(photos);
        updateInfoLabel();
    });
    WindowState::restore(this, m_ui->splitView);
}

// Assembles the label, bar and button inside one widget, so that the status bar can be shown or
// hidden as a whole. The button and the Escape key both lead to PhotoSession::stopLoading.
void BrowserWindow::buildLoadStatus()
{
    // A load shows in the status line while the window goes on answering.
    m_loadStatus = new QWidget(this);
    m_loadStatus->setObjectName(QStringLiteral("loadStatus"));
    auto *layout = new QHBoxLayout(m_loadStatus);
    layout->setContentsMargins(0, 0, 0, 0);
    m_loadLabel = new QLabel(m_loadStatus);
    m_loadLabel->setObjectName(QStringLiteral("loadLabel"));
    m_loadProgress = new QProgressBar(m_loadStatus);
    m_loadProgress->setObjectName(QStringLiteral("loadProgress"));
    m_loadProgress->setTextVisible(false);
    m_loadProgress->setMaximumWidth(240);
    //: Stops a load; what was loaded stays
    m_cancelLoad = new QPushButton(qtTrId("StopLoading"), m_loadStatus);
    m_cancelLoad->setObjectName(QStringLiteral("cancelLoadButton"));
    layout->addWidget(m_loadLabel, 1);
    layout->addWidget(m_loadProgress);
    layout->addWidget(m_cancelLoad, 0);
    m_cancelLoad->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    statusBar()->addPermanentWidget(m_loadStatus, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    connect(m_cancelLoad, &QPushButton::clicked, m_session, &PhotoSession::stopLoading);
    m_stopLoadKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape is claimed only between loadStarted and loadFinished. Left enabled, the window's
    // shortcut would take the key from other widgets while nothing is loading.
    m_stopLoadKey->setEnabled(false);
    connect(m_stopLoadKey, &QShortcut::activated, m_session, &PhotoSession::stopLoading);
}

void BrowserWindow::loadStarted()
{
    m_cancelLoad->setEnabled(true);
    m_stopLoadKey->setEnabled(true);
    statusBar()->show();
}

void BrowserWindow::showLoadProgress(int processed, int expected)
{
    if (expected <= 0) {
        //: Progress text while photos are read, count not known yet
        m_loadLabel->setText(qtTrId("LoadingPhotos"));
        // A range from 0 to 0 turns QProgressBar into a busy indicator, which fits a load whose
        // total is not known yet.
        m_loadProgress->setRange(0, 0);
        return;
    }
    // Keeps the number within the total if more photos are processed than were expected: 12
    // processed of 10 expected shows as 10 of 10, and the bar stays within its range.
    const int current = std::min(processed, expected);
    //: %1 is the photo being read, %2 how many there are
    m_loadLabel->setText(qtTrId("LoadingPhotoNum").arg(QLocale().toString(current), QLocale().toString(expected)));
    m_loadProgress->setRange(0, expected);
    m_loadProgress->setValue(current);
}

void BrowserWindow::photosReset()
{
    // A session without a photo list gives an empty one, which clears the table. Photos and order
    // go in together, so the model takes over the session's category and sorting in the same
    // reset.
    reloadTable([this] { m_model->setPhotos(m_session->photos().value_or(PhotoList()), m_session->order()); });
    m_ui->photosList->horizontalHeader()->setSortIndicator(0, m_session->order().direction);
    updateInfoLabel();
    updatePreview();
}

void BrowserWindow::usersChanged()
{
    QComboBox *users = m_ui->usersList;
    // updateUsersMenu installs a new model, which makes the combo box choose a current item of its
    // own, so the old position is read first. It is put back by position, not by user ID, which
    // relies on the session keeping its users in the same order. If the position no longer exists,
    // the combo box's own choice stays.
    const int selected = users->currentIndex();
    updateUsersMenu();
    if (selected >= 0 && selected < users->count())
        users->setCurrentIndex(selected);
    // The title contains the pop-up's text, photo count included, so it has to follow a change of
    // the counts.
    setWindowTitle(displayName());
}

// Ends what loadStarted began: Escape is released and the status line hidden. The categories are
// then counted over the finished list, and the info line is rebuilt because it also tells of a
// stopped load.
void BrowserWindow::loadFinished(const LoadSummary &summary)
{
    m_stopLoadKey->setEnabled(false);
    statusBar()->hide();
    reloadCategoryPopup();
    updateInfoLabel();
    setWindowTitle(displayName());
    showLoadReport(summary);
}

// The other constructor does the whole set-up before m_usersFolder is assigned, so nothing in that
// set-up may depend on usersFolder().
BrowserWindow::BrowserWindow(const QString &usersFolder, QWidget *parent)
    : BrowserWindow(std::make_shared<FolderUserDirectory>(usersFolder), parent)
{
    m_usersFolder = usersFolder;
}

// Defined here and not in the header because the unique_ptr members need the complete
// Ui::BrowserWindow and PrintHelper types to delete them, and the header only declares those.
BrowserWindow::~BrowserWindow() = default;

bool BrowserWindow::canPrint() const
{
    return !m_ui->photoPreview->image().isNull();
}

QPrinter *BrowserWindow::printer() const
{
    return m_print->printer();
}

void BrowserWindow::runPageLayout()
{
    m_print->runPageLayout(this);
}

// Returns false without opening a dialog when the preview is empty.
bool BrowserWindow::printPreviewedPhoto(bool showPanels)
{
    if (!canPrint())
        return false;
    return m_print->print(m_ui->photoPreview->image(), showPanels, this);
}

void BrowserWindow::setUpTable()
{
    PhotosTableView *table = m_ui->photosList;
    m_model = new PhotoListModel(this);
    m_model->setObjectName(QStringLiteral("photoListModel"));
    // setModel gives the view a new selection model, so it must come before PhotoSelection takes
    // table->selectionModel() below. With the order reversed, PhotoSelection would watch an object
    // the view no longer uses.
    table->setModel(m_model);
    // The view does not take ownership of a delegate; the table is passed as its parent so that it
    // is deleted with the table.
    table->setItemDelegateForColumn(0, new CachedPhotoCell(table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    // The arrow is drawn without the table's built-in sorting. A click goes to
    // sortDirectionClicked, the session takes the new order, and applySortOrder then sets the
    // arrow to match.
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortIndicator(0, Qt::DescendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &BrowserWindow::sortDirectionClicked);
    m_selection = new PhotoSelection(table->selectionModel(), m_model, m_session, this);
    m_selection->setObjectName(QStringLiteral("photoSelection"));
    connect(m_selection, &PhotoSelection::selectionChanged, this, &BrowserWindow::selectionChanged);
}

void BrowserWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    //: Menu titles and commands
    QMenu *file = bar->addMenu(qtTrId("FileMenu"));
    QAction *newWindow = file->addAction(qtTrId("NewWindow"), this, &BrowserWindow::newWindowRequested);
    newWindow->setShortcut(QKeySequence::New);
    addFolderCommands(file);
    m_saveSelectionAction = file->addAction(qtTrId("SaveSelection"), this, &BrowserWindow::saveSelectionRequested);
    m_saveSelectionAction->setShortcut(QKeySequence::Save);
    m_saveSelectionAction->setObjectName(QStringLiteral("saveSelectionAction"));
    file->addSeparator();
    file->addAction(qtTrId("PageSetup"), this, &BrowserWindow::pageSetupRequested);
    m_printAction = file->addAction(qtTrId("PrintPhoto"), this, &BrowserWindow::printRequested);
    m_printAction->setShortcut(QKeySequence::Print);
    m_printAction->setObjectName(QStringLiteral("printAction"));
    file->addSeparator();
    QAction *close = file->addAction(qtTrId("CloseWindow"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    // Closing the windows sends each of them a closeEvent, and that is where the window state is
    // saved. Leaving the event loop directly would skip that step.
    QAction *quit = file->addAction(qtTrId("QuitApp"), qApp, &QApplication::closeAllWindows);
    // Some platforms bind no key to Quit; Ctrl+Q is the desktop's convention then.
    quit->setShortcut(QKeySequence::keyBindings(QKeySequence::Quit).value(0, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = bar->addMenu(qtTrId("EditMenu"));
    m_copyAction = edit->addAction(qtTrId("CopyPhoto"), m_transfer, &TransferController::copy);
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_copyAction->setObjectName(QStringLiteral("copyAction"));
    QAction *selectAll = edit->addAction(qtTrId("SelectAll"), m_ui->photosList, &QAbstractItemView::selectAll);
    selectAll->setShortcut(QKeySequence::SelectAll);
    edit->addSeparator();
    //: The submenu that hands the selected photo to another application
    QMenu *services = edit->addMenu(qtTrId("ServicesMenu"));
    m_openInImageViewerAction = services->addAction(qtTrId("ServiceOpenInImageViewer"), m_transfer,
                                                    &TransferController::openSelectionInImageViewer);
    m_openInImageViewerAction->setObjectName(QStringLiteral("openInImageViewerAction"));
    m_media = new MediaActions(*m_selection, edit, this);
    m_media->setObjectName(QStringLiteral("mediaActions"));
    connect(m_media, &MediaActions::noPlayer, this, &BrowserWindow::showNoImageViewerAlert);
    // The commands are refreshed when a menu opens, but shortcuts work without opening one. That
    // is why selectionChanged and updatePreview call updateActions as well.
    connect(edit, &QMenu::aboutToShow, this, &BrowserWindow::updateActions);
    connect(services, &QMenu::aboutToShow, this, &BrowserWindow::updateActions);

    m_viewer->addViewMenu(bar->addMenu(qtTrId("ViewMenu")));

    QMenu *help = bar->addMenu(qtTrId("HelpMenu"));
    help->addAction(qtTrId("PictarnHelp"), this, [] { HelpWindow::showHelp(); })->setShortcut(QKeySequence::HelpContents);
    help->addAction(qtTrId("AboutApp"), this, [this] {
        QMessageBox::about(this, qtTrId("Pictarn"), qtTrId("AboutText").arg(QApplication::applicationVersion()));
    });
    connect(file, &QMenu::aboutToShow, this, &BrowserWindow::updateActions);
    updateActions();
}

void BrowserWindow::addFolderCommands(QMenu *file)
{
    //: Opens a window over another HotSync folder
    QAction *open = file->addAction(qtTrId("OpenHotSyncFolder"), this, &BrowserWindow::openFolderRequested);
    open->setShortcut(QKeySequence::Open);
    //: The folders opened last
    QMenu *recent = file->addMenu(qtTrId("OpenRecent"));
    // The submenu is rebuilt each time it opens, so it also shows folders added or cleared since
    // the last time. clear() deletes the actions the menu owns, and each new action keeps its own
    // copy of the folder, because the list is gone once the lambda returns.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        const QStringList folders = RecentFolders::list();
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

void BrowserWindow::updateActions()
{
    m_saveSelectionAction->setEnabled(validateSaveSelection());
    // The condition matches canPrint and looks at the image, not the row: a selected photo that
    // gives no image can be saved or copied but not printed.
    m_printAction->setEnabled(!m_ui->photoPreview->image().isNull());
    m_copyAction->setEnabled(m_selection->currentRow() != -1);
    m_openInImageViewerAction->setEnabled(m_transfer->canSendSelection(TIFFMimeType, QString()));
    //: Open in Image Viewer for a clip: hands it to the desktop's video player
    const CachedPhotoPtr current = m_selection->currentPhoto();
    m_openInImageViewerAction->setText(qtTrId(current && current->isVideo() ? "PlayVideo" : "ServiceOpenInImageViewer"));
    m_media->update();
    m_viewer->updateActions();
}

PhotosTableView *BrowserWindow::photosList() const { return m_ui->photosList; }

const UserDirectory &BrowserWindow::directory() const
{
    return m_session->directory();
}

std::optional<QString> BrowserWindow::userFolder() const
{
    return m_session->userFolder();
}

// Fills the pop-up and starts the first load. The remembered user is looked up by ID; if that ID
// is not in the list, findData gives -1 and the first entry is taken, which hotsyncUserChanged
// then stores as the new choice.
void BrowserWindow::readUsers()
{
    {
        // Holds back the session's signals while it reads, so usersChanged cannot rebuild the
        // pop-up halfway; the code below fills it once. The block must end before
        // hotsyncUserChanged, since the window needs the signals of the load.
        const QSignalBlocker quiet(m_session);
        m_session->readUsers();
    }
    updateUsersMenu();
    QComboBox *users = m_ui->usersList;
    if (users->count() > 0) {
        const quint32 remembered = UserDefaults::value(UserDefaults::SelectedHotsyncUser).toUInt();
        const int index = users->findData(remembered, TagRole);
        users->setCurrentIndex(index < 0 ? 0 : index);
        // setCurrentIndex does not emit activated, so the load has to be started by hand.
        hotsyncUserChanged();
    } else {
        users->clear();
        users->setEnabled(false);
        m_ui->categoryList->clear();
        m_ui->categoryList->setEnabled(false);
        showNoUsersPanel();
    }
}

void BrowserWindow::updateUsersMenu()
{
    QComboBox *users = m_ui->usersList;
    auto *model = new QStandardItemModel(users);
    for (const UserEntry &entry : m_session->users()) {
        //: A user in the users pop-up: %1 the name, %2 the number of photos
        const QString title = entry.photosCount == 0
            ? entry.userName
            : qtTrId("UserPopupTitle").arg(entry.userName).arg(entry.photosCount);
        auto *item = new QStandardItem(title);
        item->setData(entry.userID, TagRole);
        // A user with 0 photos is greyed out, except when the entry is marked unreadable: there
        // the 0 does not mean that the folder is empty, and the user can still be picked.
        item->setEnabled(entry.photosCount != 0 || entry.unreadable);
        model->appendRow(item);
    }
    users->setModel(model); // deletes the previous model, which the combo box owned
    users->setEnabled(users->count() > 0);
}

void BrowserWindow::hotsyncUserChanged()
{
    const QComboBox *users = m_ui->usersList;
    if (users->currentIndex() >= 0)
        UserDefaults::setValue(UserDefaults::SelectedHotsyncUser, itemTag(users, users->currentIndex()));
    // All categories, in the session's order: the rows are built once, empty, and the
    // photos go in as they load.
    m_session->setCategory(std::nullopt);
    if (users->count() > 0 && users->currentIndex() >= 0)
        raise();
    // Comes after the category was cleared, so the order handed to the model in photosReset has no
    // filter left from the previous user. Without a current item the ID is NoUserID.
    m_session->chooseUser(currentUserID());
    setWindowTitle(displayName());
}

// Rebuilds the pop-up from the session's names and counts the loaded photos of each one. The
// chosen category is read from the model, that is, from what the list shows, before the items are
// cleared.
void BrowserWindow::reloadCategoryPopup()
{
    QComboBox *categories = m_ui->categoryList;
    // The chosen category stays chosen while the names grow.
    const std::optional<QString> chosen = m_model->order().category;
    categories->clear();
    //: The category pop-up's item for every photo
    categories->addItem(qtTrId("AllCategories"), AllCategoriesTag);
    const QStringList &names = m_session->categoryNames();
    const std::optional<PhotoList> &cache = m_session->photos();
    int chosenIndex = 0;
    // The tag is the index in categoryNames, not the row in the pop-up, because empty names are
    // skipped. With the names "Family", "" and "Trips", the rows after All Categories carry the
    // tags 0 and 2; if "Trips" was chosen, chosenIndex becomes 2.
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (name.isEmpty())
            continue;
        quint32 count = 0;
        if (cache)
            count = quint32(std::count_if(cache->begin(), cache->end(),
                                          [&](const CachedPhotoPtr &photo) { return photo->category() == name; }));
        //: A category in the category pop-up: %1 the name, %2 the number of photos
        categories->addItem(count == 0 ? name : qtTrId("CategoryPopupTitle").arg(name).arg(count), i);
        if (chosen && *chosen == name)
            chosenIndex = categories->count() - 1;
    }
    categories->setCurrentIndex(chosenIndex);
    categories->setEnabled(true);
}

void BrowserWindow::categoryChanged()
{
    const QComboBox *categories = m_ui->categoryList;
    const int tag = categories->currentIndex() >= 0 ? int(itemTag(categories, categories->currentIndex())) : AllCategoriesTag;
    const QStringList &names = m_session->categoryNames();
    std::optional<QString> category;
    // The tag leads back to the name through the same list that reloadCategoryPopup numbered. All
    // Categories, or a tag outside the list, leaves the category unset, which means no filter.
    if (tag != AllCategoriesTag && tag >= 0 && tag < names.size())
        category = names.at(tag);
    m_session->setCategory(category);
    // The lambda captures a local by reference, so the reload has to run before reloadTable
    // returns. The session already has the category at this point and passes it on with later
    // resets.
    reloadTable([&] { m_model->setCategory(category); });
    updateInfoLabel();
    updatePreview();
}

// The list follows the session's order.
void BrowserWindow::applySortOrder()
{
    const PhotoOrder &order = m_session->order();
    // Skips a second sort when the model already has this order, for example after photosReset
    // handed it over. The arrow and the viewer's commands are refreshed either way.
    if (m_model->order().key != order.key || m_model->order().direction != order.direction)
        m_model->setSortOrder(order.key, order.direction);
    m_ui->photosList->horizontalHeader()->setSortIndicator(0, order.direction);
    m_viewer->updateActions();
}

// Header clicks and the viewer's sort commands both come through here. The model is not touched:
// it follows through the session's orderChanged signal. The numbers written must stay readable by
// rememberedSortKey and rememberedDirection.
void BrowserWindow::chooseSortOrder(SortKey key, Qt::SortOrder direction)
{
    UserDefaults::setValue(UserDefaults::PhotoSortOrder, int(key));
    UserDefaults::setValue(UserDefaults::PhotoSortOrderDirection, direction == Qt::AscendingOrder ? 1 : 0);
    m_session->setSortOrder(key, direction);
}

// Without a current user this gives back the existing title, so setWindowTitle(displayName())
// changes nothing. The two-argument arg() fills both places in one pass, so a percent sign in a
// user's name is not taken for a placeholder.
QString BrowserWindow::displayName() const
{
    const QComboBox *users = m_ui->usersList;
    if (users->count() == 0 || users->currentIndex() < 0)
        return windowTitle();
    //: The window title: %1 the user as the pop-up shows it, %2 the program's name
    return qtTrId("WindowTitle").arg(users->currentText(), qtTrId("Pictarn"));
}

quint32 BrowserWindow::currentUserID() const
{
    const QComboBox *users = m_ui->usersList;
    if (users->count() == 0 || users->currentIndex() < 0)
        return NoUserID;
    return itemTag(users, users->currentIndex());
}

// Reads the direction from the session, not from the header's arrow, which only mirrors it. The
// sort key stays the same.
void BrowserWindow::sortDirectionClicked()
{
    const bool wasDescending = m_session->order().direction == Qt::DescendingOrder;
    chooseSortOrder(m_session->order().key, wasDescending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool BrowserWindow::validateSaveSelection() const
{
    return m_selection->currentRow() != -1;
}

void BrowserWindow::selectionChanged()
{
    updatePreview();
    updateInfoLabel();
    updateActions();
}

void BrowserWindow::fillContextualMenu(QMenu *menu)
{
    // Every item is always enabled: the window's validation does not apply here.
    menu->setObjectName(QStringLiteral("Contextual"));
    menu->setTitle(QStringLiteral("Contextual"));
    //: Items of the photo list's contextual menu
    menu->addAction(qtTrId("ContextualMenuCopy"), m_transfer, &TransferController::copy);
    // Saving from this menu calls the controller directly, whereas Save Selection in the File menu
    // emits saveSelectionRequested.
    menu->addAction(qtTrId("ContextualMenuSaveAs"), m_save, &SaveController::exportSelection);
    menu->addSeparator();
    QMenu *sortOrder = menu->addMenu(qtTrId("ContextualMenuSortBy"));
    sortOrder->setObjectName(QStringLiteral("SortOrder"));
    m_viewer->updateActions();
    m_viewer->addSortActions(sortOrder);
}

void BrowserWindow::reloadTable(const std::function<void()> &reload)
{
    // The selection stays on its photos where they are still shown, so that the highlight
    // and the preview never disagree.
    m_selection->reloadKeepingPhotos(reload);
}

// Totals cover the selected photos, or all shown ones when nothing is selected. With sizes 100,
// 200 and 300 and rows 0 and 2 selected, the text gets 3 shown, 2 selected and the size 400; with
// no selection the size is 600.
void BrowserWindow::updateInfoLabel()
{
    const PhotoList &shown = m_model->shownPhotos();
    quint32 listTotal = 0, selectedTotal = 0;
    for (const CachedPhotoPtr &photo : shown)
        listTotal += photo->jpegSize();
    // By row, without taking a reference to every selected photo: Select All on a long
    // list comes here twice.
    int selected = 0;
    for (const int row : m_selection->selectedRows()) {
        // A selected row beyond the end of the shown list is left out of both the count and the
        // total, so a selection that is out of step with a shortened list cannot index past its
        // end.
        if (row < int(shown.size())) {
            ++selected;
            selectedTotal += shown[size_t(row)]->jpegSize();
        }
    }
    const QString size = sizeText(selected != 0 ? selectedTotal : listTotal);
    QString backup;
    if (const std::optional<QString> folder = userFolder())
        backup = backupText(*folder);
    QString text = infoLabelText(int(shown.size()), selected, size, backup);
    // Media details belong to a single photo, so they are added only when exactly one row is
    // selected; with several selected there can still be a current photo.
    if (const CachedPhotoPtr current = m_selection->currentPhoto(); current && selected == 1)
        text = withMediaInfo(text, *current);
    const LoadSummary &load = m_session->lastLoad();
    if (load.stopped)
        //: The info line after Cancel stopped a load: %1 photos loaded of %2
        text = qtTrId("LoadStoppedText").arg(QLocale().toString(load.loaded), QLocale().toString(load.expected))
            + QLatin1Char(' ') + text;
    m_ui->numPhotosLabel->setText(text);
}

void BrowserWindow::updatePreview()
{
    PhotoImageView *preview = m_ui->photoPreview;
    const CachedPhotoPtr photo = m_selection->currentPhoto();
    preview->setImage(photo ? (photo->isVideo() ? videoPreview(*photo) : PhotoRotation::shownImage(*photo)) : QImage());
    preview->setPhoto(photo);
    showPhotoNote(m_ui->photoNoteLabel, preview, photo.get());
    // Comes last because the print command depends on the image just set. Turning a photo also
    // reaches this method, through the viewer's photoTurned callback.
    updateActions();
}

} // namespace pictarn
