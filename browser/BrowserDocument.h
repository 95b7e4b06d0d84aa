// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QImage;

namespace pictarn {

class MainWindowController;

// A browser document: no file and no contents of its own, never edited. It owns its
// window's controller and the page settings used to print the previewed photo.
class BrowserDocument : public QObject
{
    Q_OBJECT
public:
    explicit BrowserDocument(QObject *parent = nullptr);
    // A document over the users of a folder the user opened instead of the HotSync library's.
    explicit BrowserDocument(const QString &usersFolder, QObject *parent = nullptr);
    const QString &usersFolder() const { return m_usersFolder; }
    ~BrowserDocument() override;

    // Makes the window's controller and shows the window, which reads the users.
    void makeWindowControllers();
    MainWindowController *windowController() const { return m_controller.get(); }

    QString displayName() const;
    bool isDocumentEdited() const { return false; }
    bool canPrint() const;

    void runPageLayout();
    // Prints the previewed photo at its own size, unscaled and unframed.
    bool printShowingPrintPanel(bool showPanels);
    QPrinter *printer() const { return m_printer.get(); }

    // Draws the image at its own size in points at the top left of the printer's page.
    static bool printImage(const QImage &image, QPrinter &printer);
    static QRectF printRect(const QImage &image, const QPrinter &printer);

signals:
    void closed(BrowserDocument *document);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_usersFolder;
    std::unique_ptr<MainWindowController> m_controller;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace pictarn
