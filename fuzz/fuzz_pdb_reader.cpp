// SPDX-License-Identifier: GPL-3.0-or-later

// The input is a whole handheld database: every accessor must give an answer or a Failure,
// and what it gives must lie inside the input. A database whose records all read back is
// written again with the project's writer and must read back the same.

#include "fuzz/FuzzSupport.h"
#include "records/Failure.h"
#include "records/PalmDB.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace pictarn;

namespace {

constexpr quint32 UniqueIDMask = 0x00FFFFFF;
// Every damaged entry raises when it is read; reading only the first entries (and the last)
// keeps a run fast on lists of thousands.
constexpr quint32 RecordsRead = 64;

std::optional<QByteArray> appInfoOf(const PalmDB &db)
{
    try {
        return db.appInfo();
    } catch (const Failure &) {
        return std::nullopt;
    }
}

void checkHeader(const PalmDB &db)
{
    FUZZ_CHECK(db.name().size() <= 32);
    FUZZ_CHECK(!(db.attributes() & 0x0001)); // resource databases are refused
    (void)db.version();
    (void)db.type();
    (void)db.creator();
    (void)db.creationDate();
    (void)db.modificationDate();
    (void)db.backupDate();
}

struct Records {
    std::vector<PalmRecord> readable;
    bool all = true; // every record was read and none was damaged
};

Records readRecords(const PalmDB &db, qsizetype inputSize)
{
    Records records;
    const quint32 count = db.numRecords();
    std::vector<quint32> indexes;
    for (quint32 i = 0; i < std::min(count, RecordsRead); ++i)
        indexes.push_back(i);
    if (count > RecordsRead) {
        indexes.push_back(count - 1);
        records.all = false;
    }
    for (const quint32 i : indexes) {
        try {
            PalmRecord record = db.recordAtIndex(i);
            FUZZ_CHECK(record.data().size() <= inputSize - PalmDB::HeaderSize);
            FUZZ_CHECK(record.uniqueID() <= UniqueIDMask);
            records.readable.push_back(std::move(record));
        } catch (const Failure &) {
            records.all = false;
        }
    }
    try {
        (void)db.recordAtIndex(db.numRecords());
        FUZZ_CHECK(!"an index past the end gives a record");
    } catch (const Failure &) {
    }
    return records;
}

void checkLookUps(const PalmDB &db, const std::vector<PalmRecord> &readable, const QByteArray &input)
{
    for (const PalmRecord &record : readable) {
        const std::optional<PalmRecord> found = db.recordWithUID(record.uniqueID());
        FUZZ_CHECK(found && found->uniqueID() == record.uniqueID());
    }
    std::vector<quint32> others = {0, 1, 2, UniqueIDMask, UniqueIDMask + 1, 0xFFFFFFFF};
    if (input.size() >= 4) {
        const auto *tail = reinterpret_cast<const uchar *>(input.constData() + input.size() - 4);
        others.push_back((quint32(tail[0]) << 24) | (quint32(tail[1]) << 16) | (quint32(tail[2]) << 8) | tail[3]);
        others.push_back(others.back() & UniqueIDMask);
    }
    for (const quint32 id : others) {
        const std::optional<PalmRecord> found = db.recordWithUID(id);
        if (id > UniqueIDMask)
            FUZZ_CHECK(!found); // entries hold 24-bit IDs
        if (found)
            FUZZ_CHECK(found->uniqueID() == id);
    }
}

void checkStream(const PalmDB &db, qsizetype inputSize)
{
    try {
        const std::optional<QByteArray> stream = db.streamData();
        if (stream)
            FUZZ_CHECK(stream->size() <= inputSize);
        else
            FUZZ_CHECK(db.numRecords() == 0);
    } catch (const Failure &) {
    }
}

// Writes the records and the appInfo block again and reads them back.
void checkRewrite(const std::vector<PalmRecord> &records, const QByteArray &appInfo)
{
    tools::PdbWriter writer;
    writer.appInfo = appInfo;
    for (const PalmRecord &record : records)
        writer.records.push_back({record.data(), record.attributes(), record.category(), record.uniqueID()});
    const std::shared_ptr<PalmDB> again = PalmDB::dbWithBytes(writer.toBytes(), QStringLiteral("rewritten.pdb"));
    FUZZ_CHECK(again->numRecords() == records.size());
    FUZZ_CHECK(again->appInfo() == appInfo);
    for (quint32 i = 0; i < again->numRecords(); ++i) {
        const PalmRecord record = again->recordAtIndex(i);
        FUZZ_CHECK(record.data() == records[i].data());
        FUZZ_CHECK(record.attributes() == records[i].attributes());
        FUZZ_CHECK(record.uniqueID() == records[i].uniqueID());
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
    std::shared_ptr<PalmDB> db;
    try {
        db = PalmDB::dbWithBytes(input, QStringLiteral("fuzz.pdb"));
    } catch (const Failure &) {
        return 0;
    }
    FUZZ_CHECK(db);
    FUZZ_CHECK(PalmDB::HeaderSize + qint64(PalmDB::EntrySize) * db->numRecords() <= input.size());
    checkHeader(*db);
    const Records records = readRecords(*db, input.size());
    checkLookUps(*db, records.readable, input);
    const std::optional<QByteArray> appInfo = appInfoOf(*db);
    if (appInfo)
        FUZZ_CHECK(appInfo->size() <= input.size() - PalmDB::HeaderSize);
    checkStream(*db, input.size());
    if (records.all && appInfo)
        checkRewrite(records.readable, *appInfo);
    return 0;
}
