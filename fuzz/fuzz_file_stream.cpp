// SPDX-License-Identifier: GPL-3.0-or-later

// File streams three ways: the input cut into the records of a file-stream database (so the
// fuzzer works on the "DBLK" blocks themselves), the input as the payload the writer splits
// into blocks (which must read back unchanged), and the input as a whole database.

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"
#include "records/Failure.h"
#include "records/PalmDB.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <QtEndian>

#include <optional>

using namespace pictarn;

namespace {

constexpr int MaxRecords = 256;
const QByteArray BlockSignature = QByteArrayLiteral("DBLK");

// The stream the records make, or nothing when one of them is not a whole block.
std::optional<QByteArray> expectedStream(const QList<QByteArray> &records)
{
    QByteArray stream;
    for (const QByteArray &record : records) {
        if (record.size() < 8 || !record.startsWith(BlockSignature))
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(record.constData() + 4);
        if (length > quint32(record.size() - 8))
            return std::nullopt;
        stream.append(record.mid(8, qsizetype(length)));
    }
    return stream;
}

void checkBlocks(const QByteArray &input)
{
    const QList<QByteArray> records = fuzz::splitAtBlockSignatures(input, MaxRecords);
    tools::PdbWriter writer = tools::PdbWriter::fileStream({});
    for (const QByteArray &record : records)
        writer.records.push_back({record, 0, 0, quint32(writer.records.size() + 1)});
    const std::shared_ptr<PalmDB> db = PalmDB::dbWithBytes(writer.toBytes(), QStringLiteral("blocks.pdb"));
    const std::optional<QByteArray> expected = expectedStream(records);
    try {
        const std::optional<QByteArray> stream = db->streamData();
        if (records.isEmpty()) {
            FUZZ_CHECK(!stream);
        } else {
            FUZZ_CHECK(expected && stream);
            FUZZ_CHECK(*stream == *expected);
        }
    } catch (const Failure &) {
        FUZZ_CHECK(!expected);
    }
}

void checkRoundTrip(const QByteArray &input)
{
    // Blocks of 64 bytes and up keep the record count, and the time a run takes, small.
    const int blockSize = input.isEmpty() ? 64 : 64 + quint8(input.at(0)) * 16;
    const tools::PdbWriter writer = tools::PdbWriter::fileStream(input, blockSize);
    const std::shared_ptr<PalmDB> db = PalmDB::dbWithBytes(writer.toBytes(), QStringLiteral("payload.pdb"));
    const std::optional<QByteArray> stream = db->streamData();
    if (input.isEmpty())
        FUZZ_CHECK(!stream);
    else
        FUZZ_CHECK(stream && *stream == input);
}

void checkWholeDatabase(const QByteArray &input)
{
    try {
        const std::shared_ptr<PalmDB> db = PalmDB::dbWithBytes(input, QStringLiteral("fuzz.pdb"));
        const std::optional<QByteArray> stream = db->streamData();
        if (stream)
            FUZZ_CHECK(stream->size() <= input.size());
    } catch (const Failure &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    checkBlocks(input);
    checkRoundTrip(input);
    checkWholeDatabase(input);
    return 0;
}
