// SPDX-License-Identifier: GPL-3.0-or-later

// Memory card copies, clips, voice captions and copies of one handheld through pictarn-cli.

#include "tests/testutils/TreeSnapshot.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/CardData.h"
#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Starts pictarn-cli as a child process on folders built in temporary directories, then judges it
// by exit code, printed text and the files it leaves behind. The first test points the root at a
// memory card itself and follows it through listing, export as Original and export as JPEG, with a
// tree snapshot around the whole sequence. The second puts a card beside two user folders that
// share photo bytes and exports them with and without skipping duplicates. Both go through one
// helper that returns the finished run as a plain value, so several runs can be compared side by
// side.
struct CliRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
    QByteArray output;
};

// Blocks until the child ends, for at most two minutes. A child that crashed is reported as -1, so
// a check for exit code 0 or 1 also catches a signal.
CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value set in the shell that runs the tests must not reach the child; the folder under test
    // comes from the arguments.
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PICTARN_CLI), arguments);
    process.waitForFinished(120000);
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    // The line break at the end of the output would otherwise add an empty last entry, and the
    // checks on lines.size() would be off by one.
    run.lines = QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Gives an empty array when the file cannot be opened, so a missing export differs from a source
// that has bytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CliCard, ACardAsTheRootIsOneUserWithKindsAndCaptions)
{
    TempHotSyncRoot root;
    const QString card = root.path() + QStringLiteral("/Treo Card");
    ASSERT_TRUE(tools::writeSampleMemoryCard(card));
    // Taken of the folder above the card, so a file written beside the card would show as well as
    // one written into it.
    const QStringList before = treeSnapshot(root.path());

    const CliRun users = runCli({QStringLiteral("--root"), card, QStringLiteral("users")});
    ASSERT_EQ(users.exitCode, 0) << qPrintable(users.errors);
    ASSERT_EQ(users.lines.size(), 1);
    // The id in front of the first tab is left open; the name comes from the card's folder, and
    // the count of 5 is four photos and one clip.
    EXPECT_TRUE(users.lines[0].endsWith(QStringLiteral("\tTreo Card\t5"))) << qPrintable(users.lines[0]);

    // Sorting by name fixes the order that the expected lists and list[4] below rely on.
    const CliRun photos = runCli({QStringLiteral("--root"), card, QStringLiteral("photos"), QStringLiteral("--user"),
                                  QStringLiteral("Treo Card"), QStringLiteral("--json"), QStringLiteral("--sort"),
                                  QStringLiteral("name"), QStringLiteral("--ascending")});
    ASSERT_EQ(photos.exitCode, 0) << qPrintable(photos.errors);
    const QJsonArray list = QJsonDocument::fromJson(photos.output).array();
    ASSERT_EQ(list.size(), 5);
    QStringList kinds;
    QStringList captions;
    for (const QJsonValue &value : list) {
        const QJsonObject photo = value.toObject();
        kinds.append(photo.value(QStringLiteral("name")).toString() + QLatin1Char(' ') + photo.value(QStringLiteral("kind")).toString());
        // The JSON holds a full path that changes with the temporary directory, so the file name
        // alone is compared. A key that is absent is undefined rather than null, and would give an
        // empty string here and fail.
        captions.append(photo.value(QStringLiteral("caption")).isNull() ? QStringLiteral("null")
                                                                       : QFileInfo(photo.value(QStringLiteral("caption")).toString()).fileName());
    }
    // The order ignores case: by character code "Video" would come before "picture001".
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Photo_060107_002.jpg photo"), QStringLiteral("Photo_071505_001.jpg photo"),
                                  QStringLiteral("Photo_081205_002.jpg photo"), QStringLiteral("picture001.jpg photo"),
                                  QStringLiteral("Video_060107_001.3gp video")}));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Photo_060107_002.jpg.qcp"), QStringLiteral("Photo_071505_001.jpg.amr"),
                                     QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("null")}));
    EXPECT_EQ(list[4].toObject().value(QStringLiteral("captured")).toString(), QStringLiteral("2007-06-01T10:00:00"));

    // Original: the clip byte for byte, each caption beside its photo under the photo's stem.
    QTemporaryDir target;
    // No format is given, which means Original. Files from DCIM and from the Beach folder land
    // side by side in the target, without their folders.
    const CliRun exported = runCli({QStringLiteral("--root"), card, QStringLiteral("export"), QStringLiteral("--user"),
                                    QStringLiteral("Treo Card"), QStringLiteral("--to"), target.path()});
    ASSERT_EQ(exported.exitCode, 0) << qPrintable(exported.errors);
    EXPECT_EQ(contents(target.path() + QStringLiteral("/Video_060107_001.3gp")),
              contents(card + QStringLiteral("/Photos & Videos/Beach/Video_060107_001.3gp")));
    // The caption loses the inner ".jpg": Photo_071505_001.jpg.amr becomes Photo_071505_001.amr.
    EXPECT_EQ(contents(target.path() + QStringLiteral("/Photo_071505_001.amr")),
              contents(card + QStringLiteral("/DCIM/Photo_071505_001.jpg.amr")));
    EXPECT_EQ(contents(target.path() + QStringLiteral("/Photo_060107_002.qcp")),
              contents(card + QStringLiteral("/Photos & Videos/Beach/Photo_060107_002.jpg.qcp")));
    // Four photos, one clip and two captions make 7.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 7);

    // A re-encoding format leaves the clip out and says so.
    QTemporaryDir jpegs;
    const CliRun reencoded = runCli({QStringLiteral("--root"), card, QStringLiteral("export"), QStringLiteral("--user"),
                                     QStringLiteral("Treo Card"), QStringLiteral("--format"), QStringLiteral("jpg"),
                                     QStringLiteral("--to"), jpegs.path()});
    // One item left out is enough for exit code 1, although the four photos are written.
    EXPECT_EQ(reencoded.exitCode, 1);
    // The message uses the name the clip would have had in the target, hence .jpg and not .3gp.
    EXPECT_TRUE(reencoded.errors.contains(QStringLiteral("Video_060107_001.jpg\": videos export as Original only")))
        << qPrintable(reencoded.errors);
    EXPECT_EQ(QDir(jpegs.path()).entryList(QDir::Files).size(), 4) << "no caption beside a re-encoded photo";
    // Compared after the last run, so it covers the listings and both exports.
    EXPECT_EQ(treeSnapshot(root.path()), before) << "nothing is written under the card";
}

TEST(CliCard, CopiesOfOneHandheldAreWrittenOnceWithSkipDuplicates)
{
    TempHotSyncRoot root;
    ASSERT_TRUE(tools::writeSampleMemoryCard(root.path() + QStringLiteral("/Card")));
    // Different picture sizes keep the three JPEGs of this test distinct in their bytes.
    const QByteArray a = makeJpeg(32, 24);
    const QByteArray b = makeJpeg(40, 30);
    root.writeFile(QStringLiteral("Anna/Photos/a.jpg"), a);
    root.writeFile(QStringLiteral("Anna/Photos/b.jpg"), b);
    root.writeFile(QStringLiteral("Anna copy/Photos/a.jpg"), a);
    // The same bytes as b.jpg under another name: a duplicate is told by content, not by file
    // name.
    root.writeFile(QStringLiteral("Anna copy/Photos/other name.jpg"), b);
    root.writeFile(QStringLiteral("Anna copy/Photos/c.jpg"), makeJpeg(8, 8));

    QTemporaryDir target;
    const CliRun run = runCli({QStringLiteral("--root"), root.path(), QStringLiteral("export"), QStringLiteral("--all-users"),
                               QStringLiteral("--skip-duplicates"), QStringLiteral("--to"), target.path()});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    // Three user folders give a line each, and the last line sums up the run.
    ASSERT_EQ(run.lines.size(), 4) << qPrintable(run.lines.join(QLatin1Char('\n')));
    // Anna is written first, so a.jpg and "other name.jpg" are skipped here and c.jpg is the 1 of
    // 3.
    EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral("Anna copy: exported 1 of 3 photos as Original")));
    EXPECT_TRUE(run.lines[1].endsWith(QStringLiteral(", 2 skipped (the same bytes as a photo written before)")));
    EXPECT_TRUE(run.lines[3].endsWith(QStringLiteral(", 2 skipped (the same bytes as a photo written before)")));
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/Anna copy")).entryList(QDir::Files), QStringList{QStringLiteral("c.jpg")});
    // The card shares no bytes with the others and keeps its five items and two captions.
    EXPECT_EQ(QDir(target.path() + QStringLiteral("/Card")).entryList(QDir::Files).size(), 7);

    QTemporaryDir all;
    const CliRun without = runCli({QStringLiteral("--root"), root.path(), QStringLiteral("export"), QStringLiteral("--all-users"),
                                   QStringLiteral("--to"), all.path()});
    // The counterpart without the option: the same tree then gives Anna copy its three files.
    ASSERT_EQ(without.exitCode, 0) << qPrintable(without.errors);
    EXPECT_EQ(QDir(all.path() + QStringLiteral("/Anna copy")).entryList(QDir::Files).size(), 3);
}

} // namespace
