// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/testutils/testutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <filesystem>

namespace pictarn::testing {

namespace {
// Qt's message handler is a plain function without an object, so it finds the capture through this
// pointer, which is read and written only under activeMutex.
LogCapture *activeCapture = nullptr;
std::mutex activeMutex;
}

LogCapture::LogCapture()
{
    std::lock_guard lock(activeMutex);
    activeCapture = this;
    // The earlier handler is kept just to be put back by the destructor; messages are not passed
    // on to it in the meantime.
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    // The handler holds this mutex while it appends, so destruction waits for a message in
    // progress, and one that arrives late finds a null pointer and is dropped.
    std::lock_guard lock(activeMutex);
    qInstallMessageHandler(m_previous);
    activeCapture = nullptr;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    std::lock_guard lock(activeMutex);
    if (!activeCapture)
        return;
    // The whole category name must match, so a subcategory such as "pictarn.x" is not collected.
    if (context.category && qstrcmp(context.category, "pictarn") == 0) {
        // Taken after activeMutex; lines(), count() and clear() take m_mutex alone, so the two
        // locks are never taken in the opposite order.
        std::lock_guard lines(activeCapture->m_mutex);
        activeCapture->m_lines.append(message);
    }
}

QStringList LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

int LogCapture::count(const QString &prefix) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const QString &line : m_lines)
        if (line.startsWith(prefix))
            ++n;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

TempHotSyncRoot::TempHotSyncRoot() = default;

// Names that are not UTF-8 cannot be removed through QDir: the tree goes by its bytes.
TempHotSyncRoot::~TempHotSyncRoot()
{
    std::error_code ignored;
    // The error_code form reports failure without throwing, which would end the program from a
    // destructor. m_dir is destroyed after this body, when the tree has already been removed.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(m_dir.path()).toStdString()), ignored);
}

QString TempHotSyncRoot::userFolder(const QString &userName) const
{
    return makeFolder(userName);
}

QString TempHotSyncRoot::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString full = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A folder that mkpath could not make shows up here as a failed open, and qFatal then ends the
    // test process.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(full));
    file.write(bytes);
    return full;
}

QString TempHotSyncRoot::makeFolder(const QString &relativePath) const
{
    const QString full = m_dir.filePath(relativePath);
    QDir().mkpath(full);
    return full;
}

QByteArray makeJpeg(int width, int height, int quality)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 200, 80));
    painter.fillRect(image.rect(), gradient);
    // Painting must be finished before the writer reads the image.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

} // namespace pictarn::testing
