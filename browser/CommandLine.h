// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QCommandLineParser;

namespace pictarn {

class AppController;
class BrowserWindow;

// What the window program's command line asks for.
struct LaunchRequest {
    QString folder;     // a users root or one user's folder; empty: the default users root
    QString screenshot; // where to save a picture of the window; empty: none
    QString error;      // what is wrong with the command line; empty when nothing is
};

// The options and the argument that `pictarn --help` lists.
void describeCommandLine(QCommandLineParser &parser);

// The request of a command line that `parser` has parsed.
LaunchRequest launchRequest(const QCommandLineParser &parser);

// The first window: the folder of the request, as File > Open HotSync Folder opens it,
// or the default users root. Nothing when the folder cannot be opened.
BrowserWindow *openLaunchWindow(AppController &app, const LaunchRequest &request);

} // namespace pictarn
