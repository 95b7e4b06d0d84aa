// SPDX-License-Identifier: GPL-3.0-or-later

// Every language file against the English one, and the English one against the code.

#include "tests/resources/TsFile.h"
#include "tests/testutils/testutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using pictarn::testing::TsFile;
using pictarn::testing::TsMessage;

namespace {

// Checks the translation files by comparing sets of keys. Each language found in the translations
// folder runs the parameterized tests, which parse its .ts file and hold its keys, plural flags
// and placeholders against English. The CodeKeys tests then compare the English keys with the
// quoted keys in the source tree, in both directions. English and the source texts are read on
// first use and shared by the tests of one process.
const QString TranslationsDir = QStringLiteral(PICTARN_TRANSLATIONS_DIR);
const QString SourceRoot = QStringLiteral(PICTARN_SOURCE_ROOT);

QString tsPath(const QString &language)
{
    return TranslationsDir + QStringLiteral("/pictarn_") + language + QStringLiteral(".ts");
}

// The languages that have a pictarn_<language>.ts file.
std::vector<QString> languages()
{
    std::vector<QString> found;
    const QStringList files = QDir(TranslationsDir).entryList({QStringLiteral("pictarn_*.ts")}, QDir::Files, QDir::Name);
    // The prefix "pictarn_" has 8 characters and ".ts" has 3: "pictarn_de.ts" has 13, so mid(8, 2)
    // gives "de".
    for (const QString &file : files)
        found.push_back(file.mid(8, file.size() - 8 - 3));
    return found;
}

const TsFile &english()
{
    static const TsFile file(tsPath(QStringLiteral("en")));
    return file;
}

QStringList keysOf(const TsFile &file)
{
    return file.messages().keys();
}

// Keeps the order of `a`. The result is one-sided: {x, y} minus {y, z} is {x}, so a full
// comparison needs a call each way.
QStringList minus(const QStringList &a, const QStringList &b)
{
    QStringList rest;
    for (const QString &item : a)
        if (!b.contains(item))
            rest.append(item);
    return rest;
}

// The tree's C++ files by path relative to the root, read once. Build folders (they hold a
// CMakeCache.txt) and hidden folders are left out.
void collectSources(const QDir &dir, QMap<QString, QString> &files)
{
    // Hidden entries stay out because QDir::Hidden is not among the filters. NoSymLinks keeps a
    // link to a parent folder from making the recursion endless.
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Tested on subfolders only, so a root that holds its own CMakeCache.txt is still
            // read.
            if (!QFileInfo::exists(entry.filePath() + QStringLiteral("/CMakeCache.txt")))
                collectSources(QDir(entry.filePath()), files);
        } else if (entry.suffix() == QLatin1String("cpp") || entry.suffix() == QLatin1String("h")) {
            QFile file(entry.filePath());
            // Keyed by relative path because EveryEnglishTextIsUsedByTheProgram tells test files
            // by the prefix "tests/".
            if (file.open(QIODevice::ReadOnly))
                files.insert(QDir(SourceRoot).relativeFilePath(entry.filePath()), QString::fromUtf8(file.readAll()));
        }
    }
}

const QMap<QString, QString> &sources()
{
    static const QMap<QString, QString> files = [] {
        QMap<QString, QString> found;
        collectSources(QDir(SourceRoot), found);
        return found;
    }();
    return files;
}

class TranslationFile : public ::testing::TestWithParam<QString>
{
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() already works in
    // this initializer.
    TsFile file{tsPath(GetParam())};
};

TEST(TranslationFiles, EnglishAndGermanAreBuiltIntoTheProgram)
{
    const std::vector<QString> found = languages();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")})
        EXPECT_NE(std::find(found.begin(), found.end(), language), found.end()) << qPrintable(language);
    for (const QString &language : found)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/i18n/pictarn_%1.qm").arg(language)))
            << qPrintable(language) << " has a .ts file but is not compiled into the program";
}

TEST_P(TranslationFile, ReadsWithItsLanguageAndEveryTextFinished)
{
    ASSERT_TRUE(file.error().isEmpty()) << qPrintable(file.error());
    EXPECT_EQ(file.language(), GetParam());
    ASSERT_FALSE(file.messages().isEmpty());
    qsizetype pluralForms = -1;
    for (auto it = file.messages().cbegin(); it != file.messages().cend(); ++it) {
        const TsMessage &message = it.value();
        const std::string key = it.key().toStdString();
        EXPECT_TRUE(message.finished) << key;
        EXPECT_FALSE(message.source.isEmpty()) << key;
        for (const QString &text : message.translations)
            EXPECT_FALSE(text.isEmpty()) << key;
        if (!message.numerus) {
            EXPECT_EQ(message.translations.size(), 1) << key;
            continue;
        }
        // Every plural entry of a language has the same forms.
        EXPECT_GE(message.translations.size(), 1) << key;
        // The first plural entry sets the number of forms for the rest: after an entry with 2
        // forms, one with 3 fails. The start value -1 means none has been seen yet.
        if (pluralForms < 0)
            pluralForms = message.translations.size();
        EXPECT_EQ(message.translations.size(), pluralForms) << key;
    }
}

TEST_P(TranslationFile, HasEveryEnglishKeyAndNoOther)
{
    // Stops here when English cannot be read; otherwise the language's own keys would be reported
    // as unknown ones.
    ASSERT_TRUE(english().error().isEmpty()) << qPrintable(english().error());
    EXPECT_EQ(minus(keysOf(english()), keysOf(file)), QStringList()) << "keys without a text";
    EXPECT_EQ(minus(keysOf(file), keysOf(english())), QStringList()) << "keys English does not have";
}

TEST_P(TranslationFile, KeepsTheEnglishPlaceholders)
{
    for (auto it = file.messages().cbegin(); it != file.messages().cend(); ++it) {
        // A key that English lacks is skipped, since HasEveryEnglishKeyAndNoOther already reports
        // it.
        const auto reference = english().messages().constFind(it.key());
        if (reference == english().messages().cend())
            continue;
        const std::string key = it.key().toStdString();
        EXPECT_EQ(it->numerus, reference->numerus) << key;
        const QStringList expected = TsFile::placeholders(reference->source);
        EXPECT_EQ(TsFile::placeholders(it->source), expected) << key;
        // Each plural form is checked by itself, so for "%n photos" a singular form without %n
        // fails too.
        for (const QString &text : it->translations)
            EXPECT_EQ(TsFile::placeholders(text), expected) << key << ": " << qPrintable(text);
    }
}

// The language code becomes part of the test name, where GoogleTest accepts only letters, digits
// and underscores: "pt_BR" would do, "pt-BR" would not.
INSTANTIATE_TEST_SUITE_P(Languages, TranslationFile, ::testing::ValuesIn(languages()),
                         [](const ::testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

TEST(Placeholders, AreTheDistinctArgumentsOfAText)
{
    // Covers repeats counted once, a result sorted rather than in order of appearance, %L1
    // reported as %1, and a percent sign that starts no argument.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("No arguments"), {}},
        {QStringLiteral("%2 of %1, %1 again"), {QStringLiteral("%1"), QStringLiteral("%2")}},
        {QStringLiteral("%n photos, %L1 bytes"), {QStringLiteral("%1"), QStringLiteral("%n")}},
        {QStringLiteral("%1 %2 %3 %4"), {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3"), QStringLiteral("%4")}},
        {QStringLiteral("100% sure"), {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(TsFile::placeholders(text), expected) << qPrintable(text);
}

TEST(CodeKeys, EveryKeyTheCodeAsksForHasAnEnglishText)
{
    // Finds only keys written as literals directly in the call; \s* lets the literal stand on the
    // next line. The backslash before the last quote matches nothing extra, but without it the
    // characters )" would end the raw string too early.
    static const QRegularExpression lookup(QStringLiteral(R"(\b(?:qtTrId|QT_TRID_NOOP)\(\s*"([^"\\]+)\")"));
    ASSERT_TRUE(english().error().isEmpty()) << qPrintable(english().error());
    int uses = 0;
    for (auto it = sources().cbegin(); it != sources().cend(); ++it) {
        for (const QRegularExpressionMatch &match : lookup.globalMatch(it.value())) {
            ++uses;
            EXPECT_TRUE(english().messages().contains(match.captured(1)))
                << qPrintable(it.key()) << " asks for \"" << qPrintable(match.captured(1)) << "\", which has no English text";
        }
    }
    // With no sources read, the loop above would check nothing and pass; this lower bound makes
    // that case fail.
    EXPECT_GT(uses, 40) << "the source tree was not found or not read";
}

TEST(CodeKeys, EveryEnglishTextIsUsedByTheProgram)
{
    // Some keys are picked from tables, so a quoted key anywhere outside the tests counts.
    for (const QString &key : keysOf(english())) {
        // The quotes make the whole key match, so "a.b" is not taken as used because "a.b.c"
        // occurs.
        const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
        bool used = false;
        for (auto it = sources().cbegin(); it != sources().cend() && !used; ++it)
            used = !it.key().startsWith(QLatin1String("tests/")) && it.value().contains(quoted);
        EXPECT_TRUE(used) << qPrintable(key) << " has texts but the program never asks for it";
    }
}

} // namespace
