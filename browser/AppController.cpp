// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/AppController.h"

#include "browser/BrowserDocument.h"
#include "browser/BrowserWindow.h"
#include "browser/FolderDrop.h"
#include "browser/SaveController.h"
#include "browser/RecentFolders.h"
#include "export/TransferTypes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <QApplication>

#include <algorithm>

namespace pictarn {

AppController::AppController(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this] {
        const QWidget *active = QApplication::activeWindow();
        for (BrowserDocument *document : m_documents)
            if (document->window() && document->window() == active) {
                documentActivated(document);
                return;
            }
    });
}

AppController::~AppController()
{
    // A window that goes moves the focus, which must not reach the documents half gone.
    disconnect(qApp, nullptr, this, nullptr);
    const std::vector<BrowserDocument *> documents = std::move(m_documents);
    m_documents.clear();
    for (BrowserDocument *document : documents)
        delete document;
}

QStringList AppController::servicesSendTypes()
{
    return {TIFFMimeType};
}

BrowserDocument *AppController::newDocument()
{
    auto *document = new BrowserDocument;
    adopt(document);
    return document;
}

BrowserDocument *AppController::newWindow()
{
    const BrowserDocument *front = frontDocument();
    if (!front || front->usersFolder().isEmpty())
        return newDocument();
    auto *document = new BrowserDocument(front->usersFolder());
    adopt(document);
    return document;
}

BrowserDocument *AppController::documentShowing(const QString &folder) const
{
    const QString wanted = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (BrowserDocument *document : m_documents)
        if (!document->usersFolder().isEmpty() && document->usersFolder() == wanted)
            return document;
    return nullptr;
}

BrowserDocument *AppController::openFolder(const QString &folder, BrowserDocument *from)
{
    if (!QFileInfo(folder).isDir())
        return nullptr;
    RecentFolders::add(folder);
    if (BrowserDocument *shown = documentShowing(folder)) {
        shown->window()->show();
        shown->window()->raise();
        shown->window()->activateWindow();
        documentActivated(shown);
        return shown;
    }
    auto *document = new BrowserDocument(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    adopt(document);
    // A window without users was only a way here: the new one takes its place.
    if (from && from != document && from->window() && !from->window()->hasUsers())
        from->window()->close();
    return document;
}

void AppController::chooseFolder(BrowserDocument *from)
{
    // The dialog runs an event loop of its own, in which the window may go.
    const QPointer<BrowserDocument> source = from;
    const BrowserDocument *front = from ? from : frontDocument();
    QWidget *parent = front ? front->window() : nullptr;
    const QStringList recent = RecentFolders::list();
    const QString start = recent.isEmpty() ? QDir::homePath() : recent.first();
    //: Title of the dialog that opens another HotSync folder
    const QString folder = QFileDialog::getExistingDirectory(parent, qtTrId("OpenHotSyncFolderTitle"), start);
    if (!folder.isEmpty())
        openFolder(folder, source);
}

void AppController::adopt(BrowserDocument *document)
{
    m_documents.insert(m_documents.begin(), document);
    connect(document, &BrowserDocument::closed, this, &AppController::documentClosed);
    document->makeWindowControllers();
    BrowserWindow *window = document->window();
    connect(window, &BrowserWindow::newWindowRequested, this, &AppController::newWindow);
    connect(window, &BrowserWindow::saveSelectionRequested, this, &AppController::saveSelection);
    connect(window, &BrowserWindow::openFolderRequested, this, [this, document] { chooseFolder(document); });
    connect(window, &BrowserWindow::openRecentFolderRequested, this,
            [this, document](const QString &folder) { openFolder(folder, document); });
    // A folder dropped onto the window opens as File > Open HotSync Folder opens it.
    connect(new FolderDrop(window), &FolderDrop::folderDropped, this,
            [this, document](const QString &folder) { openFolder(folder, document); });
}

BrowserDocument *AppController::frontDocument() const
{
    return m_documents.empty() ? nullptr : m_documents.front();
}

void AppController::documentActivated(BrowserDocument *document)
{
    const auto found = std::find(m_documents.begin(), m_documents.end(), document);
    if (found != m_documents.end())
        std::rotate(m_documents.begin(), found, found + 1);
}

void AppController::documentClosed(BrowserDocument *document)
{
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
}

void AppController::saveSelection()
{
    if (BrowserDocument *front = frontDocument())
        front->window()->saveController()->exportSelection();
}

bool AppController::validateSaveSelection() const
{
    const BrowserDocument *front = frontDocument();
    return front && front->window()->validateSaveSelection();
}

} // namespace pictarn
