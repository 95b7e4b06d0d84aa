// SPDX-License-Identifier: GPL-3.0-or-later

// Photos a camera stored turned: every picture of them is upright, the Original untouched.

#include "cache/PhotoCache.h"
#include "export/ExifDates.h"
#include "export/ExportFormat.h"
#include "export/PhotoExport.h"
#include "records/CachedPhoto.h"
#include "records/ExifMetadata.h"
#include "records/ImageExt.h"
#include "records/Orientation.h"
#include "tests/testutils/OrientedFixtures.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTransform>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Tests that photos stored turned, with an EXIF orientation to say so, come out upright in size,
// thumbnail, image and re-encoded export, while the Original export keeps the stored data. Each
// test makes a file with a known orientation, loads it as a cached photo and passes it to
// exportContents. The result is decoded without applying its tag, so a right tag cannot hide wrong
// pixels, nor the reverse. Later tests cover a user's own turns, damaged EXIF data, a camera's
// other tags and handheld streams. This date goes into the fixtures and is looked for again in the
// exports.
const QByteArray Date("2009:07:14 10:20:30");

struct OrientationCase {
    const char *format;
    int orientation; // as written into the file
    int upright;     // the one that applies
};

// Gives test names such as jpg_6. It uses the orientation as written, because the one that applies
// is 1 for several jpg cases and names must be unique.
std::string caseName(const ::testing::TestParamInfo<OrientationCase> &info)
{
    return std::string(info.param.format) + "_" + std::to_string(info.param.orientation);
}

// Three formats with eight orientations each give 24 cases, and the three values out of range make
// 27.
std::vector<OrientationCase> orientationCases()
{
    std::vector<OrientationCase> cases;
    for (const char *format : {"jpg", "webp", "tif"})
        for (int orientation = 1; orientation <= 8; ++orientation)
            cases.push_back({format, orientation, orientation});
    // Values outside 1 to 8 leave the pixels as they are stored.
    for (const int outside : {0, 9, 65535})
        cases.push_back({"jpg", outside, 1});
    return cases;
}

// The pixels of a decoded file as they are stored, without any turn of the reader's own.
QImage storedPixels(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // If the reader turned the picture itself, a file whose pixels were still lying on their side
    // would pass as upright.
    reader.setAutoTransform(false);
    return reader.read();
}

// The part of a thumbnail the photo covers, in pixels.
QImage thumbnailPicture(const QImage &thumbnail, const QSize &photo)
{
    // The rectangle is in logical units, while copy() counts pixels. At a ratio of 2, a picture
    // placed at 0,20 with size 160 by 120 is cut out at 0,40 with size 320 by 240.
    const QRectF placed = scaledImageRect(QSizeF(photo), ThumbnailSize);
    const qreal ratio = thumbnail.devicePixelRatio();
    return thumbnail.copy(QRectF(placed.topLeft() * ratio, placed.size() * ratio).toAlignedRect());
}

// Writes the file of one case to disk and loads it from there, so each test starts from a valid
// photo along with the path and bytes it came from.
class Orientation : public ::testing::TestWithParam<OrientationCase>
{
protected:
    void SetUp() override
    {
        const OrientationCase &c = GetParam();
        bytes = orientedFile(c.format, c.orientation, Date);
        ASSERT_FALSE(bytes.isEmpty());
        path = dir.filePath(QStringLiteral("photo.") + QLatin1String(c.format));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the data, so the photo is loaded from the complete file.
        file.close();
        photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
        ASSERT_TRUE(photo && !photo->invalid());
    }
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    CachedPhotoPtr photo;
};

TEST_P(Orientation, SizesThumbnailAndImageStandUpright)
{
    const OrientationCase &c = GetParam();
    // The expected size is the same for every case. For orientations 5 to 8 the file stores width
    // and height swapped, so an unturned size would show.
    const QSize upright(UprightWidth, UprightHeight);
    // Reading already brings odd values into range: a file with 9 written in it reads as 1.
    EXPECT_EQ(readExifMetadata(bytes).orientation, c.upright);
    EXPECT_EQ(photo->imageSize(), upright);
    QString why;
    // The photo covers only part of the thumbnail, so the border is cut off before the picture is
    // judged.
    EXPECT_TRUE(showsUpright(thumbnailPicture(photo->thumbnail(), upright), &why)) << why.toStdString();
    const QImage image = photo->image();
    EXPECT_EQ(image.size(), upright);
    EXPECT_TRUE(showsUpright(image, &why)) << why.toStdString();
    // The date of the same EXIF data, in every format.
    ASSERT_TRUE(photo->clockReading());
    // The camera's clock reading is taken over digit for digit; UTC is only the label it carries,
    // and no time zone is applied.
    EXPECT_EQ(*photo->clockReading(), QDateTime(QDate(2009, 7, 14), QTime(10, 20, 30), Qt::UTC));
}

TEST_P(Orientation, ReencodedExportsStandUprightAndTheOriginalIsUntouched)
{
    QString why;
    const ExportContents png = exportContents(ExportFormat::forWriterFormat("png"), *photo);
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(showsUpright(storedPixels(png.bytes), &why)) << why.toStdString();

    const ExportContents jpeg = exportContents(ExportFormat::forWriterFormat("jpeg"), *photo);
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(storedPixels(jpeg.bytes).size(), QSize(UprightWidth, UprightHeight));
    EXPECT_TRUE(showsUpright(storedPixels(jpeg.bytes), &why)) << why.toStdString();
    const ExifMetadata exported = readExifMetadata(jpeg.bytes);
    // The pixels have been turned already, so the tag must say 1. If it kept the 6 of the source,
    // viewers would turn the picture a second time.
    EXPECT_EQ(exported.orientation, 1);
    if (QLatin1String(GetParam().format) != QLatin1String("tif")) {
        // The camera's EXIF data goes along, turned upright.
        EXPECT_EQ(readExifDates(jpeg.bytes).dateTimeOriginal, Date);
        // Looks for the orientation in the raw bytes too, not just through the reader. The length
        // is given because the text contains zero bytes.
        EXPECT_NE(jpeg.bytes.indexOf(QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00\x01\x00", 10)), -1);
    }

    const ExportContents original = exportContents(ExportFormat::original(), *photo);
    ASSERT_TRUE(original.ok());
    // An Original without changes names the file to copy instead of carrying its bytes.
    EXPECT_EQ(original.copyOf, path);
}

// A photo the user turned a quarter to the right: a re-encoding is turned, the Original of a
// JPEG keeps its picture data and takes the turn in its EXIF orientation.
TEST_P(Orientation, AUsersTurnGoesOnTopOfTheUprightPicture)
{
    const OrientationCase &c = GetParam();
    // The last argument counts quarter turns to the right.
    const ExportContents png = exportContents(ExportFormat::forWriterFormat("png"), *photo, 1);
    ASSERT_TRUE(png.ok());
    const QImage turned = storedPixels(png.bytes);
    EXPECT_EQ(turned.size(), QSize(UprightHeight, UprightWidth));
    QString why;
    // Turning the result back by a quarter must give the upright picture, which shows both the
    // direction of the turn and that it was applied once.
    EXPECT_TRUE(showsUpright(turned.transformed(QTransform().rotate(-90)), &why)) << why.toStdString();

    const ExportContents original = exportContents(ExportFormat::original(), *photo, 1);
    ASSERT_TRUE(original.ok());
    if (QLatin1String(c.format) != QLatin1String("jpg")) {
        EXPECT_EQ(original.copyOf, path) << "only a JPEG's turn is written without re-encoding";
        return;
    }
    // Bytes take the place of a path here, because the orientation tag changes and the file can no
    // longer be copied as it is. Four turns make a full circle, so the last check expects the path
    // again.
    EXPECT_TRUE(original.copyOf.isEmpty());
    EXPECT_EQ(readExifMetadata(original.bytes).orientation, orientationAfterTurns(c.upright, 1));
    // Both sides are decoded without their tags, so equal pixels mean that the turn went into the
    // tag alone.
    EXPECT_EQ(storedPixels(original.bytes), storedPixels(bytes)) << "the picture data stays as it was";
    EXPECT_EQ(readExifDates(original.bytes).dateTimeOriginal, Date);
    // No turn: the file as it is.
    EXPECT_EQ(exportContents(ExportFormat::original(), *photo, 4).copyOf, path);
}

TEST(OrientationAfterTurns, ComposesWithTheStoredOrientation)
{
    struct Case {
        int orientation, turns, expected;
    };
    // Orientation 6 already asks for a quarter to the right, so one more makes a half turn, 3; 8
    // asks for three quarters, and one more completes the circle to 1. A turn of -1 equals three
    // to the right, a mirrored 2 becomes the mirrored 7, and the invalid 0 counts as 1.
    const Case cases[] = {{1, 1, 6}, {1, 2, 3}, {1, 3, 8}, {1, -1, 8}, {6, 1, 3}, {8, 1, 1}, {3, 2, 1}, {2, 1, 7}, {0, 1, 6}};
    for (const Case &k : cases)
        EXPECT_EQ(orientationAfterTurns(k.orientation, k.turns), k.expected) << k.orientation << " + " << k.turns;
}

// Runs each of the three parameterised tests on all 27 cases, 81 tests in all.
INSTANTIATE_TEST_SUITE_P(Files, Orientation, ::testing::ValuesIn(orientationCases()), caseName);

TEST(OrientationBadInput, ExifThatCannotBeParsedGivesNoDateAndNoTurn)
{
    // The pixels are stored upright, so the right result is to turn nothing. The block asks for
    // orientation 6, and a reader that still picked it up would show a turned picture.
    const QByteArray stored = encoded(storedPicture(1), "jpeg");
    QByteArray cut = exifBlockWith(6, Date);
    cut[4] = char(0x70); // IFD0 far past the block
    // Three kinds of damage: an offset that points outside the block, text that is no TIFF header,
    // and a header that breaks off after four bytes.
    for (const QByteArray &exif : {cut, QByteArray("not a TIFF header at all"), QByteArray("II*\0", 4)}) {
        const QByteArray file = jpegWithExif(stored, exif);
        const ExifMetadata metadata = readExifMetadata(file);
        EXPECT_EQ(metadata.orientation, 1);
        EXPECT_FALSE(metadata.captureTime);
        // The photo still exports: its file as it is, and a JPEG without the unreadable tags.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.jpg"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const CachedPhotoPtr photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
        ASSERT_FALSE(photo->invalid());
        EXPECT_EQ(photo->imageSize(), QSize(UprightWidth, UprightHeight));
        const ExportContents jpeg = exportContents(ExportFormat::forWriterFormat("jpeg"), *photo);
        ASSERT_TRUE(jpeg.ok());
        EXPECT_TRUE(showsUpright(storedPixels(jpeg.bytes)));
    }
}

} // namespace

namespace {

// A camera's EXIF block, written by the metadata library: make, model, GPS position, dates,
// a maker note of a make it does not know, and the orientation.
QByteArray cameraExif(int orientation)
{
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Acme";
    data["Exif.Image.Model"] = "Acme Cam 3";
    data["Exif.Image.Orientation"] = uint16_t(orientation);
    data["Exif.Photo.DateTimeOriginal"] = std::string(Date.constData());
    data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    Exiv2::URationalValue latitude;
    // Degrees, minutes and seconds as fractions. 1234/100 stands for 12.34 seconds, and the export
    // must keep the fraction as written, not a reduced one.
    latitude.read("52/1 31/1 1234/100");
    data.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
    Exiv2::DataValue note(Exiv2::undefined);
    // The length is given because the note has a zero byte inside: 5 bytes for ACME with its zero,
    // 16 for the text and 3 at the end make 24.
    note.read(reinterpret_cast<const Exiv2::byte *>("ACME\0maker note bytes\x01\x02\x03"), 24);
    data.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &note);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
}

// A missing tag gives an empty string, so a comparison fails with a readable message. The block is
// a view into the JPEG bytes, which must stay alive until it is decoded.
std::string tagText(const QByteArray &jpeg, const char *key)
{
    Exiv2::ExifData data;
    const QByteArrayView block = exifBlock(jpeg);
    Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte *>(block.data()), uint32_t(block.size()));
    const auto found = data.findKey(Exiv2::ExifKey(key));
    return found == data.end() ? std::string() : found->toString();
}

TEST(ExifKept, AJpegExportOfACameraFileKeepsItsTagsUpright)
{
    // Orientation 1 needs no turn and 6 does, so the tags must survive on both ways through the
    // export.
    for (const int orientation : {1, 6}) {
        // Picture and tag are made from the same orientation, so they agree, as they would in a
        // camera's file.
        const QByteArray file = jpegWithExif(encoded(storedPicture(orientation), "jpeg"), cameraExif(orientation));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DSC_0001.JPG"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const CachedPhotoPtr photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
        ASSERT_FALSE(photo->invalid());
        const ExportContents jpeg = exportContents(ExportFormat::forWriterFormat("jpeg"), *photo);
        ASSERT_TRUE(jpeg.ok());
        EXPECT_EQ(tagText(jpeg.bytes, "Exif.Image.Make"), "Acme") << orientation;
        EXPECT_EQ(tagText(jpeg.bytes, "Exif.Image.Model"), "Acme Cam 3");
        EXPECT_EQ(tagText(jpeg.bytes, "Exif.GPSInfo.GPSLatitudeRef"), "N");
        EXPECT_EQ(tagText(jpeg.bytes, "Exif.GPSInfo.GPSLatitude"), "52/1 31/1 1234/100");
        EXPECT_EQ(tagText(jpeg.bytes, "Exif.Photo.DateTimeOriginal"), Date.toStdString());
        // The one tag that may change: 1 for both sources, since the exported pixels are upright.
        EXPECT_EQ(tagText(jpeg.bytes, "Exif.Image.Orientation"), "1");
        // Searched as raw bytes, because a maker note of an unknown make can only be carried along
        // unread.
        EXPECT_NE(jpeg.bytes.indexOf(QByteArray("ACME\0maker note bytes\x01\x02\x03", 24)), -1);
        EXPECT_TRUE(showsUpright(storedPixels(jpeg.bytes)));
        // Formats that hold no EXIF of ours just get the upright pixels.
        const ExportContents png = exportContents(ExportFormat::forWriterFormat("png"), *photo);
        EXPECT_TRUE(showsUpright(storedPixels(png.bytes)));
    }
}

// A handheld stream that carries an orientation is turned the same way; its Original keeps
// the stream and its tag.
TEST(HandheldOrientation, AStreamWithAnOrientationStandsUpright)
{
    TempHotSyncRoot root;
    const QString user = root.userFolder(QStringLiteral("Ann"));
    const QByteArray stream = orientedFile("jpg", 6);
    // The time given to the database record is the one the exported JPEG must carry as its EXIF
    // date further down.
    ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {QStringLiteral("Unfiled")},
        {{QStringLiteral("Turned.jpg"), tools::palmSeconds(QDateTime(QDate(2006, 5, 1), QTime(11, 0), Qt::UTC)), 0, stream}}));
    PhotoCache cache;
    cache.cachePhotosInUserFolder(user);
    ASSERT_TRUE(cache.cachedPhotos());
    ASSERT_EQ(cache.cachedPhotos()->size(), 1u);
    // A reference to a photo held by the cache, so the cache has to stay alive and unchanged to
    // the end of the test.
    const CachedPhoto &photo = *cache.cachedPhotos()->front();
    EXPECT_EQ(photo.imageSize(), QSize(UprightWidth, UprightHeight));
    EXPECT_TRUE(showsUpright(photo.image()));
    EXPECT_TRUE(showsUpright(thumbnailPicture(photo.thumbnail(), photo.imageSize())));
    const ExportContents original = exportContents(ExportFormat::original(), photo);
    ASSERT_TRUE(original.ok());
    EXPECT_EQ(readExifMetadata(original.bytes).orientation, 6);
    // The Original still lies on its side, with width and height swapped, and relies on its tag 6
    // to be shown upright. The JPEG below is the reverse case, with turned pixels and tag 1.
    EXPECT_EQ(storedPixels(original.bytes).size(), QSize(UprightHeight, UprightWidth));
    const ExportContents jpeg = exportContents(ExportFormat::forWriterFormat("jpeg"), photo);
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(readExifMetadata(jpeg.bytes).orientation, 1);
    EXPECT_EQ(readExifDates(jpeg.bytes).dateTimeOriginal, QByteArray("2006:05:01 11:00:00"));
    EXPECT_TRUE(showsUpright(storedPixels(jpeg.bytes)));
}

} // namespace
