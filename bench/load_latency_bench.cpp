// SPDX-License-Identifier: GPL-3.0-or-later

// How late the browser window's events arrive while a user's photos load: a timer that
// should fire every 5 ms records each delay beyond that, from the moment the window starts
// the load until the load has ended. Prints the largest delay, the 99th percentile, when the
// first rows showed and when the list was complete.
//
//   QT_QPA_PLATFORM=offscreen load_latency_bench [--photos N] [--size WxH] [--write-root FOLDER]
//
// With --write-root the users root is written into FOLDER and kept, and nothing is measured.

#include "browser/BrowserWindow.h"
#include "presentation/Translations.h"
#include "tools/sampledata/SampleData.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pictarn;

namespace {

QSize sizeArgument(const QStringList &args, const QSize &fallback)
{
    const int at = args.indexOf(QStringLiteral("--size"));
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    const QStringList parts = args.at(at + 1).split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : fallback;
}

bool loadRunning(const QMainWindow &window)
{
    const auto *status = window.findChild<QStatusBar *>();
    return status && status->isVisible();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PictarnBench"));
    QCoreApplication::setApplicationName(QStringLiteral("load_latency_bench"));
    installTranslations();
    const QStringList args = QCoreApplication::arguments();
    const int at = args.indexOf(QStringLiteral("--photos"));
    const int count = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 3000;
    const QSize size = sizeArgument(args, QSize(640, 480));

    const int keep = args.indexOf(QStringLiteral("--write-root"));
    QTemporaryDir temporary;
    const QDir root(keep >= 0 && keep + 1 < args.size() ? args.at(keep + 1) : temporary.path());
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 50; ++i)
        pictures.push_back(tools::encodeJpeg(tools::samplePicture(size.width(), size.height(), quint32(i)), 80));
    std::vector<tools::SamplePhoto> photos;
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("Photo %1").arg(i, 5, 10, QLatin1Char('0')),
                          3000000000u + quint32((i * 104729) % count) * 60, 0, pictures[size_t(i) % pictures.size()]});
    if (!tools::writeImageLibrary(root.filePath(QStringLiteral("Bench/Backups")), {QStringLiteral("Unfiled")}, photos))
        return 1;
    photos.clear();
    if (keep >= 0)
        return 0;
    ::setenv("PICTARN_HOTSYNC_ROOT", qPrintable(root.path()), 1);

    BrowserWindow window;
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
    const QAbstractItemModel *rows = window.findChild<QTableView *>(QStringLiteral("photosList"))->model();

    constexpr qint64 Interval = 5; // milliseconds
    std::vector<double> delays;
    QElapsedTimer clock;
    qint64 last = 0;
    double firstRows = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        delays.push_back(std::max<double>(0.0, (now - last) / 1e6 - Interval));
        last = now;
        if (firstRows < 0 && rows->rowCount() > 0)
            firstRows = now / 1e6;
    });
    double loaded = 0;
    QTimer::singleShot(0, &window, [&] {
        clock.start();
        last = 0;
        tick.start(int(Interval));
        window.readUsers();
        // The load may run inside the call, or on its own thread after it.
        QTimer *watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, [&, watch] {
            if (loadRunning(window))
                return;
            loaded = clock.nsecsElapsed() / 1e6;
            if (firstRows < 0 && rows->rowCount() > 0)
                firstRows = loaded;
            watch->stop();
            tick.stop();
            QCoreApplication::quit();
        });
        watch->start(1);
    });
    app.exec();

    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    const double largest = sorted.empty() ? 0 : sorted.back();
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
    std::printf("%d photos of %dx%d, %d rows at the end, %zu timer events\n", count, size.width(), size.height(),
                rows->rowCount(), delays.size());
    std::printf("largest delay            %8.1f ms\n", largest);
    std::printf("99th percentile delay    %8.1f ms\n", p99);
    std::printf("first rows shown after   %8.1f ms\n", firstRows);
    std::printf("load ended after         %8.1f ms\n", loaded);
    return 0;
}
