// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/CacheObserver.h"
#include "cache/PhotoCache.h"
#include "browser/PhotosTableDelegate.h"
#include "records/CachedPhoto.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QContextMenuEvent;
class QLabel;
class QMainWindow;
class QMenu;
class QMenu;
class QMimeData;
class QSplitter;

namespace Ui {
class BrowserWindow;
}

namespace pictarn {

class UserDirectory;
class CachedPhotoCell;
struct ExportFormat;
class PhotoImageView;
class PhotoListModel;
class PhotosTableView;
class ProgressSheet;
class SavePanel;

// One HotSync user as the users pop-up lists it.
struct UserEntry {
    QString userName;
    quint32 userID = 0;
    quint32 photosCount = 0;
};

// The controller of a browser window: the users and category pop-ups, the photo cache of
// the chosen user, the shown list, the info line, the preview and the progress sheet.
class MainWindowController : public QObject, public CacheObserver, public PhotosTableDelegate
{
    Q_OBJECT
public:
    static constexpr int AllCategoriesTag = 255;
    static constexpr quint32 NoUserID = 0xFFFFFFFF;
    static constexpr qreal MinimumListWidth = 200.0;
    static constexpr qreal MinimumPreviewWidth = 250.0;

    explicit MainWindowController(QObject *parent = nullptr);
    // A window over the users of `users` (the HotSync library's when empty).
    explicit MainWindowController(std::shared_ptr<const UserDirectory> users, QObject *parent = nullptr);
    // Where this window's users come from.
    const UserDirectory &directory() const;
    ~MainWindowController() override;

    QMainWindow *window() const { return m_window.get(); }
    // Reads the users, counts their photos and chooses the remembered user.
    void windowDidLoad();

    PhotoImageView *imageView() const;
    QString displayName() const;
    quint32 currentUserID() const;

    // Users and categories.
    void hotsyncUserChanged();
    void categoryChanged();
    void updateUsersMenu();
    void reloadCategoryPopup() override;
    quint32 countPhotosForUser(quint32 userID) const;

    // The progress sheet.
    void showCacheProgress(int current, int total, bool saving) override;
    void hideCacheProgress() override;
    void redrawWindow() override;

    // The cache build.
    void cachePhotos();
    int cachePhotos_imageLib(const QString &folder) { return m_cache.cachePhotos_imageLib(folder); }
    int cachePhotos_photosDB(const QString &path, bool inBackupFolder) { return m_cache.cachePhotos_photosDB(path, inBackupFolder); }
    int cachePhotos_files(const QString &folder) { return m_cache.cachePhotos_files(folder); }

    // The photo list.
    int numberOfRowsInTableView();
    CachedPhotoPtr photoAtRow(int row) const;
    QString objectValueForRow(int row) const;
    void sortPhotosInList();
    void changeSortOrder(int sortKey);
    void tableViewDidClickTableColumn();
    void tableViewSelectionChanged() override;
    bool validateSaveSelection() const;
    static qreal constrainMinCoordinate(qreal proposed);
    qreal constrainMaxCoordinate(qreal proposed) const;
    // The row selected last, or -1.
    int selectedRow() const;
    QList<int> selectedRows() const;

    // Info line and preview.
    void updateInfoLabel();
    void updatePreview();

    // The photos of the selected rows, in row order.
    std::vector<CachedPhotoPtr> selectedItems() const;
    // Saves or exports the selection (the Save Selection command): one photo through the
    // save panel, several into a folder chosen in the folder panel.
    virtual void exportSelection();
    // The end of the save panel: with 1 (OK), writes the selected photo to the chosen file.
    void savePanelDidEnd(SavePanel *panel, int returnCode);
    // The end of the folder panel: with 1 (OK), checks the targets in the chosen folder, then
    // exports, asks before replacing files, or gives up when a target is a folder.
    void chooseDirectoryPanelDidEnd(SavePanel *panel, int returnCode);
    // The answer to the replace alert: 1 exports into `folder`, anything else writes nothing.
    void replaceFilesAlertDismissed(int returnCode, const QString &folder);
    // Writes every selected photo into `folder` in the chosen format, with progress.
    void exportSelectionToFolder(const QString &folder);
    // The format pop-up's action: remembers the format, and the save panel follows it.
    void exportFormatChanged();

    // Copy: the selected photo to the clipboard.
    void copy();
    // Puts the photo of the selected row on `pasteboard` as uncompressed TIFF (with the
    // image itself for applications that take Qt's image data); false, and the pasteboard
    // untouched, when no row is selected.
    bool copySelectionToClipboard(QMimeData *pasteboard);
    // The services entry point: false unless `types` holds TIFF.
    bool writeSelectionToPasteboard(QMimeData *pasteboard, const QStringList &types);
    // This controller for a TIFF request with no return type while a row is selected;
    // otherwise null, as there is no one further to ask.
    QObject *validRequestorForSendType(const QString &sendType, const QString &returnType);
    // The drag of the table's rows: the files of copySelectionToTemporaryFolder; null when
    // there is none. The rows passed in are not consulted: the selection is.
    QMimeData *writeRowsToMimeData(const QList<int> &rows) override;
    // One file per selected photo that can be had as a file, in row order: a plain file's
    // own path, else a JPEG copy in the user's temporary folder.
    QStringList copySelectionToTemporaryFolder();
    // The Services item: hands the selected photo as TIFF to the desktop's image viewer.
    bool openSelectionInImageViewer();

    // The table's contextual menu, new on every request: Copy, Save As and the sort key.
    QMenu *contextualMenuForTableColumn(PhotosTableView *table, int column, int row,
                                        QContextMenuEvent *event) override;

    // State, for the window and its tests.
    const std::optional<PhotoList> &cachedPhotos() const { return m_cache.cachedPhotos(); }
    const std::optional<PhotoList> &photosInList() const { return m_photosInList; }
    const QStringList &categoryNames() const { return m_cache.categoryNames(); }
    const QList<UserEntry> &hotsyncUsers() const { return m_hotsyncUsers; }

    QComboBox *usersList() const;
    QComboBox *categoryList() const;
    PhotosTableView *photosList() const;
    QLabel *numPhotosLabel() const;
    QSplitter *splitView() const;
    ProgressSheet *loadingPanel() const { return m_loadingPanel; }
    QMessageBox *invalidPhotosAlert() const { return m_invalidPhotosAlert; }
    QAction *saveSelectionAction() const { return m_saveSelectionAction; }
    QAction *printAction() const { return m_printAction; }
    QAction *copyAction() const { return m_copyAction; }
    QMenu *servicesMenu() const { return m_servicesMenu; }
    QAction *openInImageViewerAction() const { return m_openInImageViewerAction; }
    QWidget *fileFormatView() const { return m_fileFormatView.get(); }
    QComboBox *fileFormatPop() const { return m_fileFormatPop; }
    SavePanel *currentSavePanel() const;
    QMessageBox *replaceFilesAlert() const { return m_replaceFilesAlert; }

signals:
    void newWindowRequested();
    void openFolderRequested();
    void openRecentFolderRequested(const QString &folder);
    void saveSelectionRequested();
    void pageSetupRequested();
    void printRequested();
    void selectionChanged();

private:
    void buildMenus();
    void addFolderCommands(QMenu *file);
    void setUpTable();
    void reloadTable();
    void updateActions();
    void showInvalidPhotosAlert(int invalid);
    void buildFileFormatView();
    int exportFormatIndex(const QByteArray &remembered) const;
    bool isInsideHotSyncFolder(const QString &path) const;
    const ExportFormat *chosenExporter() const;
    void showSavePanel(const CachedPhotoPtr &photo);
    void showChooseDirectoryPanel();
    void showReplaceFilesAlert(const QString &folder);
    bool refuseHotSyncFolder(const QString &path);

    std::shared_ptr<const UserDirectory> m_users;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::BrowserWindow> m_ui;
    PhotoListModel *m_model = nullptr;
    CachedPhotoCell *m_cell = nullptr;
    ProgressSheet *m_loadingPanel = nullptr;
    QPointer<QMessageBox> m_invalidPhotosAlert;
    QAction *m_saveSelectionAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_copyAction = nullptr;
    QMenu *m_servicesMenu = nullptr;
    QAction *m_openInImageViewerAction = nullptr;
    std::unique_ptr<QWidget> m_fileFormatView; // lent to the panel on screen
    QComboBox *m_fileFormatPop = nullptr;
    QPointer<SavePanel> m_currentSavePanel;
    QPointer<QMessageBox> m_replaceFilesAlert;

    PhotoCache m_cache;
    std::optional<PhotoList> m_photosInList;
    QList<UserEntry> m_hotsyncUsers;
    bool m_reloading = false;
};

} // namespace pictarn
