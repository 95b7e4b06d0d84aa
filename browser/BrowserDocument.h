// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;

namespace pictarn {

class BrowserWindow;
class PrintHelper;

// A browser document: no file and no contents of its own, never edited. It owns its
// window and the page settings used to print the previewed photo.
class BrowserDocument : public QObject
{
    Q_OBJECT
public:
    explicit BrowserDocument(QObject *parent = nullptr);
    // A document over the users of a folder the user opened instead of the HotSync library's.
    explicit BrowserDocument(const QString &usersFolder, QObject *parent = nullptr);
    const QString &usersFolder() const { return m_usersFolder; }
    ~BrowserDocument() override;

    // Makes the window and shows it; it reads the users.
    void makeWindowControllers();
    BrowserWindow *window() const { return m_window.get(); }

    QString displayName() const;
    bool canPrint() const;

    void runPageLayout();
    // Prints the previewed photo at its own size, unscaled and unframed.
    bool printShowingPrintPanel(bool showPanels);
    QPrinter *printer() const;

signals:
    void closed(BrowserDocument *document);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_usersFolder;
    std::unique_ptr<PrintHelper> m_print;
    std::unique_ptr<BrowserWindow> m_window;
};

} // namespace pictarn
