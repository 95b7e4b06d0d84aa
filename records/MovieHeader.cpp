// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/MovieHeader.h"

#include "records/PhotoDecoder.h"
#include "records/RecordReader.h"

#include <QBuffer>

#include <limits>

namespace pictarn {

namespace {

// Holds where a box lies, as absolute offsets in the device, so that boxes can be passed over
// without reading their bodies. readBox checks one box header against the end of what encloses it,
// and findBox hops from box end to box end. readMovieHeader uses this twice, for "moov" and then
// for "mvhd" inside it, and hands the body found to fromBox.
struct Box {
    quint32 type = 0;
    qint64 bodyStart = 0;
    qint64 end = 0;
};

// The first character lands in the top byte, to match the big-endian read in readBox: "moov" gives
// 0x6D6F6F76.
constexpr quint32 boxType(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8)
        | quint32(quint8(code[3]));
}

// The box at `offset`, which must end by `limit`.
std::optional<Box> readBox(QIODevice &file, qint64 offset, qint64 limit)
{
    if (limit - offset < MovieHeader::BoxHeaderSize || !file.seek(offset))
        return std::nullopt;
    QByteArray header = file.read(MovieHeader::BoxHeaderSize);
    if (header.size() != MovieHeader::BoxHeaderSize)
        return std::nullopt;
    const RecordReader reader(header);
    Box box;
    box.type = *reader.be32(4);
    quint64 size = *reader.be32(0);
    box.bodyStart = offset + MovieHeader::BoxHeaderSize;
    if (size == 1) {
        // The device stands just behind the eight header bytes, where the 64-bit size lies.
        const QByteArray large = file.read(8);
        if (large.size() != 8)
            return std::nullopt;
        size = qFromBigEndian<quint64>(large.constData());
        box.bodyStart = offset + MovieHeader::LargeBoxHeaderSize;
    } else if (size == 0) {
        size = quint64(limit - offset);
    }
    // A box must cover at least its own header, so findBox moves forward with each step. Comparing
    // unsigned before the cast keeps a huge 64-bit size from turning negative.
    if (size < quint64(box.bodyStart - offset) || size > quint64(limit - offset))
        return std::nullopt;
    box.end = offset + qint64(size);
    return box;
}

// The first box of `type` among the boxes from `start` to `end`.
std::optional<Box> findBox(QIODevice &file, qint64 start, qint64 end, quint32 type, int *budget)
{
    // The budget is the caller's: boxes passed at the top level leave fewer for the search inside
    // "moov".
    for (qint64 at = start; at < end && (*budget)-- > 0;) {
        const std::optional<Box> box = readBox(file, at, end);
        // Without a valid size the start of the next box is unknown, so the search ends.
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> MovieHeader::durationMilliseconds() const
{
    if (timescale == 0)
        return std::nullopt;
    // Dividing first keeps duration * 1000 from overflowing. A duration of 1500 at timescale 600
    // gives 2 seconds and a remainder of 300, so 2000 + 500 = 2500 ms.
    const quint64 seconds = duration / timescale;
    if (seconds > quint64(std::numeric_limits<qint64>::max() / 1000 - 1))
        return std::nullopt;
    return qint64(seconds * 1000 + (duration % timescale) * 1000 / timescale);
}

std::optional<MovieHeader> MovieHeader::fromBox(QByteArrayView body)
{
    const RecordReader reader(body);
    // An empty body leaves this without a value, which equals neither 0 nor 1 and so ends in the
    // last branch.
    const std::optional<quint8> version = reader.u8(0);
    MovieHeader header;
    if (version == 0 && reader.holds(0, Version0Size)) {
        header.creationTime = *reader.be32(4);
        header.timescale = *reader.be32(12);
        header.duration = *reader.be32(16);
    } else if (version == 1 && reader.holds(0, Version1Size)) {
        header.creationTime = (quint64(*reader.be32(4)) << 32) | *reader.be32(8);
        header.timescale = *reader.be32(20);
        header.duration = (quint64(*reader.be32(24)) << 32) | *reader.be32(28);
    } else {
        return std::nullopt;
    }
    header.version = *version;
    return header;
}

std::optional<MovieHeader> readMovieHeader(QIODevice &file)
{
    const qint64 size = file.size();
    int budget = MovieHeader::MaximumBoxes;
    const std::optional<Box> movie = findBox(file, 0, size, boxType("moov"), &budget);
    if (!movie)
        return std::nullopt;
    const std::optional<Box> header = findBox(file, movie->bodyStart, movie->end, boxType("mvhd"), &budget);
    if (!header || !file.seek(header->bodyStart))
        return std::nullopt;
    // Capped at the longer layout, so a large box costs a read of 32 bytes at most; fromBox
    // refuses a body too short for its version.
    const qint64 length = std::min<qint64>(header->end - header->bodyStart, MovieHeader::Version1Size);
    return MovieHeader::fromBox(file.read(length));
}

std::optional<MovieHeader> readMovieHeader(QByteArrayView bytes)
{
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readMovieHeader(buffer);
}

std::optional<MovieHeader> readMovieHeaderFromFile(const QString &path)
{
    const std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file)
        return std::nullopt;
    return readMovieHeader(*file);
}

} // namespace pictarn
