// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace pictarn {

namespace {

// One axis: start and length of the contents, with the frame's two sides, inside [lo, lo + room).
std::pair<int, int> fitSpan(int start, int length, int before, int after, int lo, int room, int minimum)
{
    length = std::max(std::min(length, room - before - after), minimum);
    const int hi = lo + room - after - length; // the last start that keeps the far side inside
    start = std::max(std::min(start, hi), lo + before);
    return {start, length};
}

} // namespace

QRect fitWindowGeometry(const QRect &geometry, const QMargins &frame, const QRect &available, const QSize &minimum)
{
    if (available.isEmpty())
        return geometry;
    const auto [x, width] = fitSpan(geometry.x(), geometry.width(), frame.left(), frame.right(), available.x(),
                                    available.width(), std::max(minimum.width(), 0));
    const auto [y, height] = fitSpan(geometry.y(), geometry.height(), frame.top(), frame.bottom(), available.y(),
                                     available.height(), std::max(minimum.height(), 0));
    return QRect(x, y, width, height);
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
    if (!window->isVisible() && frame.isNull())
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QRect fitted = fitWindowGeometry(window->geometry(), frame, screen->availableGeometry(), minimum);
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        window->resize(fitted.size()); // the window manager still chooses where it opens
    else if (fitted != window->geometry())
        window->setGeometry(fitted);
}

} // namespace pictarn
