// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window's viewing: the View menu's parts, what the window shows without users
// and after a load, the window's state kept across launches.

#include "browser/BrowserWindow.h"

#include "browser/ExportNotice.h"
#include "browser/MessageBar.h"
#include "browser/SaveController.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotoSelection.h"
#include "browser/PhotosTableView.h"
#include "browser/TransferController.h"
#include "browser/ViewerActions.h"
#include "browser/WindowState.h"
#include "browser/WindowAlert.h"
#include "hotsync/HSManager.h"
#include "presentation/LoadReport.h"

#include "ui_BrowserWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStatusBar>
#include <QMessageBox>

namespace pictarn {

void BrowserWindow::setUpViewer()
{
    ViewerActions::Parts parts;
    parts.window = this;
    parts.list = m_ui->photosList;
    parts.model = m_model;
    parts.preview = m_ui->photoPreview;
    parts.splitter = m_ui->splitView;
    parts.currentRow = [this] { return m_selection->currentRow(); };
    parts.selectRow = [this](int row) { m_ui->photosList->selectRow(row); };
    parts.setSortOrder = [this](SortKey key, Qt::SortOrder direction) { chooseSortOrder(key, direction); };
    parts.photoTurned = [this] { updatePreview(); };
    m_viewer = new ViewerActions(std::move(parts), this);
    m_viewer->setObjectName(QStringLiteral("viewerActions"));

    auto *notice = new ExportNotice(statusBar(), [this] { return m_session->isLoading(); }, this);
    connect(m_save, &SaveController::exportSucceeded, notice, &ExportNotice::show);

    m_messageBar = new MessageBar(centralWidget());
    m_ui->mainLayout->insertWidget(m_ui->mainLayout->indexOf(m_ui->splitView), m_messageBar);
}

void BrowserWindow::closeEvent(QCloseEvent *event)
{
    WindowState::save(this, m_ui->splitView);
    QMainWindow::closeEvent(event);
}

void BrowserWindow::showNoUsersPanel()
{
    // What happened and what to do, in place of the empty list and preview.
    m_noUsersPanel = new QWidget(centralWidget());
    m_noUsersPanel->setObjectName(QStringLiteral("noUsersPanel"));
    auto *layout = new QVBoxLayout(m_noUsersPanel);
    layout->addStretch(1);
    //: The window without users: %1 the folder looked in
    auto *text = new QLabel(qtTrId("NoUsersText").arg(QDir::toNativeSeparators(directory().usersRoot())), m_noUsersPanel);
    text->setObjectName(QStringLiteral("noUsersText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto *open = new QPushButton(qtTrId("OpenHotSyncFolder"), m_noUsersPanel);
    open->setObjectName(QStringLiteral("openHotSyncFolderButton"));
    connect(open, &QPushButton::clicked, this, &BrowserWindow::openFolderRequested);
    layout->addSpacing(text->fontMetrics().height() / 2);
    layout->addWidget(open, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    m_ui->splitView->hide();
    m_ui->mainLayout->insertWidget(m_ui->mainLayout->indexOf(m_ui->splitView), m_noUsersPanel, 1);
    m_noUsersPanel->show();
    open->setFocus();
}

void BrowserWindow::showLoadReport(const LoadSummary &summary)
{
    // Once per load, in the window's band; a load that lost nothing takes the band away.
    const QString text = loadReportText(m_session->currentUser() ? m_session->currentUser()->userName : QString(),
                                        summary.invalid, summary.unreadable);
    if (text.isEmpty()) {
        m_messageBar->hide();
        return;
    }
    m_messageBar->showMessage(MessageBar::Warning, text, summary.unreadable.join(QLatin1Char('\n')));
}

void BrowserWindow::showNoImageViewerAlert()
{
    //: Open in Image Viewer found no program for images
    auto *alert = newWindowAlert(this, QMessageBox::Information, qtTrId("NoImageViewerTitle"),
                                qtTrId("NoImageViewerText"), QStringLiteral("noImageViewerAlert"));
    alert->open();
}

void BrowserWindow::askOpenMany(int count)
{
    //: Open in Image Viewer with many photos selected: %n the number
    auto *question = newWindowAlert(this, QMessageBox::Question, qtTrId("OpenManyTitle"),
                                qtTrId("OpenManyText", count), QStringLiteral("openManyQuestion"), QMessageBox::Open | QMessageBox::Cancel);
    question->setDefaultButton(QMessageBox::Cancel);
    const PhotoList photos = m_selection->selectedPhotos();
    connect(question, &QMessageBox::finished, this, [this, photos](int answer) {
        if (answer == QMessageBox::Open)
            m_transfer->openInImageViewer(photos);
    });
    question->open();
}

} // namespace pictarn
