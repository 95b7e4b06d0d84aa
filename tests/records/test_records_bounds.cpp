// SPDX-License-Identifier: GPL-3.0-or-later

// What a few bytes that claim a lot may cost: neither an image's declared size nor a
// stream's recorded size may make the program allocate what the file cannot back.

#include "records/CachedPhoto.h"
#include "records/PalmDB.h"
#include "tests/testutils/DamagedFixtures.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <iostream>
#include <sys/resource.h>

using namespace pictarn;
using namespace pictarn::testing;
using tools::PdbWriter;

namespace {

// The peak resident size of this process so far, in megabytes.
long peakMegabytes()
{
    // The block is zero-filled first, so the result is 0 rather than garbage should the call leave
    // it untouched.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in kilobytes, hence the division. It is a high-water mark: freeing
    // memory never lowers it.
    return usage.ru_maxrss / 1024;
}

// Far above what a small file needs and far below what the claim would cost: 60000 x 60000 pixels
// at four bytes each come to about 13700 MB.
constexpr long AllowedGrowthMB = 64;

// Serialises the writer and parses the bytes again in memory, so the photo code sees a database as
// it would be read, without a file on disk.
std::shared_ptr<PalmDB> databaseFrom(const PdbWriter &writer, const QString &name)
{
    return PalmDB::dbWithBytes(writer.toBytes(), name);
}

// Selects which CachedPhoto initialiser photoFrom() calls, and with it how the JPEG is wrapped
// before it is read.
enum class Store { File, ImageLib, PhotosDB };

struct HugeCase {
    std::string name;
    Store store;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HugeCase; without it a failing case is printed as raw bytes.
void PrintTo(const HugeCase &row, std::ostream *os)
{
    *os << row.name;
}

// Every store's initialiser given the same small JPEG whose header claims 60000 x 60000.
CachedPhotoPtr photoFrom(Store store, const QByteArray &jpeg, const QString &folder)
{
    switch (store) {
    case Store::File: {
        const QString path = folder + QStringLiteral("/Huge.jpg");
        writeBytes(path, jpeg);
        return CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
    }
    case Store::ImageLib: {
        Library library;
        library.addPhoto("Huge", jpeg);
        // Both databases are temporaries: the test's own hold on them ends with this statement, so
        // the photo cannot count on this function to keep them open.
        return CachedPhoto::fromDefinition(databaseFrom(library.mainDB, QStringLiteral("main"))->recordAtIndex(0),
                                           *databaseFrom(library.imageDB, QStringLiteral("image")), {});
    }
    case Store::PhotosDB: {
        Catalogue catalogue;
        catalogue.addPhoto("Huge", jpeg);
        // The catalogue must be on disk before the next lines, which open its database by path and
        // also hand that path over as a URL.
        catalogue.write(folder);
        const QString path = catalogue.folder(folder) + QStringLiteral("/PhotosDB-Foto.pdb");
        return CachedPhoto::fromZireDefinition(PalmDB::dbWithFile(path)->recordAtIndex(0), QUrl::fromLocalFile(path),
                                               false, {});
    }
    }
    // Reached only for a value outside the enumerators; the empty pointer then fails the test's
    // ASSERT_TRUE(photo).
    return {};
}

class HugeDeclaredImage : public ::testing::TestWithParam<HugeCase> {};

// Each case runs in a process of its own under ctest, so the peak measures this decode alone.
TEST_P(HugeDeclaredImage, IsAnUnreadablePhotoAndCostsLittleMemory)
{
    QTemporaryDir folder;
    const QByteArray jpeg = jpegDeclaring(60000, 60000);
    // Pins the premise: with under 1 KB of input, large growth can only come from the declared
    // size.
    ASSERT_LT(jpeg.size(), 1024);
    // Taken once the JPEG and the folder exist, so that their cost is not charged to the photo.
    const long before = peakMegabytes();
    const CachedPhotoPtr photo = photoFrom(GetParam().store, jpeg, folder.path());
    // The difference of two high-water marks is never negative, and stays 0 if reading the photo
    // remains below an earlier peak.
    const long growth = peakMegabytes() - before;
    // An unreadable image still gives a photo object, one that reports itself invalid, rather than
    // a null pointer.
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->invalid()) << "a " << jpeg.size() << "-byte JPEG declaring 60000 x 60000 pixels was read as a photo of "
                                  << photo->imageSize().width() << " x " << photo->imageSize().height();
    EXPECT_LT(growth, AllowedGrowthMB) << "reading it raised the peak memory by " << growth << " MB";
    RecordProperty("peakGrowthMB", int(growth));
}

INSTANTIATE_TEST_SUITE_P(Stores, HugeDeclaredImage,
                         ::testing::Values(HugeCase{"plainFile", Store::File}, HugeCase{"imageLibrary", Store::ImageLib},
                                           HugeCase{"photosDatabase", Store::PhotosDB}),
                         [](const ::testing::TestParamInfo<HugeCase> &info) { return info.param.name; });

// An image library definition that records the largest size a stream may have, over an
// image database of about one kilobyte.
struct RecordedSizeCase {
    std::string name;
    bool chainReachesItsEnd; // else the first data record is missing
};

void PrintTo(const RecordedSizeCase &row, std::ostream *os)
{
    *os << row.name;
}

class RecordedStreamSize : public ::testing::TestWithParam<RecordedSizeCase> {};

TEST_P(RecordedStreamSize, StreamIsNoLargerThanItsImageDatabase)
{
    // This is 2^24 - 1, more than sixteen thousand times the size of the image database built
    // below.
    constexpr quint32 Recorded = 16777215;
    const QByteArray jpeg = goodJpeg();
    Library library;
    library.addPiece(1, 0, jpeg);
    // The only piece is stored under 1. A definition that starts at 1 finds it, while one that
    // starts at 99 names a record the image database does not hold.
    library.addDefinition("Padded", GetParam().chainReachesItsEnd ? 1 : 99, Recorded);
    const QByteArray imageBytes = library.imageDB.toBytes();
    ASSERT_LT(imageBytes.size(), 1024);
    const auto imageDB = PalmDB::dbWithBytes(imageBytes, QStringLiteral("image"));
    const CachedPhotoPtr photo =
        CachedPhoto::fromDefinition(databaseFrom(library.mainDB, QStringLiteral("main"))->recordAtIndex(0), *imageDB, {});
    ASSERT_TRUE(photo);
    const std::optional<QByteArray> stream = photo->jpegData();
    // An absent stream counts as -1, which lets the size limit at the end hold for both cases
    // without a branch.
    const qsizetype streamSize = stream ? stream->size() : -1;
    RecordProperty("jpegDataSize", int(streamSize));
    std::cout << "image database of " << imageBytes.size() << " bytes, recorded size " << Recorded << ": jpegData "
              << (stream ? std::to_string(streamSize) + " bytes" : std::string("absent")) << ", jpegSize "
              << photo->jpegSize() << (photo->invalid() ? ", invalid" : ", valid") << '\n';

    // The photo repeats the recorded size as it stands, even when the stream behind it is shorter
    // or absent.
    EXPECT_EQ(photo->jpegSize(), Recorded);
    if (GetParam().chainReachesItsEnd) {
        EXPECT_FALSE(photo->invalid());
        ASSERT_TRUE(stream);
        // Only the beginning is compared, because the stream may run on past the JPEG as long as
        // it stays within the size of the image database.
        EXPECT_TRUE(stream->startsWith(jpeg));
    } else {
        EXPECT_TRUE(photo->invalid());
    }
    EXPECT_LE(streamSize, imageBytes.size()) << "a stream the image database cannot fill";
}

INSTANTIATE_TEST_SUITE_P(Chains, RecordedStreamSize,
                         ::testing::Values(RecordedSizeCase{"chainReachesItsEnd", true},
                                           RecordedSizeCase{"firstDataRecordMissing", false}),
                         [](const ::testing::TestParamInfo<RecordedSizeCase> &info) { return info.param.name; });

} // namespace
