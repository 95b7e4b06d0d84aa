// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/ProgressSheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pictarn {

ProgressSheet::ProgressSheet(QWidget *window)
    : QDialog(window, Qt::Sheet)
    , m_label(new QLabel(this))
    , m_bar(new QProgressBar(this))
{
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("loadingPanel"));
    m_label->setObjectName(QStringLiteral("loadingLabel"));
    m_bar->setObjectName(QStringLiteral("loadingProgress"));
    m_bar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setMinimumWidth(320);
}

void ProgressSheet::showProgress(int current, int total, bool saving)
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
    // Paint now (the work runs inside one event), at most every few frames so that a
    // build of thousands of photos is not slowed by its own progress; user input waits,
    // so nothing can start while the work runs.
    const bool first = !isVisible();
    if (first)
        show();
    if (first || total == 0 || current == total || !m_sincePaint.isValid() || m_sincePaint.elapsed() >= PaintInterval) {
        if (!first) {
            m_label->repaint();
            m_bar->repaint();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.start();
    }
}

void ProgressSheet::hideProgress()
{
    m_sincePaint.invalidate();
    if (isVisible())
        hide();
}

QString ProgressSheet::text() const
{
    return m_label->text();
}

} // namespace pictarn
