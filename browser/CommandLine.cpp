// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/CommandLine.h"

#include "browser/AppController.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace pictarn {

// Carries a launch from parser setup to the first window. describeCommandLine has to run before
// the parser parses, launchRequest after it, as it reads the parsed values. openLaunchWindow looks
// at the folder alone, so its caller checks the request's error first and handles the screenshot
// path itself.
void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Browses the photos kept in Palm HotSync folders.\n"
        "Opens FOLDER, a HotSync users root or one user's folder, when it is given;\n"
        "else the users root $PICTARN_HOTSYNC_ROOT, else ~/Documents/Palm/Users.\n"
        "A folder dropped onto the window opens the same way."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Save a picture of the window to <file> and quit."),
                      QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("A HotSync users root or one user's folder to open."),
                                 QStringLiteral("[FOLDER]"));
}

LaunchRequest launchRequest(const QCommandLineParser &parser)
{
    LaunchRequest request;
    request.screenshot = parser.value(QStringLiteral("screenshot"));
    const QStringList folders = parser.positionalArguments();
    // Here folder stays empty, which openLaunchWindow would take as a wish for the default root;
    // only error tells the two apart.
    if (folders.size() > 1) {
        request.error = QStringLiteral("give at most one folder");
        return request;
    }
    if (folders.isEmpty())
        return request;
    request.folder = folders.front();
    // A relative path is tested against the current directory. On failure folder keeps the
    // rejected path beside the error.
    if (!QFileInfo(request.folder).isDir())
        request.error = QStringLiteral("\"%1\" is not a folder").arg(request.folder);
    return request;
}

BrowserWindow *openLaunchWindow(AppController &app, const LaunchRequest &request)
{
    if (request.folder.isEmpty())
        return app.openWindow();
    return app.openFolder(request.folder);
}

} // namespace pictarn
