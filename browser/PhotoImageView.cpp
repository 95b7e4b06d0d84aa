// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoImageView.h"

#include "browser/ImageFit.h"
#include "browser/PhotoDrag.h"
#include "browser/TransferController.h"
#include "export/TransferTypes.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pictarn {

// Draws one image in the widget and turns mouse and wheel input into zooming, panning or a drag of
// the photo. The view's state is m_zoom and m_offset: a zoom of zero means fitted and goes with a
// zero offset, and the drawn rectangle is worked out from both at paint time. Stepwise and
// actual-size zooming go through setZoom(), and clampOffset() follows whatever moves or resizes a
// zoomed image. A left press pans while canPan() holds; otherwise it runs a drag with the data of
// dragMimeData().
PhotoImageView::PhotoImageView(QWidget *parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PhotoImageView::setImage(const QImage &image)
{
    // Copies of a QImage that share their pixels have the same cache key, so setting the shown
    // image again keeps zoom and offset. Only another image goes back to fitted.
    const bool changed = image.cacheKey() != m_image.cacheKey();
    m_image = image;
    if (changed && !isFitted()) {
        m_zoom = 0;
        m_offset = {};
        emit zoomChanged();
    }
    update();
}

QRectF PhotoImageView::imageRect(const QSizeF &imageSize, const QSizeF &viewSize)
{
    return ImageFit::fitted(imageSize, QRectF(QPointF(0, 0), viewSize));
}

// Divides by the image's own pixel ratio: 2000 pixels at ratio 2 count as 1000 logical ones. All
// scales and rectangles here start from this size.
QSizeF PhotoImageView::logicalImageSize() const
{
    return m_image.isNull() ? QSizeF() : QSizeF(m_image.size()) / m_image.devicePixelRatio();
}

qreal PhotoImageView::scale() const
{
    return isFitted() ? ImageFit::fitScale(logicalImageSize(), QSizeF(size())) : m_zoom;
}

QRectF PhotoImageView::shownImageRect() const
{
    if (m_image.isNull())
        return {};
    if (isFitted())
        return imageRect(logicalImageSize(), QSizeF(size()));
    return ImageFit::placed(logicalImageSize(), m_zoom, QRectF(rect())).translated(m_offset);
}

void PhotoImageView::setZoom(qreal scale)
{
    if (m_image.isNull())
        return;
    // Read before m_zoom changes: in the fitted state this gives the fit scale, not 0. The offset
    // then grows by the same factor as the image, so 100 at zoom 1 becomes 200 at zoom 2.
    const qreal before = this->scale();
    m_zoom = std::clamp(scale, ImageFit::MinimumZoom, ImageFit::MaximumZoom);
    // The point at the view's centre stays where it is.
    if (before > 0)
        m_offset *= m_zoom / before;
    clampOffset();
    emit zoomChanged();
    update();
}

void PhotoImageView::zoomIn()
{
    setZoom(ImageFit::zoomedIn(scale()));
}

void PhotoImageView::zoomOut()
{
    setZoom(ImageFit::zoomedOut(scale()));
}

void PhotoImageView::zoomToFit()
{
    m_zoom = 0;
    m_offset = {};
    emit zoomChanged();
    update();
}

void PhotoImageView::zoomToActualSize()
{
    // On a screen of ratio 2, an image of ratio 1 gets zoom 0.5: 1000 image pixels take 500
    // logical pixels, which are 1000 on the screen. setZoom() still applies its limits.
    setZoom(1.0 / devicePixelRatioF() * m_image.devicePixelRatio());
}

bool PhotoImageView::canPan() const
{
    if (isFitted() || m_image.isNull())
        return false;
    // Overhang in one direction is enough; clampOffset() holds the other direction at the centre.
    const QSizeF shown = logicalImageSize() * m_zoom;
    return shown.width() > width() || shown.height() > height();
}

// Limits the offset to half the overhang on each side, so no gap opens at an edge. An image shown
// 2000 wide in a view 800 wide may move from -600 to 600; one narrower than the view gets the
// limit 0 and stays centred.
void PhotoImageView::clampOffset()
{
    const QSizeF shown = logicalImageSize() * m_zoom;
    const qreal x = std::max(0.0, (shown.width() - width()) / 2);
    const qreal y = std::max(0.0, (shown.height() - height()) / 2);
    m_offset = QPointF(std::clamp(m_offset.x(), -x, x), std::clamp(m_offset.y(), -y, y));
}

void PhotoImageView::panBy(const QPointF &delta)
{
    m_offset += delta;
    clampOffset();
    update();
}

void PhotoImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shownImageRect(), m_image);
}

void PhotoImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A larger view leaves less overhang, so an offset that was valid may now be too big. When
    // fitted, the zero zoom makes both limits 0 and the offset stays zero.
    clampOffset();
}

void PhotoImageView::wheelEvent(QWheelEvent *event)
{
    const QPoint steps = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        if (steps.y() > 0)
            zoomIn();
        else if (steps.y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    if (!canPan()) {
        // Left unaccepted, the wheel event can go on to the parent widget.
        event->ignore();
        return;
    }
    // Touchpads may give exact pixels, which are used as they are. Otherwise the angle is halved:
    // a usual wheel notch of 120 moves the image by 60.
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) : QPointF(steps) / 2.0;
    panBy(delta);
    event->accept();
}

void PhotoImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit activated();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PhotoImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panFrom) {
        panBy(event->position() - *m_panFrom);
        // Each move is measured from the one before. What clampOffset() cuts off is not saved up,
        // so the image follows at once when the mouse turns back at an edge.
        m_panFrom = event->position();
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PhotoImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_panFrom && event->button() == Qt::LeftButton) {
        m_panFrom.reset();
        unsetCursor();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QMimeData *PhotoImageView::dragMimeData()
{
    if (m_image.isNull())
        return nullptr;
    // The file needs both a photo and a controller. Without it the drag still carries the TIFF
    // data, and the JPEG bytes if the photo has them.
    const std::optional<QString> copy = m_photo && m_transfer ? m_transfer->previewCopy(*m_photo) : std::nullopt;
    auto *data = new QMimeData;
    data->setData(TIFFMimeType, uncompressedTIFFData(m_image));
    if (m_photo)
        if (const std::optional<QByteArray> jpeg = m_photo->jpegData())
            data->setData(JPEGMimeType, *jpeg);
    if (copy)
        data->setUrls({QUrl::fromLocalFile(*copy)});
    return data;
}

Qt::DropActions PhotoImageView::draggingSourceOperationMaskForLocal(bool)
{
    return Qt::CopyAction;
}

void PhotoImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Panning and dragging out share the left button, so a photo that hangs over the view can only
    // be dragged out after zooming back until it fits.
    if (canPan()) {
        m_panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    QMimeData *data = dragMimeData();
    if (!data)
        return;
    // The drag starts on the press itself.
    runDrag(newPhotoDrag(this, data, m_photo), draggingSourceOperationMaskForLocal(false));
}

Qt::DropAction PhotoImageView::runDrag(QDrag *drag, Qt::DropActions actions)
{
    return drag->exec(actions, Qt::CopyAction);
}

} // namespace pictarn
