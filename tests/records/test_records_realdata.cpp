// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/Failure.h"
#include "records/PalmDB.h"
#include "records/PalmText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace pictarn {
namespace {

// What another reader found in one database of the real-data folder.
struct ExpectedRecord {
    // Length in bytes, category index and unique ID, as taken from one "record" line.
    int length = 0;
    int category = 0;
    quint32 uniqueID = 0;
};

// The declared count is kept apart from the records that were listed, so a listing with lines
// missing is noticed. The categories stay unset when the database has no such line, and the
// comparison is then skipped.
struct ExpectedDatabase {
    QString file;
    QString name;
    QString type;
    QString creator;
    int appInfoSize = 0;
    std::vector<ExpectedRecord> records;
    std::optional<QStringList> categories;
    int declaredRecords = 0;
};

// Gives an empty string both when the variable is unset and when it has no palm-pdb folder inside,
// which the fixture turns into a skip.
QString realDataFolder()
{
    const QString root = qEnvironmentVariable("PICTARN_REALDATA");
    if (root.isEmpty())
        return {};
    const QString folder = QDir(root).filePath(QStringLiteral("palm-pdb"));
    return QFileInfo(folder).isDir() ? folder : QString();
}

// Gives -1 when the field does not start with the key. Cast to an unsigned ID, that becomes
// 0xFFFFFFFF, which no 24-bit Palm record ID can equal.
int numberAfter(const QString &field, const QString &key)
{
    return field.startsWith(key) ? field.mid(key.size()).toInt() : -1;
}

// Reads expected.txt: a line per database, then indented "record" and "categories" lines.
std::vector<ExpectedDatabase> readExpected(const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("expected.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<ExpectedDatabase> databases;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line is a heading and is passed over.
    for (const QString &line : lines.mid(1)) {
        // Trimming takes off the indentation, so "record" lands in field 0. Whether a line is
        // indented is therefore asked of the untrimmed line.
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        if (!line.startsWith(QLatin1Char(' '))) {
            if (fields.size() < 7)
                continue;
            // Field 1 is not used. Field 5 is the declared record count and field 6 the size of
            // the app info.
            databases.push_back({fields[0], fields[2], fields[3], fields[4], fields[6].toInt(), {}, {},
                                 fields[5].toInt()});
        } else if (!databases.empty() && fields.value(0) == QLatin1String("record") && fields.size() >= 5) {
            databases.back().records.push_back({numberAfter(fields[2], QStringLiteral("length=")),
                                                numberAfter(fields[3], QStringLiteral("category=")),
                                                quint32(numberAfter(fields[4], QStringLiteral("uid=")))});
        } else if (!databases.empty() && fields.value(0) == QLatin1String("categories")) {
            // Cut from the untrimmed line, so spaces at the end of the last name survive. Empty
            // names between two bars are kept, which holds the others in their positions.
            databases.back().categories = line.section(QLatin1Char('\t'), 1).split(QLatin1Char('|'));
        }
    }
    return databases;
}

QString fourChars(quint32 code)
{
    // The high byte comes first, so 0x44415441 reads as DATA. The length of 4 is passed along
    // because there is no closing zero.
    const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return stringWithPalmBytes(QByteArrayView(bytes, 4));
}

// The 16 names of the standard category block, each ending at its first zero byte.
QStringList categoryNames(const QByteArray &appInfo)
{
    QStringList names;
    // Name i fills 16 bytes from 2 + 16 * i, after a two-byte field, so a full block ends at byte
    // 258. The size test comes before the slice, and a shorter or empty block gives fewer names or
    // none.
    for (int i = 0; i < 16 && 2 + 16 * (i + 1) <= appInfo.size(); ++i)
        names.append(stringWithPalmCString(QByteArrayView(appInfo).sliced(2 + 16 * i, 16)));
    return names;
}

// The other reader shows the five bytes Windows-1252 leaves undefined as U+FFFD; ours keeps
// their code point.
QString withUndefinedAsReplacement(QString text)
{
    // Changes a copy, and is meant for the comparison alone: the text that the reader returns
    // keeps its code points.
    for (const char16_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        text.replace(QChar(undefined), QChar(0xFFFD));
    return text;
}

class RealData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = realDataFolder();
        // A skip in SetUp keeps the test body from running, so the tests below can rely on a
        // folder that exists.
        if (m_folder.isEmpty())
            GTEST_SKIP() << "no real-data folder (PICTARN_REALDATA)";
    }
    QString m_folder;
};

TEST_F(RealData, databasesReadAsTheOtherReaderFoundThem)
{
    const std::vector<ExpectedDatabase> databases = readExpected(m_folder);
    // Without this, a missing or empty expected.txt would give no databases and the loop would
    // pass without checking anything.
    ASSERT_GE(databases.size(), 8u);
    for (const ExpectedDatabase &expected : databases) {
        SCOPED_TRACE(expected.file.toStdString());
        const auto db = PalmDB::dbWithFile(QDir(m_folder).filePath(expected.file));
        EXPECT_EQ(db->name(), expected.name);
        EXPECT_EQ(fourChars(db->type()), expected.type);
        EXPECT_EQ(fourChars(db->creator()), expected.creator);
        const QByteArray appInfo = db->appInfo();
        EXPECT_EQ(appInfo.size(), expected.appInfoSize);
        // Both counts are asserted and not just expected, because the loop runs to the database's
        // count while indexing the expected records, which must be just as many.
        ASSERT_EQ(db->numRecords(), quint32(expected.declaredRecords));
        ASSERT_EQ(expected.records.size(), size_t(expected.declaredRecords));
        for (quint32 i = 0; i < db->numRecords(); ++i) {
            SCOPED_TRACE(i);
            const PalmRecord record = db->recordAtIndex(i);
            EXPECT_EQ(record.data().size(), expected.records[i].length);
            EXPECT_EQ(record.category(), expected.records[i].category);
            EXPECT_EQ(record.uniqueID(), expected.records[i].uniqueID);
            // Looking the record up by its own ID must lead back to the same data, which ties the
            // two ways of access together.
            const auto byID = db->recordWithUID(record.uniqueID());
            ASSERT_TRUE(byID.has_value());
            EXPECT_EQ(byID->data(), record.data());
        }
        if (expected.categories) {
            QStringList names = categoryNames(appInfo);
            for (QString &name : names)
                name = withUndefinedAsReplacement(name);
            // Whole lists are compared, so the number and order of the names count too, since a
            // category is an index into them.
            EXPECT_EQ(names, *expected.categories);
        }
    }
}

// Checks the opposite direction to the test above: a database added to the folder without an entry
// in expected.txt fails here, where it would otherwise go unread. QDir name filters ignore case by
// default, so .PDB files are included.
TEST_F(RealData, everyDatabaseInTheFolderIsListed)
{
    QStringList listed;
    for (const ExpectedDatabase &expected : readExpected(m_folder))
        listed.append(expected.file);
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.pdb")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files)
        EXPECT_TRUE(listed.contains(file)) << file.toStdString();
}

// Resource and record databases lay out their entries differently, so opening one must throw
// before its entries are read as records. The message has to carry the path, so that the file can
// be found among many.
TEST_F(RealData, resourceDatabaseIsRefused)
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("OnBoard.prc"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "no OnBoard.prc";
    try {
        PalmDB::dbWithFile(path);
        ADD_FAILURE() << "a resource database was read as a record database";
    } catch (const Failure &failure) {
        EXPECT_TRUE(failure.description().contains(path)) << failure.description().toStdString();
        EXPECT_TRUE(failure.description().contains(QStringLiteral("resource database")))
            << failure.description().toStdString();
    }
}

} // namespace
} // namespace pictarn
