// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PhotoImageView.h"

#include "browser/PhotoDrag.h"
#include "browser/TransferController.h"
#include "export/TransferTypes.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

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
    const QSizeF logicalSize = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    painter.drawImage(imageRect(logicalSize, QSizeF(size())), m_image);
}

QMimeData *PhotoImageView::dragMimeData()
{
    if (m_image.isNull())
        return nullptr;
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
