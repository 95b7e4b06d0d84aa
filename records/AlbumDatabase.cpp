// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/AlbumDatabase.h"

#include "records/PalmText.h"
#include "records/RecordReader.h"

#include <QStringDecoder>

namespace pictarn {

namespace {

// Turns the bytes of an album database into entries. The record size is settled first, from the
// length, and this header mark is consulted only when both sizes fit. Each record is then cut out
// at that size, and its name decides whether it becomes an entry.
bool hasShortRecordMark(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("DBFH"));
}

int recordSizeFor(QByteArrayView bytes)
{
    const qsizetype body = bytes.size() - AlbumRecordLayout::HeaderSize;
    if (body < 0 || bytes.size() > AlbumRecordLayout::MaximumSize)
        return 0;
    const bool shortFits = body % AlbumRecordLayout::ShortRecordSize == 0;
    const bool longFits = body % AlbumRecordLayout::LongRecordSize == 0;
    // Both sizes divide a body of 25696 bytes (88 short or 73 long records), and also an empty
    // one, which gives an album without entries.
    if (shortFits && longFits)
        return hasShortRecordMark(bytes) ? AlbumRecordLayout::ShortRecordSize : AlbumRecordLayout::LongRecordSize;
    if (shortFits)
        return AlbumRecordLayout::ShortRecordSize;
    if (longFits)
        return AlbumRecordLayout::LongRecordSize;
    return 0;
}

quint16 be16(const RecordReader &record, qsizetype offset)
{
    const std::optional<QByteArrayView> field = record.bytes(offset, 2);
    return field ? quint16((quint8((*field)[0]) << 8) | quint8((*field)[1])) : 0;
}

quint32 earlierNonZero(quint32 a, quint32 b)
{
    // Zero stands for no time, so a plain minimum would let it win: 0 and 500 must give 500.
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

} // namespace

std::optional<QString> albumFileName(QByteArrayView field)
{
    const qsizetype zero = field.indexOf('\0');
    const QByteArrayView name = zero < 0 ? field : field.first(zero);
    if (name.isEmpty())
        return std::nullopt;
    // Stateless makes a character cut off at the end of the name count as an error, so the whole
    // name is decoded again byte by byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(name);
    if (utf8.hasError())
        text = stringWithPalmBytes(name);
    for (const QChar c : std::as_const(text))
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return text;
}

std::optional<AlbumDatabase> readAlbumDatabase(QByteArrayView bytes)
{
    const int recordSize = recordSizeFor(bytes);
    if (recordSize == 0)
        return std::nullopt;
    AlbumDatabase album;
    album.recordSize = recordSize;
    const qsizetype count = (bytes.size() - AlbumRecordLayout::HeaderSize) / recordSize;
    for (qsizetype i = 0; i < count; ++i) {
        const RecordReader record(bytes.sliced(AlbumRecordLayout::HeaderSize + i * recordSize, recordSize));
        // Dereferencing is sound here and below: the slice holds at least 292 bytes, and the last
        // field read without a check ends at byte 272.
        const std::optional<QString> name =
            albumFileName(*record.bytes(AlbumRecordLayout::NameOffset, AlbumRecordLayout::NameSize));
        // Skipped records leave no gap, so an entry's index can be lower than its record's number.
        if (!name)
            continue;
        AlbumEntry entry;
        entry.fileName = *name;
        entry.captureTime = earlierNonZero(*record.be32(AlbumRecordLayout::FirstTimeOffset),
                                           *record.be32(AlbumRecordLayout::SecondTimeOffset));
        entry.fileSize = *record.be32(AlbumRecordLayout::FileSizeOffset);
        if (recordSize == AlbumRecordLayout::ShortRecordSize) {
            entry.width = be16(record, AlbumRecordLayout::WidthOffset);
            entry.height = be16(record, AlbumRecordLayout::HeightOffset);
        }
        album.entries.push_back(std::move(entry));
    }
    return album;
}

} // namespace pictarn
