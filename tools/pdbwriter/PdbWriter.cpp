// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/pdbwriter/PdbWriter.h"

#include <QSaveFile>

#include <algorithm>
#include <unordered_set>

namespace pictarn::tools {

namespace {

// The name field includes its terminating zero, which is why toBytes() keeps at most 31 bytes.
constexpr int NameSize = 32;
constexpr int RecordListGap = 2; // the two zero bytes writers traditionally put after the list
constexpr quint32 UniqueIDMask = 0x00FFFFFF;
constexpr quint8 CategoryMask = 0x0F;
constexpr quint16 StreamAttribute = 0x0080;
constexpr int DefaultBlockSize = 4096;

// Category block layout.
constexpr int CategoryCount = 16;
constexpr int CategoryNameSize = 16;
constexpr int CategoryNameMaxBytes = CategoryNameSize - 1;
constexpr int CategoryNamesOffset = 2;
// The offsets add up as follows: 2 leading bytes and 16 names of 16 bytes put the IDs at 258, the
// last used ID at 274 and the end of the block at 276.
constexpr int CategoryIDsOffset = CategoryNamesOffset + CategoryCount * CategoryNameSize;
constexpr int LastUniqueIDOffset = CategoryIDsOffset + CategoryCount;
constexpr int CategoryBlockSize = LastUniqueIDOffset + 2;

// The writer keeps its own Windows-1252 table, so the tests check the reader's decoding
// against an independent encoding.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// ASCII and U+00A0 to U+00FF keep their value as the byte. The range 0x80 to 0x9F is searched in
// the table, where the position gives the byte: U+20AC is entry 0 and becomes 0x80, U+2014 is
// entry 23 and becomes 0x97. Anything else becomes '?'.
char toWindows1252(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return char(code);
    for (int i = 0; i < 32; ++i) {
        if (Windows1252High[i] == code)
            return char(0x80 + i);
    }
    return '?';
}

// Gives exactly one byte for each UTF-16 unit, so cutting the result to a byte count never splits
// a character.
QByteArray encodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(toWindows1252(c));
    return bytes;
}

// Writes the most significant byte first: 0x1234 with Size 2 becomes 12 34. An array that is too
// short grows with zero bytes, so callers can start from a short header; a negative offset writes
// nothing.
template <int Size, typename T>
void putBigEndian(QByteArray &bytes, int offset, T value)
{
    if (offset < 0)
        return;
    if (bytes.size() < offset + Size)
        bytes.resize(offset + Size, '\0');
    for (int i = 0; i < Size; ++i)
        bytes[offset + i] = char(quint8(value >> (8 * (Size - 1 - i))));
}

// Follows the same growth and offset rules as putBigEndian(), but puts the least significant byte
// first: 0x1234 becomes 34 12.
template <int Size, typename T>
void putLittleEndian(QByteArray &bytes, int offset, T value)
{
    if (offset < 0)
        return;
    if (bytes.size() < offset + Size)
        bytes.resize(offset + Size, '\0');
    for (int i = 0; i < Size; ++i)
        bytes[offset + i] = char(quint8(value >> (8 * i)));
}

} // namespace

// The returned reference points into `records`, so the next addRecord() may invalidate it. A
// nonzero ID is taken as given, even when another record already has it.
PdbWriter::Record &PdbWriter::addRecord(const QByteArray &data, quint8 category, quint32 uniqueID,
                                        quint8 attributes)
{
    if (uniqueID == 0) {
        // IDs are compared as the 24 bits toBytes() stores, so a record with 0x01000001 occupies
        // ID 1. The search starts at 1 and fills gaps: with 1 and 3 in use, the new record gets 2.
        std::unordered_set<quint32> used;
        for (const Record &record : records)
            used.insert(record.uniqueID & UniqueIDMask);
        uniqueID = 1;
        while (used.count(uniqueID))
            ++uniqueID;
    }
    records.push_back({data, attributes, category, uniqueID});
    return records.back();
}

void PdbWriter::setCategories(const QStringList &names)
{
    appInfo = categoryBlock(names);
}

QByteArray PdbWriter::categoryBlock(const QStringList &names)
{
    QByteArray block(CategoryBlockSize, '\0');
    quint8 lastID = 0;
    // Names after the sixteenth are ignored. Slots without a name stay zero-filled.
    for (int i = 0; i < std::min<int>(CategoryCount, names.size()); ++i) {
        const QByteArray name = encodeWindows1252(names[i]).left(CategoryNameMaxBytes);
        std::copy(name.begin(), name.end(), block.begin() + CategoryNamesOffset + CategoryNameSize * i);
        // An empty name still occupies its slot but gets no ID of its own. For "A", "", "C" the
        // IDs are 0, 0, 2 and the last used ID is 2.
        if (!name.isEmpty()) {
            block[CategoryIDsOffset + i] = char(i);
            lastID = quint8(i);
        }
    }
    block[LastUniqueIDOffset] = char(lastID);
    return block;
}

// Only the stream attribute is added to the defaults, so the caller sets the name, type and
// creator. An empty payload gives a database without records.
PdbWriter PdbWriter::fileStream(const QByteArray &payload, int blockSize)
{
    // A step of zero or less would keep the loop below from ever reaching the end of the payload.
    if (blockSize <= 0)
        blockSize = DefaultBlockSize;
    PdbWriter writer;
    writer.attributes |= StreamAttribute;
    // A payload of 10000 bytes in blocks of 4096 gives chunks of 4096, 4096 and 1808 bytes. Each
    // record is 8 bytes longer, for the marker and the chunk's big-endian length.
    for (qsizetype at = 0; at < payload.size(); at += blockSize) {
        const QByteArray chunk = payload.mid(at, blockSize);
        QByteArray block = QByteArrayLiteral("DBLK");
        putBE32(block, 4, quint32(chunk.size()));
        writer.addRecord(block + chunk);
    }
    return writer;
}

QByteArray PdbWriter::toBytes() const
{
    const int count = int(records.size());
    // The info blocks follow the record list and the gap. With two records and a category block,
    // appInfo starts at 78 + 16 + 2 = 96 and the record data at 96 + 276 = 372. An offset of 0
    // marks an absent block.
    qsizetype at = entryOffset(count) + RecordListGap;
    const quint32 appInfoOffset = appInfo.isEmpty() ? 0 : quint32(at);
    at += appInfo.size();
    const quint32 sortInfoOffset = sortInfo.isEmpty() ? 0 : quint32(at);
    at += sortInfo.size();

    QByteArray bytes(at, '\0');
    const QByteArray shortName = name.left(NameSize - 1);
    std::copy(shortName.begin(), shortName.end(), bytes.begin());
    putBE16(bytes, 32, attributes);
    putBE16(bytes, 34, version);
    putBE32(bytes, 36, creationDate);
    putBE32(bytes, 40, modificationDate);
    putBE32(bytes, 44, backupDate);
    putBE32(bytes, 48, modificationNumber);
    putBE32(bytes, 52, appInfoOffset);
    putBE32(bytes, 56, sortInfoOffset);
    putBE32(bytes, 60, type);
    putBE32(bytes, 64, creator);
    putBE32(bytes, 68, uniqueIDSeed);
    putBE32(bytes, 72, 0); // no further record list
    putBE16(bytes, 76, quint16(count));
    // For an absent block both offset and length are 0, so the replace changes nothing and the
    // header stays intact.
    bytes.replace(appInfoOffset, appInfo.size(), appInfo);
    bytes.replace(sortInfoOffset, sortInfo.size(), sortInfo);

    for (int i = 0; i < count; ++i) {
        const Record &record = records[i];
        const int entry = entryOffset(i);
        // The current end of the array is where this record's data will go, so the offset must be
        // stored before the append below.
        putBE32(bytes, entry, quint32(bytes.size()));
        const quint32 uniqueID = record.uniqueID & UniqueIDMask;
        // The two fields share one byte: attributes 0x40 with category 0x12 are stored as 0x42.
        bytes[entry + 4] = char((record.attributes & ~CategoryMask) | (record.category & CategoryMask));
        bytes[entry + 5] = char(quint8(uniqueID >> 16));
        bytes[entry + 6] = char(quint8(uniqueID >> 8));
        bytes[entry + 7] = char(quint8(uniqueID));
        bytes.append(record.data);
    }
    return bytes;
}

// QSaveFile puts the new content in place only on commit(), so an early return leaves an existing
// file at `path` as it was.
bool PdbWriter::writeFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// The templates are private to this source file; these four functions offer them to other files at
// fixed widths.
void putBE16(QByteArray &bytes, int offset, quint16 value)
{
    putBigEndian<2>(bytes, offset, value);
}

void putBE32(QByteArray &bytes, int offset, quint32 value)
{
    putBigEndian<4>(bytes, offset, value);
}

void putLE16(QByteArray &bytes, int offset, quint16 value)
{
    putLittleEndian<2>(bytes, offset, value);
}

void putLE32(QByteArray &bytes, int offset, quint32 value)
{
    putLittleEndian<4>(bytes, offset, value);
}

} // namespace pictarn::tools
