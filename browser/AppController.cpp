// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/AppController.h"

#include "browser/BrowserWindow.h"
#include "browser/FolderDrop.h"
#include "browser/SaveController.h"
#include "browser/WindowPlacement.h"
#include "browser/RecentFolders.h"
#include "export/TransferTypes.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <QApplication>

#include <algorithm>

namespace pictarn {

// Keeps the open browser windows in one list, front-most first, and follows the application's
// focus changes to hold that order. A window enters through adopt(), which connects its signals,
// shows it and has it read its users, and leaves when eventFilter() sees its close event. New
// Window and the save command act on the head of the list, and openFolder() searches the list
// before it makes another window.
AppController::AppController(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // When the active window is a dialog or belongs to another application, nothing in the
        // list matches and the order stays as it was.
        const QWidget *active = QApplication::activeWindow();
        for (BrowserWindow *window : m_windows)
            if (window == active) {
                // This reorders the list the loop is walking, so the loop must end here.
                windowActivated(window);
                return;
            }
    });
}

AppController::~AppController()
{
    // A window that goes moves the focus, which must not reach the windows half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The list is emptied before the first delete, so a call that arrives while windows are being
    // destroyed finds none instead of a dangling pointer.
    const std::vector<BrowserWindow *> windows = std::move(m_windows);
    m_windows.clear();
    for (BrowserWindow *window : windows) {
        window->removeEventFilter(this);
        delete window;
    }
}

QStringList AppController::servicesSendTypes()
{
    return {TIFFMimeType};
}

BrowserWindow *AppController::openWindow()
{
    return adopt(new BrowserWindow);
}

BrowserWindow *AppController::newWindow()
{
    const BrowserWindow *front = frontWindow();
    if (!front || front->usersFolder().isEmpty())
        return openWindow();
    return adopt(new BrowserWindow(front->usersFolder()));
}

BrowserWindow *AppController::windowShowing(const QString &folder) const
{
    // Paths are compared as text once made absolute and cleaned, so "/data/x/../Bench/" matches
    // "/data/Bench". Symbolic links are not resolved.
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (BrowserWindow *window : m_windows)
        if (!window->usersFolder().isEmpty() && window->usersFolder() == wanted)
            return window;
    return nullptr;
}

BrowserWindow *AppController::openFolder(const QString &folder, BrowserWindow *from)
{
    if (!QFileInfo(folder).isDir())
        return nullptr;
    // Recorded before the search for an open window, so a folder that is already on screen is
    // recorded too.
    RecentFolders::add(folder);
    if (BrowserWindow *shown = windowShowing(folder)) {
        shown->show();
        shown->raise();
        shown->activateWindow();
        // Activation is only a request to the window system, so the list is reordered here without
        // waiting for the focus to change.
        windowActivated(shown);
        return shown;
    }
    // The path gets the same form that windowShowing() compares with.
    BrowserWindow *window = adopt(new BrowserWindow(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())));
    // A window without users was only a way here: the new one takes its place.
    if (from && from != window && !from->hasUsers())
        from->close();
    return window;
}

void AppController::chooseFolder(BrowserWindow *from)
{
    // The dialog runs an event loop of its own, in which the window may go.
    const QPointer<BrowserWindow> source = from;
    BrowserWindow *parent = from ? from : frontWindow();
    const QStringList recent = RecentFolders::list();
    const QString start = recent.isEmpty() ? QDir::homePath() : recent.first();
    //: Title of the dialog that opens another HotSync folder
    const QString folder = QFileDialog::getExistingDirectory(parent, qtTrId("OpenHotSyncFolderTitle"), start);
    // A cancelled dialog returns an empty string. If the asking window was deleted meanwhile,
    // source is null and openFolder() has nothing to replace.
    if (!folder.isEmpty())
        openFolder(folder, source);
}

// Listed before it is shown, because showing can move the focus and the focus handler looks only
// in the list. The signals are connected before readUsers() so that nothing emitted during it is
// missed. A closed window deletes itself; the destructor deletes those still listed.
BrowserWindow *AppController::adopt(BrowserWindow *window)
{
    m_windows.insert(m_windows.begin(), window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    connect(window, &BrowserWindow::newWindowRequested, this, &AppController::newWindow);
    connect(window, &BrowserWindow::saveSelectionRequested, this, &AppController::saveSelection);
    connect(window, &BrowserWindow::openFolderRequested, this, [this, window] { chooseFolder(window); });
    connect(window, &BrowserWindow::openRecentFolderRequested, this,
            [this, window](const QString &folder) { openFolder(folder, window); });
    // A folder dropped onto the window opens as File > Open HotSync Folder opens it.
    connect(new FolderDrop(window), &FolderDrop::folderDropped, this,
            [this, window](const QString &folder) { openFolder(folder, window); });
    fitWindowToScreen(window);
    window->show();
    window->readUsers();
    return window;
}

// The event is only observed and passed on, so the window still handles its own close.
bool AppController::eventFilter(QObject *watched, QEvent *event)
{
    // Never edited, so closing asks nothing: the window leaves the list and goes.
    if (event->type() == QEvent::Close)
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), watched), m_windows.end());
    return QObject::eventFilter(watched, event);
}

BrowserWindow *AppController::frontWindow() const
{
    return m_windows.empty() ? nullptr : m_windows.front();
}

void AppController::windowActivated(BrowserWindow *window)
{
    // With A, B, C listed, activating C gives C, A, B: the others keep their order. A window not
    // in the list changes nothing.
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found != m_windows.end())
        std::rotate(m_windows.begin(), found, found + 1);
}

void AppController::saveSelection()
{
    if (BrowserWindow *front = frontWindow())
        front->saveController()->exportSelection();
}

bool AppController::validateSaveSelection() const
{
    const BrowserWindow *front = frontWindow();
    return front && front->validateSaveSelection();
}

} // namespace pictarn
