// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/ExportNotice.h"

#include "records/PathUtils.h"

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>

namespace pictarn {

// Announces a finished export in a status bar it is handed, with a button for the folder. show()
// stores the folder, posts a timed message and reveals the button; when the bar reports that its
// message is gone, messageChanged() hides the button, and the bar too unless busy() objects.
ExportNotice::ExportNotice(QStatusBar *statusBar, std::function<bool()> busy, QObject *parent)
    : QObject(parent)
    , m_statusBar(statusBar)
    , m_busy(std::move(busy))
    , m_open(new QPushButton(statusBar))
{
    //: Opens the folder a save or export wrote into, in the file manager
    m_open->setText(qtTrId("ShowExportFolder"));
    m_open->setObjectName(QStringLiteral("showExportFolderButton"));
    m_open->setAccessibleName(qtTrId("ShowExportFolder"));
    m_open->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_open->hide();
    m_statusBar->addWidget(m_open);
    // The folder is read at the click, so the button opens the one from the latest show().
    connect(m_open, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(fileUrl(m_folder)); });
    connect(m_statusBar, &QStatusBar::messageChanged, this, &ExportNotice::messageChanged);
}

QString ExportNotice::folderText(const QString &folder)
{
    const QString home = QDir::homePath();
    const QString clean = QDir::cleanPath(folder);
    // With home /home/me, /home/me/Pictures/Trip becomes Pictures/Trip. The added slash keeps
    // /home/me2 from matching.
    if (clean.startsWith(home + QLatin1Char('/')))
        return QDir::toNativeSeparators(clean.mid(home.size() + 1));
    return QDir::toNativeSeparators(clean);
}

void ExportNotice::show(int count, const QString &folder)
{
    m_folder = folder;
    m_statusBar->show();
    //: After a save or export that wrote everything: %n files, %1 the folder
    m_statusBar->showMessage(qtTrId("ExportDoneMessage", count).arg(folderText(folder)), ShownMilliseconds);
    // This has to follow showMessage(), because a status bar hides its ordinary widgets while a
    // temporary message shows.
    m_open->show();
}

void ExportNotice::messageChanged(const QString &message)
{
    if (!message.isEmpty())
        return;
    m_open->hide();
    if (!m_busy || !m_busy())
        m_statusBar->hide();
}

} // namespace pictarn
