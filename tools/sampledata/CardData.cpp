// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sampledata/CardData.h"

#include "tools/pdbwriter/PdbWriter.h"

#include <QtEndian>

namespace pictarn::tools {

namespace {

QByteArray box(const char *type, const QByteArray &body)
{
    QByteArray bytes(8, '\0');
    putBE32(bytes, 0, quint32(8 + body.size()));
    bytes.replace(4, 4, type);
    return bytes + body;
}

void putBE64(QByteArray &bytes, int offset, quint64 value)
{
    putBE32(bytes, offset, quint32(value >> 32));
    putBE32(bytes, offset + 4, quint32(value));
}

void appendLE16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

void appendLE32(QByteArray &bytes, quint32 value)
{
    appendLE16(bytes, quint16(value & 0xFFFF));
    appendLE16(bytes, quint16(value >> 16));
}

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray bytes(id, 4);
    appendLE32(bytes, quint32(body.size()));
    bytes.append(body);
    if (body.size() % 2)
        bytes.append('\0');
    return bytes;
}

} // namespace

QByteArray albumDatabase(const std::vector<AlbumRecord> &records, int recordSize)
{
    QByteArray bytes(16, '\0');
    if (recordSize == 292)
        bytes.replace(0, 4, "DBFH");
    putBE32(bytes, 4, quint32(records.size()));
    for (const AlbumRecord &record : records) {
        QByteArray entry(recordSize, '\0');
        entry.replace(0, std::min<qsizetype>(record.fileName.size(), 255), record.fileName.left(255));
        putBE32(entry, 0x104, record.firstTime);
        putBE32(entry, 0x108, record.secondTime);
        putBE32(entry, 0x10C, record.fileSize);
        if (recordSize == 292) {
            putBE16(entry, 0x118, record.width);
            putBE16(entry, 0x11A, record.height);
        }
        bytes.append(entry);
    }
    return bytes;
}

QByteArray isoMediaFile(int version, quint64 creationTime, quint32 timescale, quint64 duration,
                        const QByteArray &brand, const QByteArray &payload)
{
    QByteArray ftyp = brand.leftJustified(4, ' ', true);
    ftyp.append(QByteArray(4, '\0'));
    ftyp.append(ftyp.left(4));
    QByteArray mvhd(version == 1 ? 32 : 20, '\0');
    mvhd[0] = char(version);
    if (version == 1) {
        putBE64(mvhd, 4, creationTime);
        putBE64(mvhd, 12, creationTime);
        putBE32(mvhd, 20, timescale);
        putBE64(mvhd, 24, duration);
    } else {
        putBE32(mvhd, 4, quint32(creationTime));
        putBE32(mvhd, 8, quint32(creationTime));
        putBE32(mvhd, 12, timescale);
        putBE32(mvhd, 16, quint32(duration));
    }
    // The rest of a real header (rate, volume, matrix, next track) is not read.
    mvhd.append(QByteArray(80, '\0'));
    return box("ftyp", ftyp) + box("moov", box("mvhd", mvhd)) + box("mdat", payload);
}

QByteArray amrCaption(int frames)
{
    QByteArray bytes("#!AMR\n");
    for (int i = 0; i < frames; ++i) {
        QByteArray frame(32, char(i & 0x7F));
        frame[0] = char(0x3C); // frame type 7 (12.2 kbit/s), quality bit set
        bytes.append(frame);
    }
    return bytes;
}

QByteArray qcpCaption(int packets)
{
    QByteArray fmt(150, '\0');
    fmt[0] = 1;
    QByteArray tail;
    appendLE16(tail, 14);   // average bits per second / 1000, roughly
    appendLE16(tail, 35);   // packet size
    appendLE16(tail, 160);  // block size
    appendLE16(tail, 8000); // sampling rate
    appendLE16(tail, 16);   // sample size
    fmt.replace(100, tail.size(), tail);
    QByteArray vrat;
    appendLE32(vrat, 1);
    appendLE32(vrat, quint32(packets));
    const QByteArray data(35 * packets, '\x11');
    const QByteArray body = QByteArray("QLCM") + chunk("fmt ", fmt) + chunk("vrat", vrat) + chunk("data", data);
    QByteArray bytes("RIFF");
    appendLE32(bytes, quint32(body.size()));
    return bytes + body;
}

} // namespace pictarn::tools
