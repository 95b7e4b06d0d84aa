// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/WindowState.h"

#include "browser/WindowPlacement.h"

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace pictarn::WindowState {

namespace {
// Keeps the window's geometry, its toolbar and dock state and the splitter sizes in QSettings,
// under three keys that save() writes and restore() reads. The geometry decides whether anything
// counts as kept, and the other two are read after it. Both functions use a default QSettings, so
// the organization and application names must be set before either is called.
const QString GeometryKey = QStringLiteral("window/geometry");
const QString StateKey = QStringLiteral("window/state");
const QString SplitterKey = QStringLiteral("window/splitter");
} // namespace

bool restore(QMainWindow *window, QSplitter *splitter)
{
    const QSettings settings;
    const QByteArray geometry = settings.value(GeometryKey).toByteArray();
    // Returning here leaves the window and splitter untouched, even if the other keys hold
    // something.
    if (geometry.isEmpty())
        return false;
    window->restoreGeometry(geometry);
    window->restoreState(settings.value(StateKey).toByteArray());
    if (splitter)
        splitter->restoreState(settings.value(SplitterKey).toByteArray());
    // A window kept on a larger screen, or on one that is gone, comes back onto this one.
    if (!window->isMaximized() && !window->isFullScreen())
        fitWindowToScreen(window);
    return true;
}

void save(const QMainWindow *window, const QSplitter *splitter)
{
    QSettings settings;
    settings.setValue(GeometryKey, window->saveGeometry());
    settings.setValue(StateKey, window->saveState());
    if (splitter)
        settings.setValue(SplitterKey, splitter->saveState());
}

} // namespace pictarn::WindowState
