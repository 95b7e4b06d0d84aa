/*
 * Shows one image in a widget. setImage() stores it and asks for a repaint; paintEvent() then
 * places it with imageRect() and draws it.
 */
#include "export/PhotoImageView.h"

#include <QPainter>

namespace pictarn {

PhotoImageView::PhotoImageView(QWidget *parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PhotoImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRectF PhotoImageView::imageRect(const QSizeF &imageSize, const QSizeF &viewSize)
{
    if (imageSize.isEmpty() || viewSize.isEmpty())
        return {};
    QSizeF size = imageSize;
    // A 400x200 image in a 200x200 view becomes 200x100, drawn 50 below the top.
    if (size.width() > viewSize.width() || size.height() > viewSize.height())
        size.scale(viewSize, Qt::KeepAspectRatio);
    return QRectF(QPointF((viewSize.width() - size.width()) / 2, (viewSize.height() - size.height()) / 2), size);
}

void PhotoImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Sizes are compared in logical units: 800 pixels at a ratio of 2 count as 400.
    const QSizeF logicalSize = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    painter.drawImage(imageRect(logicalSize, QSizeF(size())), m_image);
}

} // namespace pictarn
