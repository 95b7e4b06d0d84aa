// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/FullScreenViewer.h"

#include "browser/ImageFit.h"
#include "browser/UserDefaults.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace pictarn {

// Shows one photo at a time, pulling the count and the images from two callbacks rather than
// holding a list. Keys, wheel and slideshow timer all end in goToRow(), which clamps the row,
// fetches its image, repaints and reports a change of row. Closing stops the timer and then hands
// the last row to closed().
FullScreenViewer::FullScreenViewer(CountSource count, ImageSource image, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_count(std::move(count))
    , m_imageOf(std::move(image))
{
    setObjectName(QStringLiteral("fullScreenViewer"));
    //: The full-screen view of the photos
    setAccessibleName(qtTrId("FullScreenViewName"));
    setWindowTitle(qtTrId("FullScreenViewName"));
    // Qt no longer clears the background with this set, so paintEvent() must cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
    connect(&m_slideshow, &QTimer::timeout, this, [this] {
        const int count = m_count();
        // The wrap is done here because goToRow() would clamp: with 5 photos, row 4 is followed by
        // row 0.
        if (count > 0)
            goToRow(m_row + 1 < count ? m_row + 1 : 0);
    });
}

int FullScreenViewer::slideshowInterval()
{
    UserDefaults::registerDefaults();
    const qint64 seconds = UserDefaults::integerForKey(UserDefaults::SlideshowInterval);
    // Clamped before the conversion, so 0 gives 1000 ms and 7200 gives 3600000 ms, which fits an
    // int.
    return int(std::clamp<qint64>(seconds, 1, 3600) * 1000);
}

void FullScreenViewer::showRow(int row)
{
    goToRow(row);
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
}

void FullScreenViewer::goToRow(int row)
{
    const int count = m_count();
    // An empty list leaves the row and the image as they were.
    if (count <= 0)
        return;
    row = std::clamp(row, 0, count - 1);
    const bool moved = row != m_row;
    m_row = row;
    // The image is fetched even when the row is unchanged, so going to the current row again
    // refreshes it.
    m_image = m_imageOf(row);
    update();
    if (moved)
        emit currentRowChanged(row);
}

void FullScreenViewer::step(int delta)
{
    goToRow(m_row + delta);
}

void FullScreenViewer::startSlideshow()
{
    // The setting is read only at this point; starting again restarts the timer with the new
    // interval.
    m_slideshow.start(slideshowInterval());
}

void FullScreenViewer::stopSlideshow()
{
    m_slideshow.stop();
}

QRectF FullScreenViewer::imageRect() const
{
    if (m_image.isNull())
        return {};
    // Pixels become logical units first: 2000 x 1000 at ratio 2 counts as 1000 x 500.
    return ImageFit::fitted(QSizeF(m_image.size()) / m_image.devicePixelRatio(), QRectF(rect()));
}

void FullScreenViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_image);
}

void FullScreenViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Home:
        goToRow(0);
        break;
    case Qt::Key_End:
        // An empty list makes this -1, which goToRow() drops before clamping.
        goToRow(m_count() - 1);
        break;
    case Qt::Key_Escape:
    case Qt::Key_F11:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FullScreenViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    close();
}

void FullScreenViewer::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    // Only the sign counts, so one event moves one photo however large its angle; purely
    // horizontal scrolling moves none.
    if (steps != 0)
        step(steps < 0 ? 1 : -1);
    event->accept();
}

void FullScreenViewer::closeEvent(QCloseEvent *event)
{
    stopSlideshow();
    QWidget::closeEvent(event);
    emit closed(m_row);
}

} // namespace pictarn
