#pragma once

#include "cache/CacheObserver.h"
#include "cache/PhotoCache.h"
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
class QLabel;
class QMainWindow;
class QSplitter;

namespace Ui {
class BrowserWindow;
}

namespace pictarn {

class CachedPhotoCell;
class PhotoImageView;
class PhotoListModel;
class PhotosTableView;
class ProgressSheet;

// One HotSync user as the users pop-up lists it.
struct UserEntry {
    QString userName;
    quint32 userID = 0;
    quint32 photosCount = 0;
};

// The controller of a browser window: the users and category pop-ups, the photo cache of
// the chosen user, the shown list, the info line, the preview and the progress sheet.
class MainWindowController : public QObject, public CacheObserver
{
    Q_OBJECT
public:
    static constexpr int AllCategoriesTag = 255;
    static constexpr quint32 NoUserID = 0xFFFFFFFF;
    static constexpr qreal MinimumListWidth = 200.0;
    static constexpr qreal MinimumPreviewWidth = 250.0;

    explicit MainWindowController(QObject *parent = nullptr);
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
    void tableViewSelectionChanged();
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
    // Saves or exports the selection (the Save Selection command).
    virtual void exportSelection();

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

signals:
    void newWindowRequested();
    void saveSelectionRequested();
    void pageSetupRequested();
    void printRequested();
    void selectionChanged();

private:
    void buildMenus();
    void setUpTable();
    void reloadTable();
    void updateActions();
    void showInvalidPhotosAlert(int invalid);

    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<Ui::BrowserWindow> m_ui;
    PhotoListModel *m_model = nullptr;
    CachedPhotoCell *m_cell = nullptr;
    ProgressSheet *m_loadingPanel = nullptr;
    QPointer<QMessageBox> m_invalidPhotosAlert;
    QAction *m_saveSelectionAction = nullptr;
    QAction *m_printAction = nullptr;

    PhotoCache m_cache;
    std::optional<PhotoList> m_photosInList;
    QList<UserEntry> m_hotsyncUsers;
    bool m_reloading = false;
};

} // namespace pictarn
