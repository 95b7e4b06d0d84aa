// SPDX-License-Identifier: GPL-3.0-or-later

// The window's folder export against pictarn-cli's on the same photos, and how late the
// window's own timer events arrive while the window exports.
//
//   QT_QPA_PLATFORM=offscreen window_export_bench [--photos N] [--size WxH] [--format png|jpg|original]
//                                                [--repeats N] [--screenshot FILE]
//
// The window exports every photo of a generated user (image library) into a fresh folder;
// pictarn-cli (found beside this program) exports the same user into another. The command
// line's export time is its whole run less the run of `photos` on the same user, which
// loads the same cache and writes nothing. A 5 ms timer on the window's thread records how
// late each of its events arrives while the window exports. The two run in turns, N rounds
// (default 3), and the best time of each is compared. --screenshot saves the screen
// as the export passes its first tenth (on a real X server).

#include "browser/BrowserWindow.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotosTableView.h"
#include "browser/SaveController.h"
#include "browser/UserDefaults.h"
#include "presentation/Translations.h"
#include "session/PhotoSession.h"
#include "tools/sampledata/SampleData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pictarn;

namespace {

struct Options {
    int count = 1000;
    int width = 640;
    int height = 480;
    QString format = QStringLiteral("png");
    QString screenshot;
    int repeats = 3;
};

Options parse(const QStringList &args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i], &value = args[i + 1];
        if (key == QLatin1String("--photos"))
            options.count = value.toInt();
        else if (key == QLatin1String("--format"))
            options.format = value;
        else if (key == QLatin1String("--screenshot"))
            options.screenshot = value;
        else if (key == QLatin1String("--repeats"))
            options.repeats = std::max(1, value.toInt());
        else if (key == QLatin1String("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            if (parts.size() == 2) {
                options.width = parts[0].toInt();
                options.height = parts[1].toInt();
            }
        }
    }
    return options;
}

// Records how late the events of a fast timer arrive.
class LatenessProbe : public QObject
{
public:
    static constexpr int Interval = 5; // milliseconds

    void start()
    {
        m_delays.clear();
        m_at.clear();
        m_clock.start();
        m_last = 0;
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(Interval);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_delays.push_back(std::max(0.0, (now - m_last) / 1e6 - Interval));
            m_at.push_back(now / 1e6);
            m_last = now;
        });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double largest() const { return m_delays.empty() ? 0 : *std::max_element(m_delays.begin(), m_delays.end()); }
    // When the largest delay ended, in milliseconds since the start.
    double largestAt() const
    {
        if (m_delays.empty())
            return 0;
        return m_at[size_t(std::max_element(m_delays.begin(), m_delays.end()) - m_delays.begin())];
    }
    double percentile99() const
    {
        if (m_delays.empty())
            return 0;
        std::vector<double> sorted = m_delays;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
    }
    size_t events() const { return m_delays.size(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<double> m_delays;
    std::vector<double> m_at;
};

// Seconds a run of pictarn-cli takes; -1 when it fails.
double cliSeconds(const QString &root, const QStringList &arguments)
{
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pictarn-cli"));
    QProcess process;
    process.setProgram(cli);
    process.setArguments(QStringList{QStringLiteral("--root"), root, QStringLiteral("--user"), QStringLiteral("Bench")}
                         + arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Runs the window's export of every photo into `folder` to its end.
template <typename Controller>
void exportAndWait(Controller *save, const QString &folder)
{
    if constexpr (requires { &Controller::exportFinished; }) {
        QEventLoop loop;
        QObject::connect(save, &Controller::exportFinished, &loop, &QEventLoop::quit);
        save->exportSelectionToFolder(folder);
        loop.exec();
    } else {
        save->exportSelectionToFolder(folder); // the export that runs inside the call
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    installTranslations(QLocale(QLocale::English));
    const Options options = parse(QCoreApplication::arguments());

    QTemporaryDir root;
    std::vector<tools::SamplePhoto> photos;
    for (int i = 0; i < options.count; ++i)
        photos.push_back({QStringLiteral("Photo_%1").arg(i, 4, 10, QLatin1Char('0')), 3000000000u + quint32(i) * 60, 0,
                          tools::encodeJpeg(tools::samplePicture(options.width, options.height, quint32(i)), 85)});
    if (!tools::writeImageLibrary(root.filePath(QStringLiteral("Bench/Backups")), {QStringLiteral("Unfiled")}, photos)) {
        std::fprintf(stderr, "window_export_bench: could not write the sample user\n");
        return 1;
    }
    photos.clear();
    ::setenv("PICTARN_HOTSYNC_ROOT", qPrintable(root.path()), 1);
    UserDefaults::setExportFormat(options.format == QLatin1String("jpg") ? QByteArray("jpeg") : options.format.toLatin1());

    BrowserWindow controller;
    controller.window()->resize(900, 700);
    controller.window()->show();
    controller.readUsers();
    PhotoSession *session = controller.findChild<PhotoSession *>(QStringLiteral("photoSession"));
    if (session->isLoading()) {
        QEventLoop loaded;
        QObject::connect(session, &PhotoSession::loadFinished, &loaded, &QEventLoop::quit);
        loaded.exec();
    }
    const int listed = controller.photosList()->model()->rowCount();
    if (listed != options.count) {
        std::fprintf(stderr, "window_export_bench: %d photos listed\n", listed);
        return 1;
    }
    controller.photosList()->selectAll();
    controller.saveController()->exportSelection(); // chooses the remembered format in the pop-up
    if (SavePanel *panel = controller.saveController()->currentSavePanel())
        panel->reject();

    if (!options.screenshot.isEmpty())
        QObject::connect(controller.saveController(), &SaveController::exportStarted, [&](ExportJob *job) {
            QObject::connect(job, &ExportJob::progress, controller.window(), [&, taken = false](int done, int total) mutable {
                if (taken || done * 10 < total)
                    return;
                taken = true;
                QGuiApplication::primaryScreen()->grabWindow(0).save(options.screenshot);
            });
        });

    // In turns, so that both see the same drift of the machine's speed; the best of each.
    QTemporaryDir out;
    double window = 1e30, load = 1e30, whole = 1e30;
    double largest = 0, largestAt = 0, percentile = 0;
    size_t events = 0;
    for (int round = 0; round < options.repeats; ++round) {
        LatenessProbe probe;
        probe.start();
        QElapsedTimer timer;
        timer.start();
        const QString folder = out.filePath(QStringLiteral("window-%1").arg(round));
        exportAndWait(controller.saveController(), folder);
        window = std::min(window, timer.nsecsElapsed() / 1e9);
        probe.stop();
        const qsizetype written = QDir(folder).entryList(QDir::Files).size();
        if (written != options.count) {
            std::fprintf(stderr, "window_export_bench: the window wrote %lld files\n", qlonglong(written));
            return 1;
        }
        QDir(folder).removeRecursively();
        if (probe.largest() > largest) {
            largest = probe.largest();
            largestAt = probe.largestAt();
        }
        percentile = std::max(percentile, probe.percentile99());
        events += probe.events();

        const QString cliFolder = out.filePath(QStringLiteral("cli-%1").arg(round));
        const double loaded = cliSeconds(root.path(), {QStringLiteral("photos")});
        const double run = cliSeconds(root.path(), {QStringLiteral("export"), QStringLiteral("--format"), options.format,
                                                    QStringLiteral("--to"), cliFolder});
        if (loaded < 0 || run < 0) {
            std::fprintf(stderr, "window_export_bench: pictarn-cli failed\n");
            return 1;
        }
        QDir(cliFolder).removeRecursively();
        load = std::min(load, loaded);
        whole = std::min(whole, run);
    }
    const double cli = whole - load;
    std::printf("%d photos %dx%d exported as %s, best of %d rounds\n", options.count, options.width, options.height,
                qPrintable(options.format), options.repeats);
    std::printf("pictarn-cli export (run %.3f s less its load %.3f s)  %8.3f s\n", whole, load, cli);
    std::printf("window export                                       %8.3f s  %.2f x pictarn-cli\n", window, window / cli);
    std::printf("window timer, %d ms: %zu events, largest delay %.1f ms (ending %.0f ms into its export), "
                "worst round's 99th percentile %.1f ms\n",
                LatenessProbe::Interval, events, largest, largestAt, percentile);
    return 0;
}
