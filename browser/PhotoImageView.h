// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QImage>

#include <optional>
#include <QWidget>

class QDrag;
class QMimeData;

namespace pictarn {

class TransferController;

// The preview: the selected photo's image fitted to the view both ways (a small photo is
// scaled up smoothly, a large one down) and centred, or zoomed. A zoomed photo larger than
// the view scrolls with the wheel and follows the mouse when dragged; otherwise a press on
// the image drags the photo out at once: as TIFF, as JPEG bytes and as a file.
class PhotoImageView : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoImageView(QWidget *parent = nullptr);

    // Where a drag gets the photo's file from.
    void setTransferController(TransferController *transfer) { m_transfer = transfer; }
    TransferController *transferController() const { return m_transfer; }
    void setPhoto(CachedPhotoPtr photo) { m_photo = std::move(photo); }
    const CachedPhotoPtr &photo() const { return m_photo; }
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    // Where the image is drawn inside a view of `size` when fitted.
    static QRectF imageRect(const QSizeF &imageSize, const QSizeF &viewSize);
    // Where the image is drawn now.
    QRectF shownImageRect() const;

    // Zoom: fitted until zoomed; a new image is fitted again.
    bool isFitted() const { return m_zoom <= 0; }
    // Logical pixels per image pixel as shown now.
    qreal scale() const;
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    // One pixel of the photo on one pixel of the screen.
    void zoomToActualSize();
    void setZoom(qreal scale);


    // What a drag of the shown photo carries, which the caller takes over: the image as
    // TIFF, the photo's JPEG bytes and, when its copy could be written into the user's
    // temporary folder, that file. Null when the view shows no image.
    QMimeData *dragMimeData();
    // A drag of the preview only ever copies.
    static Qt::DropActions draggingSourceOperationMaskForLocal(bool local);

signals:
    // A double-click on the view.
    void activated();
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Runs the drag; a test replaces this to look at the drag without a drag loop.
    virtual Qt::DropAction runDrag(QDrag *drag, Qt::DropActions actions);

private:
    QSizeF logicalImageSize() const;
    // The zoomed image hangs over the view's edges and can be moved.
    bool canPan() const;
    void panBy(const QPointF &delta);
    void clampOffset();

    TransferController *m_transfer = nullptr;
    qreal m_zoom = 0; // 0: fitted
    QPointF m_offset; // of the zoomed image's centre from the view's
    std::optional<QPointF> m_panFrom;
    CachedPhotoPtr m_photo;
    QImage m_image;
};

} // namespace pictarn
