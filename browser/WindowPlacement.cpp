// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace pictarn {

namespace {

// One axis: start and length of the contents, with the frame's two sides, inside [lo, lo + room).
std::pair<int, int> fitSpan(int start, int length, int before, int after, int lo, int room, int minimum)
{
    // The length is settled first because the last allowed start depends on it. With lo 0, room
    // 1000 and 5 on each side, a length of 300 at start 900 stays 300 and moves to 695; a length
    // of 1200 becomes 990 and starts at 5.
    length = std::max(std::min(length, room - before - after), minimum);
    const int hi = lo + room - after - length; // the last start that keeps the far side inside
    // The near side is applied last, so it wins when the minimum is larger than the room. A
    // minimum of 1200 in a room of 1000 with sides of 5 gives hi = -205, yet start becomes 5 and
    // the far side sticks out.
    start = std::max(std::min(start, hi), lo + before);
    return {start, length};
}

} // namespace

QRect fitWindowGeometry(const QRect &geometry, const QMargins &frame, const QRect &available, const QSize &minimum)
{
    // With no area to fit into, fitSpan() would cut both lengths down to the minimum, so the
    // geometry is returned as it came.
    if (available.isEmpty())
        return geometry;
    // A default QSize() is -1 by -1; the max() turns that into 0, meaning no minimum.
    const auto [x, width] = fitSpan(geometry.x(), geometry.width(), frame.left(), frame.right(), available.x(),
                                    available.width(), std::max(minimum.width(), 0));
    const auto [y, height] = fitSpan(geometry.y(), geometry.height(), frame.top(), frame.bottom(), available.y(),
                                     available.height(), std::max(minimum.height(), 0));
    return QRect(x, y, width, height);
}

QRect fitPanelGeometry(const QSize &preferred, const QMargins &frame, const QRect &parent, const QRect &available)
{
    // Without an area the panel is still centred over its parent, at its full preferred size.
    if (available.isEmpty())
        return QRect(QPoint(parent.x() + (parent.width() - preferred.width()) / 2,
                            parent.y() + (parent.height() - preferred.height()) / 2),
                     preferred);
    // The floor of 1 keeps the size positive when the frame alone takes up the whole area.
    const int width = std::max(std::min(preferred.width(), available.width() - frame.left() - frame.right()), 1);
    const int height = std::max(std::min(preferred.height(), available.height() - frame.top() - frame.bottom()), 1);
    const QRect over = parent.isEmpty() ? available : parent;
    const QRect centred(over.x() + (over.width() - width) / 2, over.y() + (over.height() - height) / 2, width, height);
    // Centring can leave a panel partly outside. A 600 wide panel over a 400 wide parent at x 0
    // gets x = -100, and this call moves it to the area's left edge plus the frame. No minimum is
    // passed, so the area wins.
    return fitWindowGeometry(centred, frame, available);
}

namespace {

QMargins frameOf(QWidget *window)
{
    // Each side is the distance from the outer rectangle to the contents: contents starting at x
    // 108 in a frame starting at 100 give a left side of 8.
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    // The window manager tells a frame only some time after the window is shown.
    if (frame.isNull())
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return frame;
}

// The parent window's screen comes first, so a panel is fitted where its owner is. The result is
// null when there is no screen at all.
QScreen *screenOf(QWidget *widget)
{
    if (QWidget *parent = widget->parentWidget())
        if (QScreen *screen = parent->window()->screen())
            return screen;
    return widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
}

// Fits every dialog once it has opened and taken its own size.
class PanelFitter : public QObject
{
public:
    using QObject::QObject;
    // Installed on the application, this sees the events of other objects too, so it tests the
    // event type before anything else.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            // A dialog embedded in another widget is no window of its own and is left to its
            // parent's layout.
            auto *dialog = qobject_cast<QDialog *>(watched);
            // Once it has taken its size, and again once its frame is known.
            if (dialog && dialog->isWindow())
                for (const int delay : {0, 250})
                    QTimer::singleShot(delay, dialog, [panel = QPointer<QDialog>(dialog)] {
                        // The dialog may have been closed within the 250 ms, and a hidden panel
                        // must not be moved.
                        if (panel && panel->isVisible())
                            fitPanelToScreen(panel);
                    });
        }
        // False passes the event on, so the dialog still handles its own Show.
        return false;
    }
};

} // namespace

void fitPanelToScreen(QWidget *panel)
{
    QScreen *screen = screenOf(panel);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // A panel that opened wholly on the screen stays where the window manager put it.
    if (panel->isVisible() && available.contains(panel->frameGeometry()))
        return;
    const QMargins frame = frameOf(panel);
    // Before it is shown, a panel that nobody resized has only a default size, so its size hint is
    // used. A visible or explicitly resized panel keeps the size it has.
    QSize preferred = panel->isVisible() || panel->testAttribute(Qt::WA_Resized) ? panel->size() : panel->sizeHint();
    preferred = preferred.expandedTo(panel->minimumSize());
    const QWidget *parent = panel->parentWidget() ? panel->parentWidget()->window() : nullptr;
    const QRect fitted = fitPanelGeometry(preferred, frame, parent ? parent->geometry() : QRect(), available);
    // A panel's own minimum (and an alert's fixed size) gives way to the screen.
    panel->setMinimumSize(panel->minimumSize().boundedTo(fitted.size()));
    // Qt holds setGeometry() to the minimum and maximum, so both must admit the fitted size
    // beforehand. An alert fixed at 800 x 900 and fitted to 800 x 700 gets that as its minimum,
    // while its maximum stays 800 x 900.
    panel->setMaximumSize(panel->maximumSize().expandedTo(fitted.size()));
    if (panel->geometry() != fitted)
        panel->setGeometry(fitted);
}

void fitPanelsToScreens()
{
    static PanelFitter *fitter = nullptr;
    // Further calls do nothing, so no dialog is fitted by two filters. A call made before the
    // application object exists leaves the pointer null, and a later call can still install the
    // filter.
    if (fitter || !qApp)
        return;
    fitter = new PanelFitter(qApp);
    qApp->installEventFilter(fitter);
}

void fitWindowToScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    // The title bar is guessed only for a window not yet shown; a visible window without a frame
    // is taken to have none.
    if (!window->isVisible() && frame.isNull())
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    // The larger of the explicit minimum and the layout's own hint is taken on each axis.
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QRect fitted = fitWindowGeometry(window->geometry(), frame, screen->availableGeometry(), minimum);
    // Setting the full geometry would also fix a position, so an unshown window that nobody placed
    // is only resized.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        window->resize(fitted.size()); // the window manager still chooses where it opens
    else if (fitted != window->geometry())
        window->setGeometry(fitted);
}

} // namespace pictarn
