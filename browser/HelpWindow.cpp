// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/HelpWindow.h"

#include "browser/WindowPlacement.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pictarn {

// Shows the bundled HTML guide in a text browser that fills a separate window. The constructor
// loads the resource guideResource() picks, and showHelp() keeps a single shared instance,
// building it when there is none and otherwise bringing the open one forward.
HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    //: The help window's title
    setWindowTitle(qtTrId("HelpWindowTitle"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(qtTrId("HelpWindowTitle"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    QFile guide(guideResource());
    // If the resource cannot be opened, the window still appears, with an empty browser.
    if (guide.open(QIODevice::ReadOnly))
        m_browser->setHtml(QString::fromUtf8(guide.readAll()));
    resize(640, 720);
}

QString HelpWindow::guideResource()
{
    // The guide goes with the texts the program shows.
    //: The language code of the bundled guide in this language
    const QString language = qtTrId("HelpGuideLanguage");
    const QString resource = QStringLiteral(":/help/guide_%1.html").arg(language);
    // A text of "de" asks for guide_de.html; a code without a bundled guide falls back to English.
    return QFile::exists(resource) ? resource : QStringLiteral(":/help/guide_en.html");
}

HelpWindow *HelpWindow::showHelp()
{
    // Closing deletes the window, which resets this QPointer to null, so the next call builds a
    // fresh one instead of using a dangling pointer.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        fitWindowToScreen(window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace pictarn
