// SPDX-License-Identifier: GPL-3.0-or-later

// The bounds-checked reader of record fields and the record headers read through it.

#include "records/RecordHeaders.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <gtest/gtest.h>

using namespace pictarn;

namespace {

// With eight bytes, a four-byte field may start at 4 at the latest and a single byte at 7. A read
// outside these limits gives an empty optional, not a zero that could pass for data.
TEST(RecordReader, FieldsAtTheEndReadAndOnePastItDoNot)
{
    const QByteArray bytes = QByteArray::fromHex("0102030405060708");
    const RecordReader reader(bytes);
    struct Case {
        const char *field;
        bool read;
        std::optional<quint32> value;
    };
    // The reads happen while the table is built. The u8 results are widened to 32 bits so that
    // they fit the same column as the others.
    const std::vector<Case> cases = {
        {"le32 at 0", true, reader.le32(0)},
        {"be32 at 4, the last four bytes", true, reader.be32(4)},
        {"le32 at 5, one byte past the end", false, reader.le32(5)},
        {"be32 at 8, at the end", false, reader.be32(8)},
        {"le32 at -1", false, reader.le32(-1)},
        {"u8 at 7", true, reader.u8(7) ? std::optional<quint32>(*reader.u8(7)) : std::nullopt},
        {"u8 at 8", false, reader.u8(8) ? std::optional<quint32>(*reader.u8(8)) : std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value.has_value(), c.read) << c.field;
    // The same rising bytes give different values in each order: 01 02 03 04 read low byte first
    // is 0x04030201, and 05 06 07 08 read high byte first is 0x05060708.
    EXPECT_EQ(reader.le32(0), 0x04030201u);
    EXPECT_EQ(reader.be32(4), 0x05060708u);
    EXPECT_EQ(reader.bytes(6, 2)->size(), 2);
    EXPECT_FALSE(reader.bytes(6, 3));
    // The offset is checked even when no bytes are wanted. An empty slice may start at 8, just at
    // the end, but not at 9.
    EXPECT_FALSE(reader.bytes(9, 0));
    EXPECT_TRUE(reader.bytes(8, 0));
    // Offsets from a 32-bit field never wrap around.
    EXPECT_FALSE(reader.bytes(qsizetype(0xFFFFFFFFu) + 40, 1));
}

// Zero-filled records of exactly the minimum size are accepted, so length alone decides whether
// there is a header. Checking what the fields say is left to the code that uses them.
TEST(RecordHeaders, RecordsShorterThanTheirFixedPartHaveNoHeader)
{
    struct Case {
        const char *kind;
        int minimum;
        std::function<bool(const RecordReader &)> reads;
    };
    // The lambdas turn three unrelated header types into one yes or no question, so one loop can
    // test them all.
    const std::vector<Case> cases = {
        {"image definition", ImageDefinitionHeader::MinimumSize,
         [](const RecordReader &r) { return ImageDefinitionHeader::read(r).has_value(); }},
        {"image piece", ImagePieceHeader::Size, [](const RecordReader &r) { return ImagePieceHeader::read(r).has_value(); }},
        {"catalogue", CatalogueHeader::MinimumSize, [](const RecordReader &r) { return CatalogueHeader::read(r).has_value(); }},
    };
    for (const Case &c : cases) {
        const QByteArray exact(c.minimum, '\0');
        EXPECT_TRUE(c.reads(RecordReader(exact))) << c.kind;
        EXPECT_FALSE(c.reads(RecordReader(exact.left(c.minimum - 1)))) << c.kind;
        EXPECT_FALSE(c.reads(RecordReader(QByteArray()))) << c.kind;
    }
}

TEST(RecordHeaders, FieldsComeFromTheirNamedOffsetsInTheirByteOrder)
{
    QByteArray definition(ImageDefinitionHeader::MinimumSize, '\0');
    tools::putLE32(definition, ImageDefinitionHeader::FirstPieceUIDOffset, 0x11223344);
    tools::putLE32(definition, ImageDefinitionHeader::CaptureTimeOffset, 3000000000u);
    // A value that shows a wrong byte order: 1 << 24 is stored low byte first as 00 00 00 01,
    // which read the other way would be 1.
    tools::putLE32(definition, ImageDefinitionHeader::StreamSizeOffset, 1u << 24);
    // The optional is dereferenced unchecked, which holds because a record of MinimumSize bytes
    // always has a header.
    const ImageDefinitionHeader image = *ImageDefinitionHeader::read(RecordReader(definition));
    EXPECT_EQ(image.firstPieceUID, 0x11223344u);
    EXPECT_EQ(image.captureTime, 3000000000u);
    EXPECT_EQ(image.streamSize, 1u << 24);

    QByteArray catalogue(CatalogueHeader::MinimumSize, '\0');
    // The catalogue is big-endian, unlike the image definition above. 3100000000 is beyond the
    // signed 32-bit limit of 2147483647, so a signed read would show up as a negative number.
    tools::putBE32(catalogue, CatalogueHeader::CaptureTimeOffset, 3100000000u);
    catalogue[CatalogueHeader::NameLengthOffset] = char(9);
    tools::putBE32(catalogue, CatalogueHeader::NameOffsetOffset, 12);
    const CatalogueHeader photo = *CatalogueHeader::read(RecordReader(catalogue));
    EXPECT_EQ(photo.captureTime, 3100000000u);
    EXPECT_EQ(photo.nameLength, 9);
    EXPECT_EQ(photo.nameOffset, 12u);
}

} // namespace
