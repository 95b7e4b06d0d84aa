// SPDX-License-Identifier: GPL-3.0-or-later

// The program's texts in German: the window, the fallback to English, and the choice by
// the system locale in a real process.

#include "browser/BrowserWindow.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/ProgressSheet.h"
#include "browser/PhotosTableView.h"
#include "presentation/Translations.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/WindowParts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include <gmock/gmock.h>

using namespace pictarn;
using namespace pictarn::testing;
using ::testing::IsSupersetOf;

namespace {

QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        if (!action->isSeparator())
            texts.append(action->text());
    return texts;
}

QStringList itemTitles(const QComboBox *combo)
{
    QStringList titles;
    for (int i = 0; i < combo->count(); ++i)
        titles.append(combo->itemText(i));
    return titles;
}

QMenu *menuTitled(QMainWindow *window, const QString &title)
{
    for (QAction *action : window->menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Every test leaves the English texts the other tests of the process expect.
class GermanWindow : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        installTranslations(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        installTranslations(QLocale(QLocale::English));
        BrowserTest::TearDown();
    }
};

TEST_F(GermanWindow, MenusPopupsTitleAndInfoLine)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                   {QString(), QStringLiteral("Garten")}, {0, 1, 0});
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    QMainWindow *window = &controller;

    EXPECT_THAT(actionTexts(window->menuBar()->actions()),
                IsSupersetOf({QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Hilfe")}));
    QMenu *file = menuTitled(window, QStringLiteral("&Datei"));
    QMenu *edit = menuTitled(window, QStringLiteral("&Bearbeiten"));
    QMenu *help = menuTitled(window, QStringLiteral("&Hilfe"));
    ASSERT_TRUE(file && edit && help);
    EXPECT_THAT(actionTexts(file->actions()),
                IsSupersetOf({QStringLiteral("&Neues Fenster"), QStringLiteral("Auswahl &sichern…"),
                              QStringLiteral("Seite &einrichten…"), QStringLiteral("&Drucken…"),
                              QStringLiteral("Fenster s&chließen"), QStringLiteral("&Beenden")}));
    EXPECT_THAT(actionTexts(edit->actions()),
                IsSupersetOf({QStringLiteral("&Kopieren"), QStringLiteral("&Alles auswählen"), QStringLiteral("&Dienste")}));
    EXPECT_THAT(actionTexts(help->actions()), IsSupersetOf({QStringLiteral("Ü&ber Pictarn")}));

    EXPECT_EQ(itemTitles(partsOf(controller).categoryList()),
              (QStringList{QStringLiteral("Alle Kategorien"), QStringLiteral("Nicht abgelegt (2)"), QStringLiteral("Garten (1)")}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ben (3) – Pictarn"));
    EXPECT_EQ(controller.photosList()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fotos nach Datum"));
    EXPECT_EQ(partsOf(controller).usersList()->accessibleName(), QStringLiteral("HotSync-Benutzer"));
    EXPECT_EQ(controller.photosList()->accessibleName(), QStringLiteral("Fotos der gewählten Kategorie"));

    const QLabel *info = partsOf(controller).numPhotosLabel();
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("3 Fotos, "))) << qPrintable(info->text());
    EXPECT_TRUE(info->text().contains(QStringLiteral(" KB. Letzte Sicherung: "))) << qPrintable(info->text());
    QItemSelectionModel *selection = controller.photosList()->selectionModel();
    for (const int row : {0, 2})
        selection->select(controller.photosList()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("3 Fotos, 2 ausgewählt, "))) << qPrintable(info->text());
}

TEST_F(GermanWindow, ProgressSheet)
{
    QMainWindow window;
    window.show();
    ProgressSheet *sheet = new ProgressSheet(&window);
    const std::tuple<int, int, bool, QString> steps[] = {
        {0, 0, false, QStringLiteral("Fotos werden geladen…")},
        {2, 10, false, QStringLiteral("Foto 2 von 10 wird geladen…")},
        {0, 0, true, QStringLiteral("Fotos werden gesichert…")},
        {3, 7, true, QStringLiteral("Foto 3 von 7 wird gesichert…")},
    };
    for (const auto &[current, total, saving, text] : steps) {
        sheet->setProgress(current, total, saving);
        EXPECT_EQ(sheet->text(), text);
    }
    sheet->hideProgress();
}

TEST_F(GermanWindow, PluralsOfTheUnreadablePhotos)
{
    const std::pair<int, QString> cases[] = {
        {1, QStringLiteral("1 Foto konnte nicht gelesen werden und wird nicht angezeigt.")},
        {2, QStringLiteral("2 Fotos konnten nicht gelesen werden und werden nicht angezeigt.")},
        {21, QStringLiteral("21 Fotos konnten nicht gelesen werden und werden nicht angezeigt.")},
    };
    for (const auto &[count, text] : cases)
        EXPECT_EQ(qtTrId("invalidPhotosText", count), text);
}

class TranslationsFallback : public ::testing::Test
{
protected:
    void TearDown() override { installTranslations(QLocale(QLocale::English)); }
};

TEST_F(TranslationsFallback, LocaleTextsOverEnglishOverTheKey)
{
    struct Case {
        QLocale locale;
        const char *key;
        QString text;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "UnfiledCategory", QStringLiteral("Nicht abgelegt")},
        {QLocale(QLocale::German, QLocale::Austria), "AllCategories", QStringLiteral("Alle Kategorien")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "AllCategories", QStringLiteral("All Categories")},
        // No texts for the language at all: English.
        {QLocale(QLocale::Japanese, QLocale::Japan), "AllCategories", QStringLiteral("All Categories")},
        // The test's partial translation has this key and lacks the next one.
        {QLocale(QLocale::Latin), "AllCategories", QStringLiteral("Omnes categoriae")},
        {QLocale(QLocale::Latin), "UnfiledCategory", QStringLiteral("Unfiled")},
        // No entry anywhere: the key itself.
        {QLocale(QLocale::German, QLocale::Germany), "NoTextForThisKey", QStringLiteral("NoTextForThisKey")},
    };
    for (const Case &c : cases) {
        installTranslations(c.locale);
        EXPECT_EQ(qtTrId(c.key), c.text) << qPrintable(c.locale.name()) << ' ' << c.key;
    }
}

// Qt's own dialogs speak the locale's language too: the standard buttons of every alert and
// the file panel's labels come from Qt's catalogue, loaded beside the program's texts.
TEST_F(TranslationsFallback, QtOwnTextsFollowTheLocale)
{
    ASSERT_TRUE(QFile::exists(qtTranslationsPath() + QStringLiteral("/qtbase_de.qm")))
        << "Qt's translations are missing: scripts/install-deps installs them";
    struct Case {
        QLocale locale;
        QString yes, cancel, fileName;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("&Ja"), QStringLiteral("Abbrechen"),
         QStringLiteral("Dateiname:")},
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("&Yes"), QStringLiteral("Cancel"),
         QStringLiteral("File &name:")},
    };
    for (const Case &c : cases) {
        installTranslations(c.locale);
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), c.yes) << qPrintable(c.locale.name());
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), c.cancel) << qPrintable(c.locale.name());
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").remove(QLatin1Char('&')),
                  QString(c.fileName).remove(QLatin1Char('&')))
            << qPrintable(c.locale.name());
        // The program's own texts stay on top.
        EXPECT_NE(qtTrId("AllCategories"), QStringLiteral("AllCategories"));
    }
}

// pictarn-cli names the unfiled category in the language of the locale it is started in.
class SystemLocale : public BrowserTest {};

TEST_F(SystemLocale, ChoosesTheTextsOfTheCommandLineTool)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")}, {QString(), QStringLiteral("Garten")}, {0});
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("de_DE.UTF-8"), QStringLiteral("Nicht abgelegt")},
        {QStringLiteral("de_AT.UTF-8"), QStringLiteral("Nicht abgelegt")},
        {QStringLiteral("C.UTF-8"), QStringLiteral("Unfiled")},
        {QStringLiteral("fr_FR.UTF-8"), QStringLiteral("Unfiled")},
    };
    for (const auto &[locale, unfiled] : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"PICTARN_HOTSYNC_ROOT", "LANGUAGE", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), locale);
        env.insert(QStringLiteral("LC_ALL"), locale);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PICTARN_CLI), {QStringLiteral("--root"), root.path(), QStringLiteral("photos"),
                                                    QStringLiteral("--user"), QStringLiteral("Ben")});
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0) << qPrintable(QString::fromUtf8(process.readAllStandardError()));
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << qPrintable(locale);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("a\t") + unfiled + QLatin1Char('\t')))
            << qPrintable(locale) << ": " << qPrintable(lines[1]);
    }
}

} // namespace
