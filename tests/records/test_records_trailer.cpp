// SPDX-License-Identifier: GPL-3.0-or-later
// What a photo's bytes carry beside the picture: the handheld's note trailer after the
// JPEG data, and a camera's EXIF capture time in a plain file.

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "cache/PhotoOrder.h"
#include "records/CachedPhoto.h"
#include "records/ExifMetadata.h"
#include "records/JpegStructure.h"
#include "records/PalmText.h"
#include "records/PhotoNote.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

const QByteArray &picture()
{
    static const QByteArray jpeg = makeJpeg(64, 48);
    return jpeg;
}

// A JPEG segment (marker, length, payload) put right after the start-of-image marker.
QByteArray withSegment(const QByteArray &jpeg, uchar marker, const QByteArray &payload)
{
    QByteArray segment(4, '\0');
    segment[0] = char(0xFF);
    segment[1] = char(marker);
    tools::putBE16(segment, 2, quint16(payload.size() + 2));
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// A minimal little-endian EXIF block: IFD0 pointing to an EXIF IFD holding one
// DateTimeOriginal of `count` ASCII bytes.
QByteArray exifWithDateTimeOriginal(const QByteArray &text, quint32 count)
{
    QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
    QByteArray ifd0(2 + 12 + 4, '\0');
    tools::putLE16(ifd0, 0, 1);
    tools::putLE16(ifd0, 2, 0x8769); // EXIF IFD pointer
    tools::putLE16(ifd0, 4, 4);      // LONG
    tools::putLE32(ifd0, 6, 1);
    tools::putLE32(ifd0, 10, 26);
    QByteArray exifIfd(2 + 12 + 4, '\0');
    tools::putLE16(exifIfd, 0, 1);
    tools::putLE16(exifIfd, 2, 0x9003); // DateTimeOriginal
    tools::putLE16(exifIfd, 4, 2);      // ASCII
    tools::putLE32(exifIfd, 6, count);
    tools::putLE32(exifIfd, 10, 44);
    QByteArray value = text;
    value.resize(std::max<qsizetype>(count, 4), '\0');
    return QByteArray("Exif\0\0", 6) + tiff + ifd0 + exifIfd + value;
}

QByteArray cameraJpeg(const QByteArray &dateTimeOriginal)
{
    return withSegment(picture(), 0xE1, exifWithDateTimeOriginal(dateTimeOriginal, quint32(dateTimeOriginal.size() + 1)));
}

struct NoteCase {
    const char *name;
    QByteArray stream;
    QString note; // null: no note
};

class NoteTrailer : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTrailer, GivesTheTextOrNoNote)
{
    const NoteCase &c = GetParam();
    const QString note = noteFromStream(c.stream);
    EXPECT_EQ(note.isNull(), c.note.isNull());
    EXPECT_EQ(note, c.note);
}

QByteArray replaced(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    return bytes.replace(from, to);
}

std::vector<NoteCase> noteCases()
{
    const QByteArray &jpeg = picture();
    const QByteArray trailer = tools::noteTrailer(QStringLiteral("Beach at dusk"));
    QByteArray noZero = QByteArrayLiteral("NOTE") + QByteArray(8, '\x01') + QByteArray(40, 'x')
        + QByteArrayLiteral("ARCPHOTOBASE") + QByteArray(8, '\0');
    // An end marker and a "NOTE" inside an EXIF thumbnail lie inside their segment.
    const QByteArray thumbnailLike = withSegment(jpeg, 0xE1, QByteArray("Exif\0\0\xFF\xD9NOTE12345678decoy\0", 27));
    QByteArray withoutEnd = jpeg;
    withoutEnd.chop(2);
    return {
        {"PlainJpeg", jpeg, {}},
        {"Note", jpeg + trailer, QStringLiteral("Beach at dusk")},
        {"Windows1252", jpeg + tools::noteTrailer(QStringLiteral("Caf\u00E9 \u2013 5 \u20AC")),
         QStringLiteral("Caf\u00E9 \u2013 5 \u20AC")},
        {"LineBreaksKept", jpeg + tools::noteTrailer(QStringLiteral("Line 1\nLine 2")), QStringLiteral("Line 1\nLine 2")},
        {"NoteNamingItsTag", jpeg + tools::noteTrailer(QStringLiteral("NOTE to self: NOTE")), QStringLiteral("NOTE to self: NOTE")},
        {"NoPadding", jpeg + tools::noteTrailer(QStringLiteral("Tight"), 0), QStringLiteral("Tight")},
        {"EndMarkerInsideASegment", thumbnailLike + trailer, QStringLiteral("Beach at dusk")},
        {"EmptyNote", jpeg + tools::noteTrailer(QString()), {}},
        {"NoZeroByte", jpeg + noZero, {}},
        {"NoFinalTag", jpeg + replaced(trailer, "ARCPHOTOBASE", "ARCPHOTOBASX"), {}},
        {"FinalTagNotAtTheEnd", jpeg + trailer + QByteArray(4, '\0'), {}},
        {"CutShort", jpeg + trailer.left(trailer.size() - 3), {}},
        {"CutInsideTheHeader", jpeg + QByteArray("NOTE\x01\x02", 6) + QByteArray("ARCPHOTOBASE", 12) + QByteArray(8, '\0'), {}},
        {"NoNoteTag", jpeg + replaced(trailer, "NOTE", "NOPE"), {}},
        {"TagOnly", QByteArray("ARCPHOTOBASE", 12) + QByteArray(8, '\0'), {}},
        {"NotAJpeg", QByteArray(300, 'x') + trailer, {}},
        {"PictureWithoutEndMarker", withoutEnd + trailer, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Streams, NoteTrailer, ::testing::ValuesIn(noteCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JpegStructure, EndsAfterTheEndMarkerOfTheData)
{
    const QByteArray &jpeg = picture();
    EXPECT_EQ(jpegDataEnd(jpeg), std::optional<qsizetype>(jpeg.size()));
    EXPECT_EQ(jpegDataEnd(jpeg + tools::noteTrailer(QStringLiteral("x"))), std::optional<qsizetype>(jpeg.size()));
    EXPECT_EQ(jpegDataEnd(jpeg.left(jpeg.size() - 1)), std::nullopt);
    EXPECT_EQ(jpegDataEnd(jpeg.left(jpeg.size() / 2)), std::nullopt);
    EXPECT_EQ(jpegDataEnd(QByteArray("\xFF\xD8", 2)), std::nullopt);
    EXPECT_EQ(jpegDataEnd(QByteArray()), std::nullopt);
    // A segment length that runs past the end is a damaged file, not a short read.
    EXPECT_EQ(jpegDataEnd(QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6)), std::nullopt);
}

TEST(JpegStructure, FindsTheExifSegmentBeforeTheImageData)
{
    const QByteArray camera = cameraJpeg("2009:07:14 10:20:30");
    EXPECT_TRUE(exifSegmentPayload(camera).startsWith(QByteArrayView("Exif\0\0", 6)));
    EXPECT_TRUE(exifSegmentPayload(picture()).isEmpty());
    // An APP1 segment of another kind (XMP) is not EXIF.
    EXPECT_TRUE(exifSegmentPayload(withSegment(picture(), 0xE1, "http://ns.adobe.com/xap/1.0/")).isEmpty());
}

struct CaptureCase {
    const char *name;
    QByteArray jpeg;
    std::optional<QDateTime> expected;
};

class ExifCapture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ExifCapture, ReadsTheClockReadingOrNothing)
{
    const CaptureCase &c = GetParam();
    const std::optional<qint64> seconds = exifCaptureTime(c.jpeg);
    ASSERT_EQ(seconds.has_value(), c.expected.has_value());
    if (seconds) {
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(*seconds - PalmEpochOffset, Qt::UTC), *c.expected);
    }
}

std::vector<CaptureCase> captureCases()
{
    QByteArray cutExif = cameraJpeg("2009:07:14 10:20:30");
    cutExif[cutExif.indexOf("II*") + 4] = char(0x70); // IFD0 offset far past the block
    return {
        {"DateTimeOriginal", cameraJpeg("2009:07:14 10:20:30"), QDateTime(QDate(2009, 7, 14), QTime(10, 20, 30), Qt::UTC)},
        {"WithoutTerminatingZero",
         withSegment(picture(), 0xE1, exifWithDateTimeOriginal("2001:02:03 04:05:06", 19)),
         QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)},
        {"FirstHandheldYear", cameraJpeg("1904:01:01 00:00:01"), QDateTime(QDate(1904, 1, 1), QTime(0, 0, 1), Qt::UTC)},
        {"LastHandheldSecond", cameraJpeg("2040:02:06 06:28:15"), QDateTime(QDate(2040, 2, 6), QTime(6, 28, 15), Qt::UTC)},
        // A camera's clock is no handheld's: its dates go on past 32 bits of seconds.
        {"PastHandheldTime", cameraJpeg("2040:02:06 06:28:16"), QDateTime(QDate(2040, 2, 6), QTime(6, 28, 16), Qt::UTC)},
        {"LastYear", cameraJpeg("9999:12:31 23:59:59"), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {"BeforeHandheldTime", cameraJpeg("1899:12:31 23:59:59"), std::nullopt},
        {"Blank", cameraJpeg("    :  :     :  :  "), std::nullopt},
        {"Zeros", cameraJpeg("0000:00:00 00:00:00"), std::nullopt},
        {"NoSuchDay", cameraJpeg("2009:02:30 10:00:00"), std::nullopt},
        {"OtherSeparators", cameraJpeg("2009-07-14T10:20:30"), std::nullopt},
        {"TooShort", cameraJpeg("2009:07:14"), std::nullopt},
        {"DamagedExif", cutExif, std::nullopt},
        {"NoExif", picture(), std::nullopt},
        {"NotAJpeg", QByteArray(100, 'x'), std::nullopt},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, ExifCapture, ::testing::ValuesIn(captureCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlainFileCaptureTime, CameraFileTakesItsDateAndShowsIt)
{
    useIsoDateFormats();
    TempHotSyncRoot root;
    const QString dated = root.writeFile(QStringLiteral("u/Photos/camera.jpg"), cameraJpeg("2009:07:14 10:20:30"));
    const QString undated = root.writeFile(QStringLiteral("u/Photos/plain.jpg"), picture());

    auto camera = CachedPhoto::fromImageFile(dated, QStringLiteral("Photos"));
    ASSERT_FALSE(camera->invalid());
    EXPECT_EQ(camera->captureTime(), tools::palmSeconds(QDateTime(QDate(2009, 7, 14), QTime(10, 20, 30), Qt::UTC)));
    EXPECT_EQ(photoListText(*camera, userShortDateTimeFormat()), QStringLiteral("camera.jpg\n2009-07-14 10:20:30"));
    EXPECT_EQ(camera->imageSize(), QSize(64, 48));

    auto plain = CachedPhoto::fromImageFile(undated, QStringLiteral("Photos"));
    ASSERT_FALSE(plain->invalid());
    EXPECT_EQ(plain->captureTime(), 0u);
    EXPECT_EQ(photoListText(*plain, userShortDateTimeFormat()), QStringLiteral("plain.jpg"));

    // Dated camera files now sort among the handheld's photos; undated ones stay at 0.
    PhotoList both = {plain, camera};
    sortPhotos(both, SortKey::CaptureDate, Qt::AscendingOrder);
    EXPECT_EQ(both.front(), camera);
}

// A camera's date after 2040-02-06 06:28:15 (past 32 bits of handheld seconds) is kept and
// shown, and sorts after every handheld time; the undated files stay last.
TEST(PlainFileCaptureTime, DatesPast32BitsAreKeptAndSortWithTheHandheldOnes)
{
    useIsoDateFormats();
    TempHotSyncRoot root;
    const auto file = [&](const char *name, const QByteArray &date) {
        const QString path = root.writeFile(QStringLiteral("u/Photos/") + QLatin1String(name),
                                            date.isEmpty() ? picture() : cameraJpeg(date));
        auto photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
        EXPECT_FALSE(photo->invalid()) << name;
        return photo;
    };
    const CachedPhotoPtr late = file("2041.jpg", "2041:03:01 12:00:00");
    const CachedPhotoPtr later = file("2107.jpg", "2107:01:01 00:00:00");
    const CachedPhotoPtr last = file("2040.jpg", "2040:02:06 06:28:15");
    const CachedPhotoPtr recent = file("2039.jpg", "2039:12:31 23:59:59");
    const CachedPhotoPtr undated = file("plain.jpg", QByteArray());
    const std::shared_ptr<CachedPhoto> handheld = CachedPhoto::fromZireDefinition(
        definitionRecord(tools::photosCatalogueRecord("Handheld.jpg", tools::palmSeconds(QDateTime(QDate(2005, 5, 27),
                                                                                                   QTime(9, 0), Qt::UTC)))),
        QUrl::fromLocalFile(root.makeFolder(QStringLiteral("u/Photos")) + QStringLiteral("/PhotosDB-Foto.pdb")), false, {});

    EXPECT_EQ(late->clockReading(), QDateTime(QDate(2041, 3, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(photoListText(*late, userShortDateTimeFormat()), QStringLiteral("2041.jpg\n2041-03-01 12:00:00"));
    EXPECT_EQ(later->clockReading(), QDateTime(QDate(2107, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(undated->clockReading());

    PhotoList photos = {undated, recent, handheld, later, last, late};
    sortPhotos(photos, SortKey::CaptureDate, Qt::AscendingOrder);
    EXPECT_EQ(photos, (PhotoList{handheld, recent, last, late, later, undated}));
    sortPhotos(photos, SortKey::CaptureDate, Qt::DescendingOrder);
    EXPECT_EQ(photos, (PhotoList{later, late, last, recent, handheld, undated}));
}

TEST(PhotoNotes, PhotosDatabaseImageFileCarriesTheNote)
{
    TempHotSyncRoot root;
    const QString folder = root.makeFolder(QStringLiteral("user/Photos"));
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/PhotosDB-Foto.pdb"));
    const QByteArray stream = picture() + tools::noteTrailer(QStringLiteral("Grandma's 90th"));
    const QByteArray damaged = picture() + tools::noteTrailer(QStringLiteral("lost")).chopped(5);
    ASSERT_TRUE(tools::PdbWriter::fileStream(stream, 1000).writeFile(folder + QStringLiteral("/Party.PDB")));
    ASSERT_TRUE(tools::PdbWriter::fileStream(damaged, 1000).writeFile(folder + QStringLiteral("/Cut.PDB")));
    ASSERT_TRUE(tools::PdbWriter::fileStream(picture(), 1000).writeFile(folder + QStringLiteral("/Bare.PDB")));

    const auto load = [&](const char *name) {
        return CachedPhoto::fromZireDefinition(definitionRecord(tools::photosCatalogueRecord(name, 3200000000u)), url,
                                               false, {});
    };
    auto party = load("Party.jpg");
    ASSERT_FALSE(party->invalid());
    EXPECT_EQ(party->note(), QStringLiteral("Grandma's 90th"));
    EXPECT_EQ(party->jpegData(), std::optional<QByteArray>(stream)); // the stream stays as stored
    EXPECT_EQ(party->imageSize(), QSize(64, 48));

    // A damaged trailer costs the note only.
    auto cut = load("Cut.jpg");
    ASSERT_FALSE(cut->invalid());
    EXPECT_TRUE(cut->note().isNull());
    EXPECT_EQ(cut->imageSize(), QSize(64, 48));
    EXPECT_EQ(cut->jpegSize(), quint32(damaged.size()));

    auto bare = load("Bare.jpg");
    ASSERT_FALSE(bare->invalid());
    EXPECT_TRUE(bare->note().isNull());
}

TEST(PhotoNotes, ImageLibraryStreamAndPlainFileCarryTheNote)
{
    const QByteArray stream = picture() + tools::noteTrailer(QStringLiteral("Harbour"));
    auto imageDB = openWritten(chainedImageDB(stream, 700));
    auto library = CachedPhoto::fromDefinition(
        definitionRecord(tools::imageLibDefinition("Harbour", 1, 3200000000u, quint32(stream.size()))), *imageDB, {});
    ASSERT_FALSE(library->invalid());
    EXPECT_EQ(library->note(), QStringLiteral("Harbour"));

    // A handheld's image file copied out as a plain file keeps its note.
    TempHotSyncRoot root;
    const QString path = root.writeFile(QStringLiteral("u/Photos/Harbour.jpg"), stream);
    auto plain = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
    ASSERT_FALSE(plain->invalid());
    EXPECT_EQ(plain->note(), QStringLiteral("Harbour"));
    EXPECT_EQ(plain->captureTime(), 0u);
}

} // namespace
