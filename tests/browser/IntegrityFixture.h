// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the HotSync-folder integrity tests share: small file helpers, a stand-in image viewer,
// a file size limit, the command line, and the fixture that drives the window's panels.

#include "browser/UserDefaults.h"
#include "export/PhotoCopies.h"
#include "browser/PhotoImageView.h"
#include "export/ExportFormats.h"
#include "browser/SavePanel.h"
#include "export/TemporaryFolder.h"
#include "records/PathUtils.h"
#include "tests/browser/ExportFixture.h"
#include "tests/browser/ViewerStandIn.h"
#include "tests/testutils/TreeSnapshot.h"
#include "tools/sampledata/SampleData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>

#include <climits>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace pictarn::testing::integrity {

inline constexpr quint32 Captured = 3000000000u;
// What the file size limit lets one written file grow to.
inline constexpr rlim_t ExportSizeLimit = 200 * 1024;

// Lets the event loop run the panels' endings and delete what they let go.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void writePlainFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

inline void makeLink(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0)
        << path.toStdString();
}

inline bool isLink(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

inline QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

inline bool liesInside(const QString &path, const QString &folder)
{
    const QString inner = canonical(path);
    const QString outer = canonical(folder);
    return !inner.isEmpty() && !outer.isEmpty() && inner.startsWith(outer + QLatin1Char('/'));
}

// Every symbolic link in the tree at `root`, the root included.
inline QStringList linksUnder(const QString &root)
{
    QStringList links;
    for (const QString &line : treeSnapshot(root))
        if (line.section(QLatin1Char('\t'), 1, 1) == QLatin1String("link"))
            links.append(line.section(QLatin1Char('\t'), 0, 0));
    return links;
}

inline QByteArray writerWithExtension(const QString &extension)
{
    for (const ExportFormat &format : ExportFormats::system().formats())
        if (format.extension == extension)
            return format.writerFormat;
    return {};
}

// Files written while it lives may not grow past `bytes`: a write beyond fails, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

struct CliRun {
    int exitCode = -1;
    QString output;
};

// The command line over the root; a file size limit of 0 means none.
inline CliRun runCli(const QString &root, const QStringList &arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PICTARN_HOTSYNC_ROOT"));
    process.setProcessEnvironment(env);
    if (fileSizeLimit) {
        process.setChildProcessModifier([fileSizeLimit] {
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    process.start(QStringLiteral(PICTARN_CLI), QStringList{QStringLiteral("--root"), root} + arguments);
    process.waitForFinished(-1);
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

class IntegrityTest : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ExportTest::TearDown();
    }

    static void choose(QComboBox *popUp, int index)
    {
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
        EXPECT_TRUE(waitForLoads());
    }

    // Chooses `path` in the panel on screen and presses its OK button.
    static bool confirmPanel(BrowserWindow &controller, const QString &path)
    {
        SavePanel *panel = controller.saveController()->currentSavePanel();
        if (!panel)
            return false;
        panel->selectFile(path);
        panel->accept();
        settle();
        return finishExport(controller.saveController());
    }

    ViewerStandIn viewer;
};

} // namespace pictarn::testing::integrity
