// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace pictarn::tools {

// What a handheld writes to a memory card beside its photos, for tests and the sample folder.

struct AlbumRecord {
    QByteArray fileName; // as stored: UTF-8 or Windows-1252
    quint32 firstTime = 0;
    quint32 secondTime = 0;
    quint32 fileSize = 0;
    quint16 width = 0;
    quint16 height = 0;
};

// An "Album.db" of 292-byte records (header "DBFH") or 352-byte ones.
QByteArray albumDatabase(const std::vector<AlbumRecord> &records, int recordSize);

// A small ISO media file: "ftyp" of `brand`, then "moov" holding "mvhd" of the version
// with the times (seconds since 1904), timescale and duration, then `payload` in "mdat".
QByteArray isoMediaFile(int version, quint64 creationTime, quint32 timescale, quint64 duration,
                        const QByteArray &brand = QByteArrayLiteral("3gp4"), const QByteArray &payload = {});

// An AMR narrowband caption of `frames` 12.2 kbit/s frames (20 ms each).
QByteArray amrCaption(int frames);
// A QCP caption (RIFF "QLCM") of `packets` packets of 160 samples at 8000 Hz.
QByteArray qcpCaption(int packets);

} // namespace pictarn::tools
