// SPDX-License-Identifier: GPL-3.0-or-later

// pictarn-fuzz-seeds OUTDIR: writes a seed corpus for every fuzz target into OUTDIR/<target>/,
// each seed made with the project's PDB writer and sample pictures.

#include "export/ExifDates.h"
#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/CardData.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QtEndian>
#include <QCoreApplication>
#include <QImageWriter>
#include <QDir>

#include <cstdio>
#include <map>

using namespace pictarn;
using namespace pictarn::fuzz;
using tools::PdbWriter;

namespace {

using Seeds = std::map<QString, QByteArray>;

// The default seed gives the picture that the reader and stream corpora below share; the other
// corpora pass their own number.
QByteArray jpeg(quint32 seed = 1)
{
    return smallJpeg(32, 24, seed);
}

// An image database holding `stream` in chained records of `pieceSize` bytes, IDs from 1.
PdbWriter chainedImageDB(const QByteArray &stream, int pieceSize)
{
    // Each record is a four-byte little-endian link, the unique ID of the next record, followed by
    // one piece of the stream. A 500-byte stream cut at 200 gives IDs 1, 2 and 3 holding 200, 200
    // and 100 bytes with links 2, 3 and 0. IDs start at 1 because a link of 0 ends the chain. An
    // empty stream gives no records.
    PdbWriter writer;
    // Rounds up, so a remainder gets a record of its own and an exact multiple adds no empty one.
    const int pieces = int((stream.size() + pieceSize - 1) / pieceSize);
    for (int i = 0; i < pieces; ++i) {
        QByteArray record(4, '\0');
        tools::putLE32(record, 0, i + 1 < pieces ? quint32(i + 2) : 0);
        record.append(stream.mid(qsizetype(i) * pieceSize, pieceSize));
        writer.addRecord(record, 0, quint32(i + 1));
    }
    return writer;
}

// Joins the record contents of a file stream database without its header and entry list, which
// gives the bare run of blocks. Each block is "DBLK", a big-endian 32-bit payload length at offset
// 4, then the payload from offset 8.
QByteArray streamBlocks(const QByteArray &payload, int blockSize)
{
    QByteArray blocks;
    for (const PdbWriter::Record &record : PdbWriter::fileStream(payload, blockSize).records)
        blocks.append(record.data);
    return blocks;
}

// Builds a definition that records `size` bytes starting at record `firstUID`. Neither is checked
// against an image database, so a seed can make the two disagree on purpose.
QByteArray definition(quint32 size, quint32 firstUID = 1, const QByteArray &name = "Harbour")
{
    return tools::imageLibDefinition(name, firstUID, 3000000000u, size);
}

Seeds pdbReaderSeeds()
{
    Seeds seeds;
    PdbWriter main;
    main.setCategories({QStringLiteral("Unfiled"), QStringLiteral("Travel")});
    // The 800 need not match any stream: the reader target looks only at the database's structure
    // and never follows a definition.
    main.addRecord(definition(800), 1);
    main.addRecord(definition(0, 0, "Empty"));
    seeds[QStringLiteral("imagelib_main")] = main.toBytes();
    seeds[QStringLiteral("imagelib_image")] = chainedImageDB(jpeg(), 200).toBytes();

    PdbWriter catalogue;
    catalogue.setCategories({QStringLiteral("Unfiled")});
    catalogue.addRecord(tools::photosCatalogueRecord("Photo_001.jpg", 3000000000u));
    seeds[QStringLiteral("photos_catalogue")] = catalogue.toBytes();
    seeds[QStringLiteral("file_stream")] = PdbWriter::fileStream(jpeg(), 256).toBytes();
    // With no records this is the one case in which the target accepts that streamData() returns
    // nothing.
    seeds[QStringLiteral("header_only")] = PdbWriter().toBytes();

    // The target's rewrite carries over the appInfo block and the records but no sortInfo, so the
    // second database is laid out differently from this seed while its records must still compare
    // equal.
    PdbWriter infos;
    infos.appInfo = QByteArrayLiteral("application info");
    infos.sortInfo = QByteArrayLiteral("sort info");
    infos.addRecord(QByteArrayLiteral("first"));
    infos.addRecord(QByteArrayLiteral("second"), 3, 0x123456);
    seeds[QStringLiteral("app_and_sort_info")] = infos.toBytes();

    PdbWriter damaged;
    for (int i = 0; i < 4; ++i)
        damaged.addRecord(QByteArray(10 + i, char('a' + i)));
    // The offsets are patched in the finished bytes, because the writer works out correct ones
    // itself. A Palm database stores no record lengths: a record ends where the next one starts.
    // The bad start in entry 1 is therefore also the end of record 0, and the one in entry 3 the
    // end of record 2. With a 78-byte header and four 8-byte entries the list ends at 110, so
    // 0x60, which is 96, falls inside entry 2.
    QByteArray bytes = damaged.toBytes();
    tools::putBE32(bytes, PdbWriter::entryOffset(1), quint32(bytes.size() + 10)); // past the end
    tools::putBE32(bytes, PdbWriter::entryOffset(3), 0x60);                      // inside the list
    seeds[QStringLiteral("damaged_offsets")] = bytes;

    // The fields are data, attributes, category and unique ID. Two records share ID 7, and the
    // target accepts either of them from a look-up as long as the ID matches. The third has ID 0,
    // which the target also looks up in every database.
    PdbWriter duplicates;
    duplicates.records.push_back({QByteArrayLiteral("one"), 0, 0, 7});
    duplicates.records.push_back({QByteArrayLiteral("two"), 0x40, 1, 7});
    duplicates.records.push_back({QByteArrayLiteral("three"), 0, 2, 0});
    seeds[QStringLiteral("duplicate_ids")] = duplicates.toBytes();
    return seeds;
}

Seeds fileStreamSeeds()
{
    Seeds seeds;
    seeds[QStringLiteral("blocks")] = streamBlocks(jpeg(), 300);
    // The blocks carry 4, 4 and 2 bytes. The first takes 8 header bytes and 4 of payload, so
    // offset 12 is exactly where the second begins.
    QByteArray trailing = streamBlocks(QByteArrayLiteral("0123456789"), 4);
    trailing.insert(12, QByteArrayLiteral("extra")); // after the first block's payload
    seeds[QStringLiteral("trailing_bytes")] = trailing;
    QByteArray overlong = streamBlocks(QByteArrayLiteral("abcdef"), 8);
    // The only block holds 6 payload bytes but now claims 1000.
    tools::putBE32(overlong, 4, 1000);
    seeds[QStringLiteral("overlong_block")] = overlong;
    seeds[QStringLiteral("whole_database")] = PdbWriter::fileStream(jpeg(), 512).toBytes();
    // The marker stands at offset 10 instead of 0, though the block behind it is well formed, with
    // length 2 and "hi". The literal macro keeps the zero bytes, which a plain C string would end
    // at.
    seeds[QStringLiteral("not_a_block")] = QByteArrayLiteral("JFIF then DBLK\x00\x00\x00\x02hi");
    return seeds;
}

// The low four bits of `attributes` are the record's category and the high four choose the
// target's category list, modulo 3. 0x11 gives category 1 of the two-name list, "Travel"; 0x2F
// gives category 15 of the full list, "Last"; 0x13 gives category 3 of two names, which must come
// out as unfiled.
QByteArray imageLibraryInput(const QByteArray &definitionRecord, const PdbWriter &imageDB, quint8 attributes = 0)
{
    return encodeImageLibraryInput({attributes, definitionRecord, imageDB.toBytes()});
}

Seeds imageLibrarySeeds()
{
    Seeds seeds;
    const QByteArray photo = jpeg(2);
    const QByteArray raw = tools::rawBitmapStream(tools::samplePicture(160, 120, 3));
    const auto size = [](const QByteArray &stream) { return quint32(stream.size()); };
    seeds[QStringLiteral("jpeg_chain")] = imageLibraryInput(definition(size(photo)), chainedImageDB(photo, 300));
    seeds[QStringLiteral("raw_bitmap")] = imageLibraryInput(definition(size(raw)), chainedImageDB(raw, 4000), 0x11);
    // This cut and the next differ by one byte, 68 against 67. Both keep the whole size field,
    // which lies at offsets 60 to 63.
    seeds[QStringLiteral("minimum_definition")] =
        imageLibraryInput(definition(size(photo)).left(68), chainedImageDB(photo, 300), 0x2F);
    seeds[QStringLiteral("short_definition")] =
        imageLibraryInput(definition(size(photo)).left(67), chainedImageDB(photo, 300));
    // The definition records 500 bytes more than the chain can supply.
    seeds[QStringLiteral("zero_filled_rest")] =
        imageLibraryInput(definition(size(photo) + 500), chainedImageDB(photo, 300), 0x13);
    // One byte over the target's maximum of 16777215, so the photo must come out invalid however
    // good its data is.
    seeds[QStringLiteral("too_large")] = imageLibraryInput(definition(16777216), chainedImageDB(photo, 300));
    seeds[QStringLiteral("no_data")] = imageLibraryInput(definition(0, 0), PdbWriter());

    // The last link leads back to record 1. The recorded size is twice what the chain holds, so
    // one pass does not satisfy it and following the links for more comes round to the start
    // again.
    PdbWriter looping = chainedImageDB(photo, 300);
    tools::putLE32(looping.records.back().data, 0, 1);
    seeds[QStringLiteral("looping_chain")] = imageLibraryInput(definition(size(photo) * 2), looping);
    // Record 1 still links to ID 2, which is gone. The photo must be longer than 300 bytes, or
    // there is no second record to erase.
    PdbWriter gap = chainedImageDB(photo, 300);
    gap.records.erase(gap.records.begin() + 1);
    seeds[QStringLiteral("missing_piece")] = imageLibraryInput(definition(size(photo)), gap);
    return seeds;
}

QByteArray photosInput(quint8 mode, const QByteArray &catalogue, const QByteArray &imageFile, quint8 attributes = 0)
{
    return encodePhotosDatabaseInput({mode, attributes, catalogue, imageFile});
}

Seeds photosDatabaseSeeds()
{
    Seeds seeds;
    const QByteArray photo = jpeg(4);
    const QByteArray catalogue = tools::photosCatalogueRecord("Photo_001.jpg", 3000000000u);
    // Here the image file is the bare photo, which the target wraps into a file stream database
    // before writing it. The mode 0 seeds below pass a complete database instead, which is written
    // as it is.
    seeds[QStringLiteral("wrapped_stream")] = photosInput(1 | (2 << 1), catalogue, photo, 1);
    seeds[QStringLiteral("whole_file")] = photosInput(0, catalogue, PdbWriter::fileStream(photo).toBytes());
    seeds[QStringLiteral("no_stream")] = photosInput(0, catalogue, PdbWriter().toBytes());
    // The target writes its files as Photo_001, so this name matches them only when case is
    // ignored. Category 5 lies beyond the target's two names.
    seeds[QStringLiteral("case_differs")] =
        photosInput(1, tools::photosCatalogueRecord("photo_001.JPG", 3000000000u), photo, 5);
    // The target creates image files for Photo_001 alone, so nothing is there for this name.
    seeds[QStringLiteral("missing_file")] =
        photosInput(1, tools::photosCatalogueRecord("Other.jpg", 3000000000u), photo);
    QByteArray outside = catalogue;
    // Points the big-endian field at offset 36 to 200. The field takes bytes 36 to 39, so the
    // 39-byte record of the next seed loses its last byte.
    tools::putBE32(outside, 36, 200);
    seeds[QStringLiteral("name_outside")] = photosInput(1, outside, photo);
    seeds[QStringLiteral("short_catalogue")] = photosInput(1, catalogue.left(39), photo);
    // The start of the JPEG is intact, but its second half, end marker included, is replaced by
    // filler.
    seeds[QStringLiteral("undecodable")] = photosInput(1, catalogue, photo.left(photo.size() / 2) + QByteArray(64, 'x'));
    return seeds;
}

Seeds categoryBlockSeeds()
{
    Seeds seeds;
    seeds[QStringLiteral("names")] = PdbWriter::categoryBlock(
        {QStringLiteral("Unfiled"), QStringLiteral("Travel"), QString(), QString(), QStringLiteral("Family")});
    QStringList full;
    // "Category 00 long" is 16 characters, the full width of a name slot, which leaves no room for
    // a closing zero byte.
    for (int i = 0; i < 16; ++i)
        full.append(QStringLiteral("Category %1 long").arg(i, 2, 10, QLatin1Char('0')));
    seeds[QStringLiteral("sixteen_full_names")] = PdbWriter::categoryBlock(full);
    // The block is 2 bytes of flags, 16 names of 16 bytes, 16 IDs and 2 more bytes, 276 in all.
    // The loop fills just the names, offsets 2 to 257, with values from 0x80 to 0x9F, so no name
    // has an end of its own.
    QByteArray unterminated(276, '\0');
    for (int i = 2; i < 2 + 256; ++i)
        unterminated[i] = char(0x80 + (i % 32));
    seeds[QStringLiteral("no_zero_bytes")] = unterminated;
    // The names end at 2 + 256 = 258 bytes, so 257 cuts into the last slot.
    seeds[QStringLiteral("one_byte_short")] = PdbWriter::categoryBlock({QStringLiteral("Unfiled")}).left(257);
    seeds[QStringLiteral("unnamed_first")] = PdbWriter::categoryBlock({QString(), QStringLiteral("Travel")});
    seeds[QStringLiteral("empty")] = QByteArray();
    return seeds;
}

Seeds rawBitmapSeeds()
{
    Seeds seeds;
    const QByteArray raw = tools::rawBitmapStream(tools::samplePicture(160, 120, 5));
    seeds[QStringLiteral("bitmap")] = raw;
    // Keeps the 24 bytes before the pixels. A pixel of 0xFFFF becomes 248, 252, 248 and not full
    // white, because the target's formula shifts the 5 and 6 bit channels up without filling the
    // low bits.
    seeds[QStringLiteral("white")] = raw.left(24) + QByteArray(160 * 120 * 2, '\xFF');
    // Less than the 38400 bytes the pixels need, so the converter must return a null image. The
    // longer seed must convert, with its tail ignored.
    seeds[QStringLiteral("short")] = raw.left(20000);
    seeds[QStringLiteral("longer")] = raw + QByteArray(100, '\x12');
    return seeds;
}

Seeds exifEditSeeds()
{
    Seeds seeds;
    const QByteArray jpeg = tools::encodeJpeg(tools::samplePicture(40, 30, 6));
    // The explicit length keeps the two zero bytes, which a constructor from a plain C string
    // would drop.
    const QByteArray exifHeader("Exif\0\0", 6);
    // A JPEG segment's length is big-endian and counts its own two bytes but not the marker: a
    // payload of 100 bytes is written as 102, 00 66.
    const auto app1 = [](const QByteArray &payload) {
        return QByteArray("\xFF\xE1", 2) + char((payload.size() + 2) >> 8) + char((payload.size() + 2) & 0xFF) + payload;
    };
    seeds[QStringLiteral("plain")] = jpeg;
    seeds[QStringLiteral("dated")] = withExifCaptureDates(jpeg, QDateTime(QDate(2004, 1, 2), QTime(3, 4, 5), Qt::UTC),
                                                          QStringLiteral("a note"));
    // The segment goes right after the two-byte start marker, ahead of the segments the encoder
    // wrote.
    seeds[QStringLiteral("unreadable_exif")] = jpeg.left(2) + app1(exifHeader + "MM\0*garbage") + jpeg.mid(2);
    seeds[QStringLiteral("note_trailer")] = jpeg + tools::noteTrailer(QStringLiteral("Beach"));
    seeds[QStringLiteral("header_only")] = jpeg.left(200);
    return seeds;
}

Seeds cacheBuildSeeds()
{
    Seeds seeds;
    // Empty input holds no edits, so the target works on its files as they were made.
    seeds[QStringLiteral("unchanged")] = QByteArray();
    // The target picks the file modulo its number of files, so every index names one.
    for (quint8 file = 0; file < 12; ++file) {
        const QString n = QString::number(file);
        seeds[QStringLiteral("truncate_") + n] = encodeFileEdits({{file, FileEdit::Truncate, 100, {}}});
        // In a Palm database the first 16 bytes are half of the 32-byte name field.
        seeds[QStringLiteral("header_") + n] = encodeFileEdits({{file, FileEdit::Overwrite, 0, QByteArray(16, '\xFF')}});
        // In a Palm database with three or more records, offset 90 is the attributes and ID of
        // entry 1, and the four 0xFF bytes from 94 replace the data offset of entry 2.
        seeds[QStringLiteral("inside_") + n] =
            encodeFileEdits({{file, FileEdit::Overwrite, 90, QByteArrayLiteral("\x00\x00\x00\x00\xFF\xFF\xFF\xFF")}});
    }
    // One input can carry several edits: file 0 is removed, file 3 grows by 40 bytes at offset
    // 200, and file 5 is cut to nothing.
    seeds[QStringLiteral("remove_and_insert")] = encodeFileEdits(
        {{0, FileEdit::Remove, 0, {}}, {3, FileEdit::Insert, 200, QByteArray(40, 'z')}, {5, FileEdit::Truncate, 0, {}}});
    return seeds;
}

Seeds photoTrailerSeeds()
{
    Seeds seeds;
    seeds[QStringLiteral("plain_jpeg")] = jpeg(7);
    seeds[QStringLiteral("note")] = jpeg(8) + tools::noteTrailer(QStringLiteral("Beach at dusk"), 64);
    seeds[QStringLiteral("camera_date")] =
        withExifCaptureDates(jpeg(9), QDateTime(QDate(2009, 7, 14), QTime(10, 20, 30), Qt::UTC));
    // The dates go inside the JPEG and the note after its end marker, so the trailer is appended
    // last. The accented letter takes the note beyond ASCII.
    seeds[QStringLiteral("camera_date_and_note")] =
        withExifCaptureDates(jpeg(10), QDateTime(QDate(2003, 1, 2), QTime(3, 4, 5), Qt::UTC))
        + tools::noteTrailer(QStringLiteral("Caf\u00E9"), 16);
    return seeds;
}

// The first byte chooses the file's name (see fuzz_plain_image.cpp): 0 photo.jpg, 2 photo.png,
// 3 .gif, 4 .bmp, 5 .tif, 6 .webp, 7 .svg, 8 .ico.
QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    // If Qt has no writer for the format, this fails and the result stays empty. The seed is then
    // its name byte alone, which the target reads as a file of zero length.
    writer.write(image);
    return bytes;
}

Seeds plainImageSeeds()
{
    Seeds seeds;
    const QImage picture = tools::samplePicture(40, 30, 9);
    const QByteArray svg = QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                                             "<text x=\"1\" y=\"8\">x</text></svg>");
    seeds[QStringLiteral("jpeg")] = QByteArray(1, '\0') + jpeg(9);
    seeds[QStringLiteral("jpeg_progressive")] = QByteArray(1, '\0') + encoded(picture, "jpeg", true);
    seeds[QStringLiteral("jpeg_gray")] = QByteArray(1, '\0') + encoded(picture.convertToFormat(QImage::Format_Grayscale8), "jpeg");
    seeds[QStringLiteral("jpeg_truncated")] = QByteArray(1, '\0') + jpeg(9).left(200);
    seeds[QStringLiteral("png")] = QByteArray(1, '\2') + encoded(picture, "png");
    // RGBA64 makes the PNG writer store 16 bits a channel, a different decoding path from the
    // 8-bit seed above.
    seeds[QStringLiteral("png_16bit")] = QByteArray(1, '\2') + encoded(picture.convertToFormat(QImage::Format_RGBA64), "png");
    seeds[QStringLiteral("gif")] = QByteArray(1, '\3') + encoded(picture, "gif");
    seeds[QStringLiteral("bmp")] = QByteArray(1, '\4') + encoded(picture, "bmp");
    seeds[QStringLiteral("tiff")] = QByteArray(1, '\5') + encoded(picture, "tiff");
    seeds[QStringLiteral("webp")] = QByteArray(1, '\6') + encoded(picture, "webp");
    seeds[QStringLiteral("svg")] = QByteArray(1, '\7') + svg;
    // The same drawing under a photo's name, so the extension and the content disagree.
    seeds[QStringLiteral("svg_named_jpg")] = QByteArray(1, '\0') + svg;
    seeds[QStringLiteral("ico")] = QByteArray(1, '\x08') + encoded(picture, "ico");
    return seeds;
}

// Each map key becomes a file name, so it must be valid as one. Files of the same name are
// replaced, others already in the folder stay, and the first failure stops the run with the
// earlier files left in place.
bool writeSeeds(const QString &folder, const Seeds &seeds)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const auto &[name, bytes] : seeds) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

Seeds albumDatabaseSeeds()
{
    Seeds seeds;
    // The second name holds a single byte 0xE9, which is not valid UTF-8, and several of its
    // number fields are zero.
    const std::vector<tools::AlbumRecord> records = {{"Photo_071505_001.jpg", 3200000000u, 3100000000u, 1234, 640, 480},
                                                     {"Caf\xE9.jpg", 0, 3000000000u, 99, 0, 0}};
    seeds[QStringLiteral("short_records")] = tools::albumDatabase(records, 292);
    seeds[QStringLiteral("long_records")] = tools::albumDatabase(records, 352);
    seeds[QStringLiteral("header_only")] = QByteArray(16, '\0');
    return seeds;
}

Seeds movieHeaderSeeds()
{
    Seeds seeds;
    seeds[QStringLiteral("version_0")] = tools::isoMediaFile(0, 3300000000u, 600, 7200);
    // Version 1 headers store times and duration in 64 bits where version 0 uses 32, so the later
    // fields lie at other offsets and both forms need a seed.
    seeds[QStringLiteral("version_1")] = tools::isoMediaFile(1, 3300000000u, 1000, 12000, QByteArrayLiteral("3g2a"));
    QByteArray large = tools::isoMediaFile(0, 3300000000u, 600, 7200);
    // Cut in half, so a box can claim more bytes than the file still has.
    seeds[QStringLiteral("cut_short")] = large.left(large.size() / 2);
    return seeds;
}

Seeds voiceCaptionSeeds()
{
    Seeds seeds;
    seeds[QStringLiteral("amr")] = tools::amrCaption(20);
    seeds[QStringLiteral("qcp")] = tools::qcpCaption(20);
    return seeds;
}

Seeds imageChainSeeds()
{
    Seeds seeds;
    PdbWriter two = chainedImageDB(jpeg(1), 200);
    // Moves the second chain to IDs from 101 so that it shares none with the first: three records
    // become 101, 102 and 103 with links 102, 103 and 0. The first chain must stay at 100 records
    // or fewer. Looping over the temporary is valid because `records` is a data member, which
    // keeps the whole writer alive for the loop.
    for (PdbWriter::Record &record : chainedImageDB(jpeg(2), 300).records) {
        record.uniqueID += 100;
        quint32 next = qFromLittleEndian<quint32>(record.data.constData());
        // The closing 0 must not be shifted: it would become a link to record 100 and the chain
        // would lose its end.
        if (next != 0)
            tools::putLE32(record.data, 0, next + 100);
        two.records.push_back(record);
    }
    seeds[QStringLiteral("two_chains")] = two.toBytes();
    seeds[QStringLiteral("raw_bitmap")] = chainedImageDB(tools::rawBitmapStream(tools::samplePicture(160, 120, 3)), 4000).toBytes();
    return seeds;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictarn-fuzz-seeds OUTDIR\n");
        return 2;
    }
    // Comes before the corpora, because building them already uses Qt's image writers.
    initialize();
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Each key is the target's name without "fuzz_" and becomes its folder. All corpora are built
    // in memory before the first file is written. A new seed function has no effect until it is
    // listed here.
    const std::map<QString, Seeds> corpora = {
        {QStringLiteral("pdb_reader"), pdbReaderSeeds()},
        {QStringLiteral("file_stream"), fileStreamSeeds()},
        {QStringLiteral("image_library"), imageLibrarySeeds()},
        {QStringLiteral("photos_database"), photosDatabaseSeeds()},
        {QStringLiteral("category_block"), categoryBlockSeeds()},
        {QStringLiteral("raw_bitmap"), rawBitmapSeeds()},
        {QStringLiteral("cache_build"), cacheBuildSeeds()},
        {QStringLiteral("photo_trailer"), photoTrailerSeeds()},
        {QStringLiteral("exif_edit"), exifEditSeeds()},
        {QStringLiteral("plain_image"), plainImageSeeds()},
        {QStringLiteral("album_database"), albumDatabaseSeeds()},
        {QStringLiteral("movie_header"), movieHeaderSeeds()},
        {QStringLiteral("voice_caption"), voiceCaptionSeeds()},
        {QStringLiteral("image_chains"), imageChainSeeds()},
    };
    // The map is sorted, so targets are written in alphabetical order, and a failure leaves those
    // before the reported one complete.
    for (const auto &[target, seeds] : corpora) {
        if (!writeSeeds(out + QLatin1Char('/') + target, seeds)) {
            std::fprintf(stderr, "pictarn-fuzz-seeds: cannot write the seeds of %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
