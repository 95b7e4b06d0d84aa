#pragma once

#include "records/CachedPhoto.h"

#include <QImage>
#include <QWidget>

namespace pictarn {

class MainWindowController;

// The preview: the selected photo's image, shrunk to fit and centred, never enlarged.
class PhotoImageView : public QWidget
{
    Q_OBJECT
public:
    explicit PhotoImageView(QWidget *parent = nullptr);

    void setController(MainWindowController *controller) { m_controller = controller; }
    MainWindowController *controller() const { return m_controller; }
    void setPhoto(CachedPhotoPtr photo) { m_photo = std::move(photo); }
    const CachedPhotoPtr &photo() const { return m_photo; }
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

    // Where the image is drawn inside a view of `size`.
    static QRectF imageRect(const QSizeF &imageSize, const QSizeF &viewSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MainWindowController *m_controller = nullptr;
    CachedPhotoPtr m_photo;
    QImage m_image;
};

} // namespace pictarn
