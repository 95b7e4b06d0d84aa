// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QImage>
#include <QWidget>

class QDrag;
class QMimeData;

namespace pictarn {

class TransferController;

// The preview: the selected photo's image, shrunk to fit and centred, never enlarged.
// A press on the image drags the photo out at once: as TIFF, as JPEG bytes and as a file.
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

    // Where the image is drawn inside a view of `size`.
    static QRectF imageRect(const QSizeF &imageSize, const QSizeF &viewSize);

    // What a drag of the shown photo carries, which the caller takes over: the image as
    // TIFF, the photo's JPEG bytes and, when its copy could be written into the user's
    // temporary folder, that file. Null when the view shows no image.
    QMimeData *dragMimeData();
    // A drag of the preview only ever copies.
    static Qt::DropActions draggingSourceOperationMaskForLocal(bool local);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Runs the drag; a test replaces this to look at the drag without a drag loop.
    virtual Qt::DropAction runDrag(QDrag *drag, Qt::DropActions actions);

private:
    TransferController *m_transfer = nullptr;
    CachedPhotoPtr m_photo;
    QImage m_image;
};

} // namespace pictarn
