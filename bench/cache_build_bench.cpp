// SPDX-License-Identifier: GPL-3.0-or-later

// The cache build against the JPEG decoder: builds the photo cache of a generated user and
// prints every figure beside F (libjpeg-turbo's smallest-scale decode plus a box filter, one
// thread) and F_T (the same on T threads), measured in the same run on the same streams.
//
//   cache_build_bench [--photos N] [--size WxH] [--store imagelib|photosdb|files] [--jobs T]
//                     [--repeats N] [--keep USERS-ROOT] [--orientation 1-8]
//
// --keep leaves the generated user "Bench" in USERS-ROOT, so that pictarn-cli can be timed
// on the same photos from outside.

#include "bench/JpegReference.h"
#include "bench/SampleStore.h"
#include "cache/PhotoCache.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include <exiv2/exiv2.hpp>

using namespace pictarn;

namespace {

struct Options {
    int count = 1000;
    int width = 640;
    int height = 480;
    QString store = QStringLiteral("imagelib");
    int jobs = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    int repeats = 5;
    QString keep; // a users root to leave the generated user in
    int orientation = 0; // when set, every photo carries a camera's EXIF segment with it
};

// A camera's EXIF segment: make, model, capture date and `orientation`.
QByteArray withCameraExif(const QByteArray &jpeg, int orientation, int number)
{
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Bench";
    data["Exif.Image.Model"] = "Bench Camera 1";
    data["Exif.Image.Orientation"] = uint16_t(orientation);
    data["Exif.Photo.DateTimeOriginal"] =
        QDateTime(QDate(2009, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(number) * 3600)
            .toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
    data["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
    data["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::vector<tools::SamplePhoto> makePhotos(const Options &options)
{
    std::vector<tools::SamplePhoto> photos;
    const quint32 start = tools::palmSeconds(QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC));
    for (int i = 0; i < options.count; ++i) {
        QByteArray jpeg = tools::encodeJpeg(tools::samplePicture(options.width, options.height, quint32(i)), 85);
        if (options.orientation > 0)
            jpeg = withCameraExif(jpeg, options.orientation, i);
        photos.push_back({QStringLiteral("Photo_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), start + quint32(i) * 3600,
                          quint8(i % 4), jpeg});
    }
    return photos;
}

// Generation runs in a child process, so that its memory does not count against the build;
// the child also writes the streams for the reference loop and, for the other stores, the
// same photos as an image library to compare with.
bool generate(const QString &user, const QString &library, const QString &streamsFile, const Options &options)
{
    const pid_t child = fork();
    if (child == 0) {
        const std::vector<tools::SamplePhoto> photos = makePhotos(options);
        QFile out(streamsFile);
        bool ok = bench::writeSampleStore(user, options.store, photos) && out.open(QIODevice::WriteOnly);
        if (!library.isEmpty())
            ok = ok && bench::writeSampleStore(library, QStringLiteral("imagelib"), photos);
        QDataStream stream(&out);
        for (const tools::SamplePhoto &photo : photos)
            stream << photo.stream;
        out.close(); // _exit runs no destructors: the last buffered streams would be lost
        ok = ok && stream.status() == QDataStream::Ok && out.error() == QFileDevice::NoError;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct BuildRun {
    double seconds = 0;
    int cached = 0;
    int invalid = 0;
    qint64 jpegBytes = 0;
};

BuildRun build(const QString &user, int jobs)
{
    PhotoCache cache;
    cache.setJobs(jobs);
    cache.clear();
    QElapsedTimer timer;
    timer.start();
    BuildRun run;
    run.invalid = cache.cachePhotosInUserFolder(user);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.cached = cache.photoCount();
    for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
        run.jpegBytes += photo->jpegSize();
    return run;
}

Options parse(const QStringList &args)
{
    Options options;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &key = args[i], &value = args[i + 1];
        if (key == QLatin1String("--photos"))
            options.count = value.toInt();
        else if (key == QLatin1String("--store"))
            options.store = value;
        else if (key == QLatin1String("--jobs"))
            options.jobs = std::max(1, value.toInt());
        else if (key == QLatin1String("--keep"))
            options.keep = value;
        else if (key == QLatin1String("--orientation"))
            options.orientation = std::clamp(value.toInt(), 0, 8);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = parse(QCoreApplication::arguments());
    QTemporaryDir root;
    const QString user = options.keep.isEmpty() ? root.filePath(QStringLiteral("Bench"))
                                                : QDir(options.keep).filePath(QStringLiteral("Bench"));
    const QString streamsFile = root.filePath(QStringLiteral("streams.bin"));
    const QString library = options.store == QLatin1String("imagelib") ? QString() : root.filePath(QStringLiteral("Library"));
    if (!generate(user, library, streamsFile, options)) {
        std::fprintf(stderr, "cache_build_bench: could not write the sample user\n");
        return 1;
    }
    rebuildImportableImageTypes();

    // An empty build first, so that libraries and codecs are loaded before anything is measured.
    {
        QTemporaryDir empty;
        PhotoCache warmup;
        warmup.clear();
        warmup.cachePhotosInUserFolder(empty.path());
    }
    const long emptyPeak = peakKiB();
    const BuildRun first = build(user, 1); // the memory figure comes from this first build
    const long buildPeak = peakKiB();

    std::vector<QByteArray> streams;
    {
        QFile in(streamsFile);
        in.open(QIODevice::ReadOnly);
        QDataStream stream(&in);
        while (!stream.atEnd()) {
            QByteArray bytes;
            stream >> bytes;
            streams.push_back(bytes);
        }
    }
    if (int(streams.size()) != options.count) {
        std::fprintf(stderr, "cache_build_bench: %d streams for the reference, expected %d\n", int(streams.size()), options.count);
        return 1;
    }
    const int T = options.jobs;
    // Interleaved, best of each: the machine's speed drifts, and every figure should see
    // the same drift as the reference it is compared with.
    double f1 = 1e30, fT = 1e30, p1 = 1e30, pT = 1e30, l1 = 1e30;
    for (int round = 0; round < options.repeats; ++round) {
        f1 = std::min(f1, bench::referenceSeconds(streams, 1));
        p1 = std::min(p1, build(user, 1).seconds);
        if (!library.isEmpty())
            l1 = std::min(l1, build(library, 1).seconds);
        fT = std::min(fT, bench::referenceSeconds(streams, T));
        pT = std::min(pT, build(user, T).seconds);
    }
    streams.clear();

    const double perPhotoKiB = first.cached
        ? (double(buildPeak - emptyPeak) - double(first.jpegBytes) / 1024.0) / first.cached : 0;
    std::printf("%d photos %dx%d in %s: %d cached, %d unreadable, T = %d\n", options.count, options.width,
                options.height, qPrintable(options.store), first.cached, first.invalid, T);
    std::printf("F     (reference, 1 thread)  %8.3f s\n", f1);
    std::printf("F_T   (reference, %d threads) %8.3f s\n", T, fT);
    std::printf("build (1 thread)             %8.3f s  %6.0f photos/s  %.2f x F\n", p1, options.count / p1, p1 / f1);
    if (!library.isEmpty())
        std::printf("same photos in an image library (1 thread) %8.3f s: %s build = %.2f x the image library's\n", l1,
                    qPrintable(options.store), p1 / l1);
    std::printf("build (%d threads)            %8.3f s  %6.0f photos/s  %.2f x F_T  %.2f x faster than 1 thread\n",
                T, pT, options.count / pT, pT / fT, p1 / pT);
    std::printf("memory: %.1f KiB JPEG per photo, %.1f KiB beyond the JPEG bytes per photo\n",
                first.cached ? first.jpegBytes / 1024.0 / first.cached : 0.0, perPhotoKiB);
    return first.invalid == 0 && first.cached == options.count ? 0 : 1;
}
