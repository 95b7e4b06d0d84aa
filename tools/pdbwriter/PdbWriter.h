// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace pictarn::tools {

// Writes handheld database files (.pdb) for tests, fixtures and the sample folder.
// It writes what it is told, so tests can also build damaged files on purpose.
class PdbWriter
{
public:
    struct Record {
        QByteArray data;
        quint8 attributes = 0; // high four bits: delete, dirty, busy, secret
        quint8 category = 0;   // low four bits
        quint32 uniqueID = 0;  // 24 bits are stored
    };

    QByteArray name = QByteArrayLiteral("PictarnTest"); // at most 31 bytes are kept
    quint16 attributes = 0x0008;                         // backup bit
    quint16 version = 0;
    quint32 creationDate = 0;
    quint32 modificationDate = 0;
    quint32 backupDate = 0;
    quint32 modificationNumber = 0;
    quint32 type = 0x44415441;    // 'DATA'
    quint32 creator = 0x74657374; // 'test'
    quint32 uniqueIDSeed = 0;
    QByteArray appInfo;
    QByteArray sortInfo;
    std::vector<Record> records;

    // Appends a record; a unique ID of 0 takes the next free one (1, 2, ...).
    Record &addRecord(const QByteArray &data, quint8 category = 0, quint32 uniqueID = 0,
                      quint8 attributes = 0);

    // Sets appInfo to the standard 276-byte category block with up to 16 names
    // (Windows-1252, cut to 15 bytes and zero-terminated).
    void setCategories(const QStringList &names);
    static QByteArray categoryBlock(const QStringList &names);

    // A file-stream database: `payload` split into "DBLK" records of at most `blockSize` bytes.
    static PdbWriter fileStream(const QByteArray &payload, int blockSize = 4096);

    QByteArray toBytes() const;
    // Writes the file; returns false when it cannot be written.
    bool writeFile(const QString &path) const;

    // Byte offsets of the layout toBytes() writes, for tests that damage a file on purpose.
    static constexpr int HeaderSize = 78;
    static constexpr int EntrySize = 8;
    static int entryOffset(int index) { return HeaderSize + EntrySize * index; }
};

// Little- and big-endian helpers for building record contents.
void putBE16(QByteArray &bytes, int offset, quint16 value);
void putBE32(QByteArray &bytes, int offset, quint32 value);
void putLE16(QByteArray &bytes, int offset, quint16 value);
void putLE32(QByteArray &bytes, int offset, quint32 value);

} // namespace pictarn::tools
