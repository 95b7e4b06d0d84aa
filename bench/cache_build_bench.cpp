// Builds the photo cache of a generated user whose image library holds N photos and
// prints photos per second and the peak memory each cached photo costs.
//
//   cache_build_bench [--photos N] [--size WxH]

#include "cache/PhotoCache.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace pictarn;

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Generation runs in a child process so that its memory does not count against the build.
bool generate(const QString &userFolder, int count, int width, int height)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<tools::SamplePhoto> photos;
        for (int i = 0; i < count; ++i)
            photos.push_back({QStringLiteral("Photo %1").arg(i), tools::palmSeconds(QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC)) + quint32(i) * 3600,
                              quint8(i % 4), tools::encodeJpeg(tools::samplePicture(width, height, quint32(i)), 85)});
        const bool ok = tools::writeImageLibrary(userFolder + QStringLiteral("/Backups"),
                                                 {QStringLiteral("Unfiled"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, photos);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int count = 1000, width = 640, height = 480;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--photos"))
            count = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--size")) {
            const QStringList parts = args[i + 1].split(QLatin1Char('x'));
            if (parts.size() == 2) {
                width = parts[0].toInt();
                height = parts[1].toInt();
            }
        }
    }
    QTemporaryDir root;
    const QString user = root.filePath(QStringLiteral("Bench"));
    if (!generate(user, count, width, height)) {
        std::fprintf(stderr, "cache_build_bench: could not write the sample user\n");
        return 1;
    }
    rebuildImportableImageTypes();

    // An empty build first, so that the libraries and codecs are loaded before measuring.
    {
        QTemporaryDir empty;
        PhotoCache warmup;
        warmup.clear();
        warmup.cachePhotosInUserFolder(empty.path());
    }
    const long before = peakKiB();
    PhotoCache cache;
    cache.clear();
    QElapsedTimer timer;
    timer.start();
    const int invalid = cache.cachePhotosInUserFolder(user);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long after = peakKiB();

    qint64 jpegBytes = 0;
    for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
        jpegBytes += photo->jpegSize();
    const int cached = cache.photoCount();
    const double perPhotoKiB = cached ? (double(after - before) - jpegBytes / 1024.0) / cached : 0;
    std::printf("photos: %d cached, %d unreadable, %dx%d\n", cached, invalid, width, height);
    std::printf("build: %.3f s, %.1f photos/s\n", seconds, cached / seconds);
    std::printf("memory: %.1f KiB JPEG per photo, %.1f KiB beyond the JPEG bytes per photo\n",
                cached ? jpegBytes / 1024.0 / cached : 0.0, perPhotoKiB);
    return invalid == 0 && cached == count ? 0 : 1;
}
