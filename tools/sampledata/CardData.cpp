// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sampledata/CardData.h"

#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include "export/ExifDates.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>
#include <QFile>

#include <QtEndian>

namespace pictarn::tools {

namespace {

// The size field counts its own 8-byte header, so a 4-byte body gives 12. `type` must have exactly
// four characters, or the header would change length.
QByteArray box(const char *type, const QByteArray &body)
{
    QByteArray bytes(8, '\0');
    putBE32(bytes, 0, quint32(8 + body.size()));
    bytes.replace(4, 4, type);
    return bytes + body;
}

// The high half goes first, which keeps the whole eight bytes big-endian.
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

// Unlike in box(), the size field leaves out the 8-byte header, and also the zero that pads an odd
// body to an even length. A 5-byte body is recorded as 5 but takes 14 bytes in the file.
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

// The file is a 16-byte header with the record count at offset 4, then the records back to back:
// two of 292 bytes make 600 bytes in all. For other record sizes the first four header bytes stay
// zero.
QByteArray albumDatabase(const std::vector<AlbumRecord> &records, int recordSize)
{
    QByteArray bytes(16, '\0');
    if (recordSize == 292)
        bytes.replace(0, 4, "DBFH");
    putBE32(bytes, 4, quint32(records.size()));
    for (const AlbumRecord &record : records) {
        QByteArray entry(recordSize, '\0');
        // The name replaces as many bytes as it has, so the entry keeps its length. The cut at 255
        // leaves at least one zero after the name.
        entry.replace(0, std::min<qsizetype>(record.fileName.size(), 255), record.fileName.left(255));
        putBE32(entry, 0x104, record.firstTime);
        putBE32(entry, 0x108, record.secondTime);
        putBE32(entry, 0x10C, record.fileSize);
        // Only the 292-byte layout has a place for the dimensions; in the larger one the given
        // width and height are dropped.
        if (recordSize == 292) {
            putBE16(entry, 0x118, record.width);
            putBE16(entry, 0x11A, record.height);
        }
        bytes.append(entry);
    }
    return bytes;
}

// The movie box holds just a header and no track, so the file carries times and a duration but
// nothing to play. isoMediaClip() builds the playable kind.
QByteArray isoMediaFile(int version, quint64 creationTime, quint32 timescale, quint64 duration,
                        const QByteArray &brand, const QByteArray &payload)
{
    QByteArray ftyp = brand.leftJustified(4, ' ', true);
    ftyp.append(QByteArray(4, '\0'));
    // The brand is repeated as the only compatible brand, after a minor version of 0.
    ftyp.append(ftyp.left(4));
    // Version 1 stores the times and the duration in 64 bits: 4 + 8 + 8 + 4 + 8 = 32 bytes. The
    // other layout uses 32 bits for each: 4 + 4 + 4 + 4 + 4 = 20.
    QByteArray mvhd(version == 1 ? 32 : 20, '\0');
    mvhd[0] = char(version);
    if (version == 1) {
        putBE64(mvhd, 4, creationTime);
        putBE64(mvhd, 12, creationTime);
        putBE32(mvhd, 20, timescale);
        putBE64(mvhd, 24, duration);
    } else {
        // Only the low 32 bits fit here, so larger times or durations need version 1.
        putBE32(mvhd, 4, quint32(creationTime));
        putBE32(mvhd, 8, quint32(creationTime));
        putBE32(mvhd, 12, timescale);
        putBE32(mvhd, 16, quint32(duration));
    }
    // The rest of a real header (rate, volume, matrix, next track) is not read.
    mvhd.append(QByteArray(80, '\0'));
    return box("ftyp", ftyp) + box("moov", box("mvhd", mvhd)) + box("mdat", payload);
}

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    putBE32(bytes, 0, value);
    return bytes;
}

QByteArray be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    putBE16(bytes, 0, value);
    return bytes;
}

// The identity matrix of a movie or track header.
QByteArray unityMatrix()
{
    // Nine values in 36 bytes. The first two diagonal entries are 1.0 in 16.16 fixed point; the
    // last column has 30 fraction bits, so its 1.0 is 0x40000000.
    QByteArray matrix;
    for (quint32 v : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
        matrix += be32(v);
    return matrix;
}

// The version is the top byte and the flags are the other three, so a value of 3 means version 0
// with flags 3.
QByteArray fullBox(const char *type, quint32 versionAndFlags, const QByteArray &body)
{
    return box(type, be32(versionAndFlags) + body);
}

} // namespace

// Builds the boxes from the inside out and joins them as file type, movie and media data. `frames`
// must be at least 1, because the duration is divided by it.
QByteArray isoMediaClip(quint64 creationTime, quint32 timescale, quint32 duration, const QByteArray &jpeg, int width,
                        int height, int frames, const QByteArray &brand)
{
    QByteArray ftyp = brand.leftJustified(4, ' ', true) + be32(0) + brand.leftJustified(4, ' ', true) + QByteArray("isom");
    // All headers below are version 0, which has room for 32-bit times only.
    const quint32 created = quint32(creationTime);
    // The final 2 is the next free track ID, as the only track has ID 1.
    const QByteArray mvhd = fullBox("mvhd", 0, be32(created) + be32(created) + be32(timescale) + be32(duration)
                                               + be32(0x00010000) + be16(0x0100) + QByteArray(10, '\0') + unityMatrix()
                                               + QByteArray(24, '\0') + be32(2));
    // The track's width and height are 16.16 fixed point, hence the shift by 16.
    const QByteArray tkhd = fullBox("tkhd", 3, be32(created) + be32(created) + be32(1) + be32(0) + be32(duration)
                                               + QByteArray(8, '\0') + be16(0) + be16(0) + be16(0) + be16(0) + unityMatrix()
                                               + be32(quint32(width) << 16) + be32(quint32(height) << 16));
    const QByteArray mdhd = fullBox("mdhd", 0, be32(created) + be32(created) + be32(timescale) + be32(duration)
                                               + be16(0x55C4) + be16(0));
    // The length of 6 takes in the string's terminating zero, which ends the handler name.
    const QByteArray hdlr = fullBox("hdlr", 0, be32(0) + QByteArray("vide") + QByteArray(12, '\0') + QByteArray("Video", 6));
    const QByteArray vmhd = fullBox("vmhd", 1, QByteArray(8, '\0'));
    // The single "url " entry has flag 1 and no address, which says that the media data is in this
    // same file. The sample entry below refers to it as data reference 1.
    const QByteArray dinf = box("dinf", fullBox("dref", 0, be32(1) + fullBox("url ", 1, {})));
    QByteArray entry = QByteArray(6, '\0') + be16(1) + QByteArray(16, '\0') + be16(quint16(width)) + be16(quint16(height))
        + be32(0x00480000) + be32(0x00480000) + be32(0) + be16(1) + QByteArray(32, '\0') + be16(0x0018) + be16(0xFFFF);
    const QByteArray stsd = fullBox("stsd", 0, be32(1) + box("jpeg", entry));
    // One entry covers all frames, as they last equally long: 7200 units over 12 frames give 600
    // each, one second at a timescale of 600. A remainder of the division is not spread over the
    // frames.
    const QByteArray stts = fullBox("stts", 0, be32(1) + be32(quint32(frames)) + be32(duration / quint32(frames)));
    // All frames lie in one chunk, so "stco" needs just one offset.
    const QByteArray stsc = fullBox("stsc", 0, be32(1) + be32(1) + be32(quint32(frames)) + be32(1));
    // The leading 0 says that there is no common sample size and that a size for each frame
    // follows.
    QByteArray sizes = be32(0) + be32(quint32(frames));
    for (int i = 0; i < frames; ++i)
        sizes += be32(quint32(jpeg.size()));
    const QByteArray stsz = fullBox("stsz", 0, sizes);
    // The chunk offset depends on the length of the movie box that contains it. It takes four
    // bytes whatever its value, so the box can be built once with 0 to measure it and again with
    // the real offset.
    const auto movie = [&](quint32 chunkOffset) {
        const QByteArray stco = fullBox("stco", 0, be32(1) + be32(chunkOffset));
        const QByteArray stbl = box("stbl", stsd + stts + stsc + stsz + stco);
        const QByteArray trak = box("trak", tkhd + box("mdia", mdhd + hdlr + box("minf", vmhd + dinf + stbl)));
        return box("moov", mvhd + trak);
    };
    const QByteArray head = box("ftyp", ftyp);
    // The extra 8 bytes are the header of "mdat"; the offset must point at the first JPEG byte
    // behind it.
    const quint32 offset = quint32(head.size() + movie(0).size() + 8);
    return head + movie(offset) + box("mdat", jpeg.repeated(frames));
}

// `fps` must not be 0, because the frame time in microseconds is 1000000 / fps: 25 frames a second
// give 40000.
QByteArray mjpegAviClip(const QByteArray &jpeg, int width, int height, int frames, int fps)
{
    QByteArray avih;
    for (quint32 v : {quint32(1000000 / fps), quint32(jpeg.size() * fps), 0u, 0x10u, quint32(frames), 0u, 1u,
                      quint32(jpeg.size()), quint32(width), quint32(height), 0u, 0u, 0u, 0u})
        appendLE32(avih, v);
    QByteArray strh("vidsMJPG");
    appendLE32(strh, 0);       // flags
    appendLE16(strh, 0);       // priority
    appendLE16(strh, 0);       // language
    // The frame rate is stored as a fraction, rate over scale: `fps` over 1. The length that
    // follows is counted in frames.
    for (quint32 v : {0u, 1u, quint32(fps), 0u, quint32(frames), quint32(jpeg.size()), 0xFFFFFFFFu, 0u})
        appendLE32(strh, v);
    for (quint16 v : {quint16(0), quint16(0), quint16(width), quint16(height)})
        appendLE16(strh, v);
    QByteArray strf;
    // 40 is the length of this format header itself, including this field.
    appendLE32(strf, 40);
    appendLE32(strf, quint32(width));
    appendLE32(strf, quint32(height));
    appendLE16(strf, 1);
    appendLE16(strf, 24);
    strf.append("MJPG");
    // This is the size of an uncompressed picture at 24 bits a pixel: 76032 bytes for 176 x 144.
    for (quint32 v : {quint32(width * height * 3), 0u, 0u, 0u, 0u})
        appendLE32(strf, v);
    const auto list = [](const char *type, const QByteArray &body) { return chunk("LIST", QByteArray(type, 4) + body); };
    QByteArray movi;
    QByteArray index;
    // An index entry must be made before its frame is appended, because movi.size() is then the
    // frame's position. The 4 stands for the list's "movi" type word, so the first frame is at 4.
    // With a JPEG of 1001 bytes the second is at 1014: 8 bytes of header, the data and one padding
    // byte later.
    for (int i = 0; i < frames; ++i) {
        index.append("00dc");
        appendLE32(index, 0x10);
        appendLE32(index, quint32(4 + movi.size()));
        appendLE32(index, quint32(jpeg.size()));
        movi.append(chunk("00dc", jpeg));
    }
    const QByteArray body = QByteArray("AVI ") + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)))
        + list("movi", movi) + chunk("idx1", index);
    QByteArray bytes("RIFF");
    // The outer size covers everything after this field, including the "AVI " type word.
    appendLE32(bytes, quint32(body.size()));
    return bytes + body;
}

// Each frame is 32 bytes long including its header byte, so 150 frames give 6 + 4800 bytes and
// play for 3 seconds.
QByteArray amrCaption(int frames)
{
    QByteArray bytes("#!AMR\n");
    for (int i = 0; i < frames; ++i) {
        // The filler changes with the frame number, but byte 0 must then be set to a valid frame
        // header.
        QByteArray frame(32, char(i & 0x7F));
        frame[0] = char(0x3C); // frame type 7 (12.2 kbit/s), quality bit set
        bytes.append(frame);
    }
    return bytes;
}

// The packet count fixes the playing time: 250 packets of 160 samples at 8000 Hz last 5 seconds
// and take 8750 bytes of data.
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
    // The ten bytes overwrite offsets 100 to 109, so the format chunk keeps its 150 bytes.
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

namespace {

quint32 at(int y, int mo, int d, int h, int mi)
{
    return palmSeconds(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()));
}

// Creates the parent folders, so the card's folder tree comes from the file paths alone. An
// existing file is overwritten.
bool write(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The size matches the 320 x 240 written into the records of Trip's Album.db.
QByteArray photo(quint32 seed)
{
    return encodeJpeg(samplePicture(320, 240, seed), 80);
}

} // namespace

// This goes into the record's second time, while the first time is set one minute later, so a
// reader that takes the wrong field gets a visibly different date.
quint32 SampleCardTimes::tripAlbum()
{
    return at(2005, 8, 10, 9, 15);
}

// writeSampleMemoryCard() spells out the same date and time for the EXIF data, so the two must be
// changed together.
quint32 SampleCardTimes::exifPhoto()
{
    return at(2005, 8, 12, 14, 30);
}

// Used both in the clip's movie header and as the first time of its album record, so the two
// sources agree.
quint32 SampleCardTimes::clip()
{
    return at(2007, 6, 1, 10, 0);
}

quint32 SampleCardTimes::beachAlbum()
{
    return at(2007, 6, 1, 10, 5);
}

// All contents are built in memory before anything is written, because the album records need the
// final file sizes.
bool writeSampleMemoryCard(const QString &folder)
{
    const QString dcim = folder + QStringLiteral("/DCIM");
    const QString trip = dcim + QStringLiteral("/Trip");
    const QString beach = folder + QStringLiteral("/Photos & Videos/Beach");
    const QByteArray first = photo(71);
    const QByteArray picture = photo(72);
    const QByteArray exif = withExifCaptureDates(photo(73), QDateTime(QDate(2005, 8, 12), QTime(14, 30), QTimeZone::utc()));
    const QByteArray beachPhoto = photo(74);
    // 7200 units at a timescale of 600 are 12 seconds, so each of the 12 frames shows for one
    // second.
    const QByteArray clip = isoMediaClip(SampleCardTimes::clip(), 600, 7200, encodeJpeg(samplePicture(176, 144, 75), 75), 176, 144, 12);
    // The second record's time, 2005-08-01, deliberately differs from that photo's EXIF date of
    // 2005-08-12, so the result shows which of them was used.
    const std::vector<AlbumRecord> tripRecords = {
        {"picture001.jpg", SampleCardTimes::tripAlbum() + 60, SampleCardTimes::tripAlbum(), quint32(picture.size()), 320, 240},
        {"Photo_081205_002.jpg", at(2005, 8, 1, 0, 0), 0, quint32(exif.size()), 320, 240},
    };
    const std::vector<AlbumRecord> beachRecords = {
        {"Video_060107_001.3gp", SampleCardTimes::clip(), 0, quint32(clip.size()), 0, 0},
        {"Photo_060107_002.jpg", SampleCardTimes::beachAlbum(), SampleCardTimes::beachAlbum(), quint32(beachPhoto.size()), 0, 0},
    };
    // The chain stops at the first failed write and leaves the files already written in place. The
    // thumbnail uses seed 71, the same as the photo it belongs to.
    return write(dcim + QStringLiteral("/Photo_071505_001.jpg"), first)
        && write(dcim + QStringLiteral("/Photo_071505_001.jpg.amr"), amrCaption(150))
        && write(dcim + QStringLiteral("/#Thumbnail/Photo_071505_001.jpg"), encodeJpeg(samplePicture(48, 36, 71)))
        && write(trip + QStringLiteral("/Album.db"), albumDatabase(tripRecords, 292))
        && write(trip + QStringLiteral("/picture001.jpg"), picture)
        && write(trip + QStringLiteral("/Photo_081205_002.jpg"), exif)
        && write(beach + QStringLiteral("/Album.db"), albumDatabase(beachRecords, 352))
        && write(beach + QStringLiteral("/Video_060107_001.3gp"), clip)
        && write(beach + QStringLiteral("/Photo_060107_002.jpg"), beachPhoto)
        && write(beach + QStringLiteral("/Photo_060107_002.jpg.qcp"), qcpCaption(250));
}

} // namespace pictarn::tools
