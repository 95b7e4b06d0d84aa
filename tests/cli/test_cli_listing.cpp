// SPDX-License-Identifier: GPL-3.0-or-later

// What `users` and `photos` print: the tab-separated lines, the same listing as JSON, and
// names with terminal control characters in them.

#include "cli/TerminalText.h"
#include "export/ExifDates.h"
#include "records/PalmText.h"
#include "tests/testutils/OrientedFixtures.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Runs pictarn-cli on sample and hand-made roots and holds its two listing forms, tab-separated
// lines and JSON, against each other. The captured output stays as raw bytes, so one run can be
// split into lines, parsed as JSON or searched for control characters. The fixture's tests share
// one sample tree that is built before the first of them and only read afterwards; the others
// build a small root of their own. The last two tests call the escaping functions directly,
// without a child process, to pin down exact results.
struct Output {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QStringList lines() const { return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Puts --root in front of the arguments, so callers pass just the command and its options. A crash
// of the child is reported as exit code -1, which no caller expects.
Output run(const QString &root, QStringList arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited setting must not reach the child, or the result could depend on the shell that
    // runs the tests.
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PICTARN_CLI), QStringList{QStringLiteral("--root"), root} + arguments);
    process.waitForFinished(120000);
    Output output;
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = process.readAllStandardOutput();
    output.err = process.readAllStandardError();
    return output;
}

// Parses the whole standard output, so a stray line around the JSON counts as an error. The checks
// do not stop the test, since gtest's ASSERT macros need a void function; after a failure the
// caller goes on with an empty array.
QJsonArray jsonArray(const Output &output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isArray());
    return document.array();
}

// What the terminal shows of a JSON text: the table field of the same name.
QString shown(const QString &text)
{
    QString field = text;
    // Tab and line break separate fields and lines in the table, so within a field each becomes a
    // space before the other controls are escaped. A tab in a name thus shows as a space, and an
    // ESC as the four characters \x1b.
    field.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return cli::terminalText(field);
}

// The lines of `photos` and its JSON objects agree field by field.
void expectSameListing(const QString &root, const QString &user)
{
    // The two runs differ in --json alone and so share the default order, which lets the loop
    // below pair entries by index.
    const Output table = run(root, {QStringLiteral("photos"), QStringLiteral("--user"), user});
    const Output json = run(root, {QStringLiteral("photos"), QStringLiteral("--user"), user, QStringLiteral("--json")});
    // An ASSERT here leaves this helper but not the test that called it, so the next user is still
    // compared.
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_EQ(json.err, table.err); // the unreadable count (and any log line) as before
    const QStringList lines = table.lines();
    const QJsonArray photos = jsonArray(json);
    // The table starts with a header line that the JSON lacks: for n photos it has n + 1 lines,
    // and photo i is on line i + 1.
    ASSERT_EQ(lines.size(), photos.size() + 1) << qPrintable(user);
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const QJsonObject photo = photos[i].toObject();
        // Empty parts are kept on purpose: a photo without a date has an empty third field, and
        // dropping it would shift the fields after it.
        const QStringList fields = lines[i + 1].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 7);
        EXPECT_EQ(fields[0], shown(photo[QStringLiteral("name")].toString()));
        EXPECT_EQ(fields[1], shown(photo[QStringLiteral("category")].toString()));
        const QJsonValue captured = photo[QStringLiteral("captured")];
        // A missing date is null in the JSON and an empty field in the table.
        if (captured.isNull()) {
            EXPECT_EQ(fields[2], QString());
        } else {
            // The forms differ in one character: 2005-03-06T11:05:00 in the JSON is 2005-03-06
            // 11:05:00 in the table.
            EXPECT_EQ(fields[2], captured.toString().replace(QLatin1Char('T'), QLatin1Char(' ')));
            EXPECT_TRUE(QDateTime::fromString(captured.toString(), Qt::ISODate).isValid());
        }
        EXPECT_EQ(fields[3].toLongLong(), photo[QStringLiteral("size")].toInteger());
        EXPECT_EQ(fields[4].toInt(), photo[QStringLiteral("width")].toInt());
        EXPECT_EQ(fields[5].toInt(), photo[QStringLiteral("height")].toInt());
        EXPECT_EQ(fields[6], photo[QStringLiteral("store")].toString());
        const QString source = photo[QStringLiteral("source")].toString();
        // The source has no column in the table, so it is checked against the disk: an existing
        // file below the root that was asked for.
        EXPECT_TRUE(QFileInfo(source).isFile()) << qPrintable(source);
        EXPECT_TRUE(source.startsWith(root)) << qPrintable(source);
        // An absent key is undefined, neither null nor a string, so this also demands that the
        // note key is present in each object.
        EXPECT_TRUE(photo[QStringLiteral("note")].isNull() || photo[QStringLiteral("note")].isString());
    }
}

// Keeps one generated sample tree for the whole suite. Tests must not write into it, because the
// ones that run later see the same files.
class CliListing : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sample = new QTemporaryDir;
        // Waits for the sample program to end, so the tree is written before the first test reads
        // it.
        QProcess::execute(QStringLiteral(PICTARN_MAKE_SAMPLE), {sample->path()});
    }
    // Deleting the QTemporaryDir also removes the tree from disk.
    static void TearDownTestSuite() { delete sample; }
    static QTemporaryDir *sample;
};

// Null until SetUpTestSuite runs, so nothing may use it during static initialization.
QTemporaryDir *CliListing::sample = nullptr;

// Unlike the photo table, the user lines have no header, so object i belongs to line i and both
// counts are 4.
TEST_F(CliListing, UsersJsonAgreesWithTheLines)
{
    const Output table = run(sample->path(), {QStringLiteral("users")});
    const Output json = run(sample->path(), {QStringLiteral("users"), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonArray users = jsonArray(json);
    const QStringList lines = table.lines();
    ASSERT_EQ(users.size(), 4);
    ASSERT_EQ(lines.size(), 4);
    for (qsizetype i = 0; i < users.size(); ++i) {
        const QJsonObject user = users[i].toObject();
        // Exactly id, name and count; a new key would have to be added here and to the line below.
        EXPECT_EQ(user.size(), 3);
        // Names are compared as they are, without shown(), because the sample's user names hold
        // nothing to escape.
        EXPECT_EQ(lines[i], QStringLiteral("%1\t%2\t%3").arg(user[QStringLiteral("id")].toInteger())
                                .arg(user[QStringLiteral("name")].toString())
                                .arg(user[QStringLiteral("count")].toInt()));
    }
    EXPECT_EQ(users[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Bob Zire"));
}

TEST_F(CliListing, PhotosJsonAgreesWithTheLines)
{
    for (const QString &user : {QStringLiteral("Alice Treo"), QStringLiteral("Bob Zire"), QStringLiteral("Carol Palm"),
                                QStringLiteral("Dana Card")})
        expectSameListing(sample->path(), user);
}

TEST_F(CliListing, PhotosJsonCarriesNotesSourcesAndCameraDates)
{
    const Output json = run(sample->path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                             QStringLiteral("--json")});
    // Keyed by name so that the checks do not depend on the listing's order. A repeated name would
    // replace the earlier entry.
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &value : jsonArray(json))
        byName.insert(value.toObject()[QStringLiteral("name")].toString(), value.toObject());
    const QJsonObject noted = byName.value(QStringLiteral("Photo_002"));
    // The seven table columns plus kind, caption, note and source make 11.
    EXPECT_EQ(noted.size(), 11);
    EXPECT_EQ(noted[QStringLiteral("kind")].toString(), QStringLiteral("photo"));
    EXPECT_TRUE(noted[QStringLiteral("caption")].isNull());
    // The line break inside the note survives in the JSON, where it is not turned into a space.
    EXPECT_EQ(noted[QStringLiteral("note")].toString(), QStringLiteral("Snow on the pass,\nfirst day of the trip"));
    EXPECT_EQ(noted[QStringLiteral("captured")].toString(), QStringLiteral("2005-03-06T11:05:00"));
    // A photo with a database of its own has that file as its source, here in Photos and for
    // Photo_101 below in Backups.
    EXPECT_EQ(noted[QStringLiteral("source")].toString(), sample->path() + QStringLiteral("/Bob Zire/Photos/Photo_002.PDB"));
    EXPECT_TRUE(byName.value(QStringLiteral("Photo_001"))[QStringLiteral("note")].isNull());
    EXPECT_EQ(byName.value(QStringLiteral("Photo_101"))[QStringLiteral("source")].toString(),
              sample->path() + QStringLiteral("/Bob Zire/Backups/Photo_101_jpg.pdb"));
    // A camera file's own EXIF date; a file without one has none.
    EXPECT_EQ(byName.value(QStringLiteral("Beach.jpg"))[QStringLiteral("captured")].toString(), QStringLiteral("2006-08-19T16:45:00"));
    EXPECT_TRUE(byName.value(QStringLiteral("Waves.jpg"))[QStringLiteral("captured")].isNull());
    // Files in nested folders keep their full path.
    EXPECT_EQ(byName.value(QStringLiteral("Waves.jpg"))[QStringLiteral("source")].toString(),
              sample->path() + QStringLiteral("/Bob Zire/Photos/Trips/Beach/Waves.jpg"));

    const Output alice = run(sample->path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Alice Treo"),
                                              QStringLiteral("--json")});
    // Alice's first photo sits inside an image library, so its source is the database that holds
    // it and not a file of its own.
    const QJsonArray library = jsonArray(alice);
    ASSERT_FALSE(library.isEmpty());
    EXPECT_EQ(library[0].toObject()[QStringLiteral("source")].toString(),
              sample->path() + QStringLiteral("/Alice Treo/Backups/ImageLib_imageDB.pdb"));
}

TEST_F(CliListing, CameraDateSortsAndPrints)
{
    const Output table = run(sample->path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Bob Zire"),
                                              QStringLiteral("--ascending")});
    const QStringList lines = table.lines();
    // Finds the first line with the name followed by a tab. With no match, value(0) is an empty
    // string, which lines() never holds, so indexOf gives -1; the check below rejects that as well
    // as the header at 0.
    const qsizetype beach = lines.indexOf(lines.filter(QStringLiteral("Beach.jpg\t")).value(0));
    ASSERT_GT(beach, 0);
    EXPECT_EQ(lines[beach].section(QLatin1Char('\t'), 2, 2), QStringLiteral("2006-08-19 16:45:00"));
    // Between the handheld photos of 2006-07-08 and 2006-05-07 (ascending: after 2006-07-08).
    EXPECT_TRUE(lines[beach - 1].startsWith(QStringLiteral("Photo_004\t"))) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines[beach + 1].startsWith(QStringLiteral("Photo_005\t"))) << qPrintable(lines.join(QLatin1Char('\n')));
}

// Camera files stored turned list their upright sizes, and WebP and TIFF files their dates.
TEST(CliOrientation, TurnedFilesListUprightSizesAndTheirDates)
{
    TempHotSyncRoot root;
    // EXIF orientations 6, 8 and 5 each swap width and height, so a listing that took the stored
    // size would show the two numbers exchanged. EXIF writes dates with colons, and the listing
    // must turn them into ISO form.
    root.writeFile(QStringLiteral("Cam/Photos/turned.jpg"), orientedFile("jpg", 6, "2009:07:14 10:20:30"));
    root.writeFile(QStringLiteral("Cam/Photos/turned.webp"), orientedFile("webp", 8, "2010:01:02 03:04:05"));
    // The latest of the three dates, which puts this file first in the table below.
    root.writeFile(QStringLiteral("Cam/Photos/turned.tif"), orientedFile("tif", 5, "2045:06:07 08:09:10"));
    const Output json = run(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Cam"),
                                          QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue &value : jsonArray(json))
        byName.insert(value.toObject()[QStringLiteral("name")].toString(), value.toObject());
    // Has to stop the test: the loop below would pass without checking anything if the listing
    // were empty.
    ASSERT_EQ(byName.size(), 3);
    for (const QJsonObject &photo : byName) {
        EXPECT_EQ(photo[QStringLiteral("width")].toInt(), UprightWidth);
        EXPECT_EQ(photo[QStringLiteral("height")].toInt(), UprightHeight);
    }
    EXPECT_EQ(byName.value(QStringLiteral("turned.jpg"))[QStringLiteral("captured")].toString(), QStringLiteral("2009-07-14T10:20:30"));
    EXPECT_EQ(byName.value(QStringLiteral("turned.webp"))[QStringLiteral("captured")].toString(), QStringLiteral("2010-01-02T03:04:05"));
    EXPECT_EQ(byName.value(QStringLiteral("turned.tif"))[QStringLiteral("captured")].toString(), QStringLiteral("2045-06-07T08:09:10"));
    // The same root again as a table, in the default order: a header and three photos make four
    // lines.
    const QStringList lines = run(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Cam")}).lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 0, 0), QStringLiteral("turned.tif")); // the newest first
    // Fields 4 and 5, counted from 0, are width and height.
    EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 4, 5), QStringLiteral("%1\t%2").arg(UprightWidth).arg(UprightHeight));
}

// No byte that a terminal acts on: C0 controls other than the line's own tab and line
// break, DEL, and C1 controls (U+0080 to U+009F, two bytes in UTF-8).
bool hasControlBytes(const QByteArray &out)
{
    // Decodes before testing, because the bytes 0x80 to 0x9F are also part of harmless characters:
    // the euro sign is E2 82 AC, and a search by byte would report its 82.
    for (const QChar c : QString::fromUtf8(out)) {
        const char16_t u = c.unicode();
        // DEL and the C1 controls lie next to each other, so one range covers both; U+00A0 is the
        // first character past it.
        if ((u < 0x20 && u != '\t' && u != '\n') || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

// Puts control characters into each kind of name a listing prints (user, category, photo, folder
// and file) and expects them visible in the table but exact in the JSON.
TEST(CliControlCharacters, NamesAreShownEscapedAndJsonKeepsThemExact)
{
    TempHotSyncRoot root;
    // Mixes both ways of starting a terminal sequence, ESC and the single character U+009B, with
    // BEL, carriage return and DEL.
    const QString userName = QStringLiteral("Eve\x1b]0;owned\x07\r\u009b2J\x7f");
    const QString user = root.userFolder(userName);
    const QByteArray jpeg = makeJpeg(32, 24);
    // The photo's 1 is an index into the category list and selects the one with the escape
    // sequence.
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"),
                                         {QStringLiteral("Unfiled"), QStringLiteral("Red\x1b[31m")},
                                         {{QStringLiteral("Bell\x07photo"), 3000000000u, 1, jpeg}}));
    // The folder becomes the category of the file in it, which gives a second way for a control
    // character to reach that column.
    root.writeFile(userName + QStringLiteral("/Photos/Trip\x1b[2J/Clear\x1b[Hscreen.jpg"), jpeg);

    const Output users = run(root.path(), {QStringLiteral("users")});
    ASSERT_EQ(users.exitCode, 0);
    EXPECT_FALSE(hasControlBytes(users.out)) << users.out.toStdString();
    ASSERT_EQ(users.lines().size(), 1);
    // Each escape shows the character's code in two digits, not its UTF-8 bytes: U+009B is \x9b
    // although it is stored as C2 9B.
    EXPECT_EQ(users.lines()[0].section(QLatin1Char('\t'), 1, 1), QStringLiteral("Eve\\x1b]0;owned\\x07\\x0d\\x9b2J\\x7f"));

    const Output photos = run(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), userName});
    ASSERT_EQ(photos.exitCode, 0) << photos.err.toStdString();
    EXPECT_FALSE(hasControlBytes(photos.out)) << photos.out.toStdString();
    const QString listing = QString::fromUtf8(photos.out);
    // The tabs on both sides show that the escaped text is the whole field.
    EXPECT_TRUE(listing.contains(QStringLiteral("\tRed\\x1b[31m\t"))) << qPrintable(listing);
    EXPECT_TRUE(listing.contains(QStringLiteral("Clear\\x1b[Hscreen.jpg\tTrip\\x1b[2J\t"))) << qPrintable(listing);

    // JSON escapes control characters by itself and keeps the exact names.
    const Output json = run(root.path(), {QStringLiteral("users"), QStringLiteral("--json")});
    EXPECT_FALSE(hasControlBytes(json.out));
    // Parsing must give back the very name the folder was made with, so a script can use it again.
    EXPECT_EQ(jsonArray(json)[0].toObject()[QStringLiteral("name")].toString(), userName);
    // Compares the photo listings of the same user, this time with fields that shown() really has
    // to change.
    expectSameListing(root.path(), userName);

    // A user asked for by a name with control characters is not echoed raw either.
    const Output missing = run(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("No\x1b[2Jbody")});
    // An unknown user has an exit code of its own, 3.
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains("no HotSync user \"No\\x1b[2Jbody\"")) << missing.err.toStdString();
}

TEST(TerminalText, EscapesEveryControlCharacterAndNothingElse)
{
    // Pairs of input and expected text. The literal "a\x1b" "b" is split because a hex escape
    // takes in every hex digit that follows, and would read \x1bb as one number. U+00A0 stands
    // right after the C1 range and must stay; U+0000 is an ordinary character here and becomes
    // \x00.
    const struct { QString text, shown; } cases[] = {
        {QStringLiteral("Plain name"), QStringLiteral("Plain name")},
        {QStringLiteral("Caf\u00E9 \u20AC \u2603"), QStringLiteral("Caf\u00E9 \u20AC \u2603")},
        {QStringLiteral("a\x1b" "b"), QStringLiteral("a\\x1bb")},
        {QStringLiteral("\x01\x07\x08\r\x1f"), QStringLiteral("\\x01\\x07\\x08\\x0d\\x1f")},
        {QStringLiteral("\x7f"), QStringLiteral("\\x7f")},
        {QStringLiteral("\u0080\u009b\u009f\u00a0"), QStringLiteral("\\x80\\x9b\\x9f\u00a0")},
        {QString(QChar(0)), QStringLiteral("\\x00")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cli::terminalText(c.text), c.shown) << qPrintable(c.shown);
}

TEST(TerminalText, JsonKeepsItsTextAndLosesItsRawControls)
{
    // Chosen for its neighbours in UTF-8: U+00A0 begins with C2 as the C1 controls do, while
    // U+00C2 and U+20AC contain the byte 82. An escape that looked at single bytes would damage
    // them.
    const QString text = QStringLiteral("a\x7f\u0080\u009b\u009f\u00a0\u00c2\x1b\u20ac");
    // Compact form adds no spaces or line breaks, so the result can be compared byte for byte.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    const QByteArray shown = cli::terminalJson(json);
    // U+00A0, U+00C2 and U+20AC stay as they are (C2 A0, C3 82, E2 82 AC).
    EXPECT_EQ(shown, QByteArray("[\"a\\u007f\\u0080\\u009b\\u009f\xC2\xA0\xC3\x82\\u001b\xE2\x82\xAC\"]"));
    // The way back: parsing the escaped text gives the original string, so nothing is lost to a
    // reader of the JSON.
    EXPECT_EQ(QJsonDocument::fromJson(shown).array()[0].toString(), text);
}

} // namespace
