// SPDX-License-Identifier: GPL-3.0-or-later

// The "Original" format and the file names of an export: what each kind of photo becomes.

#include "cache/PhotoCache.h"
#include "export/ExifDates.h"
#include "records/ExifMetadata.h"
#include "records/JpegStructure.h"
#include "export/PhotoExport.h"
#include "export/ExportFormats.h"
#include "records/PathUtils.h"
#include "tests/testutils/LocalZone.h"
#include "tests/testutils/testutils.h"
#include "export/ExportFolder.h"
#include "export/ExportFormat.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Checks what an export makes of a photo: its bytes, file name and modification time. The fixture
// writes a user folder holding a Photos database, an image library and loose camera files, lets
// PhotoCache read it, and hands the cached photos to exportContents, exportFileName and
// exportModificationTime. The results are compared with the bytes and times that went in. This
// time is stamped on the fixture's database and library photos, and its digits are expected again
// in EXIF dates, dated file names and file times. The remaining tests cover finding the end of
// JPEG data, file times across time zones, numbering of repeated names and cleaning of names.
const QDateTime Captured(QDate(2005, 5, 27), QTime(0, 53, 20), Qt::UTC);

// A progressive file holds several scans with further markers between them, so the end of the data
// can't be found by stopping after the first scan.
QByteArray progressiveJpeg(int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(tools::samplePicture(width, height, 4));
    return bytes;
}

// A JPEG whose first segment is an APP1 holding `payload` (an EXIF thumbnail holds a whole
// JPEG, end marker included).
QByteArray withApp1(const QByteArray &jpeg, const QByteArray &payload)
{
    QByteArray segment("\xFF\xE1", 2);
    // The length field is big-endian and counts its own two bytes but not the marker. A payload of
    // 300 bytes gives 302, written as 01 2E. The payload can therefore be at most 65533 bytes
    // long.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF)).append(payload);
    // The first two bytes are the start-of-image marker, which must stay in front of the new
    // segment.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST(JpegStructure, DataEndsAtTheEndOfImageMarkerOfEveryKindOfFile)
{
    const QByteArray jpeg = makeJpeg(64, 48);
    const QByteArray progressive = progressiveJpeg(80, 60);
    // The explicit size of 6 keeps the two zero bytes; without it the array would end after
    // "Exif". The embedded 16 by 12 JPEG brings an end marker that lies well before the real one.
    const QByteArray thumbnail = withApp1(jpeg, QByteArray("Exif\0\0", 6) + makeJpeg(16, 12));
    // The length is where the JPEG data ends, not the size of the file, so trailers and padding
    // don't count. With fill bytes, two bytes are cut off and four put on, hence size + 2. Data
    // without an end marker gives no value rather than 0 or the file size.
    const struct {
        const char *name;
        QByteArray bytes;
        std::optional<qsizetype> length;
    } cases[] = {
        {"plain", jpeg, jpeg.size()},
        {"noteTrailer", jpeg + tools::noteTrailer(QStringLiteral("A day at the beach")), jpeg.size()},
        {"zeroPadding", jpeg + QByteArray(3000, '\0'), jpeg.size()},
        {"thumbnailWithItsOwnEndMarker", thumbnail + tools::noteTrailer(QStringLiteral("x")), thumbnail.size()},
        {"progressive", progressive + tools::noteTrailer(QStringLiteral("x")), progressive.size()},
        {"fillBytesBeforeTheEnd", jpeg.chopped(2) + QByteArray("\xFF\xFF\xFF\xD9", 4), jpeg.size() + 2},
        {"cutShort", jpeg.left(jpeg.size() - 40), std::nullopt},
        {"cutInAHeaderSegment", jpeg.left(30), std::nullopt},
        {"noJpeg", QByteArray("NOTE but no picture"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jpegDataEnd(c.bytes), c.length) << c.name;
}

// The bytes of a JPEG file without its EXIF segment: what no export may change.
QByteArray withoutExif(const QByteArray &jpeg)
{
    QByteArray rest = jpeg;
    const std::optional<QList<JpegSegment>> segments = jpegHeaderSegments(jpeg);
    // Bytes whose header can't be read come back unchanged, so a comparison with the expected
    // stream still runs on the full data.
    if (!segments)
        return rest;
    // Goes from the last segment to the first, because removing one shifts what follows it and the
    // stored starts of earlier segments must stay valid. The payload begins 4 bytes after the
    // start, behind marker and length. APP1 is also used for other data such as XMP, so only
    // segments with the Exif signature are taken out.
    for (auto it = segments->rbegin(); it != segments->rend(); ++it)
        if (it->marker == JpegApp1 && jpeg.mid(it->start + 4, 6) == QByteArray("Exif\0\0", 6))
            rest.remove(it->start, it->length);
    return rest;
}

// A user with one photo of every kind, built into a cache.
class OriginalExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        user = root.userFolder(QStringLiteral("Ann"));
        const quint32 time = tools::palmSeconds(Captured);
        // Beach carries its note as a trailer behind the JPEG data, while beachJpeg is kept
        // without it for the comparisons.
        ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled")},
            {{QStringLiteral("Beach.jpg"), time, 0, beachJpeg + tools::noteTrailer(QStringLiteral("Sunny day"))},
             {QStringLiteral("Lost.jpg"), time, 0, makeJpeg(20, 20)}}));
        // An image file without a stream: a photo without an image.
        tools::PdbWriter empty;
        // Has to be in place before the cache is built below, so that Lost is read in this state.
        ASSERT_TRUE(empty.writeFile(user + QStringLiteral("/Photos/Lost.PDB")));
        ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")},
            {{QStringLiteral("Tiny"), time, 0, tools::rawBitmapStream(tools::samplePicture(160, 120, 2))}}));
        // This path is relative to the root, unlike the absolute ones above. The file has no EXIF
        // date, which is what sets it apart from DSC_0002 in the tests of names and times.
        root.writeFile(QStringLiteral("Ann/Photos/Card/IMG_0001.JPG"), plainBytes);
        // A camera's file with its own EXIF date.
        root.writeFile(QStringLiteral("Ann/Photos/Card/DSC_0002.JPG"),
                       withExifCaptureDates(makeJpeg(40, 30), QDateTime(QDate(2006, 8, 19), QTime(16, 45), Qt::UTC)));
        cache.clear();
        cache.cachePhotosInUserFolder(user);
        // A fatal failure in SetUp keeps the test body from running, so photo() can dereference
        // the list without checking it.
        ASSERT_TRUE(cache.cachedPhotos());
    }
    // Finds a photo by its exact image name: handheld photos go without an extension ("Beach"),
    // camera files with theirs ("IMG_0001.JPG"). The reference points into the cache's photos. An
    // unknown name fails the test but still returns the first photo, as a reference must refer to
    // something; the list must not be empty.
    const CachedPhoto &photo(const QString &name) const
    {
        for (const CachedPhotoPtr &photo : *cache.cachedPhotos())
            if (photo->imageName() == name)
                return *photo;
        ADD_FAILURE() << name.toStdString();
        return *cache.cachedPhotos()->front();
    }
    // An empty string stands for the Original format in the case tables. An extension that no
    // listed format has also ends there, and unlike in photo() this records no failure.
    static const ExportFormat &format(const char *extension)
    {
        for (const ExportFormat &format : ExportFormats::system().formats())
            if (format.extension == QLatin1String(extension))
                return format;
        return ExportFormat::original();
    }

    // Declared before the cache, so the folder on disk is removed only after the cache is gone.
    TempHotSyncRoot root;
    QString user;
    PhotoCache cache;
    // Initialised with the fixture object, before SetUp runs and writes it into the database.
    const QByteArray beachJpeg = tools::encodeJpeg(tools::samplePicture(640, 480, 1), 85);
    const QByteArray plainBytes = makeJpeg(48, 36) + QByteArrayLiteral("camera's own trailing bytes");
};

// The export is checked from both sides: with the EXIF segment taken out it must equal the clean
// stream, and that segment must hold the capture time in all three date fields and the note that
// was in the trailer.
TEST_F(OriginalExport, HandheldJpegKeepsItsCompressedDataAndGainsDatesAndNote)
{
    const ExportContents contents = exportContents(ExportFormat::original(), photo(QStringLiteral("Beach")));
    ASSERT_TRUE(contents.ok()) << contents.failure.toStdString();
    const QByteArray &bytes = contents.bytes;
    EXPECT_EQ(withoutExif(bytes), beachJpeg); // the note trailer is gone, every other byte is the stream's
    // Bounds what the added EXIF segment may cost.
    EXPECT_LE(bytes.size(), beachJpeg.size() + 2048);
    EXPECT_EQ(readExifDates(bytes).dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifDates(bytes).dateTimeDigitized, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifDates(bytes).dateTime, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifImageDescription(bytes), QStringLiteral("Sunny day"));
    EXPECT_EQ(QImage::fromData(bytes), QImage::fromData(beachJpeg));
    EXPECT_FALSE(bytes.contains("ARCPHOTOBASE"));
}

// Turned for viewing, the handheld JPEG's Original keeps its compressed data and says the turn
// in its EXIF orientation; a raw bitmap's PNG is turned.
TEST_F(OriginalExport, ATurnedHandheldJpegTakesTheTurnInItsExifOrientation)
{
    // The last argument counts quarter turns. One turn becomes EXIF orientation 6, which tells a
    // viewer to rotate the picture by 90 degrees clockwise, so the compressed data needn't be
    // touched.
    const ExportContents contents = exportContents(ExportFormat::original(), photo(QStringLiteral("Beach")), 1);
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(withoutExif(contents.bytes), beachJpeg);
    EXPECT_EQ(readExifMetadata(contents.bytes).orientation, 6);
    EXPECT_EQ(readExifDates(contents.bytes).dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifImageDescription(contents.bytes), QStringLiteral("Sunny day"));

    const CachedPhoto &tiny = photo(QStringLiteral("Tiny"));
    const ExportContents bitmap = exportContents(ExportFormat::original(), tiny, 3);
    ASSERT_TRUE(bitmap.ok());
    // Three quarter turns swap width and height: the 160 by 120 bitmap comes out as 120 by 160.
    EXPECT_EQ(QImage::fromData(bitmap.bytes).size(), tiny.image().size().transposed());
}

// The contents take one of three shapes: encoded bytes, the path of a file to copy with no bytes,
// or a failure text with no bytes.
TEST_F(OriginalExport, EveryKindOfPhotoGetsItsOwnFile)
{
    const CachedPhoto &tiny = photo(QStringLiteral("Tiny"));
    const ExportContents bitmap = exportContents(ExportFormat::original(), tiny);
    ASSERT_TRUE(bitmap.ok());
    EXPECT_TRUE(bitmap.bytes.startsWith("\x89PNG"));
    // QImage's comparison also looks at the pixel format, and a decoded PNG may have another one
    // than the cached image, so both are brought to RGB32 first.
    EXPECT_EQ(QImage::fromData(bitmap.bytes).convertToFormat(QImage::Format_RGB32), tiny.image().convertToFormat(QImage::Format_RGB32));

    const CachedPhoto &plain = photo(QStringLiteral("IMG_0001.JPG"));
    const ExportContents copy = exportContents(ExportFormat::original(), plain);
    ASSERT_TRUE(copy.ok());
    // A plain file is named as the source of the copy rather than loaded, so its trailing bytes go
    // along with it.
    EXPECT_EQ(copy.copyOf, user + QStringLiteral("/Photos/Card/IMG_0001.JPG"));
    EXPECT_TRUE(copy.bytes.isEmpty());

    // No file, never the placeholder, for a photo without an image, in every format.
    for (const char *extension : {"", "jpg", "png"}) {
        const ExportContents lost = exportContents(format(extension), photo(QStringLiteral("Lost")));
        EXPECT_FALSE(lost.ok()) << extension;
        EXPECT_TRUE(lost.bytes.isEmpty()) << extension;
        EXPECT_EQ(lost.failure, qtTrId("ExportNoImage")) << extension;
    }
}

TEST_F(OriginalExport, FileNamesKeepOneExtension)
{
    // Original keeps the spelling of a file's own extension (JPG), while a conversion replaces it
    // with the format's (jpg, png) instead of adding a second one. With date names on,
    // IMG_0001.JPG keeps its name because it has no capture date, and DSC_0002.JPG taken at 16:45
    // becomes "2006-08-19 16-45-00.JPG".
    const struct {
        const char *photo;
        const char *format;
        bool dateNames;
        const char *fileName;
    } cases[] = {
        {"Beach", "", false, "Beach.jpg"},
        {"Tiny", "", false, "Tiny.png"},
        {"IMG_0001.JPG", "", false, "IMG_0001.JPG"},
        {"IMG_0001.JPG", "png", false, "IMG_0001.png"},
        {"IMG_0001.JPG", "jpg", false, "IMG_0001.jpg"},
        {"IMG_0001.JPG", "", true, "IMG_0001.JPG"},
        {"Beach", "png", false, "Beach.png"},
        {"Beach", "", true, "2005-05-27 00-53-20.jpg"},
        {"DSC_0002.JPG", "", true, "2006-08-19 16-45-00.JPG"},
        {"DSC_0002.JPG", "png", true, "2006-08-19 16-45-00.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportFileName(format(c.format), photo(QString::fromLatin1(c.photo)), c.dateNames).fileName(),
                  QString::fromLatin1(c.fileName))
            << c.photo << " " << c.format;
}

TEST_F(OriginalExport, FilesAreDatedWithTheCaptureTimeWhereThereIsOne)
{
    // The clock reading as local time, by the rules of its own date.
    const auto reads = [](const std::optional<QDateTime> &time, const QDateTime &clock) {
        // Compares the digits of date and clock, not the instants. Captured is 00:53:20 in UTC,
        // and the file time must read 00:53:20 in the local zone too, which is another instant
        // wherever that zone is off UTC. A missing time gives false.
        return time && time->toLocalTime().date() == clock.date() && time->toLocalTime().time() == clock.time();
    };
    EXPECT_TRUE(reads(exportModificationTime(photo(QStringLiteral("DSC_0002.JPG"))), QDateTime(QDate(2006, 8, 19), QTime(16, 45))));
    EXPECT_TRUE(reads(exportModificationTime(photo(QStringLiteral("Beach"))), Captured));
    // Without one, a plain file keeps its own time.
    EXPECT_EQ(exportModificationTime(photo(QStringLiteral("IMG_0001.JPG"))),
              QFileInfo(user + QStringLiteral("/Photos/Card/IMG_0001.JPG")).lastModified());
}

// Handheld photos and a camera's files exported in zones with daylight-saving time, in
// either half of the year: every file's local time reads the clock.
TEST(ExportFileTimes, EveryFormatDatesByTheZoneRulesAtTheCaptureDate)
{
    for (const ClockCase &c : clockCases()) {
        // Set before anything else in the loop body, so that the files of this case are written,
        // cached, exported and read back under the same zone.
        const LocalZone zone(c.zone);
        TempHotSyncRoot root;
        const QString user = root.userFolder(QStringLiteral("Ann"));
        ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled")},
            {{QStringLiteral("Beach.jpg"), tools::palmSeconds(c.reading), 0, makeJpeg(32, 24)}}));
        root.writeFile(QStringLiteral("Ann/Photos/Card/DSC_0002.JPG"), withExifCaptureDates(makeJpeg(40, 30), c.reading));
        PhotoCache cache;
        cache.cachePhotosInUserFolder(user);
        ASSERT_TRUE(cache.cachedPhotos());
        // One photo from the database and one from the card; with two formats each, a case checks
        // four files.
        ASSERT_EQ(cache.cachedPhotos()->size(), 2u);
        // Declared before the folder that is opened on it, so the directory outlives its user.
        QTemporaryDir target;
        const std::unique_ptr<ExportFolder> folder = ExportFolder::open(target.path());
        ASSERT_TRUE(folder);
        for (const CachedPhotoPtr &photo : *cache.cachedPhotos()) {
            for (const ExportFormat &format : {ExportFormat::original(), ExportFormat::forWriterFormat("png")}) {
                const QString name = exportFileName(format, *photo).fileName();
                // The returned text is the failure; an empty string means the file was written.
                ASSERT_EQ(writeExportContents(*folder, name, exportContents(format, *photo), *photo), QString());
                const QDateTime written = QFileInfo(folder->pathOf(name)).lastModified();
                // The instant shows that the offset valid on the capture date was used, not
                // today's. The local time below checks what a user would read in a file listing.
                EXPECT_EQ(written.toUTC(), c.instant) << c.zone << " " << c.what << " " << name.toStdString();
                EXPECT_EQ(written.toLocalTime().time(), c.shown) << c.zone << " " << c.what << " " << name.toStdString();
            }
        }
    }
}

TEST(ExportFileNames, RepeatedNamesAreNumberedIgnoringCase)
{
    const QList<ExportFileName> names = {
        {QStringLiteral("twin"), QStringLiteral("jpg")}, {QStringLiteral("Twin"), QStringLiteral("jpg")},
        {QStringLiteral("twin"), QStringLiteral("png")}, {QStringLiteral("twin"), QStringLiteral("jpg")},
        {QStringLiteral("twin (2)"), QStringLiteral("jpg")}, {QStringLiteral("IMG_1"), QStringLiteral("JPG")},
        {QStringLiteral("img_1"), QStringLiteral("jpg")},
    };
    // The extension counts for a clash, so twin.png stays free. The third twin.jpg finds (2) taken
    // by "Twin (2).jpg" and gets (3). A photo really called "twin (2)" clashes with that generated
    // name and becomes "twin (2) (2)". Each name keeps its own case, and IMG_1.JPG clashes with
    // img_1.jpg although the extensions differ in case.
    EXPECT_EQ(uniqueFileNames(names),
              (QStringList{QStringLiteral("twin.jpg"), QStringLiteral("Twin (2).jpg"), QStringLiteral("twin.png"),
                           QStringLiteral("twin (3).jpg"), QStringLiteral("twin (2) (2).jpg"), QStringLiteral("IMG_1.JPG"),
                           QStringLiteral("img_1 (2).jpg")}));
}

TEST(ExportFileNames, ControlCharactersAndPathsNeverReachAName)
{
    // Each control character becomes one underscore, so \r\n gives two; 0x7F and 0x9B count as
    // control characters, while the no-break space 0xA0 and é stay. In "../up" the leading dot and
    // the slash are replaced and the second dot remains. An empty name becomes "_", as a file
    // needs some name.
    const struct {
        QString name;
        QString safe;
    } cases[] = {
        {QStringLiteral("a\x1b]0;title\x07"), QStringLiteral("a_]0;title_")},
        {QStringLiteral("line\r\nbreak\ttab"), QStringLiteral("line__break_tab")},
        {QString::fromUtf16(u"del\x7f c1\x9b end"), QStringLiteral("del_ c1_ end")},
        {QString::fromUtf16(u"caf\u00e9 \u00a0ok"), QString::fromUtf16(u"caf\u00e9 \u00a0ok")},
        {QStringLiteral("../up"), QStringLiteral("_._up")},
        {QString(), QStringLiteral("_")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(safePathComponent(c.name), c.safe) << c.name.toStdString();
}

} // namespace
