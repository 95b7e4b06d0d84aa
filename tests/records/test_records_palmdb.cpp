// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/Failure.h"
#include "records/PalmDB.h"
#include "records/PalmText.h"
#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pictarn {
namespace {

using tools::PdbWriter;

// Writes databases with PdbWriter and checks that PalmDB reads back the same header fields,
// records, application info and file streams. This helper goes through bytes in memory, while the
// tests of paths, sparse files and interleaved reads use files in a temporary folder. Unreadable
// files, damaged stream blocks and bad indexes raise a Failure; failureOf() returns its
// description so that a test can look for the path, record or problem in it. An unknown unique ID
// or a database without stream records is no error and gives an empty optional.
std::shared_ptr<PalmDB> read(const PdbWriter &writer)
{
    return PalmDB::dbWithBytes(writer.toBytes(), QStringLiteral("test.pdb"));
}

// Runs `call`, expects a Failure and returns its description.
template <typename Call>
QString failureOf(Call call)
{
    try {
        call();
    } catch (const Failure &failure) {
        return failure.description();
    }
    // ADD_FAILURE records the failure without leaving the function, so an empty description is
    // returned and the caller's searches in it fail too.
    ADD_FAILURE() << "no Failure raised";
    return {};
}

TEST(PalmDB, readsHeaderFields)
{
    PdbWriter writer;
    writer.name = QByteArrayLiteral("PhotosDB-Foto");
    writer.attributes = 0x0008;
    writer.version = 3;
    writer.creationDate = 0xC0000001;
    writer.modificationDate = 0xC0000002;
    writer.backupDate = 0xC0000003;
    writer.type = fourCharCode("Foto");
    writer.creator = fourCharCode("Foto");
    const auto db = read(writer);
    EXPECT_EQ(db->name(), QStringLiteral("PhotosDB-Foto"));
    EXPECT_EQ(db->attributes(), 0x0008);
    EXPECT_EQ(db->version(), 3);
    EXPECT_EQ(db->creationDate(), 0xC0000001u);
    EXPECT_EQ(db->modificationDate(), 0xC0000002u);
    EXPECT_EQ(db->backupDate(), 0xC0000003u);
    // The four characters F, o, t, o as bytes 46 6F 74 6F, the first one highest.
    EXPECT_EQ(db->type(), 0x466F746Fu);
    EXPECT_EQ(db->creator(), fourCharCode("Foto"));
    EXPECT_EQ(db->numRecords(), 0u);
    EXPECT_EQ(db->path(), QStringLiteral("test.pdb"));
}

TEST(PalmDB, nameWithoutNulUsesAll32Bytes)
{
    QByteArray bytes = PdbWriter().toBytes();
    // The name field is the first 32 bytes. Exactly 32 bytes replace it, 31 letters and one
    // accented character, so everything behind it keeps its offset.
    bytes.replace(0, 32, QByteArray(31, 'A') + '\xE9');
    const auto db = PalmDB::dbWithBytes(bytes, QStringLiteral("test.pdb"));
    EXPECT_EQ(db->name(), QString(31, QLatin1Char('A')) + QChar(0xE9));
}

TEST(PalmDB, readsRecordsWithTheirEntries)
{
    struct Row {
        QByteArray data;
        quint8 category;
        quint32 uniqueID;
        quint8 attributes;
    };
    const std::vector<Row> rows = {
        {QByteArrayLiteral("first"), 0, 1, 0},
        {QByteArray(), 3, 2, 0x40},                       // empty record, dirty
        {QByteArray(1000, '\x5A'), 15, 0xFFFFFF, 0x80},  // deleted, highest 24-bit ID
        {QByteArray("\0\0last\0", 7), 7, 0x123456, 0x10},
    };
    PdbWriter writer;
    for (const Row &row : rows)
        writer.addRecord(row.data, row.category, row.uniqueID, row.attributes);
    const auto db = read(writer);
    ASSERT_EQ(db->numRecords(), rows.size());
    for (quint32 i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const PalmRecord record = db->recordAtIndex(i);
        EXPECT_EQ(record.data(), rows[i].data);
        EXPECT_EQ(record.category(), rows[i].category);
        // The category shares the attribute byte and takes its low four bits: the dirty record in
        // category 3 reads as 0x40 | 3 = 0x43.
        EXPECT_EQ(record.attributes(), rows[i].attributes | rows[i].category);
        EXPECT_EQ(record.uniqueID(), rows[i].uniqueID);
    }
    // Four records have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_NE(failureOf([&] { db->recordAtIndex(4); }).indexOf(QStringLiteral("out of range")), -1);
}

TEST(PdbWriter, takesTheNextFreeUniqueID)
{
    PdbWriter writer;
    EXPECT_EQ(writer.addRecord("a").uniqueID, 1u);
    EXPECT_EQ(writer.addRecord("b", 0, 3).uniqueID, 3u);
    // 1 and 3 are taken, so the gap at 2 is filled first; the next record then skips 3 and gets 4.
    EXPECT_EQ(writer.addRecord("c").uniqueID, 2u);
    EXPECT_EQ(writer.addRecord("d").uniqueID, 4u);
}

TEST(PalmDB, findsRecordsByUniqueID)
{
    PdbWriter writer;
    writer.addRecord("ten", 1, 10);
    writer.addRecord("twenty", 2, 20);
    writer.addRecord("again twenty", 3, 20);
    writer.addRecord("thirty", 4, 30);
    const auto db = read(writer);

    struct Row {
        quint32 uniqueID;
        std::optional<QByteArray> data;
    };
    // The low 24 bits of 0x01000014 are 0x14, which is 20. Masking the argument before the search
    // would wrongly find the record "twenty".
    const std::vector<Row> rows = {
        {10, QByteArrayLiteral("ten")},
        {20, QByteArrayLiteral("twenty")}, // the first of two wins
        {30, QByteArrayLiteral("thirty")},
        {0, std::nullopt},
        {11, std::nullopt},
        {0x01000014, std::nullopt}, // only 24 bits are stored
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.uniqueID);
        const auto record = db->recordWithUID(row.uniqueID);
        ASSERT_EQ(record.has_value(), row.data.has_value());
        if (record) {
            EXPECT_EQ(record->data(), *row.data);
            EXPECT_EQ(record->uniqueID(), row.uniqueID);
        }
    }
}

TEST(PalmDB, appInfoRunsToTheNextBlock)
{
    const QByteArray block = QByteArrayLiteral("application info");
    struct Row {
        const char *name;
        QByteArray appInfo;
        QByteArray sortInfo;
        int records;
    };
    // The block has no length of its own here, so its end is whatever comes next: the first
    // record, the sort info or, with neither, the end of the file.
    const std::vector<Row> rows = {
        {"none", {}, {}, 2},
        {"beforeRecords", block, {}, 2},
        {"beforeSortInfo", block, QByteArrayLiteral("sort"), 2},
        {"toTheEndWithoutRecords", block, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PdbWriter writer;
        writer.appInfo = row.appInfo;
        writer.sortInfo = row.sortInfo;
        for (int i = 0; i < row.records; ++i)
            writer.addRecord("record");
        const auto db = read(writer);
        EXPECT_EQ(db->appInfo(), row.appInfo);
        EXPECT_EQ(db->numRecords(), quint32(row.records));
    }
}

TEST(PalmDB, categoryBlockHoldsWindows1252Names)
{
    PdbWriter writer;
    writer.setCategories({QStringLiteral("Unfiled"), QStringLiteral("Café €"), QString(),
                          QStringLiteral("A name longer than fifteen")});
    const QByteArray appInfo = read(writer)->appInfo();
    // Two bytes, then 16 names of 16 bytes each, make 258; another 18 bytes follow the names.
    ASSERT_EQ(appInfo.size(), 276);
    // Name i starts at 2 + 16 * i, so name 1 starts at offset 18.
    const auto name = [&](int i) { return stringWithPalmCString(QByteArrayView(appInfo).sliced(2 + 16 * i, 16)); };
    EXPECT_EQ(name(0), QStringLiteral("Unfiled"));
    EXPECT_EQ(name(1), QStringLiteral("Café €"));
    EXPECT_EQ(appInfo.mid(2 + 16, 7), QByteArray("Caf\xE9 \x80\0", 7));
    EXPECT_EQ(name(2), QString());
    // Each name field keeps a zero byte at its end, which leaves room for 15 characters.
    EXPECT_EQ(name(3), QStringLiteral("A name longer t"));
    for (int i = 4; i < 16; ++i)
        EXPECT_TRUE(name(i).isEmpty());
}

TEST(PalmDB, streamDataJoinsTheBlocks)
{
    QByteArray payload;
    // 7 and 256 share no factor, so the payload runs through all byte values, zero included.
    for (int i = 0; i < 10000; ++i)
        payload.append(char(i * 7));

    struct Row {
        const char *name;
        PdbWriter writer;
        std::optional<QByteArray> stream;
    };
    // The block's length field still says 3 after the record grows, so the added bytes are not
    // part of the stream.
    PdbWriter trailingBytes = PdbWriter::fileStream("abc");
    trailingBytes.records[0].data.append("ignored");
    const std::vector<Row> rows = {
        {"severalBlocks", PdbWriter::fileStream(payload, 4096), payload},
        {"defaultBlockSize", PdbWriter::fileStream(payload), payload},
        {"oneByteBlocks", PdbWriter::fileStream("xyz", 1), QByteArrayLiteral("xyz")},
        {"bytesAfterThePayload", trailingBytes, QByteArrayLiteral("abc")},
        {"noRecords", PdbWriter(), std::nullopt},
    };
    // 10000 bytes split as 4096 + 4096 + 1808.
    EXPECT_EQ(rows[0].writer.records.size(), 3u);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read(row.writer)->streamData(), row.stream);
    }
}

TEST(PalmDB, damagedStreamBlocksRaise)
{
    struct Row {
        const char *name;
        QByteArray secondRecord;
        const char *problem;
    };
    // A block is the signature, a big-endian length and the data. This one announces 5 bytes but
    // holds the 4 of "four".
    QByteArray pastTheRecord = QByteArrayLiteral("DBLK");
    tools::putBE32(pastTheRecord, 4, 5);
    pastTheRecord.append("four");
    // The first row has a correct length of 1 and one byte of data, so only its signature is
    // wrong.
    const std::vector<Row> rows = {
        {"missingSignature", QByteArrayLiteral("JFIF\0\0\0\1x"), "DBLK"},
        {"shorterThanTheBlockHeader", QByteArrayLiteral("DBLK"), "DBLK"},
        {"emptyRecord", QByteArray(), "DBLK"},
        {"lengthPastTheRecord", pastTheRecord, "runs past"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The first block is intact, which makes the damaged one record 1, counted from 0.
        PdbWriter writer = PdbWriter::fileStream("first block");
        writer.addRecord(row.secondRecord);
        // Opened outside failureOf(), because damage inside a block must show only when the stream
        // is read, not on opening.
        const auto db = read(writer);
        const QString description = failureOf([&] { db->streamData(); });
        EXPECT_NE(description.indexOf(QStringLiteral("test.pdb")), -1) << description.toStdString();
        EXPECT_NE(description.indexOf(QStringLiteral("record 1")), -1) << description.toStdString();
        EXPECT_NE(description.indexOf(QLatin1String(row.problem)), -1) << description.toStdString();
    }
}

TEST(PalmDB, readsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PdbWriter writer;
    writer.setCategories({QStringLiteral("Unfiled")});
    writer.addRecord("photo", 1, 77);
    const QString path = dir.filePath(QStringLiteral("written.pdb"));
    ASSERT_TRUE(writer.writeFile(path));
    const auto db = PalmDB::dbWithFile(path);
    EXPECT_EQ(db->path(), path);
    EXPECT_EQ(db->recordWithUID(77)->data(), QByteArrayLiteral("photo"));
    EXPECT_EQ(db->appInfo(), writer.appInfo);

    // A folder that does not exist is not created; writing reports false.
    EXPECT_FALSE(writer.writeFile(dir.filePath(QStringLiteral("missing/folder/x.pdb"))));
}

// A record that runs to the end of a 1 GB sparse file is read no further than a photo stream
// could reach; a file stream whose blocks add up to more than a photo stream raises.
TEST(PalmDB, recordsAndStreamsAreReadOnlyToTheirPlausibleSize)
{
    constexpr qint64 streamLimit = (qint64(1) << 24) - 1;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PdbWriter writer;
    writer.addRecord("DBLK");
    const QString path = dir.filePath(QStringLiteral("sparse.pdb"));
    ASSERT_TRUE(writer.writeFile(path));
    QFile file(path);
    ASSERT_TRUE(file.resize(qint64(1) << 30));
    const auto db = PalmDB::dbWithFile(path);
    // The 8 extra bytes leave room for a block's signature and length in front of a stream of the
    // largest size.
    EXPECT_EQ(db->recordAtIndex(0).data().size(), streamLimit + 8);

    // The blocks hold streamLimit - 10 and 11 bytes. Each is within the limit, but together they
    // exceed it by one byte, so the error has to come from the running total and name record 1.
    PdbWriter twoBlocks;
    QByteArray block = QByteArrayLiteral("DBLK");
    tools::putBE32(block, 4, quint32(streamLimit - 10));
    block.append(QByteArray(qsizetype(streamLimit - 10), 'x'));
    twoBlocks.addRecord(block);
    QByteArray second = QByteArrayLiteral("DBLK");
    tools::putBE32(second, 4, 11);
    second.append(QByteArray(11, 'y'));
    twoBlocks.addRecord(second);
    const QString description = failureOf([&] { read(twoBlocks)->streamData(); });
    EXPECT_NE(description.indexOf(QStringLiteral("record 1")), -1) << description.toStdString();
    EXPECT_NE(description.indexOf(QStringLiteral("more than a photo stream can hold")), -1) << description.toStdString();
}

// Records of several open databases read in turns, small and large, on one thread and on
// several: every read gives its own database's bytes, whichever read window it comes from.
TEST(PalmDB, interleavedReadsOfManyFilesGiveEachFilesBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int Files = 6; // more than a thread keeps windows of
    constexpr int Records = 40;
    std::vector<std::shared_ptr<PalmDB>> dbs;
    for (int f = 0; f < Files; ++f) {
        // The letter tells the files apart and the number at the end the records, so bytes from a
        // wrong file or record cannot compare equal. Every seventh record has 20000 bytes, the
        // others between 100 and 139, before the number.
        PdbWriter writer;
        for (int r = 0; r < Records; ++r)
            writer.addRecord(QByteArray(r % 7 == 6 ? 20000 : 100 + r, char('a' + f)) + QByteArray::number(r), 0, quint32(r + 1));
        const QString path = dir.filePath(QStringLiteral("db%1.pdb").arg(f));
        ASSERT_TRUE(writer.writeFile(path));
        dbs.push_back(PalmDB::dbWithFile(path));
    }
    // Returns a count instead of asserting, so that the worker threads can add up their results
    // and the main thread judges them once.
    auto check = [&](int seed) {
        int mismatches = 0;
        for (int step = 0; step < Files * Records; ++step) {
            // 5 shares no factor with 6, nor 7 with 40, so the file changes at every step and the
            // records are visited out of order. With seed 0 the reads begin at file 0 record 0,
            // file 5 record 7, file 4 record 14.
            const int f = (step * 5 + seed) % Files;
            const int r = (step * 7 + seed) % Records;
            const QByteArray data = dbs[size_t(f)]->recordAtIndex(quint32(r)).data();
            if (data != QByteArray(r % 7 == 6 ? 20000 : 100 + r, char('a' + f)) + QByteArray::number(r))
                ++mismatches;
        }
        return mismatches;
    };
    EXPECT_EQ(check(0), 0);
    std::vector<std::thread> threads;
    // Several threads add to this counter at once, so it has to be atomic.
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { mismatches += check(t + 1); });
    // All threads must finish before the total is compared and before the databases they refer to
    // go out of scope.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(PalmDB, unreadableFilesRaiseNamingThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A path that does not exist and a path that exists but is a folder.
    const std::vector<QString> paths = {dir.filePath(QStringLiteral("missing.pdb")), dir.path()};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString description = failureOf([&] { PalmDB::dbWithFile(path); });
        EXPECT_NE(description.indexOf(path), -1) << description.toStdString();
    }
}

} // namespace
} // namespace pictarn
