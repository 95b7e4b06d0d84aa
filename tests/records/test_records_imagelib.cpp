// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "records/CachedPhoto.h"
#include "records/Failure.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Checks how the definition record of an image library and the data records chained from it become
// a CachedPhoto. Each test lays out an image database with a PdbWriter, and load() opens it and
// hands it over together with the definition. A definition that is too short raises a Failure,
// while a bad stream still gives a photo, marked invalid, with or without a log line. The stream
// cases are rows of one table, run by a single parameterised test that damages the chain after
// building it. FailedLine is the log text those rows expect.
const QString FailedLine = QStringLiteral("Failed loading imaged data for '%1' category '%2' dataSize=%3");

// The category number of a record indexes this list: 1 is Travel, and 3 is the first number past
// its end.
PhotoProperties categories()
{
    return {{QStringLiteral("Unfiled"), QStringLiteral("Travel"), QStringLiteral("Family")}};
}

// The database handle is local, so callers examine the photo after this function has let go of it.
CachedPhotoPtr load(const QByteArray &definition, const tools::PdbWriter &imageDB, quint8 category = 0)
{
    auto db = openWritten(imageDB);
    return CachedPhoto::fromDefinition(definitionRecord(definition, category), *db, categories());
}

TEST(ImageLibDefinition, ShorterThan68BytesRaises)
{
    auto db = openWritten(tools::PdbWriter());
    const QByteArray definition = tools::imageLibDefinition("x", 0, 0, 0).left(67);
    try {
        CachedPhoto::fromDefinition(definitionRecord(definition), *db, {});
        // Without this, a definition that was accepted would skip the catch block and pass
        // unnoticed.
        FAIL() << "a 67-byte definition record must raise";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.name(), QStringLiteral("Invalid image definition record"));
        EXPECT_EQ(failure.reason(), QStringLiteral("data length is 67, should be 68 bytes minimum (120 bytes normal size)"));
    }
}

TEST(ImageLibDefinition, SixtyEightBytesAreEnough)
{
    const QByteArray jpeg = makeJpeg(64, 48);
    const QByteArray definition = tools::imageLibDefinition("Short", 1, 3000000000u, quint32(jpeg.size())).left(68);
    auto photo = load(definition, chainedImageDB(jpeg, 1000));
    EXPECT_FALSE(photo->invalid());
    EXPECT_EQ(photo->imageName(), QStringLiteral("Short"));
    EXPECT_EQ(photo->imageSize(), QSize(64, 48));
}

TEST(ImageLibDefinition, ReadsNameCategoryTimeAndSize)
{
    useIsoDateFormats();
    const QByteArray jpeg = makeJpeg(640, 480);
    // 3,200,000,000 handheld seconds is 2005-05-27 00:53:20 on the handheld's clock.
    const QByteArray definition = tools::imageLibDefinition("Caf\xE9\tTrip", 1, 3200000000u, quint32(jpeg.size()));
    auto photo = load(definition, chainedImageDB(jpeg, 4000), 1);
    ASSERT_FALSE(photo->invalid());
    EXPECT_EQ(photo->imageName(), QStringLiteral("Caf\u00E9Trip")); // Windows-1252, tab filtered out
    EXPECT_EQ(photo->category(), QStringLiteral("Travel"));
    // Above 2147483647, so a signed 32-bit reading would come out negative.
    EXPECT_EQ(photo->captureTime(), 3200000000u);
    EXPECT_EQ(photo->jpegSize(), quint32(jpeg.size()));
    EXPECT_EQ(photoListText(*photo, userShortDateTimeFormat()), QStringLiteral("Caf\u00E9Trip\n2005-05-27 00:53:20"));
    EXPECT_EQ(photo->jpegData(), std::optional<QByteArray>(jpeg));
    // The 4:3 shape is kept: 48 * 480 / 640 = 36.
    EXPECT_EQ(photo->thumbnail().size(), QSize(48, 36));
    EXPECT_EQ(photo->image().size(), QSize(640, 480));
    EXPECT_EQ(photo->store(), PhotoStore::ImageLib);
}

TEST(ImageLibDefinition, CategoryPastTheListIsUnfiled)
{
    const QByteArray jpeg = makeJpeg(8, 8);
    auto photo = load(tools::imageLibDefinition("p", 1, 0, quint32(jpeg.size())), chainedImageDB(jpeg, 100), 3);
    EXPECT_EQ(photo->category(), QStringLiteral("Unfiled"));
}

TEST(ImageLibDefinition, NameWithoutZeroByteEndsAtTheRecordEnd)
{
    const QByteArray jpeg = makeJpeg(8, 8);
    QByteArray definition(68, 'A');
    // Offset 40 takes the unique ID of the first data record and offset 60 the recorded size, so
    // the chain can still be followed.
    tools::putLE32(definition, 40, 1);
    tools::putLE32(definition, 56, 0);
    tools::putLE32(definition, 60, quint32(jpeg.size()));
    auto photo = load(definition, chainedImageDB(jpeg, 100));
    EXPECT_FALSE(photo->invalid());
    EXPECT_TRUE(photo->imageName().startsWith(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")));
    EXPECT_LE(photo->imageName().size(), 68);
}

// One row per way a stream can come out of the chain.
struct StreamCase {
    const char *name;
    QByteArray stream;       // what the data records hold, chained
    int pieceSize;
    quint32 recordedSize;
    quint32 firstUID;
    bool dropSecondRecord;   // the chain reaches a missing unique ID
    bool loop;               // the last record points back at the first
    bool valid;
    int loggedSize;          // -1: no log line
    qsizetype keptSize;      // length of jpegData afterwards (-1: absent)
};

class ImageLibStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ImageLibStreams, AssembleAndDecodeAsRecorded)
{
    const StreamCase &c = GetParam();
    tools::PdbWriter imageDB = chainedImageDB(c.stream, c.pieceSize);
    // Erasing from the finished chain leaves the first record naming a unique ID that is gone. The
    // size check matters because begin() + 1 must exist to be erased.
    if (c.dropSecondRecord && imageDB.records.size() > 1)
        imageDB.records.erase(imageDB.records.begin() + 1);
    // The first four bytes of a data record name the next one, and 1 is the unique ID of the
    // first.
    if (c.loop)
        tools::putLE32(imageDB.records.back().data, 0, 1);
    LogCapture log;
    auto photo = load(tools::imageLibDefinition("Shot", c.firstUID, 3000000000u, c.recordedSize), imageDB);
    EXPECT_EQ(photo->invalid(), !c.valid);
    // The two-string arg() fills %1 and %2 in one pass; the arg() after it fills %3 with the size.
    if (c.loggedSize < 0)
        EXPECT_TRUE(log.lines().isEmpty()) << qPrintable(log.lines().join(QLatin1Char('\n')));
    else
        EXPECT_EQ(log.lines(), QStringList{FailedLine.arg(QStringLiteral("Shot"), QStringLiteral("Unfiled")).arg(c.loggedSize)});
    // A JPEG rebuilt from the picture has a length set by the encoder, so only stored streams are
    // measured. -1 means absent data, 0 data that is present but empty.
    if (!photo->rebuildJPEGFromImage()) {
        const std::optional<QByteArray> data = photo->jpegData();
        EXPECT_EQ(data ? data->size() : -1, c.keptSize);
    }
    EXPECT_FALSE(photoListText(*photo, userShortDateTimeFormat()).isEmpty()); // built for valid and invalid records alike
}

// Globals of one source file are initialised in order, so both streams are ready for the helper
// and the table below.
const QByteArray Jpeg = makeJpeg(320, 240);
const QByteArray Raw = tools::rawBitmapStream(tools::samplePicture(160, 120, 1));
QByteArray rawHeaderOnly()
{
    QByteArray bytes = Raw.left(1000);
    return bytes;
}

// The looping row records twice the stream size, which leaves room for a second pass, so the size
// does not stop the first return to record 1. The last two rows keep the same 1000 bytes: a chain
// that simply ends is padded with zeros, one cut by a missing record is invalid. The row names
// become test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(Chains, ImageLibStreams, ::testing::Values(
    StreamCase{"whole", Jpeg, 700, quint32(Jpeg.size()), 1, false, false, true, -1, Jpeg.size()},
    // The bytes the recorded size promises beyond the pieces read as zeros, without being kept.
    StreamCase{"shortOfRecordedSize", Jpeg, 700, quint32(Jpeg.size() + 50), 1, false, false, true, -1, Jpeg.size()},
    StreamCase{"missingUniqueID", Jpeg, 2000, quint32(Jpeg.size()), 1, true, false, true, -1, 2000},
    StreamCase{"pieceLargerThanSpaceLeft", Jpeg, 700, quint32(Jpeg.size() - 1), 1, false, false, false, 0, -1},
    StreamCase{"noDataRecordNoSize", QByteArray(), 700, 0, 0, false, false, false, 0, 0},
    StreamCase{"notAnImage", QByteArray(5000, 'z'), 700, 5000, 1, false, false, false, 5000, 5000},
    StreamCase{"chainLoop", Jpeg, 700, quint32(Jpeg.size() * 2), 1, false, true, false, 0, -1},
    StreamCase{"rawBitmap", Raw, 4000, quint32(Raw.size()), 1, false, false, true, -1, -1},
    StreamCase{"rawBitmapTooShort", rawHeaderOnly(), 4000, 1000, 1, false, false, false, 1000, 1000},
    // A bitmap stored shorter than its recorded size reads its missing pixels as zeros, whatever
    // the size of the image database around it.
    StreamCase{"rawBitmapStoredShort", rawHeaderOnly(), 4000, quint32(Raw.size()), 1, false, false, true, -1, -1},
    StreamCase{"rawBitmapCutByAMissingRecord", Raw, 1000, quint32(Raw.size()), 1, true, false, false, 1000, 1000}),
    [](const ::testing::TestParamInfo<StreamCase> &info) { return std::string(info.param.name); });

TEST(ImageLibSizes, AboveTwoToThe24MinusOneIsInvalidWithoutALogLine)
{
    const QByteArray jpeg = makeJpeg(8, 8);
    LogCapture log;
    // 16777216 is 2^24. The chain itself is intact, so the recorded size alone makes the photo
    // invalid.
    auto photo = load(tools::imageLibDefinition("Big", 1, 0, 16777216u), chainedImageDB(jpeg, 100));
    EXPECT_TRUE(photo->invalid());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(photoListText(*photo, userShortDateTimeFormat()).isEmpty());
}

TEST(ImageLibSizes, TwoToThe24MinusOneIsAssembled)
{
    const QByteArray jpeg = makeJpeg(8, 8);
    auto photo = load(tools::imageLibDefinition("Max", 1, 0, 16777215u), chainedImageDB(jpeg, 100));
    EXPECT_FALSE(photo->invalid()); // the JPEG, then zero bytes
    // The recorded size is reported, not the few bytes the chain stores.
    EXPECT_EQ(photo->jpegSize(), 16777215u);
}

} // namespace
