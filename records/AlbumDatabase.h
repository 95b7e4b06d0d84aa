// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace pictarn {

// The optional "Album.db" of a memory card's album folder: a 16-byte header, then one
// fixed-size record per file, big-endian. Older models write 292-byte records (and start
// the header with "DBFH"), the Treo and Centro 352-byte ones.
struct AlbumRecordLayout {
    static constexpr int HeaderSize = 16;
    static constexpr int ShortRecordSize = 292;
    static constexpr int LongRecordSize = 352;
    static constexpr int NameOffset = 0;
    static constexpr int NameSize = 256;
    static constexpr int FirstTimeOffset = 0x104;
    static constexpr int SecondTimeOffset = 0x108;
    static constexpr int FileSizeOffset = 0x10C;
    static constexpr int WidthOffset = 0x118; // short records only
    static constexpr int HeightOffset = 0x11A;
    // An album holds a few hundred files; a larger file is no album database.
    static constexpr qsizetype MaximumSize = HeaderSize + qsizetype(LongRecordSize) * 65535;
};

struct AlbumEntry {
    QString fileName;
    // Handheld seconds: the earlier non-zero of the record's two times; 0 when both are 0.
    quint32 captureTime = 0;
    quint32 fileSize = 0;
    // Only in short records; 0 otherwise.
    quint16 width = 0;
    quint16 height = 0;
};

struct AlbumDatabase {
    int recordSize = 0;
    // One entry per record whose name is text; records with an empty name or one holding
    // control characters are left out.
    std::vector<AlbumEntry> entries;
};

// Nothing when the length less the header is a multiple of neither record size (or the
// file is larger than an album's could be). A length both sizes divide is told apart by
// the "DBFH" header.
std::optional<AlbumDatabase> readAlbumDatabase(QByteArrayView bytes);

// A record's file name: UTF-8 when it is valid UTF-8, else Windows-1252, up to the first
// zero byte. Nothing when it is empty or holds control characters.
std::optional<QString> albumFileName(QByteArrayView field);

} // namespace pictarn
