// SPDX-License-Identifier: GPL-3.0-or-later

// pictarn-make-sample: writes the sample HotSync users root that the demo opens.

#include "export/ExifDates.h"
#include "records/PalmText.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/CardData.h"
#include "tools/sampledata/SampleData.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace pictarn::tools;

namespace {

// The calendar time is pinned to UTC, so it names the same instant whatever time zone the tool
// runs in.
quint32 at(int year, int month, int day, int hour, int minute)
{
    return palmSeconds(QDateTime(QDate(year, month, day), QTime(hour, minute, 0), Qt::UTC));
}

// The last HotSync of the sample users: every file carries this modification time.
void setLastSync(const QString &folder, const QDateTime &when)
{
    // The walk goes into nested folders such as Photos/Trips/Beach but returns files only, so the
    // folders keep their own times.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Setting a file time needs an open file. ReadWrite opens it without truncating, where
        // WriteOnly alone would empty it. A file that cannot be opened keeps the time it has.
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(when, QFileDevice::FileModificationTime);
    }
}

// Creates the missing parent folders, then replaces the file's content. A short write counts as
// failure, just like a failed open.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The result of mkpath() can be ignored: if the folder is still missing, the open below fails
    // and the function returns false.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A Treo user: an image library with categories, a raw bitmap and one damaged photo.
bool writeTreoUser(const QString &folder)
{
    // `category` is an index into the name list passed to writeImageLibrary() below: 0 Unfiled, 1
    // Travel, 2 Family, 3 Garden. Only the width is stored, because the loop derives a 4:3 height
    // from it: 640 gives 480 and 160 gives 120.
    struct Shot { const char *name; int y, mo, d, h, mi; quint8 category; int width; };
    const Shot shots[] = {
        {"Harbour at dawn", 2004, 6, 12, 6, 41, 1, 640}, {"Old town", 2004, 6, 13, 15, 2, 1, 640},
        {"Mia's birthday", 2005, 2, 20, 17, 30, 2, 640}, {"Cake", 2005, 2, 20, 17, 45, 2, 160},
        {"Tomatoes", 2005, 8, 3, 9, 12, 3, 640},         {"Roses", 2005, 8, 3, 9, 15, 3, 640},
        {"Ferry", 2006, 5, 1, 11, 0, 1, 640},             {"Lighthouse", 2006, 5, 1, 12, 20, 1, 640},
        {"Grandpa", 2006, 12, 24, 19, 5, 2, 640},         {"Snowy garden", 2007, 1, 14, 10, 10, 3, 160},
        {"Office view", 2007, 3, 9, 8, 55, 0, 640},       {"Market", 2007, 7, 21, 10, 30, 1, 640},
        {"Picnic", 2008, 6, 8, 13, 15, 2, 640},           {"Sunflowers", 2008, 7, 30, 18, 0, 3, 640},
    };
    std::vector<SamplePhoto> photos;
    // Each picture takes the next seed: the 14 shots use 100 to 113, the raw bitmap 114 and the
    // damaged photo 115. Adding a shot shifts the seeds of those after it.
    quint32 seed = 100;
    for (const Shot &shot : shots) {
        const int height = shot.width * 3 / 4;
        photos.push_back({QString::fromUtf8(shot.name), at(shot.y, shot.mo, shot.d, shot.h, shot.mi), shot.category,
                          encodeJpeg(samplePicture(shot.width, height, seed++), 85)});
    }
    photos.push_back({QStringLiteral("First camera photo"), at(2004, 3, 2, 14, 0), 0,
                      rawBitmapStream(samplePicture(160, 120, seed++))});
    QByteArray damaged = encodeJpeg(samplePicture(640, 480, seed++), 85);
    // Exactly as many bytes go in as come out, so the stream keeps its length and only its start
    // is spoiled.
    damaged.replace(0, 64, QByteArray(64, '\x55')); // no JPEG header left: unreadable
    photos.push_back({QStringLiteral("Damaged photo"), at(2006, 9, 9, 9, 9), 1, damaged});
    return writeImageLibrary(folder + QStringLiteral("/Backups"), {QStringLiteral("Unfiled"), QStringLiteral("Travel"),
                             QStringLiteral("Family"), QStringLiteral("Garden")}, photos);
}

// A Zire user: a Photos database in Photos and in Backups, and plain image files in folders.
bool writeZireUser(const QString &folder)
{
    std::vector<SamplePhoto> inPhotos;
    const char *names[] = {"Photo_001.jpg", "Photo_002.jpg", "Photo_003.jpg", "Photo_004.jpg", "Photo_005.jpg",
                           "Photo_006.jpg"};
    quint32 seed = 300;
    // The dates step with the index: i = 0 gives 2005-01-05 10:00, i = 3 gives 2006-07-08 13:15
    // and i = 5 gives 2007-11-10 15:25. The categories cycle through 0, 1 and 2.
    for (int i = 0; i < 6; ++i)
        inPhotos.push_back({QString::fromLatin1(names[i]), at(2005 + i / 2, 1 + i * 2, 5 + i, 10 + i, 5 * i),
                            quint8(i % 3), encodeJpeg(samplePicture(640, 480, seed++), 80)});
    // Notes typed on the handheld travel after the JPEG data.
    inPhotos[1].stream += noteTrailer(QStringLiteral("Snow on the pass,\nfirst day of the trip"));
    // Both notes must be appended before writePhotosDatabase() is called with inPhotos. This one
    // also holds a character outside ASCII.
    inPhotos[4].stream += noteTrailer(QStringLiteral("Rex at the caf\u00E9"));
    std::vector<SamplePhoto> inBackups;
    const char *older[] = {"Photo_101.jpg", "Photo_102.jpg", "Photo_103.jpg", "Photo_104.jpg"};
    // These are older than everything in inPhotos: noon on the 10th of April, May, June and July
    // 2003. The last one is the small 160 x 120 picture.
    for (int i = 0; i < 4; ++i)
        inBackups.push_back({QString::fromLatin1(older[i]), at(2003, 4 + i, 10, 12, 0), quint8(i % 2),
                             encodeJpeg(samplePicture(i == 3 ? 160 : 640, i == 3 ? 120 : 480, seed++), 80)});
    // The two databases have separate category lists, so the same index differs in meaning: 1 is
    // Holiday here and Work in Backups. The empty first name leaves category 0 unnamed.
    bool ok = writePhotosDatabase(folder + QStringLiteral("/Photos"), false,
                                  {QString(), QStringLiteral("Holiday"), QStringLiteral("Pets")}, inPhotos);
    // `&& ok` comes last here and below, so each write is still tried after an earlier one failed.
    // With `ok` in front, one failure would skip the rest.
    ok = writePhotosDatabase(folder + QStringLiteral("/Backups"), true,
                             {QStringLiteral("Unfiled"), QStringLiteral("Work")}, inBackups) && ok;
    const QString photos = folder + QStringLiteral("/Photos");
    // A camera's file, with its own capture time in EXIF.
    const QByteArray camera = pictarn::withExifCaptureDates(encodeJpeg(samplePicture(640, 480, seed++)),
                                                            pictarn::dateWithPalmSeconds(at(2006, 8, 19, 16, 45)));
    // The capture time is inside the JPEG bytes, so it survives setLastSync(), which changes only
    // the file's modification time.
    ok = writeFile(photos + QStringLiteral("/Beach.jpg"), camera) && ok;
    ok = writeFile(photos + QStringLiteral("/Trips/Beach/Sandcastle.jpg"), encodeJpeg(samplePicture(640, 480, seed++))) && ok;
    ok = writeFile(photos + QStringLiteral("/Trips/Beach/Waves.jpg"), encodeJpeg(samplePicture(480, 640, seed++))) && ok;
    QImage peak = samplePicture(640, 480, seed++);
    // QImage::save() does not create folders as writeFile() above does, so the folder has to exist
    // first.
    QDir().mkpath(photos + QStringLiteral("/Trips/Mountains"));
    ok = peak.save(photos + QStringLiteral("/Trips/Mountains/Peak.png"), "png") && ok;
    ok = writeFile(photos + QStringLiteral("/Notes/readme.txt"), "Not a photo.\n") && ok;
    return ok;
}

// A user without photos: only a memo database.
bool writeEmptyUser(const QString &folder)
{
    PdbWriter memo;
    memo.name = "MemoDB";
    memo.creator = 0x6d656d6f; // 'memo'
    memo.setCategories({QStringLiteral("Unfiled"), QStringLiteral("Business"), QStringLiteral("Personal")});
    // The second argument indexes the categories set above: this memo is Personal, the next one
    // Business. No unique ID is given, so they get 1 and 2.
    memo.addRecord("Buy film\n", 2);
    memo.addRecord("Call the bank\n", 1);
    // PdbWriter::writeFile() does not create the folder either.
    QDir().mkpath(folder + QStringLiteral("/Backups"));
    return memo.writeFile(folder + QStringLiteral("/Backups/MemoDB.pdb"));
}

} // namespace

// Exits with 0 when everything was written, 1 when a write failed and 2 on wrong usage.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program name counts as an argument, so a size of 2 means exactly one folder. A leading
    // dash is refused too, so `--help` prints the usage instead of becoming a folder name.
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: pictarn-make-sample FOLDER\n"
                             "Writes a sample HotSync users root (three users and a memory card copy) into FOLDER.\n");
        return 2;
    }
    const QString root = args[1];
    bool ok = writeEmptyUser(root + QStringLiteral("/Carol Palm"));
    ok = writeZireUser(root + QStringLiteral("/Bob Zire")) && ok;
    ok = writeTreoUser(root + QStringLiteral("/Alice Treo")) && ok;
    // A copy of a Treo's memory card beside the user folders: two albums, album databases,
    // a clip and voice captions.
    ok = writeSampleMemoryCard(root + QStringLiteral("/Dana Card")) && ok;
    // The times are set after all the writing, since a later write would move them to the present.
    // No time zone is given, so these are local times, unlike the UTC capture times from at().
    setLastSync(root + QStringLiteral("/Dana Card"), QDateTime(QDate(2007, 6, 2), QTime(9, 30)));
    setLastSync(root + QStringLiteral("/Carol Palm"), QDateTime(QDate(2006, 11, 3), QTime(19, 40)));
    setLastSync(root + QStringLiteral("/Bob Zire"), QDateTime(QDate(2007, 12, 1), QTime(8, 15)));
    setLastSync(root + QStringLiteral("/Alice Treo"), QDateTime(QDate(2008, 8, 2), QTime(21, 14)));
    if (!ok) {
        std::fprintf(stderr, "pictarn-make-sample: could not write every file under %s\n", qPrintable(root));
        return 1;
    }
    return 0;
}
