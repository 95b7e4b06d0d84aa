// SPDX-License-Identifier: GPL-3.0-or-later

// A Photos catalogue whose records name image files that are not there, beside thousands of
// other files: every miss looks the name up again in another letter case or normalisation.
// Counts the user and builds the cache; both must take seconds, not minutes.
//
//   missing_files_bench [--records N] [--files N]

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

using namespace pictarn;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int records = 65535, files = 12000;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--records"))
            records = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--files"))
            files = args[i + 1].toInt();
    }
    // Every missing file logs a line; the benchmark times the lookups, not the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("pictarn.warning=false"));
    QTemporaryDir root;
    const QString photos = root.filePath(QStringLiteral("User/Photos"));
    QDir().mkpath(photos);
    tools::PdbWriter catalogue;
    for (int i = 0; i < records; ++i)
        catalogue.addRecord(tools::photosCatalogueRecord(QStringLiteral("Missing %1.jpg").arg(i).toLatin1(), 3000000000u));
    if (!catalogue.writeFile(photos + QStringLiteral("/PhotosDB-Foto.pdb")))
        return 1;
    for (int i = 0; i < files; ++i) {
        QFile file(photos + QStringLiteral("/Other %1.txt").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    rebuildImportableImageTypes();
    const QString user = root.filePath(QStringLiteral("User"));

    QElapsedTimer timer;
    timer.start();
    const quint32 counted = countPhotosInUserFolder(user);
    const double counting = timer.nsecsElapsed() / 1e9;

    PhotoCache cache;
    cache.clear();
    timer.restart();
    const int invalid = cache.cachePhotosInUserFolder(user);
    const double building = timer.nsecsElapsed() / 1e9;

    std::printf("%d catalogue records naming missing files beside %d other files\n", records, files);
    std::printf("count: %u photos in %.3f s\n", counted, counting);
    std::printf("build: %d unreadable in %.3f s (%.1f us a record)\n", invalid, building, building * 1e6 / records);
    return 0;
}
