// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace pictarn {

// The geometry of a window's contents moved and shrunk so that the window with its frame
// (`frame`: the decoration around the contents) lies wholly inside `available`, the screen's
// area free of panels. A window that fits keeps its size; one that sticks out is moved in
// before it is made smaller. Never smaller than `minimum`, which wins over the area.
QRect fitWindowGeometry(const QRect &geometry, const QMargins &frame, const QRect &available,
                        const QSize &minimum = QSize());

// Fits the top-level `window` into the available area of the screen it is on (or will open
// on), with the frame it has or, before it is shown, the title bar the style expects.
void fitWindowToScreen(QWidget *window);

// Where a panel or alert of `preferred` size (its contents, without `frame`) opens: centred
// over `parent` (the window it belongs to; the area's centre when empty), shrunk to what
// `available` holds and moved wholly inside it. Unlike a window's, a panel's minimum never
// wins over the area: a panel that cannot be reached is of no use at any size.
QRect fitPanelGeometry(const QSize &preferred, const QMargins &frame, const QRect &parent, const QRect &available);

// Sizes and places the panel or alert `panel` (a top-level widget) with fitPanelGeometry()
// on the screen of its parent window, lowering its minimum size where the screen is
// smaller.
void fitPanelToScreen(QWidget *panel);

// Keeps every dialog that the application shows on its screen: fits each one as it opens.
void fitPanelsToScreens();

} // namespace pictarn
