#include "browser/AppController.h"
#include "browser/BrowserDocument.h"
#include "browser/MainWindowController.h"
#include "export/PhotosTableView.h"
#include "presentation/Translations.h"
#include "records/ImageExt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

// Saves a picture of the front window with its first photo selected, then quits.
void takeScreenshot(pictarn::AppController &app, const QString &path)
{
    QTimer::singleShot(500, &app, [&app, path] {
        pictarn::BrowserDocument *document = app.frontDocument();
        if (!document) {
            QCoreApplication::exit(1);
            return;
        }
        pictarn::MainWindowController *controller = document->windowController();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        controller->photosList()->selectRow(0);
        QTimer::singleShot(700, &app, [controller, path] {
            QMainWindow *window = controller->window();
            QPixmap picture = window->screen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
            if (picture.isNull())
                picture = window->grab();
            QCoreApplication::exit(picture.save(path, "png") ? 0 : 1);
        });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pictarn"));
    QApplication::setApplicationName(QStringLiteral("Pictarn"));
    QApplication::setApplicationVersion(QStringLiteral(PICTARN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("pictarn"));
    pictarn::installTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Browses the photos kept in Palm HotSync folders.\n"
        "The HotSync users root is $PICTARN_HOTSYNC_ROOT, else ~/Documents/Palm/Users."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to <file> and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    // Thumbnails as sharp as the screen: 48 x 36 points at its pixel density.
    pictarn::setThumbnailDevicePixelRatio(app.devicePixelRatio());

    pictarn::AppController controller;
    controller.newDocument();
    if (parser.isSet(screenshot))
        takeScreenshot(controller, parser.value(screenshot));
    return app.exec();
}
