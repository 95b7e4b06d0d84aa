#include "browser/UsersWindow.h"
#include "cache/PhotoStorage.h"
#include "presentation/Translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Pictarn"));
    QApplication::setApplicationName(QStringLiteral("Pictarn"));
    QApplication::setApplicationVersion(QStringLiteral(PICTARN_VERSION));
    pictarn::installTranslations();
    pictarn::rebuildImportableImageTypes();
    pictarn::UsersWindow window;
    window.show();
    return app.exec();
}
