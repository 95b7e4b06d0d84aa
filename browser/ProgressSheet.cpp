// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/ProgressSheet.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pictarn {

ProgressSheet::ProgressSheet(QWidget *window)
    : QDialog(window, Qt::Sheet)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(nullptr)
{
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("loadingPanel"));
    m_label->setObjectName(QStringLiteral("loadingLabel"));
    m_bar->setObjectName(QStringLiteral("loadingProgress"));
    m_bar->setTextVisible(false);
    // Qt's own Cancel, in the user's language.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &ProgressSheet::cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void ProgressSheet::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    m_cancelled = false;
    m_cancel->setVisible(cancellable);
    m_cancel->setEnabled(cancellable);
}

void ProgressSheet::cancel()
{
    if (!m_cancellable || m_cancelled)
        return;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    emit cancelRequested();
}

void ProgressSheet::reject()
{
    // The sheet goes when its work ends, never on its own.
    cancel();
}

void ProgressSheet::closeEvent(QCloseEvent *event)
{
    event->ignore();
    cancel();
}

void ProgressSheet::setTexts(int current, int total, bool saving)
{
    if (total == 0) {
        //: Progress text while photos are read or saved, count not known yet
        m_label->setText(saving ? qtTrId("SavingPhotos") : qtTrId("LoadingPhotos"));
        m_bar->setRange(0, 0);
    } else {
        //: %1 is the photo being read or saved, %2 how many there are
        m_label->setText((saving ? qtTrId("SavingPhotoNum") : qtTrId("LoadingPhotoNum")).arg(current).arg(total));
        m_bar->setRange(0, total);
        m_bar->setValue(current);
    }
}

void ProgressSheet::setProgress(int current, int total, bool saving)
{
    setTexts(current, total, saving);
    if (!isVisible()) {
        if (!m_cancellable)
            m_cancelled = false;
        show();
    }
}

void ProgressSheet::hideProgress()
{
    if (isVisible())
        hide();
    if (m_cancellable) {
        const bool cancelled = m_cancelled;
        setCancellable(false);
        m_cancelled = cancelled; // for the work to read after it ended
    }
}

QString ProgressSheet::text() const
{
    return m_label->text();
}

} // namespace pictarn
