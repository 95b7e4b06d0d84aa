// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"
#include "session/PhotoSession.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QShortcut;
class QSplitter;

namespace Ui {
class BrowserWindow;
}

namespace pictarn {

class MediaActions;
class PhotoImageView;
class PrintHelper;
class PhotoListModel;
class PhotoSelection;
class PhotosTableView;
class SaveController;
class TransferController;
class MessageBar;
class UserDirectory;
class ViewerActions;

// A browser window: the users and category pop-ups, the photo list, the info line and the
// preview over a photo session. It wires the list's model and selection, saving and
// transfers together, keeps its commands up to date, and shows a load's progress in its
// status line, with Cancel.
class BrowserWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int AllCategoriesTag = 255;
    static constexpr quint32 NoUserID = PhotoSession::NoUserID;
    static constexpr qreal MinimumListWidth = 200.0;
    static constexpr qreal MinimumPreviewWidth = 250.0;

    // A window over the users of `users` (the HotSync library's when empty).
    explicit BrowserWindow(std::shared_ptr<const UserDirectory> users = {}, QWidget *parent = nullptr);
    // A window over the users of a folder the user opened: a users root or one user's folder.
    explicit BrowserWindow(const QString &usersFolder, QWidget *parent = nullptr);
    // The folder opened, or empty for the HotSync library's users.
    const QString &usersFolder() const { return m_usersFolder; }

    // Printing the previewed photo, with the page settings of this window.
    bool canPrint() const;
    // Prints the previewed photo; with `showPanels`, after the print dialog.
    bool printPreviewedPhoto(bool showPanels);
    QPrinter *printer() const;
    ~BrowserWindow() override;

    // Reads the users, counts their photos and chooses the remembered user.
    void readUsers();

    // Save Selection is enabled: a row is selected.
    bool validateSaveSelection() const;

    // The photo list; the screenshot selects its first row.
    PhotosTableView *photosList() const;
    SaveController *saveController() const { return m_save; }
    bool hasUsers() const { return m_session->hasUsers(); }

signals:
    void newWindowRequested();
    void openFolderRequested();
    void openRecentFolderRequested(const QString &folder);
    void saveSelectionRequested();
    void pageSetupRequested();
    void printRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void runPageLayout();
    QString displayName() const;
    quint32 currentUserID() const;

    // Users and categories.
    void hotsyncUserChanged();
    void categoryChanged();
    void updateUsersMenu();
    void reloadCategoryPopup();

    // A click on the header turns the sort direction.
    void sortDirectionClicked();

    void setUpTable();
    void setUpViewer();
    void askOpenMany(int count);
    void showLoadReport(const LoadSummary &summary);
    void buildMenus();
    void addFolderCommands(QMenu *file);
    // The one place that decides which commands are enabled.
    void updateActions();
    void selectionChanged();
    void reloadTable(const std::function<void()> &reload);
    void applySortOrder();
    // The user chose an order: the session takes it and the settings remember it.
    void chooseSortOrder(SortKey key, Qt::SortOrder direction);
    void updateInfoLabel();
    void updatePreview();
    // Fills the photo table's contextual menu.
    void fillContextualMenu(QMenu *menu);
    void buildLoadStatus();
    void loadStarted();
    void showLoadProgress(int processed, int expected);
    void loadFinished(const LoadSummary &summary);
    void photosReset();
    void usersChanged();
    void showNoImageViewerAlert();
    void showNoUsersPanel();
    std::optional<QString> userFolder() const;
    // Where this window's users come from.
    const UserDirectory &directory() const;

    std::unique_ptr<Ui::BrowserWindow> m_ui;
    QString m_usersFolder;
    std::unique_ptr<PrintHelper> m_print;
    PhotoSession *m_session = nullptr;
    PhotoListModel *m_model = nullptr;
    PhotoSelection *m_selection = nullptr;
    SaveController *m_save = nullptr;
    TransferController *m_transfer = nullptr;
    QWidget *m_noUsersPanel = nullptr;
    QAction *m_saveSelectionAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_openInImageViewerAction = nullptr;
    MediaActions *m_media = nullptr;
    ViewerActions *m_viewer = nullptr;
    MessageBar *m_messageBar = nullptr;
    QWidget *m_loadStatus = nullptr;
    QLabel *m_loadLabel = nullptr;
    QProgressBar *m_loadProgress = nullptr;
    QPushButton *m_cancelLoad = nullptr;
    QShortcut *m_stopLoadKey = nullptr;
};

} // namespace pictarn
