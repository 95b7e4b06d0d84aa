// SPDX-License-Identifier: GPL-3.0-or-later

// The export against the JPEG decoder: writes every photo of a generated user into a fresh
// folder in a format (by default "Original", the photos' own bytes) and prints the time
// beside F (libjpeg-turbo's smallest-scale decode plus a box filter of the same streams,
// one thread), measured in turns in the same run.
//
//   export_bench [--photos N] [--size WxH] [--store imagelib|photosdb|files] [--format original|jpg|png|...]
//                [--jobs T] [--repeats N] [--to FOLDER]
//
// Photos database photos carry a note, so that their export also cuts the note trailer
// and writes the note into EXIF. --to writes into FOLDER (default: a temporary folder).

#include "bench/JpegReference.h"
#include "bench/SampleStore.h"
#include "cache/OrderedParallel.h"
#include "cache/PhotoCache.h"
#include "export/ExportFolder.h"
#include "export/PhotoExport.h"
#include "export/ExportFormats.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace pictarn;

namespace {

// Generates a user, caches its photos and measures how fast they can be written out again in a
// chosen format. The sample streams are kept in memory for the reference decoder, while the
// exports read from the cache built out of the stored files. Each round times the reference, a
// one-thread export and a many-thread export, and the smallest time of each is printed. A photo
// that cannot be cached or exported ends the run with status 1, before any figures are printed.
struct Options {
    int count = 1000;
    int width = 640;
    int height = 480;
    QString store = QStringLiteral("imagelib");
    QString format = QStringLiteral("original");
    int jobs = defaultJobs();
    int repeats = 5;
    QString to;
};

// Reads the arguments as key and value pairs. An unknown key is skipped together with its value,
// and a last key without a value is ignored. Text that is not a number becomes 0, which --jobs and
// --repeats raise to 1.
Options parse(const QStringList &args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i], &value = args[i + 1];
        if (key == QLatin1String("--photos"))
            options.count = value.toInt();
        else if (key == QLatin1String("--store"))
            options.store = value;
        else if (key == QLatin1String("--format"))
            options.format = value;
        else if (key == QLatin1String("--jobs"))
            options.jobs = std::max(1, value.toInt());
        else if (key == QLatin1String("--repeats"))
            options.repeats = std::max(1, value.toInt());
        else if (key == QLatin1String("--to"))
            options.to = value;
        else if (key == QLatin1String("--size")) {
            // Anything but two parts around an "x" leaves the default size in place.
            const QStringList parts = value.split(QLatin1Char('x'));
            if (parts.size() == 2) {
                options.width = parts[0].toInt();
                options.height = parts[1].toInt();
            }
        }
    }
    return options;
}

// Apart from "original", a format is found by its extension, and the first match wins. Null means
// that no format has that name, which main reports.
const ExportFormat *formatNamed(const QString &name)
{
    if (name == QLatin1String("original"))
        return &ExportFormat::original();
    for (const ExportFormat &format : ExportFormats::system().formats())
        if (format.extension == name)
            return &format;
    return nullptr;
}

// Gives each photo its own picture, name and time, one hour apart. Photo 7 becomes Photo_0007.jpg,
// seven hours after the start of 2005, in category 7 % 4 = 3.
std::vector<tools::SamplePhoto> makePhotos(const Options &options)
{
    std::vector<tools::SamplePhoto> photos;
    const quint32 start = tools::palmSeconds(QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC));
    const bool notes = options.store == QLatin1String("photosdb");
    for (int i = 0; i < options.count; ++i) {
        QByteArray stream = tools::encodeJpeg(tools::samplePicture(options.width, options.height, quint32(i)), 85);
        // The trailer follows the JPEG data. The reference gets these same streams, but libjpeg
        // stops at the end-of-image marker and does not decode what comes after it.
        if (notes)
            stream += tools::noteTrailer(QStringLiteral("Photo number %1, taken on a walk").arg(i));
        photos.push_back({QStringLiteral("Photo_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), start + quint32(i) * 3600,
                          quint8(i % 4), stream});
    }
    return photos;
}

// Seconds to export every photo into a new folder under `parent`; -1 when a photo failed.
double exportOnce(const PhotoList &photos, const ExportFormat &format, const QString &parent, int round,
                  int jobs)
{
    // Round and job count keep the folders apart, as in round-0-1 and round-0-8. With --jobs 1
    // both exports of a round use the same path, which is free again because each run removes its
    // folder.
    const QString path = QDir(parent).filePath(QStringLiteral("round-%1-%2").arg(round).arg(jobs));
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<ExportFolder> folder = ExportFolder::open(path);
    if (!folder)
        return -1;
    QList<ExportFileName> wanted;
    for (const CachedPhotoPtr &photo : photos)
        wanted.append(exportFileName(format, *photo));
    // The names are settled for the whole list before any photo is written, so the workers need
    // not agree on them. Entry i belongs to photos[i]; both lists must keep the same order.
    const QStringList names = uniqueFileNames(wanted);
    std::atomic<int> failed = 0;
    // An empty result from writeExportContents counts as success. The work only reads the shared
    // photo and name lists.
    const std::function<bool(int)> work = [&](int i) {
        const CachedPhoto &photo = *photos[size_t(i)];
        return writeExportContents(*folder, names.at(i), exportContents(format, photo), photo).isEmpty();
    };
    const std::function<void(int, bool &)> commit = [&](int, bool &ok) { failed += ok ? 0 : 1; };
    runOrdered(int(photos.size()), jobs, work, commit);
    // Taken before the folder is removed, so the deletion is not part of the export time.
    const double seconds = timer.nsecsElapsed() / 1e9;
    QDir(path).removeRecursively();
    return failed ? -1 : seconds;
}

} // namespace

// The order matters: the store is written first, then read into the cache, and one unmeasured
// export runs before the rounds begin.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(QCoreApplication::arguments());
    const ExportFormat *format = formatNamed(options.format);
    if (!format) {
        std::fprintf(stderr, "export_bench: no format \"%s\"\n", qPrintable(options.format));
        return 1;
    }
    QTemporaryDir root;
    const QString user = root.filePath(QStringLiteral("Bench"));
    std::vector<QByteArray> streams;
    {
        // The block drops the sample photos once the streams are copied out. QByteArray shares its
        // data, so keeping the streams does not duplicate the bytes.
        const std::vector<tools::SamplePhoto> photos = makePhotos(options);
        if (!bench::writeSampleStore(user, options.store, photos)) {
            std::fprintf(stderr, "export_bench: could not write the sample user\n");
            return 1;
        }
        for (const tools::SamplePhoto &photo : photos)
            streams.push_back(photo.stream);
    }
    rebuildImportableImageTypes();
    PhotoCache cache;
    cache.clear();
    const int invalid = cache.cachePhotosInUserFolder(user);
    // Both numbers are checked so that the exports and the reference loop handle the same number
    // of photos; otherwise their times could not be compared.
    if (invalid != 0 || cache.photoCount() != options.count) {
        std::fprintf(stderr, "export_bench: %d photos cached, %d unreadable\n", cache.photoCount(), invalid);
        return 1;
    }
    // This is a reference to the list behind the pointer, not a copy, so that list has to stay
    // alive until the last export.
    const PhotoList &photos = *cache.cachedPhotos();
    QTemporaryDir scratch;
    const QString parent = options.to.isEmpty() ? scratch.path() : options.to;
    qint64 sourceBytes = 0;
    for (const QByteArray &stream : streams)
        sourceBytes += stream.size();

    // Round -1 gives this run a folder name that no measured round uses. Its result is dropped.
    exportOnce(photos, *format, parent, -1, 1); // codecs and the file system's caches warmed up
    // Start values far above any real time, so the first round always replaces them.
    double f1 = 1e30, e1 = 1e30, eT = 1e30;
    for (int round = 0; round < options.repeats; ++round) {
        f1 = std::min(f1, bench::referenceSeconds(streams, 1));
        const double one = exportOnce(photos, *format, parent, round, 1);
        const double many = exportOnce(photos, *format, parent, round, options.jobs);
        if (one < 0 || many < 0) {
            std::fprintf(stderr, "export_bench: a photo could not be exported\n");
            return 1;
        }
        e1 = std::min(e1, one);
        eT = std::min(eT, many);
    }
    std::printf("%d photos %dx%d in %s, exported as %s, %.1f KiB per photo\n", options.count, options.width,
                options.height, qPrintable(options.store), qPrintable(format->name),
                sourceBytes / 1024.0 / options.count);
    std::printf("F      (reference, 1 thread)   %8.3f s\n", f1);
    // A factor below 1 means the export beat the reference: 1,000 photos in 0.5 s against an F of
    // 2 s print as 2000 photos/s and 0.250 x F.
    std::printf("export (1 thread)              %8.3f s  %6.0f photos/s  %.3f x F\n", e1, options.count / e1, e1 / f1);
    // The many-thread export is also set against the one-thread F, so this factor includes the
    // gain from the threads.
    std::printf("export (%d threads)             %8.3f s  %6.0f photos/s  %.3f x F\n", options.jobs, eT,
                options.count / eT, eT / f1);
    return 0;
}
