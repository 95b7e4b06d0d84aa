// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "fuzz/FuzzSupport.h"

#include "tools/sampledata/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pictarn::fuzz {

namespace {

// Only fatal messages are shown: they end the process and the reason must be visible.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
}

} // namespace

void initialize()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QStandardPaths::setTestModeEnabled(true);
    static int argc = 1;
    static char name[] = "pictarn-fuzz";
    static char *argv[] = {name, nullptr};
    // The command line's configuration: a QCoreApplication and no window system, so that a
    // decoder or plugin that needs more (fonts, a screen) is found here. Kept until the
    // process ends, as the program keeps its own.
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    QCoreApplication::setOrganizationName(QStringLiteral("PictarnFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("pictarn-fuzz"));
}

void fail(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "Fuzz check failed: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

bool isFilteredName(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}

void exercisePhoto(CachedPhoto &photo)
{
    FUZZ_CHECK(isFilteredName(photo.imageName()));
    FUZZ_CHECK(photo.thumbnail().size() == QSize(48, 36));
    FUZZ_CHECK(!photo.image().isNull());
    if (!photo.invalid()) {
        FUZZ_CHECK(!photoListText(photo, userShortDateTimeFormat()).isNull());
        if (photo.hasImage())
            FUZZ_CHECK(!photo.imageSize().isEmpty());
    }
    const bool rebuild = photo.rebuildJPEGFromImage();
    const std::optional<QByteArray> jpeg = photo.jpegData();
    if (rebuild) {
        // A raw bitmap is handed out as a JPEG of its image.
        FUZZ_CHECK(jpeg && !jpeg->isEmpty());
        FUZZ_CHECK(!photo.rebuildJPEGFromImage());
        FUZZ_CHECK(photo.jpegSize() == quint32(jpeg->size()));
    }
    (void)photo.description();
    (void)photo.category();
    (void)photo.captureTime();
    // A note is text up to a zero byte, never the zero itself.
    FUZZ_CHECK(!photo.note().contains(QChar(0)));
}

QString processFolder()
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pictarn-fuzz-XXXXXX"));
        FUZZ_CHECK(dir->isValid());
        return dir;
    }();
    return folder->path();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

QByteArray smallJpeg(int width, int height, quint32 seed)
{
    return tools::encodeJpeg(tools::samplePicture(width, height, seed), 80);
}

} // namespace pictarn::fuzz
