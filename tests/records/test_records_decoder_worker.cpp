// SPDX-License-Identifier: GPL-3.0-or-later

// A process whose first JPEG is decoded by a build worker: Qt's own readers must still be
// able to take the plugin over on the main thread afterwards, without complaint.
#include "records/PhotoDecoder.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

using namespace pictarn;

namespace {

QStringList messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages.append(message);
}

// Encoding here would load the JPEG plugin on this thread first; a child process encodes.
QByteArray jpegMadeElsewhere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const pid_t child = fork();
    if (child == 0) {
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(tools::encodeJpeg(tools::samplePicture(64, 48, 2))) > 0;
        file.close();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PhotoDecoderInAWorker, LeavesThePluginToTheMainThread)
{
    const QByteArray jpeg = jpegMadeElsewhere();
    ASSERT_FALSE(jpeg.isEmpty());
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    bool decoded = false;
    std::thread worker([&] { decoded = decodeThumbnail(jpeg).ok; });
    worker.join();
    EXPECT_TRUE(decoded);

    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(QImageReader(&buffer, "jpeg").read().isNull());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}
