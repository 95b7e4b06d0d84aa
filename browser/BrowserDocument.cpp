// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/BrowserDocument.h"

#include "browser/BrowserWindow.h"
#include "browser/PhotoImageView.h"
#include "browser/PrintHelper.h"
#include "browser/WindowPlacement.h"
#include "hotsync/FolderUserDirectory.h"

#include <QEvent>

namespace pictarn {

// Ties one browser window to the printing of the photo it shows. makeWindowControllers() creates
// the window and must run before there is anything to print; until then displayName() gives a
// placeholder. The window's page setup and print requests come back here and go on to the print
// helper. Closing the window ends the document as well.
BrowserDocument::BrowserDocument(QObject *parent)
    : QObject(parent)
    , m_print(std::make_unique<PrintHelper>())
{
}

// Delegates to the other constructor, which creates the print helper. An empty folder gives the
// same document as that constructor.
BrowserDocument::BrowserDocument(const QString &usersFolder, QObject *parent)
    : BrowserDocument(parent)
{
    m_usersFolder = usersFolder;
}

BrowserDocument::~BrowserDocument() = default;

void BrowserDocument::makeWindowControllers()
{
    // Stays null when no folder was given, and the window is then built without a directory from
    // here.
    std::shared_ptr<const UserDirectory> users;
    if (!m_usersFolder.isEmpty())
        users = std::make_shared<FolderUserDirectory>(m_usersFolder);
    m_window = std::make_unique<BrowserWindow>(users);
    m_window->installEventFilter(this);
    connect(m_window.get(), &BrowserWindow::pageSetupRequested, this, &BrowserDocument::runPageLayout);
    connect(m_window.get(), &BrowserWindow::printRequested, this, [this] { printShowingPrintPanel(true); });
    fitWindowToScreen(m_window.get());
    m_window->show();
    m_window->readUsers();
}

QString BrowserDocument::displayName() const
{
    if (!m_window)
        //: Name of a window before its first user is chosen
        return qtTrId("NoUsersTitle");
    return m_window->displayName();
}

bool BrowserDocument::canPrint() const
{
    // The window is tested first because it does not exist before makeWindowControllers().
    return m_window && !m_window->imageView()->image().isNull();
}

QPrinter *BrowserDocument::printer() const
{
    return m_print->printer();
}

void BrowserDocument::runPageLayout()
{
    m_print->runPageLayout(m_window.get());
}

bool BrowserDocument::printShowingPrintPanel(bool showPanels)
{
    // Without a picture this returns before the print helper is called, so no panel appears.
    if (!canPrint())
        return false;
    return m_print->print(m_window->imageView()->image(), showPanels, m_window.get());
}

bool BrowserDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (m_window && watched == m_window.get() && event->type() == QEvent::Close) {
        // Never edited, so closing asks nothing: the document goes with its window.
        emit closed(this);
        // Deletion waits for the event loop because the window, which the document owns, is still
        // in the middle of its close event. Receivers of closed() therefore still get a live
        // document.
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pictarn
