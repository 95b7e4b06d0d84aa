// SPDX-License-Identifier: GPL-3.0-or-later

// The export job alone: photos written on worker threads, outcomes in order, Cancel, and
// what a photo that gives no file reports.

#include "cache/PhotoCache.h"
#include "export/ExportFolder.h"
#include "export/ExportFormats.h"
#include "export/ExportJob.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Tests the job that writes a list of photos into a folder, from the photo cache to the files on
// disk. A job takes the folder, the format and the photos, and reports one outcome per photo in
// list order, followed by a summary. It is driven in two ways: start() works in the background and
// ends with the finished signal, while run() returns the summary itself. The tests compare the
// reported outcomes with the summary and then with what the output folder really holds. JobTest
// cases call build() first, since it fills the cache and opens the folder that the jobs use.
const ExportFormat &png()
{
    const ExportFormats &formats = ExportFormats::system();
    return formats.at(formats.indexOf(QByteArrayLiteral("png")));
}

// Hidden and system entries and folders are listed too, so a temporary file left behind by an
// export would show up in the counts.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A file that cannot be opened gives empty bytes, which decode to a null image, so checks on the
// picture fail as well.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A user of `count` image library photos, built into a cache, and a folder to export into.
class JobTest : public ::testing::Test
{
protected:
    // Names missing from the list become p00, p01 and so on. The last argument is the number of
    // photos a test has already put into the user folder, which the cache will find in addition to
    // these.
    void build(int count, const QStringList &names = {}, int others = 0)
    {
        std::vector<tools::SamplePhoto> photos;
        // Each photo gets its own width and a time one minute after the one before. Photo 7 is
        // p07, 420 seconds after the first and 39 by 24 pixels, so a mix-up between photos can be
        // seen in the size.
        for (int i = 0; i < count; ++i)
            photos.push_back({i < names.size() ? names[i] : QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                              3000000000u + quint32(i) * 60, 0, makeJpeg(32 + i, 24)});
        ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(QStringLiteral("Ann")) + QStringLiteral("/Backups"),
                                             {QStringLiteral("Unfiled")}, photos));
        cache.clear();
        // The result counts photos set apart because they cannot be shown: none here, 3 in the
        // UnshownPhotos test.
        ASSERT_EQ(cache.cachePhotosInUserFolder(root.userFolder(QStringLiteral("Ann"))), 0);
        ASSERT_EQ(cache.photoCount(), count + others);
        folder = ExportFolder::open(out.path());
        ASSERT_TRUE(folder);
    }
    // A copy of the cache's list, to be taken only after build() has filled the cache.
    PhotoList photos() const { return *cache.cachedPhotos(); }

    // Members are destroyed from last to first, so the open export folder is let go before its
    // directory is removed, and the cache goes before the files it was read from.
    TempHotSyncRoot root;
    PhotoCache cache;
    QTemporaryDir out;
    std::shared_ptr<const ExportFolder> folder;
};

TEST_F(JobTest, WritesEveryPhotoOnWorkerThreadsAndReportsThemInOrderOnTheReceiversThread)
{
    build(40);
    ExportJob job(folder, png(), photos());
    // With four workers the photos can finish in any order, which gives the check on the reporting
    // order something to catch.
    job.setJobs(4);
    std::vector<int> order;
    std::vector<int> progress;
    std::set<QThread *> reportingThreads;
    // Lives in the test's thread. Given as the context of the connections, it makes Qt queue the
    // reports to that thread, so the vectors they fill need no lock.
    QObject receiver;
    QObject::connect(&job, &ExportJob::photoExported, &receiver, [&](int index, const ExportOutcome &outcome) {
        order.push_back(index);
        EXPECT_EQ(outcome.kind, ExportOutcome::Written) << outcome.reason.toStdString();
        reportingThreads.insert(QThread::currentThread());
    });
    QObject::connect(&job, &ExportJob::progress, &receiver, [&](int done, int total) {
        progress.push_back(done);
        EXPECT_EQ(total, 40);
    });
    // The job's own thread emits; nothing of it waits for the receiver.
    QThread *emitting = nullptr;
    // A direct connection runs in the thread that emits, so this records the emitter and not the
    // receiver. The value is read only after job.wait() has returned.
    QObject::connect(&job, &ExportJob::finished, &job, [&] { emitting = QThread::currentThread(); }, Qt::DirectConnection);
    QSignalSpy finished(&job, &ExportJob::finished);
    job.start();
    EXPECT_TRUE(job.isRunning() || finished.size() == 0);
    // Waiting runs an event loop, and the queued reports need one to reach the receiver.
    ASSERT_TRUE(finished.wait(30000));
    job.wait();
    EXPECT_NE(emitting, QThread::currentThread());
    EXPECT_EQ(reportingThreads, std::set<QThread *>{QThread::currentThread()});
    std::vector<int> expected(40);
    for (int i = 0; i < 40; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(order, expected);
    // Progress counts photos done, so it is one ahead of the index: 1 to 40 where the order was 0
    // to 39.
    for (int &i : expected)
        ++i;
    EXPECT_EQ(progress, expected);
    const ExportSummary summary = finished.first().first().value<ExportSummary>();
    EXPECT_EQ(summary.photos, 40);
    EXPECT_EQ(summary.written, 40);
    EXPECT_FALSE(summary.cancelled);
    ASSERT_EQ(entriesOf(out.path()).size(), 40);
    // The width ties the pixels to the name: p05.png must be 37 wide. A photo written under
    // another's name would fail here.
    for (int i = 0; i < 40; ++i) {
        const QImage image = QImage::fromData(readFile(out.filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
        EXPECT_EQ(image.size(), QSize(32 + i, 24)) << i;
    }
}

TEST_F(JobTest, RunWritesOnTheCallingThreadsBehalfAndReportsBeforeItReturns)
{
    build(6);
    // One worker and several must give the same reports in the same order.
    for (const int jobs : {1, 3}) {
        // A new folder for each round, so that the second does not meet the files of the first.
        QTemporaryDir target;
        ExportJob job(ExportFolder::open(target.path()), ExportFormat::original(), photos());
        job.setJobs(jobs);
        int reported = 0;
        // Without a context object the function is called directly by the emitting thread. The
        // count is compared right after run(), so no report may still be under way by then.
        QObject::connect(&job, &ExportJob::photoExported, [&](int index, const ExportOutcome &outcome) {
            EXPECT_EQ(index, reported++);
            EXPECT_EQ(outcome.fileName, QStringLiteral("p%1.jpg").arg(index, 2, 10, QLatin1Char('0')));
        });
        const ExportSummary summary = job.run();
        EXPECT_EQ(reported, 6) << jobs;
        EXPECT_EQ(summary.written, 6);
        EXPECT_EQ(entriesOf(target.path()).size(), 6);
    }
}

// Cancel leaves out the photos not begun; the ones written stay whole.
TEST_F(JobTest, CancelLeavesOutThePhotosNotBegun)
{
    build(8);
    {
        ExportJob job(folder, png(), photos());
        // One worker makes the count exact: the report of photo 2 arrives before photo 3 begins,
        // so 3 are written and 5 of the 8 are left.
        job.setJobs(1);
        QObject::connect(&job, &ExportJob::photoExported, [&](int index, const ExportOutcome &) {
            if (index == 2)
                job.cancel();
        });
        std::vector<ExportOutcome::Kind> kinds;
        // Photo 2 is still recorded as written although its own report triggered the cancel,
        // because its outcome was settled before. Photos not begun are reported too, so the list
        // has all 8 entries.
        QObject::connect(&job, &ExportJob::photoExported,
                         [&](int, const ExportOutcome &outcome) { kinds.push_back(outcome.kind); });
        const ExportSummary summary = job.run();
        EXPECT_TRUE(summary.cancelled);
        EXPECT_EQ(summary.written, 3);
        EXPECT_EQ(summary.notStarted, 5);
        EXPECT_EQ(summary.photos, 8);
        EXPECT_EQ(kinds, (std::vector<ExportOutcome::Kind>{ExportOutcome::Written, ExportOutcome::Written,
                                                            ExportOutcome::Written, ExportOutcome::NotStarted,
                                                            ExportOutcome::NotStarted, ExportOutcome::NotStarted,
                                                            ExportOutcome::NotStarted, ExportOutcome::NotStarted}));
        EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("p00.png"), QStringLiteral("p01.png"),
                                                      QStringLiteral("p02.png")}));
    }
    // Cancelled before it starts: nothing is written.
    QTemporaryDir none;
    ExportJob early(ExportFolder::open(none.path()), png(), photos());
    // The cancel must survive start(), and finished must still come, or a caller waiting for it
    // would hang.
    early.cancel();
    QSignalSpy finished(&early, &ExportJob::finished);
    early.start();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.first().first().value<ExportSummary>().notStarted, 8);
    EXPECT_TRUE(entriesOf(none.path()).isEmpty());

    // A job let go while it runs stops and waits for the files being written.
    QTemporaryDir gone;
    {
        ExportJob dropped(ExportFolder::open(gone.path()), png(), photos());
        dropped.start();
    }
    // How many files were done when the job was dropped depends on timing, even none is possible.
    // What counts is that each file present is a whole picture.
    for (const QString &file : entriesOf(gone.path()))
        EXPECT_FALSE(QImage::fromData(readFile(gone.filePath(file))).isNull()) << file.toStdString();
}

// A photo that gives no file is named with its reason; the others are written.
TEST_F(JobTest, EachPhotoThatGivesNoFileSaysWhyAndTheOthersAreWritten)
{
    // A Photos database photo whose image file holds no stream has no image.
    const QString photosFolder = root.userFolder(QStringLiteral("Ann")) + QStringLiteral("/Photos");
    ASSERT_TRUE(tools::writePhotosDatabase(photosFolder, false, {QStringLiteral("Unfiled")},
                                           {{QStringLiteral("Lost.jpg"), 3000000000u, 0, makeJpeg(20, 20)}}));
    // A writer with nothing added makes a file without a stream. It has to be in place before
    // build() reads the user folder into the cache.
    ASSERT_TRUE(tools::PdbWriter().writeFile(photosFolder + QStringLiteral("/Lost.PDB")));
    // Four library photos and the Lost one make five. The two named Twin compete for one file
    // name, so the second has to become "Twin (2)".
    build(4, {QStringLiteral("Blocked"), QStringLiteral("Kept"), QStringLiteral("Twin"), QStringLiteral("Twin")}, 1);
    // A folder with the name of an output file cannot be replaced by it, so this photo must fail
    // under both settings.
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("Blocked.jpg")));
    QFile kept(out.filePath(QStringLiteral("Kept.jpg")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("old");
    kept.close();

    // Keep has to go first: it needs the text "old" still in Kept.jpg, which Replace then
    // overwrites. Replace also writes over the Twin files from the first round, which Keep would
    // have left alone.
    for (const ExistingFiles existing : {ExistingFiles::Keep, ExistingFiles::Replace}) {
        ExportJob job(folder, ExportFormat::original(), photos());
        job.setExistingFiles(existing);
        QMap<QString, ExportOutcome> outcomes;
        QObject::connect(&job, &ExportJob::photoExported, [&](int index, const ExportOutcome &outcome) {
            // The image name alone would not do as a key, because the Twin photos share it and one
            // would overwrite the other. A failed photo also reports the file name it would have
            // had.
            outcomes.insert(job.photos()[size_t(index)]->imageName() + QLatin1Char(' ') + outcome.fileName, outcome);
        });
        const ExportSummary summary = job.run();
        ASSERT_EQ(outcomes.size(), 5);
        EXPECT_EQ(outcomes.value(QStringLiteral("Blocked Blocked.jpg")).kind, ExportOutcome::Failed);
        EXPECT_EQ(outcomes.value(QStringLiteral("Blocked Blocked.jpg")).reason, qtTrId("ExportFolderInTheWay"));
        EXPECT_EQ(outcomes.value(QStringLiteral("Lost Lost.jpg")).kind, ExportOutcome::Failed);
        EXPECT_EQ(outcomes.value(QStringLiteral("Lost Lost.jpg")).reason, qtTrId("ExportNoImage"));
        EXPECT_EQ(outcomes.value(QStringLiteral("Twin Twin.jpg")).kind, ExportOutcome::Written);
        EXPECT_EQ(outcomes.value(QStringLiteral("Twin Twin (2).jpg")).kind, ExportOutcome::Written);
        if (existing == ExistingFiles::Keep) {
            EXPECT_EQ(outcomes.value(QStringLiteral("Kept Kept.jpg")).kind, ExportOutcome::Kept);
            EXPECT_EQ(readFile(out.filePath(QStringLiteral("Kept.jpg"))), QByteArray("old"));
            EXPECT_EQ(summary.kept, 1);
        } else {
            EXPECT_EQ(outcomes.value(QStringLiteral("Kept Kept.jpg")).kind, ExportOutcome::Written);
            EXPECT_FALSE(QImage::fromData(readFile(out.filePath(QStringLiteral("Kept.jpg")))).isNull());
            EXPECT_EQ(summary.kept, 0);
        }
        // Blocked and Lost, whichever setting is used.
        EXPECT_EQ(summary.failed, 2);
        EXPECT_EQ(summary.photos, 5);
    }
    // Even Replace puts nothing into the folder that is in the way.
    EXPECT_TRUE(QDir(out.filePath(QStringLiteral("Blocked.jpg"))).isEmpty());
}

TEST_F(JobTest, NamesComeFromTheRuleOrFromTheCaller)
{
    build(2);
    // This job is never run: fileNames() gives the names beforehand, and nothing is written to the
    // folder that the next job fills.
    ExportJob byDate(folder, png(), photos());
    byDate.setNaming(ExportNaming::CaptureDates);
    const QStringList dated = byDate.fileNames();
    ASSERT_EQ(dated.size(), 2);
    // Only the shape of the name is checked, such as "2009-07-14 10-20-30.png", not the date
    // itself.
    for (const QString &name : dated)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.png$")).match(name).hasMatch())
            << name.toStdString();
    ExportJob given(folder, png(), photos());
    // Names from the caller are used as they stand, one per photo in list order. The second keeps
    // its odd ending although the format is PNG.
    given.setFileNames({QStringLiteral("one.png"), QStringLiteral("two.whatever")});
    EXPECT_EQ(given.run().written, 2);
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("one.png"), QStringLiteral("two.whatever")}));
}

} // namespace

namespace {

// Photos whose bytes give no image are kept out of the list but reach an export: in
// "Original" as they were stored, in a re-encoding format as not written.
TEST(UnshownPhotos, AreKeptApartAndWrittenAsStoredOnlyInOriginal)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("Ann"));
    // Starts like a JPEG, which is why the export calls it Torn.jpg, but the 200 filler bytes hold
    // no picture. The other text is of no known kind and becomes Words.bin.
    const QByteArray torn = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, '\x22');
    const QByteArray words = QByteArrayLiteral("not a picture");
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {},
        {{QStringLiteral("Fine"), 3000000000u, 0, makeJpeg(20, 10)}, {QStringLiteral("Torn"), 3000000001u, 0, torn},
         {QStringLiteral("Words"), 3000000002u, 0, words}}));
    root.writeFile(QStringLiteral("Ann/Photos/broken.png"), QByteArrayLiteral("\x89PNG but cut"));
    PhotoCache cache;
    cache.clear();
    // Three of the four photos cannot be shown, and only Fine is left in the normal list.
    EXPECT_EQ(cache.cachePhotosInUserFolder(user), 3);
    ASSERT_EQ(cache.photoCount(), 1);
    // A reference into the cache, so the cache has to outlive the jobs and handlers below that use
    // the list.
    const PhotoList &unshown = cache.unshownPhotos();
    ASSERT_EQ(unshown.size(), 3u);
    EXPECT_EQ(unshown[0]->imageName(), QStringLiteral("Torn"));
    EXPECT_EQ(unshown[1]->imageName(), QStringLiteral("Words"));
    EXPECT_EQ(unshown[2]->imageName(), QStringLiteral("broken.png"));

    QTemporaryDir out;
    ExportJob original(ExportFolder::open(out.path()), ExportFormat::original(), unshown);
    QStringList reasons;
    QObject::connect(&original, &ExportJob::photoExported, [&](int, const ExportOutcome &outcome) {
        EXPECT_EQ(outcome.kind, ExportOutcome::WrittenAsStored);
        reasons.append(outcome.reason);
    });
    const ExportSummary summary = original.run();
    EXPECT_EQ(summary.asStored, 3);
    // Photos written as stored have a count of their own and must not be added to the written ones
    // as well.
    EXPECT_EQ(summary.written, 0);
    EXPECT_EQ(reasons.size(), 3);
    for (const QString &reason : reasons)
        EXPECT_FALSE(reason.isEmpty());
    // The listing is case-sensitive, so the capital letters come before broken.png.
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("Torn.jpg"), QStringLiteral("Words.bin"),
                                                  QStringLiteral("broken.png")}));
    // Compared byte for byte, since nothing may be repaired or cut off on the way.
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("Torn.jpg"))), torn);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("Words.bin"))), words);
    EXPECT_EQ(readFile(out.filePath(QStringLiteral("broken.png"))), QByteArrayLiteral("\x89PNG but cut"));

    QTemporaryDir encoded;
    // The variable is already in scope inside its own initializer and hides the helper of the same
    // name, so the helper needs the leading colons.
    ExportJob png(ExportFolder::open(encoded.path()), ::png(), unshown);
    QObject::connect(&png, &ExportJob::photoExported, [&](int index, const ExportOutcome &outcome) {
        EXPECT_EQ(outcome.kind, ExportOutcome::Failed);
        // The general message carries the photo's own reason, so the two must belong to the same
        // index.
        EXPECT_EQ(outcome.reason, qtTrId("ExportCannotBeShown").arg(unshown[size_t(index)]->unshownReason()));
    });
    EXPECT_EQ(png.run().failed, 3);
    // A failed photo leaves nothing behind, not even a hidden file.
    EXPECT_TRUE(entriesOf(encoded.path()).isEmpty());
}

} // namespace
