// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/BrowserDocument.h"

#include "browser/MainWindowController.h"
#include "browser/PhotoImageView.h"
#include "browser/WindowPlacement.h"
#include "hotsync/FolderUserDirectory.h"

#include <QEvent>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace pictarn {

BrowserDocument::BrowserDocument(QObject *parent)
    : QObject(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

BrowserDocument::BrowserDocument(const QString &usersFolder, QObject *parent)
    : BrowserDocument(parent)
{
    m_usersFolder = usersFolder;
}

BrowserDocument::~BrowserDocument() = default;

void BrowserDocument::makeWindowControllers()
{
    std::shared_ptr<const UserDirectory> users;
    if (!m_usersFolder.isEmpty())
        users = std::make_shared<FolderUserDirectory>(m_usersFolder);
    m_controller = std::make_unique<MainWindowController>(users);
    QMainWindow *window = m_controller->window();
    window->installEventFilter(this);
    connect(m_controller.get(), &MainWindowController::pageSetupRequested, this, &BrowserDocument::runPageLayout);
    connect(m_controller.get(), &MainWindowController::printRequested, this, [this] { printShowingPrintPanel(true); });
    fitWindowToScreen(window);
    window->show();
    m_controller->windowDidLoad();
}

QString BrowserDocument::displayName() const
{
    if (!m_controller)
        //: Name of a window before its first user is chosen
        return qtTrId("NoUsersTitle");
    return m_controller->displayName();
}

bool BrowserDocument::canPrint() const
{
    return m_controller && !m_controller->imageView()->image().isNull();
}

void BrowserDocument::runPageLayout()
{
    QPageSetupDialog dialog(m_printer.get(), m_controller ? m_controller->window() : nullptr);
    dialog.exec();
}

QRectF BrowserDocument::printRect(const QImage &image, const QPrinter &printer)
{
    // One point is 1/72 inch; the photo's size in points is its size in pixels.
    const qreal scale = printer.resolution() / 72.0;
    return QRectF(0, 0, image.width() / image.devicePixelRatio() * scale, image.height() / image.devicePixelRatio() * scale);
}

bool BrowserDocument::printImage(const QImage &image, QPrinter &printer)
{
    if (image.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.drawImage(printRect(image, printer), image);
    return painter.end();
}

bool BrowserDocument::printShowingPrintPanel(bool showPanels)
{
    if (!canPrint())
        return false;
    const QImage image = m_controller->imageView()->image();
    if (showPanels) {
        QPrintDialog dialog(m_printer.get(), m_controller->window());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return printImage(image, *m_printer);
}

bool BrowserDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (m_controller && watched == m_controller->window() && event->type() == QEvent::Close) {
        // Never edited, so closing asks nothing: the document goes with its window.
        emit closed(this);
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pictarn
