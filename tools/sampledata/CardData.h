// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// A small ISO media clip that players can show: the same "ftyp" and movie header, and one
// video track of `frames` copies of a JPEG picture (Photo-JPEG samples) spread over the
// duration.
QByteArray isoMediaClip(quint64 creationTime, quint32 timescale, quint32 duration, const QByteArray &jpeg, int width,
                        int height, int frames, const QByteArray &brand = QByteArrayLiteral("3gp4"));

// A small AVI clip of `frames` copies of one JPEG picture (Motion JPEG) at `fps` frames a second.
QByteArray mjpegAviClip(const QByteArray &jpeg, int width, int height, int frames, int fps);

// An AMR narrowband caption of `frames` 12.2 kbit/s frames (20 ms each).
QByteArray amrCaption(int frames);
// A QCP caption (RIFF "QLCM") of `packets` packets of 160 samples at 8000 Hz.
QByteArray qcpCaption(int packets);

// Writes a small copy of a memory card into `folder` (made if needed):
//   DCIM/Photo_071505_001.jpg (no EXIF: dated by its name) with an AMR caption of 3 s,
//   DCIM/#Thumbnail/Photo_071505_001.jpg (a thumbnail, never a photo),
//   DCIM/Trip/ with an Album.db of 292-byte records dating picture001.jpg, and
//     Photo_081205_002.jpg carrying an EXIF date (2005-08-12 14:30:00),
//   Photos & Videos/Beach/ with an Album.db of 352-byte records dating the clip
//     Video_060107_001.3gp (its movie header says 2007-06-01 10:00:00, 12 s) and
//     Photo_060107_002.jpg, which has a QCP caption of 5 s.
// Returns false on a write error.
bool writeSampleMemoryCard(const QString &folder);

// The times the sample card's files are dated by, as handheld seconds.
struct SampleCardTimes {
    static quint32 tripAlbum();  // picture001.jpg in Trip's Album.db: 2005-08-10 09:15:00
    static quint32 exifPhoto();  // 2005-08-12 14:30:00
    static quint32 clip();       // 2007-06-01 10:00:00
    static quint32 beachAlbum(); // Photo_060107_002.jpg in Beach's Album.db: 2007-06-01 10:05:00
};

} // namespace pictarn::tools
