// SPDX-License-Identifier: GPL-3.0-or-later

// pictarn-cli on hostile and large users within limits: an address space of 512 MB, a small
// decoder memory budget. Nothing may end the process by a signal; what cannot be decoded is
// counted as unreadable. PICTARN_LIMIT_PHOTOS sets the size of the large user (default 300;
// run it by hand with 10000 for the full check).

#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

#include <gtest/gtest.h>

using namespace pictarn;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

struct CliRun {
    bool signalled = true;
    int exitCode = -1;
    QString output;
    QString errors;
};

CliRun runCli(const QString &root, const QStringList &arguments, qint64 addressSpace = 0)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    process.setProcessEnvironment(env);
    if (addressSpace > 0) {
        process.setChildProcessModifier([addressSpace] {
            const rlimit limit{rlim_t(addressSpace), rlim_t(addressSpace)};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
    process.start(QStringLiteral(PICTARN_CLI), QStringList{QStringLiteral("--root"), root} + arguments);
    process.waitForFinished(600000);
    CliRun run;
    run.signalled = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << qPrintable(path);
    return path;
}

// A JPEG header that claims 8192 x 8192 pixels over a few bytes of data.
QByteArray claiming8192(QByteArray jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = char(0x20);
            jpeg[i + 6] = jpeg[i + 8] = 0;
            break;
        }
    }
    return jpeg;
}

int photoCount()
{
    const int count = qEnvironmentVariableIntValue("PICTARN_LIMIT_PHOTOS");
    return count > 0 ? count : 300;
}

} // namespace

TEST(CliLimits, ALargeUserWithHostileFilesUnderA512MBAddressSpace)
{
    if (AddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString user = root.filePath(QStringLiteral("Large"));
    std::vector<tools::SamplePhoto> photos;
    const int count = photoCount();
    // Streams repeat after 50 distinct pictures, as the benchmark's do; each record still
    // has its own chain of records.
    std::vector<QByteArray> streams;
    for (int i = 0; i < std::min(count, 50); ++i)
        streams.push_back(tools::encodeJpeg(tools::samplePicture(640, 480, quint32(i))));
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("Photo %1").arg(i), 3000000000u + quint32(i), 0, streams[size_t(i) % streams.size()]});
    // One record per stream: a database holds at most 65,535 records.
    ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, photos, 65000));
    // Beside them: a drawing with text (a renderer would need a font database), decoder bombs
    // in every store's form, and a sparse 1 GB image file.
    write(user + QStringLiteral("/Photos/drawing.svg"),
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"><text>x</text></svg>");
    write(user + QStringLiteral("/Photos/drawing.jpg"),
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"><text>x</text></svg>");
    const QByteArray bomb = claiming8192(tools::encodeJpeg(tools::samplePicture(64, 48, 1)));
    for (int i = 0; i < 16; ++i)
        write(user + QStringLiteral("/Photos/bomb%1.jpg").arg(i), bomb);
    QFile sparse(write(user + QStringLiteral("/Photos/sparse.jpg"), streams[0].left(600)));
    ASSERT_TRUE(sparse.resize(qint64(1) << 30));

    const CliRun run = runCli(root.path(), {QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Large")},
                              qint64(512) << 20);
    ASSERT_FALSE(run.signalled) << qPrintable(run.errors.right(2000));
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors.right(2000));
    // Every photo is listed (a header line, then one per photo) or counted as unreadable.
    const qsizetype listed = run.output.count(QLatin1Char('\n')) - 1;
    const QString unreadable = run.errors.section(QStringLiteral("unreadable photos: "), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(listed + unreadable.toInt(), count + 18) << qPrintable(run.errors.right(2000));
    std::printf("%lld photos listed, %d unreadable\n", qlonglong(listed), unreadable.toInt());
    if (count <= 1000) {
        EXPECT_EQ(listed, count) << qPrintable(run.errors.right(2000));
    }
    EXPECT_TRUE(run.errors.contains(QStringLiteral("bomb0.jpg' not decoded: decoding needs"))) << qPrintable(run.errors.right(2000));
}

TEST(CliLimits, TheDecoderMemoryBudgetIsSettable)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString user = root.filePath(QStringLiteral("Small"));
    write(user + QStringLiteral("/Photos/large.jpg"), tools::encodeJpeg(tools::samplePicture(1200, 900, 3)));
    write(user + QStringLiteral("/Photos/small.jpg"), tools::encodeJpeg(tools::samplePicture(160, 120, 4)));
    const QStringList photos{QStringLiteral("photos"), QStringLiteral("--user"), QStringLiteral("Small")};

    const CliRun tight = runCli(root.path(), photos + QStringList{QStringLiteral("--decoder-memory"), QStringLiteral("2")});
    ASSERT_FALSE(tight.signalled);
    EXPECT_TRUE(tight.output.contains(QStringLiteral("small.jpg")));
    EXPECT_FALSE(tight.output.contains(QStringLiteral("large.jpg")));
    EXPECT_TRUE(tight.errors.contains(QStringLiteral("more than the 2 MB of decoder memory allowed"))) << qPrintable(tight.errors);

    const CliRun roomy = runCli(root.path(), photos);
    EXPECT_TRUE(roomy.output.contains(QStringLiteral("large.jpg")));

    for (const char *bad : {"0", "lots", "-5"}) {
        const CliRun refused = runCli(root.path(), photos + QStringList{QStringLiteral("--decoder-memory"), QLatin1String(bad)});
        EXPECT_NE(refused.exitCode, 0) << bad;
        EXPECT_TRUE(refused.errors.contains(QStringLiteral("--decoder-memory takes"))) << qPrintable(refused.errors);
    }
}
