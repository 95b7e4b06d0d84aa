// SPDX-License-Identifier: GPL-3.0-or-later

// Window set-up counts every user's photos: 20 users whose image libraries hold 1,000 photos
// each, counted, against the cache build of one of them.
//
//   count_bench [--users N] [--photos N]

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace pictarn;

// Compares the cost of counting photos with the cost of caching them. One image library is
// generated and its two database files are copied to the other users, so the users hold identical
// data and only one has to be encoded. Counting runs over every user, then a single-threaded cache
// build runs over the first user alone, both on the same timer. The exit status tells whether the
// count was right, not whether it was fast.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int users = 20, count = 1000;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--users"))
            users = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--photos"))
            count = args[i + 1].toInt();
    }
    QTemporaryDir root;
    std::vector<tools::SamplePhoto> photos;
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("Photo %1").arg(i), 3000000000u + quint32(i), quint8(i % 4),
                          tools::encodeJpeg(tools::samplePicture(640, 480, quint32(i)), 85)});
    const QString first = root.filePath(QStringLiteral("User 0"));
    if (!tools::writeImageLibrary(first + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, photos))
        return 1;
    // The photos are on disk by now; the copies below are made from those files.
    photos.clear();
    for (int u = 1; u < users; ++u) {
        const QString backups = root.filePath(QStringLiteral("User %1/Backups").arg(u));
        QDir().mkpath(backups);
        for (const QString &name : {QStringLiteral("ImageLib_mainDB.pdb"), QStringLiteral("ImageLib_imageDB.pdb")})
            QFile::copy(first + QStringLiteral("/Backups/") + name, backups + QLatin1Char('/') + name);
    }
    rebuildImportableImageTypes();

    QElapsedTimer timer;
    timer.start();
    quint64 counted = 0;
    for (int u = 0; u < users; ++u)
        counted += countPhotosInUserFolder(root.filePath(QStringLiteral("User %1").arg(u)));
    const double counting = timer.nsecsElapsed() / 1e9;

    // Creating and emptying the cache stays outside the measured time, as the timer restarts only
    // after it.
    PhotoCache cache;
    cache.setJobs(1);
    cache.clear();
    timer.restart();
    cache.cachePhotosInUserFolder(first);
    const double build = timer.nsecsElapsed() / 1e9;

    std::printf("%d users of %d photos: %llu counted\n", users, count, static_cast<unsigned long long>(counted));
    std::printf("counting every user  %8.3f s\n", counting);
    std::printf("one user's build     %8.3f s (1 thread)\n", build);
    std::printf("counting / build     %8.3f\n", counting / build);
    // By default the total has to be 20 x 1,000 = 20,000. The casts to quint64 come before the
    // product, so large arguments do not overflow int.
    return counted == quint64(users) * quint64(count) ? 0 : 1;
}
