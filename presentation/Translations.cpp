#include "presentation/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace pictarn {

void installTranslations(const QLocale &locale)
{
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    auto *translator = new QTranslator;
    if (translator->load(locale, QStringLiteral("pictarn"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        || translator->load(QStringLiteral(":/i18n/pictarn_en.qm"))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace pictarn
