// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <vector>

namespace pictarn {

class BrowserWindow;

// The application: opens one browser window at launch and more on New Window and Open
// HotSync Folder, keeps them front to back, and sends the application's commands to the
// front-most one. A window never has unsaved changes: closing it asks nothing.
class AppController : public QObject
{
    Q_OBJECT
public:
    explicit AppController(QObject *parent = nullptr);
    ~AppController() override;

    // The types the Services submenu can send: TIFF images only.
    static QStringList servicesSendTypes();

    // A window over the HotSync library's users.
    BrowserWindow *openWindow();
    // New Window: a window over the folder the front window shows.
    BrowserWindow *newWindow();
    // The window that shows `folder` already, or none.
    BrowserWindow *windowShowing(const QString &folder) const;
    // A window over another HotSync folder: a users root or a single user's folder; the
    // window that shows it already is raised instead. Asked from `from` and that window
    // found no users, the new one replaces it.
    BrowserWindow *openFolder(const QString &folder, BrowserWindow *from = nullptr);
    // Asks for a folder and opens it, over `from` (else the front window).
    void chooseFolder(BrowserWindow *from = nullptr);
    const std::vector<BrowserWindow *> &windows() const { return m_windows; }
    // The window that was active last.
    BrowserWindow *frontWindow() const;

    void saveSelection();
    bool validateSaveSelection() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BrowserWindow *adopt(BrowserWindow *window);
    void windowActivated(BrowserWindow *window);

    std::vector<BrowserWindow *> m_windows; // front to back
};

} // namespace pictarn
