// SPDX-License-Identifier: GPL-3.0-or-later

// Damaged photo stores driven through the whole cache build: every case keeps the readable
// photos, counts or skips the bad ones, logs the fixed lines and ends, with one decoder or eight.

#include "tests/cache/DamageCases.h"
#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "tests/testutils/DamagedFixtures.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;
using tools::PdbWriter;
using tools::putBE16;
using tools::putBE32;

using namespace pictarn::testing::damagecases;

namespace {

// Frees a thread of process `pid` that waits in the kernel for someone to open one of the
// fifos for writing, and remembers it had to, so that such a build ends and fails instead of
// hanging. A reader that opens a fifo without waiting is never seen.
class FifoWatch
{
public:
    // Without fifos no thread is started, so ordinary cases pay nothing for the watch. The paths
    // are encoded once here because the thread hands them to the system's open call.
    FifoWatch(const QStringList &paths, qint64 pid)
        : m_tasks(QStringLiteral("/proc/%1/task").arg(pid))
    {
        for (const QString &path : paths)
            m_paths.push_back(QFile::encodeName(path));
        if (!m_paths.empty())
            m_thread = std::thread([this] { run(); });
    }
    // The flag has to be set before the join, or the loop would never end. Destroying a thread
    // that is still joinable would terminate the program, hence the check for one that was
    // started.
    ~FifoWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Once set, this stays true, so it can be read after the build has ended.
    bool freedAReader() const { return m_freed; }

private:
    // Linux shows in wchan the kernel function a thread sleeps in, and wait_for_partner is where
    // opening a fifo waits for its other end. A thread that ends between the listing and the open
    // is simply skipped.
    bool aThreadWaitsForAWriter() const
    {
        for (const QString &task : QDir(m_tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile wchan(m_tasks + QLatin1Char('/') + task + QStringLiteral("/wchan"));
            if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("wait_for_partner"))
                return true;
        }
        return false;
    }
    void run()
    {
        while (!m_stop) {
            if (aThreadWaitsForAWriter()) {
                m_freed = true;
                for (const QByteArray &path : m_paths) {
                    // Without O_NONBLOCK this open could itself wait for a reader. With it, a fifo
                    // nobody is reading fails at once, while a waiting reader is released and then
                    // meets end of file when the descriptor closes. All paths are tried because
                    // wchan does not tell which fifo is meant.
                    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QString m_tasks;
    std::vector<QByteArray> m_paths;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_freed{false};
    std::thread m_thread;
};

// What one build inside the test process gave, in a form that two runs can be compared by.
struct Outcome {
    QStringList photos; // sorted
    int invalid = 0;
    QStringList log;
    bool freedAReader = false;
};

// Builds in this process with the given number of jobs. The inner block ends the cache and then
// the watch before the log is read, so lines from their teardown are captured too.
Outcome buildCache(const QString &userFolder, int jobs, const QStringList &fifos)
{
    Outcome outcome;
    LogCapture capture;
    {
        FifoWatch watch(fifos, QCoreApplication::applicationPid());
        PhotoCache cache;
        cache.setJobs(jobs);
        cache.clear();
        outcome.invalid = cache.cachePhotosInUserFolder(userFolder);
        if (cache.cachedPhotos())
            for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
                outcome.photos.append(photo->imageName());
        outcome.freedAReader = watch.freedAReader();
    }
    outcome.photos.sort();
    outcome.log = capture.lines();
    return outcome;
}

// A line counts only if it has both the prefix and the inner text.
int countLines(const QStringList &lines, const LogLine &expected)
{
    int n = 0;
    for (const QString &line : lines)
        if (line.startsWith(expected.prefix) && line.contains(expected.contains))
            ++n;
    return n;
}

// Checks each pattern's count and then the total, so a line no pattern covers fails as well:
// patterns expecting 1 and 2 lines allow exactly 3. The patterns must not overlap, since a line
// matching two of them would be counted twice.
void expectLog(const QStringList &lines, const std::vector<LogLine> &expected)
{
    int total = 0;
    for (const LogLine &line : expected) {
        EXPECT_EQ(countLines(lines, line), line.count) << line.prefix.toStdString() << " ... " << line.contains.toStdString()
                                                       << "\nin: " << lines.join(QStringLiteral("\n")).toStdString();
        total += line.count;
    }
    EXPECT_EQ(lines.size(), total) << lines.join(QStringLiteral("\n")).toStdString();
}

// Sorts again after adding the name, because the outcome it is compared with is sorted.
QStringList withBeside(QStringList photos)
{
    photos.append(BesideName);
    photos.sort();
    return photos;
}

// An exit code of -1 stands for a run that did not end normally.
struct CliRun {
    int exitCode = -1;
    QStringList photos; // sorted
    QStringList logLines; // the program's own log lines
    QStringList errorLines; // everything on the error output
};

// Removes the variables that could change the result from outside: the root comes from the
// arguments, and a different message pattern or logging rule could alter or hide the lines matched
// below.
CliRun runCli(const QString &root, int jobs, const QStringList &fifos)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PICTARN_CLI), {QStringLiteral("--root"), root, QStringLiteral("photos"), QStringLiteral("--user"),
                                                UserName, QStringLiteral("--jobs"), QString::number(jobs)});
    // The process id is valid only once the program has started, and the watch needs it.
    process.waitForStarted(-1);
    {
        FifoWatch watch(fifos, process.processId());
        // Waits without a limit; a program stuck opening a listed fifo is released by the watch.
        process.waitForFinished(-1);
    }
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 because the first output line is not a photo. The name is the first of the
    // tab-separated fields.
    for (qsizetype i = 1; i < lines.size(); ++i)
        run.photos.append(lines[i].section(QLatin1Char('\t'), 0, 0));
    run.photos.sort();
    const QString logPrefix = QStringLiteral("pictarn: ");
    run.errorLines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : run.errorLines)
        if (line.startsWith(logPrefix))
            run.logLines.append(line.mid(logPrefix.size()));
    return run;
}

class DamagedArchive : public ::testing::TestWithParam<DamageCase>
{
protected:
    // Runs once before the first case, and only in the test process; the command line program runs
    // in a process of its own.
    static void SetUpTestSuite() { rebuildImportableImageTypes(); }
};

TEST_P(DamagedArchive, KeepsTheReadablePhotosAndCountsTheRest)
{
    const DamageCase &row = GetParam();
    TempHotSyncRoot root;
    const QString user = root.userFolder(UserName);
    row.write(user);
    // A good photo next to every damaged store, which must come through whatever the damage is.
    // withBeside adds its name to the row's expected photos.
    writeBytes(user + QLatin1Char('/') + QStringLiteral("Photos/") + BesideName, goodJpeg(9));
    QStringList fifos;
    for (const QString &fifo : row.fifos)
        fifos.append(user + QLatin1Char('/') + fifo);

    const Outcome one = buildCache(user, 1, fifos);
    const Outcome eight = buildCache(user, 8, fifos);
    EXPECT_EQ(one.photos, withBeside(row.expected.photos));
    EXPECT_EQ(one.invalid, row.expected.invalid);
    expectLog(one.log, row.expected.log);
    EXPECT_FALSE(one.freedAReader) << "the build opened a fifo and waited for someone to write into it";
    EXPECT_EQ(eight.photos, one.photos);
    EXPECT_EQ(eight.invalid, one.invalid);
    // Unlike the photo names, the log is not sorted, so eight jobs must give the same lines in the
    // same order as one.
    EXPECT_EQ(eight.log, one.log);
    EXPECT_EQ(eight.freedAReader, one.freedAReader);

    if (!row.viaCli)
        return;
    // A store that could not be read as a whole ends the command with status 1.
    const bool storeUnreadable = std::any_of(row.expected.log.begin(), row.expected.log.end(),
                                             [](const LogLine &line) { return line.prefix == StoreRaised; });
    for (const int jobs : {1, 8}) {
        const CliRun run = runCli(root.path(), jobs, fifos);
        ASSERT_EQ(run.exitCode, storeUnreadable ? 1 : 0) << run.errorLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.photos, one.photos) << jobs;
        // The whole line is compared, so the summary is printed without the log prefix. That keeps
        // it out of logLines and out of the total that expectLog checks.
        const QString summary = QStringLiteral("unreadable photos: %1").arg(row.expected.invalid);
        EXPECT_EQ(run.errorLines.count(summary), 1) << jobs << ": " << run.errorLines.join(QLatin1Char('\n')).toStdString();
        expectLog(run.logLines, row.expected.log);
    }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedArchive, ::testing::ValuesIn(damageCases()),
                         [](const ::testing::TestParamInfo<DamageCase> &info) { return info.param.name; });

} // namespace
