// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMainWindow;
class QSplitter;

namespace pictarn {

// The browser window's size and place, and the list's width, kept across launches.
namespace WindowState {

// Restores what the last closed window left, fitted to the screen the window opens on.
// False when nothing was kept (the window keeps its own size).
bool restore(QMainWindow *window, QSplitter *splitter);
void save(const QMainWindow *window, const QSplitter *splitter);

} // namespace WindowState

} // namespace pictarn
