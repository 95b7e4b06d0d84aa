// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExifDates.h"
#include "records/JpegStructure.h"
#include "tests/testutils/testutils.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Checks what putting capture dates and a note into a JPEG does to its bytes. Apart from the one
// on unusable input, the tests build a picture with makeJpeg, in several cases splice a hand-made
// segment in behind its two-byte start marker, run withExifCaptureDates and read the result back
// with the readExif functions. withoutExif then cuts the EXIF segments out again, so that the rest
// can be compared with the source byte for byte. The shared capture time is in UTC, and its digits
// are expected in the file as they stand, with no shift to a local zone.
const QDateTime Capture(QDate(2005, 5, 27), QTime(0, 53, 20), Qt::UTC);

// Decodes the whole picture instead of asking only for the header's size, so damaged image data
// shows too: a failed read gives a null image, whose size is 0 x 0.
QSize decodedSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read().size();
}

TEST(ExifDates, AllThreeDatesCarryTheClockReading)
{
    const QByteArray jpeg = makeJpeg(64, 48);
    const QByteArray dated = withExifCaptureDates(jpeg, Capture);
    const ExifDates dates = readExifDates(dated);
    EXPECT_EQ(dates.dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(dates.dateTimeDigitized, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(dates.dateTime, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(decodedSize(dated), QSize(64, 48));
    // The source array itself must stay undated, as the dates go into a returned copy.
    EXPECT_TRUE(readExifDates(jpeg).dateTimeOriginal.isEmpty());
}

TEST(ExifDates, RewritingReplacesTheOldSegment)
{
    const QByteArray once = withExifCaptureDates(makeJpeg(32, 24), Capture);
    const QByteArray twice = withExifCaptureDates(once, Capture.addYears(1));
    EXPECT_EQ(readExifDates(twice).dateTimeOriginal, QByteArray("2006:05:27 00:53:20"));
    EXPECT_EQ(twice.count("Exif\0\0"), 1);
    EXPECT_EQ(decodedSize(twice), QSize(32, 24));
}

TEST(ExifDates, OtherBytesComeBackUnchanged)
{
    // Nothing, plain text, and a start marker followed by an APP1 segment that claims 65535 bytes
    // where the data ends: none can be parsed as a JPEG header, so the input comes back as it was.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a jpeg"), QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6)})
        EXPECT_EQ(withExifCaptureDates(bytes, Capture), bytes);
}

// Builds one JPEG segment: 0xFF, the marker, a big-endian length and the payload. The length
// counts its own two bytes but not the marker, so the 9 bytes of "a comment" give 00 0B. It has 16
// bits, so a payload may have at most 65533 bytes.
QByteArray segment(uchar marker, const QByteArray &payload)
{
    QByteArray bytes("\xFF", 1);
    bytes.append(char(marker)).append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    return bytes + payload;
}

bool isExif(const QByteArray &jpeg, const JpegSegment &s)
{
    // The payload starts 4 bytes in, after the marker's two bytes and the length's two. The marker
    // alone would not do, since APP1 also carries XMP data.
    return s.marker == JpegApp1 && jpeg.mid(s.start + 4, 6) == QByteArray("Exif\0\0", 6);
}

// The file without its EXIF segments: what adding dates may never change.
QByteArray withoutExif(const QByteArray &jpeg)
{
    QByteArray rest = jpeg;
    // The argument has to be a JPEG whose header can be parsed, as the list is used without asking
    // whether there is one.
    const std::optional<QList<JpegSegment>> segments = jpegHeaderSegments(jpeg);
    // Runs from the last segment to the first: a removal shifts only the bytes behind it, so the
    // offsets still to be used stay right.
    for (auto it = segments->rbegin(); it != segments->rend(); ++it)
        if (isExif(jpeg, *it))
            rest.remove(it->start, it->length);
    return rest;
}

TEST(ExifDates, TheNoteBecomesTheImageDescription)
{
    const QByteArray jpeg = makeJpeg(40, 30);
    // The euro sign lies outside Latin-1, so a note stored in that encoding would not come back
    // equal.
    const QString note = QString::fromUtf16(u"Caf\u00e9 at noon \u20ac 5");
    const QByteArray described = withExifCaptureDates(jpeg, Capture, note);
    EXPECT_EQ(readExifImageDescription(described), note);
    EXPECT_EQ(readExifDates(described).dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(withoutExif(described), jpeg);
    EXPECT_TRUE(readExifImageDescription(withExifCaptureDates(jpeg, Capture)).isEmpty());

    // A note too long for one segment is left out; the dates still go in.
    const QByteArray long_ = withExifCaptureDates(jpeg, Capture, QString(70000, QLatin1Char('n')));
    // 70000 letters are more than the 65533 bytes that a segment's 16-bit length leaves for its
    // payload.
    EXPECT_TRUE(readExifImageDescription(long_).isEmpty());
    EXPECT_EQ(readExifDates(long_).dateTime, QByteArray("2005:05:27 00:53:20"));
}

TEST(ExifDates, AnExistingSegmentKeepsItsPlaceAndItsOtherTags)
{
    const QByteArray jpeg = makeJpeg(40, 30);
    // An APP2 colour profile. The length 12 is given so that the zero byte ending the identifier
    // is kept.
    const QByteArray icc = segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + " made-up profile");
    const QByteArray comment = segment(0xFE, QByteArray("a comment"));
    const QByteArray first = withExifCaptureDates(jpeg.left(2) + icc + jpeg.mid(2), Capture, QStringLiteral("first"));
    // Puts the comment right before the last jpeg.size() - 2 bytes of the dated file, which are
    // the source picture without its start marker. This counts on the EXIF segment lying ahead of
    // them; otherwise the cut could fall inside a segment.
    const QByteArray withOthers = first.left(first.size() - jpeg.size() + 2) + comment + first.right(jpeg.size() - 2);
    // No note is passed this time, so the description written in the first round has to survive
    // the change of dates.
    const QByteArray again = withExifCaptureDates(withOthers, Capture.addDays(1));
    EXPECT_EQ(readExifImageDescription(again), QStringLiteral("first"));
    EXPECT_EQ(readExifDates(again).dateTimeOriginal, QByteArray("2005:05:28 00:53:20"));
    EXPECT_EQ(withoutExif(again), withoutExif(withOthers));
    const QList<JpegSegment> before = *jpegHeaderSegments(withOthers);
    const QList<JpegSegment> after = *jpegHeaderSegments(again);
    // Stops here on a different count, because the loop below uses one index for both lists.
    ASSERT_EQ(before.size(), after.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(isExif(again, after[i]), isExif(withOthers, before[i])) << i;
}

TEST(ExifDates, AnUnreadableSegmentIsReplacedByAFreshOne)
{
    const QByteArray jpeg = makeJpeg(40, 30);
    // The identifier is right, so the segment counts as EXIF, but what follows has no byte order
    // mark and no directory. There is nothing in it to keep.
    const QByteArray broken = jpeg.left(2) + segment(0xE1, QByteArray("Exif\0\0", 6) + "not a TIFF header at all") + jpeg.mid(2);
    const QByteArray dated = withExifCaptureDates(broken, Capture, QStringLiteral("note"));
    EXPECT_EQ(readExifDates(dated).dateTimeDigitized, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifImageDescription(dated), QStringLiteral("note"));
    EXPECT_EQ(dated.count(QByteArray("Exif\0\0", 6)), 1);
    EXPECT_FALSE(dated.contains("not a TIFF header"));
    EXPECT_EQ(withoutExif(dated), jpeg);
    EXPECT_EQ(decodedSize(dated), QSize(40, 30));
}

TEST(ExifDates, ASegmentWithAnEntryOfTagZeroStillTakesTheDates)
{
    // IFD0 holds one ASCII entry of tag 0, which libexif keeps as an unknown tag.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // Follows the 8-byte header, which points to offset 8: one entry, tag 0, type 2 (ASCII), 4
    // bytes long, then a zero for "no next directory". The value "abc" with its zero fits the
    // entry's four value bytes, so it stands there in place of an offset.
    tiff.append(QByteArray("\x01\0" "\0\0" "\x02\0" "\x04\0\0\0" "abc\0" "\0\0\0\0", 18));
    const QByteArray jpeg = makeJpeg(40, 30);
    const QByteArray withTagZero = jpeg.left(2) + segment(0xE1, QByteArray("Exif\0\0", 6) + tiff) + jpeg.mid(2);
    const QByteArray dated = withExifCaptureDates(withTagZero, Capture, QStringLiteral("note"));
    EXPECT_EQ(readExifDates(dated).dateTime, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifDates(dated).dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
    EXPECT_EQ(readExifImageDescription(dated), QStringLiteral("note"));
    EXPECT_EQ(withoutExif(dated), jpeg);
}

TEST(ExifDates, TheCamerasTagsAndMakerNoteStayAsTheyWere)
{
    // A camera's segment: make, model, a maker note of a make the library does not know.
    Exiv2::ExifData data;
    data["Exif.Image.Make"] = "Acme";
    data["Exif.Image.Model"] = "Acme Cam 3";
    data["Exif.Image.Orientation"] = uint16_t(6);
    // An older date, which must give way to the new one while the tags around it stay.
    data["Exif.Photo.DateTimeOriginal"] = "1999:01:01 00:00:00";
    // The length is given because the note has a zero byte inside; without it the array would end
    // after "ACME".
    const QByteArray makerNote("ACME\0\x10\x20\x30 offsets 0x0000012C inside", 32);
    Exiv2::DataValue note(Exiv2::undefined);
    note.read(reinterpret_cast<const Exiv2::byte *>(makerNote.constData()), long(makerNote.size()));
    data.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &note);
    Exiv2::Blob blob;
    // Big-endian, unlike the little-endian segments built by hand in the other tests. The blob
    // starts at the TIFF header, so the EXIF identifier is added in front below.
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, data);
    const QByteArray jpeg = makeJpeg(40, 30);
    const QByteArray camera = jpeg.left(2)
        + segment(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size())))
        + jpeg.mid(2);
    // Both ways of calling are tried, since adding a description makes the segment grow and can
    // move what lies behind it.
    for (const QString &text : {QString(), QStringLiteral("a note")}) {
        const QByteArray dated = withExifCaptureDates(camera, Capture, text);
        EXPECT_EQ(readExifDates(dated).dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
        EXPECT_EQ(readExifImageDescription(dated), text);
        EXPECT_NE(dated.indexOf(makerNote), -1) << text.toStdString();
        EXPECT_NE(dated.indexOf("Acme Cam 3"), -1);
        EXPECT_EQ(withoutExif(dated), jpeg); // the compressed data untouched
        // The Original keeps its orientation: other programs turn it as before.
        EXPECT_NE(dated.indexOf(QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06", 10)), -1);
    }
}

TEST(ExifDates, TagsSharingTheirBytesStillTakeTheDates)
{
    // IFD0: an ImageDescription of 38 bytes whose value runs over DateTime's and into the
    // EXIF IFD, whose dates have no room for their terminating zero: an edit in place would
    // write one over the other.
    const auto le16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    const auto le32 = [&](quint32 v) { return le16(quint16(v & 0xFFFF)) + le16(quint16(v >> 16)); };
    // One directory entry of 12 bytes. The last field is an offset from the TIFF header when the
    // data takes more than four bytes, and the value itself otherwise.
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        return le16(tag) + le16(type) + le32(count) + le32(value);
    };
    const QByteArray old("2004:01:02 03:04:05");
    QByteArray tiff = QByteArray("II*\0", 4) + le32(8);
    // The header and this directory take 8 + 2 + 3 * 12 + 4 = 50 bytes, so data starts at 50. The
    // description covers 51 to 88, DateTime covers 56 to 74, and the EXIF directory begins at 76.
    // A further entry would shift all these offsets by 12.
    tiff += le16(3) + entry(0x010E, 2, 38, 51) + entry(0x0132, 2, 19, 56) + entry(0x8769, 4, 1, 76) + le32(0);
    tiff += QByteArray("a note") + old + '\0';
    // This directory takes 2 + 2 * 12 + 4 = 30 bytes from 76, so its two dates lie at 106 and 126.
    // Each count is 19, one short of the 20 that includes the ending zero.
    tiff += le16(2) + entry(0x9003, 2, 19, 106) + entry(0x9004, 2, 19, 126) + le32(0);
    tiff += old + '\0' + old + '\0';
    const QByteArray jpeg = makeJpeg(40, 30);
    const QByteArray shared = jpeg.left(2) + segment(0xE1, QByteArray("Exif\0\0", 6) + tiff) + jpeg.mid(2);
    for (const QString &text : {QString(), QStringLiteral("note")}) {
        const QByteArray dated = withExifCaptureDates(shared, Capture, text);
        EXPECT_EQ(readExifDates(dated).dateTime, QByteArray("2005:05:27 00:53:20"));
        EXPECT_EQ(readExifDates(dated).dateTimeOriginal, QByteArray("2005:05:27 00:53:20"));
        EXPECT_EQ(readExifDates(dated).dateTimeDigitized, QByteArray("2005:05:27 00:53:20"));
        // With no note given, the test leaves open what the overlapping description reads as.
        if (!text.isEmpty()) {
            EXPECT_EQ(readExifImageDescription(dated), text);
        }
        EXPECT_EQ(withoutExif(dated), jpeg);
    }
}

} // namespace
