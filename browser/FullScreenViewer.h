// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace pictarn {

// The listed photos one at a time on a black screen, each fitted to the screen. Left,
// Backspace and Page Up go back, Right, Space and Page Down on, Home and End to the first
// and the last; Escape or F11 closes it with the photo stepped to. The slideshow steps on
// its own at the interval the settings hold.
class FullScreenViewer : public QWidget
{
    Q_OBJECT
public:
    // The photos to step through: how many there are and the image of one (by list row).
    using CountSource = std::function<int()>;
    using ImageSource = std::function<QImage(int row)>;

    FullScreenViewer(CountSource count, ImageSource image, QWidget *parent = nullptr);

    // Shows the photo of `row` full screen.
    void showRow(int row);
    int currentRow() const { return m_row; }
    const QImage &image() const { return m_image; }
    // Where the photo is drawn on the viewer.
    QRectF imageRect() const;

    void step(int delta);
    void goToRow(int row);
    void startSlideshow();
    void stopSlideshow();
    bool slideshowRunning() const { return m_slideshow.isActive(); }
    // The slideshow's interval in milliseconds, from the settings (3 seconds unless set).
    static int slideshowInterval();

signals:
    void currentRowChanged(int row);
    // The viewer went away, on the photo of `row`.
    void closed(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    CountSource m_count;
    ImageSource m_imageOf;
    int m_row = -1;
    QImage m_image;
    QTimer m_slideshow;
};

} // namespace pictarn
