// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/Failure.h"
#include "records/PalmDB.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace pictarn {
namespace {

using tools::PdbWriter;
using tools::putBE16;
using tools::putBE32;

// Four records of 5, 7, 11 and 13 bytes, IDs 10 to 40, categories 0 to 3, behind a category block.
const std::vector<QByteArray> &originalData()
{
    // Each record has its own length and its own letter, so a wrong boundary shows in the size and
    // a mixed-up record in the bytes. The data is built once, and the reference stays valid for
    // the whole run.
    static const std::vector<QByteArray> data = {QByteArray(5, 'a'), QByteArray(7, 'b'), QByteArray(11, 'c'),
                                                 QByteArray(13, 'd')};
    return data;
}

QByteArray intactFile()
{
    PdbWriter writer;
    writer.setCategories({QStringLiteral("Unfiled"), QStringLiteral("Photos")});
    // The category equals the index, which later lets a test tell from category() alone which
    // record it was given. The IDs are 10, 20, 30 and 40.
    for (int i = 0; i < 4; ++i)
        writer.addRecord(originalData()[i], quint8(i), quint32(10 * (i + 1)));
    return writer.toBytes();
}

// Byte positions of the header fields that the damage cases overwrite. The record count at 76
// takes two bytes, so the header ends at 78.
constexpr int AttributesField = 32;
constexpr int AppInfoField = 52;
constexpr int SortInfoField = 56;
constexpr int NextRecordListField = 72;
constexpr int NumRecordsField = 76;
constexpr int CategoryBlockSize = 276;

quint32 recordOffset(const QByteArray &bytes, int index)
{
    return qFromBigEndian<quint32>(bytes.constData() + PdbWriter::entryOffset(index));
}

void setRecordOffset(QByteArray &bytes, int index, quint32 offset)
{
    putBE32(bytes, PdbWriter::entryOffset(index), offset);
}

void setUniqueID(QByteArray &bytes, int index, quint32 uniqueID)
{
    // An entry is a four-byte offset, one attribute byte and a three-byte ID, high byte first: 20
    // is written as 00 00 14. Bits above the low 24 are dropped.
    const int at = PdbWriter::entryOffset(index) + 5;
    bytes[at] = char(uniqueID >> 16);
    bytes[at + 1] = char(uniqueID >> 8);
    bytes[at + 2] = char(uniqueID);
}

// No size or index is negative, so one marker serves lengths, appInfoSize and lookups alike.
constexpr int Damaged = -1;

// One way to damage intactFile() and what must follow. The defaults describe the undamaged file,
// so a row states only what its damage changes; a row with a refusal needs nothing further, since
// the test stops there.
struct DamageCase {
    std::string name;
    std::function<void(QByteArray &)> damage;
    const char *refusal = nullptr;        // when set, opening fails with a reason containing it
    std::vector<int> lengths = {5, 7, 11, 13}; // per record, Damaged when reading it raises
    int appInfoSize = CategoryBlockSize;  // Damaged when appInfo() raises
    std::vector<std::pair<quint32, int>> lookups = {}; // unique ID -> record index, or Damaged for none
};

void PrintTo(const DamageCase &row, std::ostream *os)
{
    *os << row.name;
}

std::vector<DamageCase> damageCases()
{
    std::vector<DamageCase> rows;
    // These lengths run from an empty file to 77 bytes, one short of the whole header.
    for (int size : {0, 32, 34, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 77})
        rows.push_back({"truncatedAt" + std::to_string(size), [size](QByteArray &b) { b.truncate(size); }, "header"});

    // The header is whole here and the second entry is cut, so the reason has to speak of the
    // records instead.
    rows.push_back({"truncatedInsideTheRecordList", [](QByteArray &b) { b.truncate(PdbWriter::entryOffset(1) + 3); },
                    "records"});
    // 65535 entries of eight bytes would need a list of over 500 KB.
    rows.push_back({"recordCountLargerThanTheFile", [](QByteArray &b) { putBE16(b, NumRecordsField, 0xFFFF); },
                    "records"});
    // The attributes are a big-endian 16-bit field, so its lowest bit sits in the second byte.
    rows.push_back({"resourceDatabase", [](QByteArray &b) { b[AttributesField + 1] = char(b[AttributesField + 1] | 1); },
                    "resource database"});

    // With the list complete the file opens and still counts four records, but nothing that the
    // entries or the header point to is left.
    rows.push_back({"truncatedAfterTheRecordList", [](QByteArray &b) { b.truncate(PdbWriter::entryOffset(4)); },
                    nullptr, {Damaged, Damaged, Damaged, Damaged}, Damaged, {{10, Damaged}, {40, Damaged}}});
    // Five of the third record's eleven bytes remain. The fourth starts six bytes past the new end
    // and is lost.
    rows.push_back({"truncatedInsideARecord", [](QByteArray &b) { b.truncate(recordOffset(b, 2) + 5); },
                    nullptr, {5, 7, 5, Damaged}, CategoryBlockSize, {{30, 2}, {40, Damaged}}});
    rows.push_back({"truncatedInsideTheLastRecord", [](QByteArray &b) { b.chop(6); }, nullptr, {5, 7, 11, 7}});

    // With the third offset unusable, the second record runs on to the fourth: 7 + 11 = 18 bytes.
    rows.push_back({"offsetPastTheEnd", [](QByteArray &b) { setRecordOffset(b, 2, 0x7FFFFFFF); },
                    nullptr, {5, 18, Damaged, 13}, CategoryBlockSize, {{20, 1}, {30, Damaged}, {40, 3}}});
    rows.push_back({"offsetJustPastTheEnd", [](QByteArray &b) { setRecordOffset(b, 3, quint32(b.size() + 1)); },
                    nullptr, {5, 7, 24, Damaged}});
    // An offset equal to the file size is still sound and gives an empty record; one byte more, as
    // in the row above, is damage. In both rows the third record runs to the end: 11 + 13 = 24.
    rows.push_back({"offsetAtTheEnd", [](QByteArray &b) { setRecordOffset(b, 3, quint32(b.size())); },
                    nullptr, {5, 7, 24, 0}});
    // Offset 90 falls inside the record list. The category block then ends at the second record,
    // taking in the five bytes of the first.
    rows.push_back({"offsetInsideTheRecordList", [](QByteArray &b) { setRecordOffset(b, 0, 90); },
                    nullptr, {Damaged, 7, 11, 13}, CategoryBlockSize + 5, {{10, Damaged}, {20, 1}}});
    // No sound offset is left to end the category block, so it runs to the end of the file, over
    // all 5 + 7 + 11 + 13 = 36 record bytes.
    rows.push_back({"everyOffsetZero", [](QByteArray &b) { for (int i = 0; i < 4; ++i) setRecordOffset(b, i, 0); },
                    nullptr, {Damaged, Damaged, Damaged, Damaged}, CategoryBlockSize + 36});
    // An entry out of order with its neighbours damages that record alone: here the second,
    // which lies past the third; the first and the third run to the next sound offset.
    rows.push_back({"decreasingOffsets", [](QByteArray &b) { setRecordOffset(b, 2, recordOffset(b, 1) - 1); },
                    nullptr, {4, Damaged, 19, 13}, CategoryBlockSize, {{20, Damaged}, {30, 2}}});
    // The second record is the one out of order, so the first runs to the third: 5 + 7 = 12 bytes.
    rows.push_back({"oneOffsetFarAhead", [](QByteArray &b) { setRecordOffset(b, 1, recordOffset(b, 3) + 2); },
                    nullptr, {12, Damaged, 11, 13}, CategoryBlockSize, {{20, Damaged}, {30, 2}, {40, 3}}});
    rows.push_back({"lastOffsetBackToTheFirst", [](QByteArray &b) { setRecordOffset(b, 3, recordOffset(b, 0)); },
                    nullptr, {5, 7, 24, Damaged}});
    // The offsets still ascend, so nothing counts as damaged: the second record keeps one byte and
    // the third takes the other six and its own eleven.
    rows.push_back({"overlappingOffsets", [](QByteArray &b) { setRecordOffset(b, 2, recordOffset(b, 1) + 1); },
                    nullptr, {5, 1, 17, 13}});
    // Equal offsets are in order too; the earlier record is empty and the later one holds all 18
    // bytes.
    rows.push_back({"sameOffsetTwice", [](QByteArray &b) { setRecordOffset(b, 2, recordOffset(b, 1)); },
                    nullptr, {5, 0, 18, 13}});

    rows.push_back({"appInfoPastTheEnd", [](QByteArray &b) { putBE32(b, AppInfoField, 0x10000); },
                    nullptr, {5, 7, 11, 13}, Damaged});
    rows.push_back({"appInfoInsideTheHeader", [](QByteArray &b) { putBE32(b, AppInfoField, 40); },
                    nullptr, {5, 7, 11, 13}, Damaged});
    rows.push_back({"appInfoInsideTheRecordList", [](QByteArray &b) { putBE32(b, AppInfoField, 100); },
                    nullptr, {5, 7, 11, 13}, Damaged});
    // The block would have to end where the first record starts, which here lies before its own
    // beginning.
    rows.push_back({"appInfoAfterTheFirstRecord",
                    [](QByteArray &b) { putBE32(b, AppInfoField, recordOffset(b, 0) + 2); },
                    nullptr, {5, 7, 11, 13}, Damaged});
    // Nothing reads the sort-info block: a damaged offset is ignored and the category block
    // runs to the first record.
    rows.push_back({"sortInfoPastTheEnd", [](QByteArray &b) { putBE32(b, SortInfoField, 0xFFFFFFF0); }});
    rows.push_back({"sortInfoBeforeAppInfo", [](QByteArray &b) { putBE32(b, SortInfoField, 100); }});

    // The third record's ID changes from 30 to 20. A lookup gives the first holder, and 30 no
    // longer exists.
    rows.push_back({"duplicateUniqueIDs", [](QByteArray &b) { setUniqueID(b, 2, 20); },
                    nullptr, {5, 7, 11, 13}, CategoryBlockSize, {{20, 1}, {30, Damaged}}});
    // The first holder of ID 20 cannot be read, so the lookup passes over it and gives the third
    // record.
    rows.push_back({"damagedDuplicateIsSkipped",
                    [](QByteArray &b) { setRecordOffset(b, 1, 0xFFFFFF00); setUniqueID(b, 2, 20); },
                    nullptr, {12, Damaged, 11, 13}, CategoryBlockSize, {{20, 2}, {30, Damaged}}});
    rows.push_back({"nextRecordListIgnored", [](QByteArray &b) { putBE32(b, NextRecordListField, 0x1234); }});
    return rows;
}

// Asks for every part of a database; only a Failure may come out.
void readEverything(const PalmDB &db)
{
    // Swallows a Failure and nothing else: any other exception escapes and fails the calling test.
    const auto attempt = [](auto call) {
        try {
            call();
        } catch (const Failure &) {
        }
    };
    (void)db.name();
    // The bound is inclusive on purpose, so the last turn asks for the index just past the end.
    for (quint32 i = 0; i <= db.numRecords(); ++i)
        attempt([&] { (void)db.recordAtIndex(i).data().size(); });
    // The four IDs of the intact file, with the lowest and the highest that three bytes can hold.
    for (quint32 id : {0u, 10u, 20u, 30u, 40u, 0xFFFFFFu})
        attempt([&] { (void)db.recordWithUID(id); });
    attempt([&] { (void)db.appInfo(); });
    attempt([&] { (void)db.streamData(); });
}

class DamagedPalmDB : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedPalmDB, givesAClearFailureOrANeutralAnswer)
{
    const DamageCase &row = GetParam();
    QByteArray bytes = intactFile();
    row.damage(bytes);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The row's name is part of the path, and the checks below look for that path in every failure
    // text.
    const QString path = dir.filePath(QString::fromStdString(row.name) + QStringLiteral(".pdb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes what QFile has buffered; the database is opened from the same path next.
    file.close();

    // Passes only if the call throws a Failure whose text names both the file and the part
    // concerned.
    const auto expectFailure = [&](auto call, const QString &detail) {
        try {
            call();
            ADD_FAILURE() << "no Failure for " << detail.toStdString();
        } catch (const Failure &failure) {
            EXPECT_TRUE(failure.description().contains(path)) << failure.description().toStdString();
            EXPECT_TRUE(failure.description().contains(detail)) << failure.description().toStdString();
        }
    };

    if (row.refusal) {
        expectFailure([&] { PalmDB::dbWithFile(path); }, QLatin1String(row.refusal));
        return;
    }
    const auto db = PalmDB::dbWithFile(path);
    // Damage to an entry never lowers the record count. This has to be an assertion, because the
    // loop uses the same index for row.lengths and originalData().
    ASSERT_EQ(db->numRecords(), row.lengths.size());
    for (quint32 i = 0; i < row.lengths.size(); ++i) {
        SCOPED_TRACE(i);
        if (row.lengths[i] == Damaged) {
            expectFailure([&] { db->recordAtIndex(i); }, QStringLiteral("record %1").arg(i));
            continue;
        }
        const PalmRecord record = db->recordAtIndex(i);
        EXPECT_EQ(record.data().size(), row.lengths[i]);
        EXPECT_EQ(record.category(), i);
        // A record whose length changed has lost bytes or taken in a neighbour's, so only one of
        // the original length can be compared byte for byte.
        if (record.data().size() == originalData()[i].size()) {
            EXPECT_EQ(record.data(), originalData()[i]);
        }
    }
    for (const auto &[uniqueID, index] : row.lookups) {
        SCOPED_TRACE(uniqueID);
        const auto record = db->recordWithUID(uniqueID);
        ASSERT_EQ(record.has_value(), index != Damaged);
        if (record) {
            EXPECT_EQ(record->category(), index);
        }
    }
    if (row.appInfoSize == Damaged)
        expectFailure([&] { db->appInfo(); }, QStringLiteral("application-info"));
    else
        EXPECT_EQ(db->appInfo().size(), row.appInfoSize);
    // Runs last as a wider net: it also covers streamData() and IDs that the row says nothing
    // about.
    readEverything(*db);
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedPalmDB, ::testing::ValuesIn(damageCases()),
                         [](const ::testing::TestParamInfo<DamageCase> &info) { return info.param.name; });

// Every prefix of a good file opens or is refused, and nothing read from it leaves the buffer.
TEST(DamagedPalmDBSweep, everyTruncation)
{
    const QByteArray bytes = intactFile();
    // The bound includes the full size, so the undamaged file is tried as well.
    for (qsizetype size = 0; size <= bytes.size(); ++size) {
        SCOPED_TRACE(size);
        try {
            const auto db = PalmDB::dbWithBytes(bytes.left(size), QStringLiteral("cut.pdb"));
            // The end of the record list is the exact dividing line: a file cut there opens, and
            // one byte less is refused.
            EXPECT_GE(size, PdbWriter::entryOffset(4));
            readEverything(*db);
        } catch (const Failure &failure) {
            EXPECT_LT(size, PdbWriter::entryOffset(4));
            EXPECT_TRUE(failure.description().contains(QStringLiteral("cut.pdb")));
        }
    }
}

// Every byte of the header, the record list and the start of the category block, set to edge values.
TEST(DamagedPalmDBSweep, everyHeaderAndEntryByte)
{
    const QByteArray intact = intactFile();
    for (int at = 0; at < PdbWriter::entryOffset(4) + 4; ++at) {
        // Zero, one and the values around the sign bit, up to all bits set. Either outcome is
        // accepted, opening or refusal, but a refusal must name the file.
        for (const char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            SCOPED_TRACE(at);
            QByteArray bytes = intact;
            bytes[at] = value;
            try {
                readEverything(*PalmDB::dbWithBytes(bytes, QStringLiteral("flipped.pdb")));
            } catch (const Failure &failure) {
                EXPECT_TRUE(failure.description().contains(QStringLiteral("flipped.pdb")));
            }
        }
    }
}

} // namespace
} // namespace pictarn
