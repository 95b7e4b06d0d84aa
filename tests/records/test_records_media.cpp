// SPDX-License-Identifier: GPL-3.0-or-later

// What the handhelds kept on memory cards beside their photos: album databases, the movie
// headers of clips and voice captions; and the image chains of an image library read
// without their definitions.

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "records/AlbumDatabase.h"
#include "records/ImageChains.h"
#include "records/MemoryCardFolders.h"
#include "records/PalmText.h"
#include "records/MovieHeader.h"
#include "records/VideoFiles.h"
#include "records/VideoFrame.h"
#include "records/VoiceCaption.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/CardData.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Feeds hand-built bytes, good and damaged, to the readers of memory card files and to the scan
// for image chains that no definition names. Several tests run a table of rows, each holding the
// input and the result expected from it; damaged files give an empty optional, and damaged chains
// give the part that could be followed. The chain tests lay out their records with
// imageDatabase(), pass them to scanImageChains() and, in one case, turn the result into a
// CachedPhoto. The clip test writes real files and ends early where video frames cannot be
// decoded.
TEST(AlbumDatabase, BothRecordSizesAndTheRecordsTheyHold)
{
    // Each row holds a name, two times, the file size, width and height. The byte FC never occurs
    // in UTF-8, so the last name has to be read as Windows-1252, while C3 A9 in the second is one
    // UTF-8 character.
    const std::vector<tools::AlbumRecord> records = {
        {"Photo_071505_001.jpg", 3200000000u, 3100000000u, 1234, 640, 480},
        {"Caf\xC3\xA9.jpg", 0, 3000000000u, 99, 0, 0},
        {"", 5, 5, 5, 0, 0},
        {"Bad\x01name.jpg", 5, 5, 5, 0, 0},
        {"Gr\xFC\xDF.jpg", 3000000001u, 0, 7, 0, 0},
    };
    struct Case {
        const char *name;
        int recordSize;
    };
    for (const Case c : {Case{"short records, DBFH", 292}, Case{"long records", 352}}) {
        const std::optional<AlbumDatabase> album = readAlbumDatabase(tools::albumDatabase(records, c.recordSize));
        ASSERT_TRUE(album) << c.name;
        EXPECT_EQ(album->recordSize, c.recordSize) << c.name;
        ASSERT_EQ(album->entries.size(), 3u) << c.name << ": the empty and the control-character names are left out";
        EXPECT_EQ(album->entries[0].fileName, QStringLiteral("Photo_071505_001.jpg"));
        EXPECT_EQ(album->entries[0].captureTime, 3100000000u) << "the earlier of the two times";
        EXPECT_EQ(album->entries[0].fileSize, 1234u);
        // Only the 292-byte records yield picture dimensions; the 352-byte ones report 0.
        EXPECT_EQ(album->entries[0].width, c.recordSize == 292 ? 640 : 0);
        EXPECT_EQ(album->entries[0].height, c.recordSize == 292 ? 480 : 0);
        EXPECT_EQ(album->entries[1].fileName, QStringLiteral("Caf\u00E9.jpg")) << "UTF-8";
        EXPECT_EQ(album->entries[1].captureTime, 3000000000u) << "a zero time is no time";
        EXPECT_EQ(album->entries[2].fileName, QStringLiteral("Gr\u00FC\u00DF.jpg")) << "Windows-1252";
        EXPECT_EQ(album->entries[2].captureTime, 3000000001u);
    }
}

TEST(AlbumDatabase, LengthsOfNeitherRecordSizeAreNoAlbum)
{
    const QByteArray one = tools::albumDatabase({{"a.jpg", 1, 1, 1, 0, 0}}, 352);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool read;
    };
    // A readable length is 16 header bytes plus a whole number of records of 292 or of 352 bytes,
    // so the header alone is an album without entries. One long record makes 368 bytes; 367 and
    // 369 fit neither size.
    const std::vector<Case> cases = {
        {"empty file", {}, false},
        {"header only", QByteArray(16, '\0'), true},
        {"header cut short", QByteArray(15, '\0'), false},
        {"one record", one, true},
        {"one byte short", one.chopped(1), false},
        {"one byte more", one + '\0', false},
        {"a short record less 16 bytes", tools::albumDatabase({{"a.jpg", 1, 1, 1, 0, 0}}, 292).chopped(16), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readAlbumDatabase(c.bytes).has_value(), c.read) << c.name;
}

TEST(MovieHeader, VersionsAndDamage)
{
    // 7200 units at 600 a second are 12 seconds, hence the 12000 milliseconds below.
    const QByteArray v0 = tools::isoMediaFile(0, 3300000000u, 600, 7200);
    // Creation time and duration both need more than 32 bits. At 1000 units a second the duration
    // is already in milliseconds and must come back unchanged.
    const QByteArray v1 = tools::isoMediaFile(1, 0x100000000ull + 5, 1000, 0x100000000ull);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool read;
        quint64 creation;
        std::optional<qint64> milliseconds;
    };
    // The cut 12 bytes after the start of mvhd leaves its type, version, flags and creation time,
    // yet the header is refused as a whole. A timescale of 0 cannot be divided by, so that header
    // is read but has no duration.
    const std::vector<Case> cases = {
        {"version 0", v0, true, 3300000000u, 12000},
        {"version 1, 64-bit fields", v1, true, 0x100000000ull + 5, qint64(0x100000000ull)},
        {"cut inside mvhd", v0.left(v0.indexOf("mvhd") + 12), false, 0, std::nullopt},
        {"cut before moov", v0.left(20), false, 0, std::nullopt},
        {"no timescale", tools::isoMediaFile(0, 1, 0, 50), true, 1, std::nullopt},
        {"not ISO media", QByteArray("RIFF....AVI LIST"), false, 0, std::nullopt},
        {"empty", {}, false, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<MovieHeader> header = readMovieHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.read) << c.name;
        if (!header)
            continue;
        EXPECT_EQ(header->creationTime, c.creation) << c.name;
        EXPECT_EQ(header->durationMilliseconds(), c.milliseconds) << c.name;
    }
}

TEST(MovieHeader, BoxSizesPastTheEndAndSizesOfZero)
{
    QByteArray bytes = tools::isoMediaFile(0, 3300000000u, 600, 600);
    // The search finds the type of the box; its big-endian size field is the four bytes before it.
    const qsizetype moov = bytes.indexOf("moov") - 4;
    QByteArray tooLarge = bytes;
    tools::putBE32(tooLarge, int(moov), 0x7FFFFFFF);
    EXPECT_FALSE(readMovieHeader(tooLarge)) << "a box past the end of the file";
    QByteArray tiny = bytes;
    // A box header takes 8 bytes, four of size and four of type, so a size of 4 would end inside
    // it.
    tools::putBE32(tiny, int(moov), 4);
    EXPECT_FALSE(readMovieHeader(tiny)) << "a box smaller than its header";
    // A last box of size 0 runs to the end of the file.
    QByteArray toEnd = bytes.left(bytes.indexOf("mdat") - 4);
    // Everything from mdat on was cut away above, which makes moov the last box, the one place
    // where size 0 has this meaning.
    tools::putBE32(toEnd, int(moov), 0);
    ASSERT_TRUE(readMovieHeader(toEnd));
    EXPECT_EQ(readMovieHeader(toEnd)->creationTime, 3300000000u);
}

TEST(VoiceCaption, FormatsAndLengths)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<CaptionFormat> format;
        std::optional<qint64> milliseconds;
    };
    // One packet of one sample at 8,000 samples a second: shorter than a millisecond.
    QByteArray blink = tools::qcpCaption(1);
    // The block size is a little-endian 16-bit field, so these two bytes make it 1. One sample
    // lasts 0.125 milliseconds, and the expected result is no duration, not a duration of zero.
    blink[124] = 1; // the block size, in the "fmt " chunk after the RIFF and chunk headers
    blink[125] = 0;
    // An AMR frame and a QCP packet each last 20 milliseconds: 150 * 20 = 3000 and 250 * 20 =
    // 5000. Three bytes off the end of ten frames leave nine whole ones, 180 milliseconds. The
    // RIFF row passes its length because the zero bytes in it would otherwise end the string.
    const std::vector<Case> cases = {
        {"AMR, 150 frames", tools::amrCaption(150), CaptionFormat::Amr, 3000},
        {"AMR, last frame cut", tools::amrCaption(10).chopped(3), CaptionFormat::Amr, 180},
        {"AMR, no frames", QByteArray("#!AMR\n"), CaptionFormat::Amr, std::nullopt},
        {"QCP, 250 packets", tools::qcpCaption(250), CaptionFormat::Qcp, 5000},
        {"QCP shorter than a millisecond", blink, CaptionFormat::Qcp, std::nullopt},
        {"QCP cut inside fmt", tools::qcpCaption(250).left(60), CaptionFormat::Qcp, std::nullopt},
        {"RIFF of another form", QByteArray("RIFF\x04\x00\x00\x00WAVE", 12), std::nullopt, std::nullopt},
        {"AMR without its line feed", QByteArray("#!AMR"), std::nullopt, std::nullopt},
        {"a JPEG", makeJpeg(8, 8), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<VoiceCaption> caption = readVoiceCaption(c.bytes);
        ASSERT_EQ(caption.has_value(), c.format.has_value()) << c.name;
        if (!caption)
            continue;
        EXPECT_EQ(caption->format, *c.format) << c.name;
        EXPECT_EQ(caption->durationMilliseconds, c.milliseconds) << c.name;
    }
    // Only the last suffix comes off, in upper or lower case, so the photo's own extension stays.
    EXPECT_EQ(captionedFileName(QStringLiteral("Photo_051608_001.jpg.amr")), QStringLiteral("Photo_051608_001.jpg"));
    EXPECT_EQ(captionedFileName(QStringLiteral("IMG.JPG.QCP")), QStringLiteral("IMG.JPG"));
    EXPECT_TRUE(captionedFileName(QStringLiteral("IMG.jpg")).isNull());
}

TEST(VideoFiles, NamesAndLengthTexts)
{
    for (const char *name : {"clip.3gp", "CLIP.3G2", "a.asf", "b.AVI", "c.mp4"})
        EXPECT_TRUE(isVideoFileName(QString::fromLatin1(name))) << name;
    // The extension has to match as a whole after a dot, and a clip name behind a leading dot and
    // underscore does not count.
    for (const char *name : {"clip.jpg", "._clip.3gp", "mp4", "clip.3gpp"})
        EXPECT_FALSE(isVideoFileName(QString::fromLatin1(name))) << name;
    EXPECT_EQ(durationText(12000), QStringLiteral("0:12"));
    // 62400 milliseconds are 62.4 seconds, shown as one minute and two seconds.
    EXPECT_EQ(durationText(62400), QStringLiteral("1:02"));
    EXPECT_EQ(durationText(3723000), QStringLiteral("1:02:03"));
    EXPECT_EQ(videoPlaceholder(48, 36).size(), QSize(48, 36));
}

// An image database of chains laid out by hand: each chain a list of (unique ID, bytes).
struct ChainSpec {
    // In chain order, the first being the start. At least one is needed, because imageDatabase()
    // divides by their number.
    std::vector<quint32> uids;
    QByteArray stream;
    quint32 lastNext = 0; // what the last piece names as next
};

tools::PdbWriter imageDatabase(const std::vector<ChainSpec> &chains)
{
    tools::PdbWriter writer;
    for (const ChainSpec &chain : chains) {
        // Rounded up so that no bytes are left over: 10 bytes in 3 records give (10 + 2) / 3 = 4,
        // cut as 4, 4 and 2.
        const qsizetype pieceSize = (chain.stream.size() + qsizetype(chain.uids.size()) - 1) / qsizetype(chain.uids.size());
        for (size_t i = 0; i < chain.uids.size(); ++i) {
            QByteArray record(4, '\0');
            // Each record begins with the unique ID of the one after it; the last takes lastNext,
            // which is 0 for a chain that simply ends.
            tools::putLE32(record, 0, i + 1 < chain.uids.size() ? chain.uids[i + 1] : chain.lastNext);
            record.append(chain.stream.mid(qsizetype(i) * pieceSize, pieceSize));
            writer.addRecord(record, 0, chain.uids[i]);
        }
    }
    return writer;
}

TEST(ImageChains, ChainsNoDefinitionNamesAreAssembledOnce)
{
    const QByteArray a = makeJpeg(16, 12);
    const QByteArray b = makeJpeg(20, 10);
    const QByteArray raw = tools::rawBitmapStream(QImage(160, 120, QImage::Format_RGB32));
    const auto db = openWritten(imageDatabase({
        {{10, 11, 12}, a + QByteArray(40, 'x')}, // data after the end marker is cut
        {{20, 21}, b},                            // named by a definition
        {{30}, QByteArray("not a photo at all")},
        {{40, 41}, raw + QByteArray(10, '\0')},
        {{50, 51}, makeJpeg(8, 8), 50}, // comes back to its first record
    }));
    // The set holds the first unique IDs that definitions name. The chain at 20 is therefore
    // counted but not returned as unnamed.
    const ImageChainScan scan = scanImageChains(*db, {20});
    // Chains are found by their first records, here 10, 20, 30 and 40. Records 50 and 51 name each
    // other, so neither can start one.
    EXPECT_EQ(scan.chains, 4) << "the looping chain has no record that nothing names";
    // The chain at 30 counts as a chain, but its bytes are no photo and it is dropped.
    ASSERT_EQ(scan.unnamed.size(), 2u);
    EXPECT_EQ(scan.unnamed[0].firstUID, 10u);
    EXPECT_EQ(scan.unnamed[0].stream, a);
    EXPECT_EQ(scan.unnamed[1].firstUID, 40u);
    EXPECT_EQ(scan.unnamed[1].stream.size(), RawBitmapStreamSize);
}

TEST(ImageChains, ChainsStopAtMissingRecordsLoopsAndTheSizeLimit)
{
    const QByteArray jpeg = makeJpeg(32, 24);
    struct Case {
        const char *name;
        std::vector<ChainSpec> chains;
        qsizetype length; // of the one recovered stream, -1 for none
    };
    // No record has the unique ID 99. A record naming only itself still starts a chain, unlike the
    // two-record loop in the test above. In the third row the walk stops when record 3 leads back
    // to record 2, so no piece is joined twice.
    const std::vector<Case> cases = {
        {"a missing next record", {{{1, 2}, jpeg, 99}}, jpeg.size()},
        {"a record naming itself", {{{1}, jpeg, 1}}, jpeg.size()},
        {"a loop back into the chain", {{{1, 2, 3}, jpeg, 2}}, jpeg.size()},
        {"an empty database", {}, -1},
    };
    for (const Case &c : cases) {
        const auto db = openWritten(imageDatabase(c.chains));
        const ImageChainScan scan = scanImageChains(*db, {});
        if (c.length < 0) {
            EXPECT_TRUE(scan.unnamed.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(scan.unnamed.size(), 1u) << c.name;
        EXPECT_EQ(scan.unnamed[0].stream.size(), c.length) << c.name;
    }
    // Pieces past 2^24 - 1 bytes are not read: the stream stops there.
    const QByteArray huge = QByteArray("\xFF\xD8", 2) + QByteArray(ImageChainLimits::MaximumStreamSize + 100, '\x01');
    // The stream is 102 bytes over the limit and has no JPEG end marker at which it could be cut.
    // Its pieces are 3355464 bytes long; four of them come to 13421856, so the limit falls inside
    // the fifth record.
    const auto db = openWritten(imageDatabase({{{1, 2, 3, 4, 5}, huge}}));
    const ImageChainScan scan = scanImageChains(*db, {});
    ASSERT_EQ(scan.unnamed.size(), 1u);
    EXPECT_EQ(scan.unnamed[0].stream.size(), qsizetype(ImageChainLimits::MaximumStreamSize));
}

TEST(ImageChains, RecoveredPhotosAreNamedAndFiled)
{
    useIsoDateFormats();
    const QByteArray jpeg = makeJpeg(16, 12);
    tools::PdbWriter writer = imageDatabase({{{7, 8}, jpeg}});
    // Only the first record gets category 2, so the photo has to take its category from the start
    // of the chain.
    writer.records[0].category = 2;
    const auto db = openWritten(writer);
    const ImageChainScan scan = scanImageChains(*db, {});
    ASSERT_EQ(scan.unnamed.size(), 1u);
    const auto photo = CachedPhoto::fromRecoveredChain(scan.unnamed[0], 3, {{QStringLiteral("Unfiled"), QStringLiteral("Travel"), QStringLiteral("Family")}},
                                                       QStringLiteral("ImageLib_imageDB.pdb"));
    EXPECT_FALSE(photo->invalid());
    EXPECT_EQ(photo->imageName(), QStringLiteral("Recovered photo 3"));
    EXPECT_EQ(photo->category(), QStringLiteral("Family"));
    EXPECT_EQ(photo->captureTime(), 0u) << "no EXIF date: undated";
    EXPECT_EQ(photoListText(*photo, userShortDateTimeFormat()), photo->imageName());
    EXPECT_EQ(photo->imageSize(), QSize(16, 12));
    // With no category names to index, even category 2 falls back to the unfiled text.
    const auto unfiled = CachedPhoto::fromRecoveredChain(scan.unnamed[0], 1, {}, QString());
    EXPECT_EQ(unfiled->category(), unfiledCategoryText());
}

} // namespace

namespace {

TEST(MemoryCardNames, DaysOfPhotoAndVideoNames)
{
    // Gives midnight UTC of a day in handheld seconds. For 2005-07-15 that is 1121385600 Unix
    // seconds plus the offset of 2082844800, or 3204230400, which fits only an unsigned 32-bit
    // number.
    const auto day = [](int y, int m, int d) {
        return std::optional<quint32>(quint32(QDate(y, m, d).startOfDay(QTimeZone::utc()).toSecsSinceEpoch() + PalmEpochOffset));
    };
    struct Case {
        const char *name;
        std::optional<quint32> day;
    };
    // The six digits are month, day and two-digit year, with 99 read as 1999 and 05 as 2005. The
    // refused names have a month 13, only four digits, no date at all, or no number after the
    // date.
    const std::vector<Case> cases = {
        {"Photo_071505_001.jpg", day(2005, 7, 15)},
        {"photo_123199_12.JPG", day(1999, 12, 31)},
        {"Video_010208_003.3gp", day(2008, 1, 2)},
        {"Photo_133105_001.jpg", std::nullopt},
        {"Photo_0715_001.jpg", std::nullopt},
        {"picture001.jpg", std::nullopt},
        {"Photo_071505.jpg", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(captureDayFromFileName(QString::fromLatin1(c.name)), c.day) << c.name;
    EXPECT_TRUE(isThumbnailFolderName(QStringLiteral("#thumbnail")));
    EXPECT_FALSE(isThumbnailFolderName(QStringLiteral("Thumbnail")));
}

} // namespace

namespace {

// A clip whose first picture FFmpeg decodes shows it, marked as a clip; one it cannot read
// keeps the placeholder. Without FFmpeg every clip has the placeholder.
TEST(VideoClips, FirstPictureOrPlaceholder)
{
    QTemporaryDir dir;
    const QImage picture = tools::samplePicture(176, 144, 5);
    const QString avi = dir.path() + QStringLiteral("/clip.avi");
    const QString broken = dir.path() + QStringLiteral("/broken.3gp");
    // The clip has 20 frames at 10 a second, which gives the 2000 milliseconds expected below.
    for (const auto &[path, bytes] : {std::pair{avi, tools::mjpegAviClip(tools::encodeJpeg(picture), 176, 144, 20, 10)},
                                      std::pair{broken, QByteArray("not a clip at all")}}) {
        // Declared inside the loop so that each file is closed, and its bytes written out, before
        // the clips are opened.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto clip = CachedPhoto::fromVideoFile(avi, QStringLiteral("Clips"));
    const auto bad = CachedPhoto::fromVideoFile(broken, QStringLiteral("Clips"));
    EXPECT_FALSE(clip->invalid());
    // An unreadable clip is still a valid entry: it shows the 320 x 240 placeholder and has no
    // duration.
    EXPECT_FALSE(bad->invalid());
    EXPECT_EQ(bad->image().size(), QSize(320, 240));
    EXPECT_FALSE(bad->durationMilliseconds());
    // The checks above hold with and without FFmpeg, those below need a decoded frame. GTEST_SKIP
    // returns from the test.
    if (!videoFramesAvailable()) {
        EXPECT_EQ(clip->image().size(), QSize(320, 240));
        GTEST_SKIP() << "built without FFmpeg: clips show the placeholder";
    }
    EXPECT_EQ(clip->imageSize(), QSize(176, 144));
    EXPECT_EQ(clip->image().size(), QSize(176, 144));
    EXPECT_EQ(clip->durationMilliseconds(), 2000);
    // The middle of the thumbnail is the picture's, not the placeholder's dark grey.
    const QRgb middle = clip->thumbnail().pixel(clip->thumbnail().width() / 2, clip->thumbnail().height() / 2);
    EXPECT_NE(middle, videoPlaceholder(48, 36).pixel(24, 18));
}

} // namespace
