// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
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

// Installs `translator` when it loaded; returns it, or null after deleting it.
QTranslator *installIfLoaded(QTranslator *translator, bool loaded)
{
    if (loaded && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

QString qtTranslationsPath()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void installTranslations(const QLocale &locale)
{
    // English first and the locale's texts on top: the application asks the translator
    // installed last first, so a key the locale's file lacks still shows its English text.
    // Qt's own texts (file panel, print dialog, standard buttons) come from Qt's catalogue
    // for the locale; English needs none.
    static QTranslator *qtTexts = nullptr;
    static QTranslator *english = nullptr;
    static QTranslator *localized = nullptr;
    removeTranslator(localized);
    removeTranslator(english);
    removeTranslator(qtTexts);

    auto *qt = new QTranslator;
    qtTexts = installIfLoaded(qt, qt->load(locale, QStringLiteral("qt"), QStringLiteral("_"), qtTranslationsPath()));

    auto *base = new QTranslator;
    english = installIfLoaded(base, base->load(EnglishFile));

    auto *translator = new QTranslator;
    const bool loaded = translator->load(locale, QStringLiteral("pictarn"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        && translator->filePath() != EnglishFile;
    localized = installIfLoaded(translator, loaded);
}

} // namespace pictarn
