// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/PalmDB.h"

#include "records/Failure.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictarn {

namespace {

// Offsets are 32-bit, and no handheld database comes near this size; a larger file is refused
// before anything is allocated for it.
constexpr qint64 MaxFileSize = qint64(1) << 30;

// Header layout, big-endian.
constexpr int NameOffset = 0;
constexpr int NameSize = 32;
constexpr int AttributesOffset = 32;
constexpr int VersionOffset = 34;
constexpr int CreationDateOffset = 36;
constexpr int ModificationDateOffset = 40;
constexpr int BackupDateOffset = 44;
constexpr int AppInfoOffsetOffset = 52;
constexpr int SortInfoOffsetOffset = 56;
constexpr int TypeOffset = 60;
constexpr int CreatorOffset = 64;
constexpr int NumRecordsOffset = 76;

// Record entry layout.
constexpr int EntryOffsetOffset = 0;
constexpr int EntryAttributesOffset = 4;
constexpr int EntryUniqueIDOffset = 5;

constexpr quint16 ResourceDatabaseAttribute = 0x0001;

// File-stream blocks: "DBLK", a 32-bit length, then the payload.
constexpr quint32 StreamBlockSignature = fourCharCode("DBLK");
constexpr int StreamBlockHeaderSize = 8;

// A photo stream holds at most 2^24 - 1 bytes. A record is read no further than such a
// stream and its block header could reach, so a record that runs to the end of a huge or
// sparse file costs no more than that.
constexpr qint64 MaxStreamSize = (qint64(1) << 24) - 1;
constexpr qint64 MaxRecordSize = MaxStreamSize + StreamBlockHeaderSize;

Failure invalidDatabase(const QString &origin, const QString &problem)
{
    return Failure(QStringLiteral("Invalid database"),
                   QStringLiteral("Database \"%1\": %2").arg(displayName(origin), problem));
}

Failure invalidRecord(const QString &origin, quint32 index, const QString &problem)
{
    return Failure(QStringLiteral("Invalid record"),
                   QStringLiteral("Database \"%1\", record %2: %3")
                       .arg(displayName(origin), QString::number(index), problem));
}

// Big-endian reads that check their bounds, so that no read leaves the file even if a check
// before it were missed.
class BigEndianReader
{
public:
    BigEndianReader(const QByteArray &bytes, const QString &origin) : m_bytes(bytes), m_origin(origin) {}

    quint8 u8(qint64 offset) const { return quint8(*at(offset, 1)); }
    quint16 u16(qint64 offset) const { return qFromBigEndian<quint16>(at(offset, 2)); }
    quint32 u24(qint64 offset) const
    {
        const uchar *p = reinterpret_cast<const uchar *>(at(offset, 3));
        return (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | quint32(p[2]);
    }
    quint32 u32(qint64 offset) const { return qFromBigEndian<quint32>(at(offset, 4)); }

private:
    const char *at(qint64 offset, qint64 length) const
    {
        if (offset < 0 || offset > m_bytes.size() - length)
            throw invalidDatabase(m_origin, QStringLiteral("read of %1 bytes at offset %2 lies outside the %3-byte file")
                                                .arg(length).arg(offset).arg(m_bytes.size()));
        return m_bytes.constData() + offset;
    }

    const QByteArray &m_bytes;
    const QString &m_origin;
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every open database gets a number of its own, so a window read for one is never taken
// for another that happens to live at the same address later.
std::atomic<quint64> nextDatabaseSerial{1};

// Reads exactly `length` bytes at `offset`, or fails.
bool readFully(int fd, char *buffer, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t n = ::pread(fd, buffer, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        length -= n;
        offset += n;
    }
    return true;
}

} // namespace

PalmDB::~PalmDB()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Only the header and the record list are read at once; records and the application-info
// block are read when asked for, so a large image database never sits in memory whole.
std::shared_ptr<PalmDB> PalmDB::dbWithFile(const QString &path)
{
    std::shared_ptr<PalmDB> db(new PalmDB);
    db->m_origin = path;
    db->m_serial = nextDatabaseSerial++;
    // Non-blocking, so that a fifo planted under a database's name cannot hang the open.
    db->m_fd = ::open(pathBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (db->m_fd < 0)
        throw invalidDatabase(path, QStringLiteral("cannot be opened (%1)").arg(systemError(errno)));
    struct stat info;
    if (::fstat(db->m_fd, &info) != 0)
        throw invalidDatabase(path, QStringLiteral("cannot be read (%1)").arg(systemError(errno)));
    if (!S_ISREG(info.st_mode))
        throw invalidDatabase(path, QStringLiteral("is not a regular file"));
    db->m_fileSize = info.st_size;
    db->checkFileSize();
    db->m_bytes = db->readRange(0, HeaderSize);
    const qint64 listEnd = db->parseHeader();
    db->m_bytes.append(db->readRange(HeaderSize, listEnd - HeaderSize));
    db->parseEntries();
    return db;
}

std::shared_ptr<PalmDB> PalmDB::dbWithBytes(QByteArray bytes, const QString &origin)
{
    std::shared_ptr<PalmDB> db(new PalmDB);
    db->m_origin = origin;
    db->m_bytes = std::move(bytes);
    db->m_fileSize = db->m_bytes.size();
    db->checkFileSize();
    db->parseHeader();
    db->parseEntries();
    return db;
}

void PalmDB::checkFileSize() const
{
    if (m_fileSize > MaxFileSize)
        throw invalidDatabase(m_origin, QStringLiteral("is %1 bytes long, more than the %2 bytes a database may have")
                                            .arg(m_fileSize).arg(MaxFileSize));
    if (m_fileSize < HeaderSize)
        throw invalidDatabase(m_origin, QStringLiteral("is %1 bytes long, shorter than the %2-byte database header")
                                            .arg(m_fileSize).arg(HeaderSize));
}

namespace {

// Small records (image library pieces, catalogue entries) lie one after the other: each
// thread keeps a window of each of the last few files it read, so a chain costs one read,
// not dozens, and a photo's definition and its image pieces, read in turns from two
// databases, do not push each other's window out.
constexpr qint64 ReadWindowSize = 64 * 1024;
constexpr qint64 WindowedReadLimit = 16 * 1024;
constexpr int WindowsPerThread = 4;

struct ReadWindow {
    quint64 serial = 0;
    qint64 start = 0;
    quint64 lastUse = 0;
    QByteArray bytes;
};

struct ReadWindows {
    std::array<ReadWindow, WindowsPerThread> windows;
    quint64 uses = 0;

    // The window holding the range, or the one to refill: the least recently used one.
    ReadWindow &find(quint64 serial, qint64 offset, qint64 length, bool *inside)
    {
        ReadWindow *oldest = &windows[0];
        for (ReadWindow &window : windows) {
            if (window.serial == serial && offset >= window.start && offset + length <= window.start + window.bytes.size()) {
                *inside = true;
                window.lastUse = ++uses;
                return window;
            }
            if (window.lastUse < oldest->lastUse)
                oldest = &window;
        }
        *inside = false;
        oldest->lastUse = ++uses;
        return *oldest;
    }
};
thread_local ReadWindows readWindows;

} // namespace

QByteArray PalmDB::readRange(qint64 offset, qint64 length) const
{
    if (offset < 0 || length < 0 || offset > m_fileSize - length)
        throw invalidDatabase(m_origin, QStringLiteral("read of %1 bytes at offset %2 lies outside the %3-byte file")
                                            .arg(length).arg(offset).arg(m_fileSize));
    if (m_fd < 0)
        return m_bytes.mid(offset, length);
    if (length <= WindowedReadLimit) {
        bool inside = false;
        ReadWindow &window = readWindows.find(m_serial, offset, length, &inside);
        if (!inside) {
            const qint64 size = std::min(ReadWindowSize, m_fileSize - offset);
            window.serial = 0;
            window.bytes.resize(qsizetype(size));
            if (!readFully(m_fd, window.bytes.data(), size, offset))
                throw invalidDatabase(m_origin, QStringLiteral("cannot be read at offset %1 (it changed or shrank while open)")
                                                    .arg(offset));
            window.serial = m_serial;
            window.start = offset;
        }
        return window.bytes.mid(offset - window.start, length);
    }
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readFully(m_fd, bytes.data(), length, offset))
        throw invalidDatabase(m_origin, QStringLiteral("cannot be read at offset %1 (it changed or shrank while open)")
                                            .arg(offset));
    return bytes;
}

// Reads the header; returns where the record list ends, checked against the file size.
qint64 PalmDB::parseHeader()
{
    readHeader();
    if (m_attributes & ResourceDatabaseAttribute)
        throw invalidDatabase(m_origin, QStringLiteral("is a resource database (header attribute 0x0001), "
                                                       "not a record database"));
    const quint16 count = BigEndianReader(m_bytes, m_origin).u16(NumRecordsOffset);
    const qint64 listEnd = HeaderSize + qint64(EntrySize) * count;
    if (listEnd > m_fileSize)
        throw invalidDatabase(m_origin, QStringLiteral("its list of %1 records needs %2 bytes, but the file has only %3")
                                            .arg(count).arg(listEnd).arg(m_fileSize));
    m_recordCount = count;
    return listEnd;
}

void PalmDB::parseEntries()
{
    readEntries(m_recordCount);
    linkEntries();
}

void PalmDB::readHeader()
{
    const BigEndianReader in(m_bytes, m_origin);
    m_rawName = m_bytes.mid(NameOffset, NameSize);
    m_attributes = in.u16(AttributesOffset);
    m_version = in.u16(VersionOffset);
    m_creationDate = in.u32(CreationDateOffset);
    m_modificationDate = in.u32(ModificationDateOffset);
    m_backupDate = in.u32(BackupDateOffset);
    m_appInfoOffset = in.u32(AppInfoOffsetOffset);
    m_sortInfoOffset = in.u32(SortInfoOffsetOffset);
    m_type = in.u32(TypeOffset);
    m_creator = in.u32(CreatorOffset);
}

// Reads the entries and marks those whose offset cannot start a record: one outside the
// file's record area, or one out of order with the others. The entries kept in order are the
// longest run of non-decreasing offsets the list holds, so one wild entry, whether it points
// too far or back before its neighbours, damages that record alone. The caller has checked
// that the whole list lies inside the file.
void PalmDB::readEntries(quint16 count)
{
    const BigEndianReader in(m_bytes, m_origin);
    const qint64 listEnd = HeaderSize + qint64(EntrySize) * count;
    const qint64 fileSize = m_fileSize;
    m_entries.resize(count);
    for (quint16 i = 0; i < count; ++i) {
        const qint64 at = HeaderSize + qint64(EntrySize) * i;
        Entry &entry = m_entries[i];
        entry.offset = in.u32(at + EntryOffsetOffset);
        entry.attributes = in.u8(at + EntryAttributesOffset);
        entry.uniqueID = in.u24(at + EntryUniqueIDOffset);
        if (entry.offset < listEnd)
            entry.damage = Damage::InsideRecordList;
        else if (entry.offset > fileSize)
            entry.damage = Damage::PastEnd;
    }
    markEntriesOutOfOrder();
}

// Patience sorting: `tails[k]` is the entry ending the best run of length k + 1 found so far
// (the one with the lowest offset); `previous` links each entry to the one before it in its run.
void PalmDB::markEntriesOutOfOrder()
{
    const int count = int(m_entries.size());
    std::vector<int> tails;
    std::vector<int> previous(size_t(count), -1);
    for (int i = 0; i < count; ++i) {
        if (m_entries[size_t(i)].damaged())
            continue;
        const quint32 offset = m_entries[size_t(i)].offset;
        const auto place = std::upper_bound(tails.begin(), tails.end(), offset,
                                            [&](quint32 value, int tail) { return value < m_entries[size_t(tail)].offset; });
        if (place != tails.begin())
            previous[size_t(i)] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> inOrder(size_t(count), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        inOrder[size_t(i)] = true;
    for (int i = 0; i < count; ++i)
        if (!m_entries[size_t(i)].damaged() && !inOrder[size_t(i)])
            m_entries[size_t(i)].damage = Damage::OutOfOrder;
}

// A record ends where the next readable record begins, or at the end of the file.
// With duplicate unique IDs the first record in the list is the one found.
void PalmDB::linkEntries()
{
    quint32 nextStart = quint32(m_fileSize);
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (entry->damaged())
            continue;
        entry->end = nextStart;
        nextStart = entry->offset;
    }
    m_indexByUID.reserve(m_entries.size());
    for (quint32 i = 0; i < quint32(m_entries.size()); ++i) {
        if (!m_entries[i].damaged())
            m_indexByUID.try_emplace(m_entries[i].uniqueID, i);
    }
}

PalmRecord PalmDB::recordAtIndex(quint32 index) const
{
    return recordPrefixAtIndex(index, MaxRecordSize);
}

PalmRecord PalmDB::recordPrefixAtIndex(quint32 index, qint64 maximumLength) const
{
    if (index >= m_entries.size())
        throw invalidRecord(m_origin, index, QStringLiteral("index out of range (the database has %1 records)")
                                                 .arg(m_entries.size()));
    const Entry &entry = m_entries[index];
    switch (entry.damage) {
    case Damage::None:
        break;
    case Damage::InsideRecordList:
        throw invalidRecord(m_origin, index, QStringLiteral("offset %1 lies inside the header or the record list")
                                                 .arg(entry.offset));
    case Damage::PastEnd:
        throw invalidRecord(m_origin, index, QStringLiteral("offset %1 lies past the end of the %2-byte file")
                                                 .arg(entry.offset).arg(m_fileSize));
    case Damage::OutOfOrder:
        throw invalidRecord(m_origin, index, QStringLiteral("offset %1 is out of order with the other records' offsets")
                                                 .arg(entry.offset));
    }
    const qint64 length = std::min<qint64>(qint64(entry.end) - entry.offset, std::clamp<qint64>(maximumLength, 0, MaxRecordSize));
    return PalmRecord(readRange(entry.offset, length), entry.attributes, entry.uniqueID);
}

qint64 PalmDB::recordBytes() const
{
    qint64 bytes = 0;
    for (const Entry &entry : m_entries)
        if (!entry.damaged())
            bytes += qint64(entry.end) - entry.offset;
    return bytes;
}

std::optional<PalmRecord> PalmDB::recordWithUID(quint32 uniqueID) const
{
    const auto found = m_indexByUID.find(uniqueID);
    if (found == m_indexByUID.end())
        return std::nullopt;
    return recordAtIndex(found->second);
}

// A sort-info offset that cannot start a block after the application-info block. Nothing
// reads the sort-info block, so such an offset only loses its use as the end of that block.
std::optional<QString> PalmDB::sortInfoDamage() const
{
    if (m_sortInfoOffset == 0)
        return std::nullopt;
    if (m_sortInfoOffset > m_fileSize)
        return QStringLiteral("its sort-info offset %1 lies past the end of the %2-byte file")
            .arg(m_sortInfoOffset).arg(m_fileSize);
    if (m_sortInfoOffset < recordListEnd())
        return QStringLiteral("its sort-info offset %1 lies inside the header or the record list").arg(m_sortInfoOffset);
    if (m_appInfoOffset != 0 && m_sortInfoOffset < m_appInfoOffset)
        return QStringLiteral("its sort-info offset %1 lies before the application-info block at %2")
            .arg(m_sortInfoOffset).arg(m_appInfoOffset);
    return std::nullopt;
}

QStringList PalmDB::ignoredDamage() const
{
    QStringList damage;
    if (const std::optional<QString> sortInfo = sortInfoDamage())
        damage.append(QStringLiteral("Database \"%1\": %2").arg(displayName(m_origin), *sortInfo));
    return damage;
}

// The block runs to the sort-info block, else to the first readable record, else to the end.
quint32 PalmDB::appInfoEnd() const
{
    if (m_sortInfoOffset != 0 && !sortInfoDamage())
        return m_sortInfoOffset;
    const auto firstGood = std::find_if(m_entries.begin(), m_entries.end(),
                                        [](const Entry &entry) { return !entry.damaged(); });
    if (firstGood != m_entries.end())
        return firstGood->offset;
    return quint32(m_fileSize);
}

QByteArray PalmDB::appInfo() const
{
    if (m_appInfoOffset == 0)
        return {};
    const qint64 start = m_appInfoOffset;
    const qint64 end = appInfoEnd();
    if (start < recordListEnd())
        throw invalidDatabase(m_origin, QStringLiteral("its application-info offset %1 lies inside the header "
                                                       "or the record list").arg(start));
    if (start > m_fileSize)
        throw invalidDatabase(m_origin, QStringLiteral("its application-info offset %1 lies past the end of "
                                                       "the %2-byte file").arg(start).arg(m_fileSize));
    if (end > m_fileSize)
        throw invalidDatabase(m_origin, QStringLiteral("its application-info block runs to offset %1, past the "
                                                       "end of the %2-byte file").arg(end).arg(m_fileSize));
    if (end < start)
        throw invalidDatabase(m_origin, QStringLiteral("its application-info block ends at offset %1, before "
                                                       "its start at %2").arg(end).arg(start));
    return readRange(start, end - start);
}

std::optional<QByteArray> PalmDB::streamData() const
{
    if (m_entries.empty())
        return std::nullopt;
    QByteArray stream;
    // The payloads never exceed the file or the stream limit: room for them up front, no slack kept.
    stream.reserve(qsizetype(std::min(m_fileSize, MaxStreamSize)));
    for (quint32 i = 0; i < quint32(m_entries.size()); ++i) {
        const QByteArray block = recordAtIndex(i).data();
        const BigEndianReader in(block, m_origin);
        if (block.size() < StreamBlockHeaderSize || in.u32(0) != StreamBlockSignature)
            throw invalidRecord(m_origin, i, QStringLiteral("not a file-stream block (no \"DBLK\" signature)"));
        const quint32 length = in.u32(4);
        if (length > quint64(block.size() - StreamBlockHeaderSize))
            throw invalidRecord(m_origin, i, QStringLiteral("file-stream block of %1 bytes runs past the end of "
                                                            "its %2-byte record").arg(length).arg(block.size()));
        if (length > MaxStreamSize - stream.size())
            throw invalidRecord(m_origin, i, QStringLiteral("the file stream grows past %1 bytes, more than a photo "
                                                            "stream can hold").arg(MaxStreamSize));
        stream.append(block.constData() + StreamBlockHeaderSize, qsizetype(length));
    }
    stream.squeeze();
    return stream;
}

QString PalmDB::name() const
{
    return stringWithPalmCString(m_rawName);
}

} // namespace pictarn
