// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/AppController.h"
#include "browser/WindowPlacement.h"
#include "browser/BrowserWindow.h"
#include "browser/CommandLine.h"
#include "browser/PhotosTableView.h"
#include "export/TemporaryFolder.h"
#include "presentation/Translations.h"
#include "records/ImageExt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// Saves a picture of the front window with its first photo selected, then quits.
void takeScreenshot(pictarn::AppController &app, const QString &path)
{
    // The timers fire only once the event loop runs, so main() can call this before exec(). The
    // delays give the window time to appear and then to show the selected photo.
    QTimer::singleShot(500, &app, [&app, path] {
        pictarn::BrowserWindow *window = app.frontWindow();
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        // An open modal dialog would cover the window in a grab of the screen.
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        window->photosList()->selectRow(0);
        QTimer::singleShot(700, &app, [window, path] {
            // This copies the window's area from the screen, frame included. Where the platform
            // gives no such picture it is null, and the window then draws itself without its
            // frame.
            QPixmap picture = window->screen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
            if (picture.isNull())
                picture = window->grab();
            // The code given here ends exec() and becomes the program's exit status: 0 when the
            // picture was written, 1 when not.
            QCoreApplication::exit(picture.save(path, "png") ? 0 : 1);
        });
    });
}

} // namespace

// --help and --version answer without a display.
static bool onlyAsksForHelpOrVersion(int argc, char *argv[])
{
    // Starts at 1 because argv[0] is the program's name. Whole words are compared, before any
    // application object or parser exists.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

static QCommandLineParser &commandLine()
{
    // Built on the first call and shared from then on, so both paths through main() describe and
    // process the same parser.
    static QCommandLineParser parser;
    return parser;
}

// Needs to run before anything opens a default QSettings, which finds its storage by these names,
// and before the parser prints the version.
static void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Pictarn"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictarn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PICTARN_VERSION));
}

int main(int argc, char *argv[])
{
    if (onlyAsksForHelpOrVersion(argc, argv)) {
        // QCoreApplication needs no display, whereas QApplication can abort when it finds none.
        QCoreApplication app(argc, argv);
        nameApplication();
        pictarn::describeCommandLine(commandLine());
        commandLine().process(app); // prints and exits
        return 0;
    }
    QApplication app(argc, argv);
    nameApplication();
    QApplication::setDesktopFileName(pictarn::ApplicationIdentifier);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pictarn"), QIcon(QStringLiteral(":/icons/pictarn.svg"))));
    pictarn::installTranslations();

    QCommandLineParser &parser = commandLine();
    pictarn::describeCommandLine(parser);
    // The parser itself ends the program on an unknown option. Errors that launchRequest() finds
    // end it below with status 2, and a folder that cannot be opened with 1.
    parser.process(app);
    const pictarn::LaunchRequest request = pictarn::launchRequest(parser);
    if (!request.error.isEmpty()) {
        std::fprintf(stderr, "pictarn: %s\nTry pictarn --help.\n", qPrintable(request.error));
        return 2;
    }

    // Thumbnails as sharp as the screen: 48 x 36 points at its pixel density.
    pictarn::setThumbnailDevicePixelRatio(app.devicePixelRatio());

    // Every panel and alert opens wholly on its screen, however small.
    pictarn::fitPanelsToScreens();
    // Created after the names, translations, thumbnail density and panel fitter are in place, so
    // they already hold when the first window opens. Declared after `app`, it is destroyed before
    // it.
    pictarn::AppController controller;
    if (!pictarn::openLaunchWindow(controller, request)) {
        std::fprintf(stderr, "pictarn: cannot open \"%s\"\n", qPrintable(request.folder));
        return 1;
    }
    if (!request.screenshot.isEmpty())
        takeScreenshot(controller, request.screenshot);
    return app.exec();
}
