// SPDX-License-Identifier: GPL-3.0-or-later

// The preview's full decode of a selected photo against an in-process libjpeg full decode of
// the same stream, and the second look at a photo shown a moment ago.
//
//   preview_decode_bench [--photos N] [--size WxH]

#include "bench/JpegReference.h"
#include "records/CachedPhoto.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace pictarn;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int count = 60, width = 640, height = 480;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--photos"))
            count = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--size")) {
            const QStringList parts = args[i + 1].split(QLatin1Char('x'));
            width = parts.value(0).toInt();
            height = parts.value(1).toInt();
        }
    }
    std::vector<QByteArray> streams;
    std::vector<CachedPhotoPtr> photos;
    for (int i = 0; i < count; ++i) {
        streams.push_back(tools::encodeJpeg(tools::samplePicture(width, height, quint32(i)), 85));
        tools::PdbWriter imageDB;
        QByteArray record(4, '\0');
        record.append(streams.back());
        imageDB.addRecord(record, 0, 1);
        const auto db = PalmDB::dbWithBytes(imageDB.toBytes(), QStringLiteral("bench"));
        photos.push_back(CachedPhoto::fromDefinition(
            PalmRecord(tools::imageLibDefinition("p", 1, 3000000000u, quint32(streams.back().size())), 0, 1), *db, {}));
    }
    bench::referenceFullDecode(streams[0]); // load the library before timing

    // Interleaved, best of each, as in the build benchmark. More photos than the window
    // keeps decoded, so every round decodes every photo again.
    QElapsedTimer timer;
    double reference = 1e30, preview = 1e30;
    for (int round = 0; round < 5; ++round) {
        timer.restart();
        for (const QByteArray &stream : streams)
            bench::referenceFullDecode(stream);
        reference = std::min(reference, timer.nsecsElapsed() / 1e9);
        timer.restart();
        for (const CachedPhotoPtr &photo : photos)
            photo->image();
        preview = std::min(preview, timer.nsecsElapsed() / 1e9);
    }
    timer.restart();
    for (int i = 0; i < count; ++i)
        photos[size_t(count - 1)]->image();
    const double again = timer.nsecsElapsed() / 1e9;

    std::printf("%d photos %dx%d\n", count, width, height);
    std::printf("libjpeg full decode     %8.2f ms per photo\n", reference * 1000 / count);
    std::printf("preview decode          %8.2f ms per photo  %.2f x libjpeg\n", preview * 1000 / count, preview / reference);
    std::printf("same photo shown again  %8.3f ms\n", again * 1000 / count);
    return 0;
}
