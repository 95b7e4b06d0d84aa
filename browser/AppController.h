// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <vector>

namespace pictarn {

class BrowserDocument;

// The application: opens one untitled browser document at launch and more on New Window,
// and sends the application's commands to the front-most browser window.
class AppController : public QObject
{
    Q_OBJECT
public:
    explicit AppController(QObject *parent = nullptr);
    ~AppController() override;

    // The types the Services submenu can send: TIFF images only.
    static QStringList servicesSendTypes();

    BrowserDocument *newDocument();
    // New Window: a document over the folder the front window shows.
    BrowserDocument *newWindow();
    // The document whose window shows `folder` already, or none.
    BrowserDocument *documentShowing(const QString &folder) const;
    // A document over another HotSync folder: a users root or a single user's folder; the
    // window that shows it already is raised instead. Asked from the window of `from` and
    // that window found no users, the new one replaces it.
    BrowserDocument *openFolder(const QString &folder, BrowserDocument *from = nullptr);
    // Asks for a folder and opens it, over the window of `from` (else the front one).
    void chooseFolder(BrowserDocument *from = nullptr);
    const std::vector<BrowserDocument *> &documents() const { return m_documents; }
    // The document whose window was active last.
    BrowserDocument *frontDocument() const;

    void saveSelection();
    bool validateSaveSelection() const;

private:
    void adopt(BrowserDocument *document);
    void documentClosed(BrowserDocument *document);
    void documentActivated(BrowserDocument *document);

    std::vector<BrowserDocument *> m_documents; // front to back
};

} // namespace pictarn
