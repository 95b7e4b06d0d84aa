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
    if (!isVisible()) {
        show();
    } else {
        m_label->repaint();
        m_bar->repaint();
    }
    // Paint now; user input waits, so nothing can start while the work runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressSheet::hideProgress()
{
    if (isVisible())
        hide();
}

QString ProgressSheet::text() const
{
    return m_label->text();
}

} // namespace pictarn
