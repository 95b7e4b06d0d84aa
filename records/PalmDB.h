// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pictarn {

// One record of a handheld database: its bytes and the attributes byte of its entry.
class PalmRecord
{
public:
    PalmRecord() = default;
    PalmRecord(QByteArray data, quint8 attributes, quint32 uniqueID)
        : m_data(std::move(data)), m_attributes(attributes), m_uniqueID(uniqueID) {}

    const QByteArray &data() const { return m_data; }
    // Category number 0 to 15: the low four bits of the attributes.
    quint8 category() const { return m_attributes & 0x0F; }
    quint8 attributes() const { return m_attributes; }
    // The 24-bit unique ID of the record entry.
    quint32 uniqueID() const { return m_uniqueID; }

private:
    QByteArray m_data;
    quint8 m_attributes = 0;
    quint32 m_uniqueID = 0;
};

// A handheld database file (.pdb). The header and the record list are read at once;
// record bytes are read from the open file when asked for (safe from several threads).
// Every offset in the file is untrusted: nothing is read outside the file.
// Damage to the container as a whole raises a Failure from dbWithFile();
// damage to one record or to the appInfo block raises when that part is asked for,
// so the other records stay readable.
class PalmDB
{
public:
    static constexpr int HeaderSize = 78;
    static constexpr int EntrySize = 8;

    // Opens and reads the file. Raises a Failure naming the file and what is wrong.
    static std::shared_ptr<PalmDB> dbWithFile(const QString &path);
    // Reads a database from bytes already in memory; `origin` names it in failures.
    static std::shared_ptr<PalmDB> dbWithBytes(QByteArray bytes, const QString &origin);
    ~PalmDB();
    PalmDB(const PalmDB &) = delete;
    PalmDB &operator=(const PalmDB &) = delete;

    const QString &path() const { return m_origin; }
    // The size of the whole database in bytes.
    qint64 fileSize() const { return m_fileSize; }

    quint32 numRecords() const { return quint32(m_entries.size()); }
    // Raises a Failure for an index out of range or a record whose offsets are damaged.
    // A record is read no further than the largest photo stream could need (16 MiB and a
    // block header), however far the next record or the end of the file lies.
    PalmRecord recordAtIndex(quint32 index) const;
    // The record's first bytes, at most `maximumLength` of them; raises as recordAtIndex().
    PalmRecord recordPrefixAtIndex(quint32 index, qint64 maximumLength) const;
    // Constant time. No record with that ID (or only a damaged one) gives nothing;
    // with duplicate IDs the first record in the list wins.
    std::optional<PalmRecord> recordWithUID(quint32 uniqueID) const;
    // True when an entry has that ID; reads nothing.
    bool containsUID(quint32 uniqueID) const { return m_indexByUID.count(uniqueID) != 0; }
    // The bytes all readable records span, from their entries alone; reads nothing.
    qint64 recordBytes() const;
    // The application-info block, possibly empty. Raises a Failure when its offset is damaged.
    QByteArray appInfo() const;
    // Damaged header fields that reading ignores (a sort-info offset out of range), each
    // described with the file and the field; empty for a sound header.
    QStringList ignoredDamage() const;
    // The concatenated payloads of the file-stream records ("DBLK", length, bytes),
    // or nothing when the database has no records. Raises a Failure for a damaged block,
    // or when the payloads grow past the 2^24 - 1 bytes of a photo stream.
    std::optional<QByteArray> streamData() const;

    // Header fields.
    QString name() const;
    quint16 attributes() const { return m_attributes; }
    quint16 version() const { return m_version; }
    quint32 type() const { return m_type; }
    quint32 creator() const { return m_creator; }
    quint32 creationDate() const { return m_creationDate; }
    quint32 modificationDate() const { return m_modificationDate; }
    quint32 backupDate() const { return m_backupDate; }

private:
    // Why a record entry cannot be read; the other records stay readable.
    enum class Damage : quint8 { None, InsideRecordList, PastEnd, OutOfOrder };

    struct Entry {
        quint32 offset = 0;
        quint32 end = 0;   // where the record ends (next record or end of file)
        quint8 attributes = 0;
        quint32 uniqueID = 0;
        Damage damage = Damage::None;
        bool damaged() const { return damage != Damage::None; }
    };

    PalmDB() = default;
    void checkFileSize() const;
    qint64 parseHeader();
    void parseEntries();
    QByteArray readRange(qint64 offset, qint64 length) const;
    void readHeader();
    void readEntries(quint16 count);
    void markEntriesOutOfOrder();
    void linkEntries();
    qint64 recordListEnd() const { return HeaderSize + qint64(EntrySize) * qint64(m_entries.size()); }
    quint32 appInfoEnd() const;
    std::optional<QString> sortInfoDamage() const;

    QString m_origin;
    QByteArray m_bytes;   // the whole database, or for a file only its header and record list
    int m_fd = -1;        // the open file, when reading from one
    quint64 m_serial = 0; // tells this file's read window from any other's
    qint64 m_fileSize = 0;
    quint16 m_recordCount = 0;
    QByteArray m_rawName;
    quint16 m_attributes = 0;
    quint16 m_version = 0;
    quint32 m_creationDate = 0;
    quint32 m_modificationDate = 0;
    quint32 m_backupDate = 0;
    quint32 m_appInfoOffset = 0;
    quint32 m_sortInfoOffset = 0;
    quint32 m_type = 0;
    quint32 m_creator = 0;
    std::vector<Entry> m_entries;
    std::unordered_map<quint32, quint32> m_indexByUID;
};

// Four-character codes, most significant byte first: 'DATA' and the like.
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}

} // namespace pictarn
