// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/Translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace pictarn {

namespace {

const QString EnglishFile = QStringLiteral(":/i18n/pictarn_en.qm");

void removeTranslator(QTranslator *&translator)
{
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

} // namespace

void installTranslations(const QLocale &locale)
{
    // English first and the locale's texts on top: the application asks the translator
    // installed last first, so a key the locale's file lacks still shows its English text.
    static QTranslator *english = nullptr;
    static QTranslator *localized = nullptr;
    removeTranslator(localized);
    removeTranslator(english);

    auto *base = new QTranslator;
    if (base->load(EnglishFile) && QCoreApplication::installTranslator(base))
        english = base;
    else
        delete base;

    auto *translator = new QTranslator;
    if (translator->load(locale, QStringLiteral("pictarn"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        && translator->filePath() != EnglishFile && QCoreApplication::installTranslator(translator))
        localized = translator;
    else
        delete translator;
}

} // namespace pictarn
