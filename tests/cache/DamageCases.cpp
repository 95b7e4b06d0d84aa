// SPDX-License-Identifier: GPL-3.0-or-later

// The damaged stores: each case writes a user folder with one kind of damage and says which
// photos, counts and log lines a build of it must give.

#include "tests/cache/DamageCases.h"

#include "cache/PhotoCache.h"
#include "cache/PhotoStorage.h"
#include "tests/testutils/DamagedFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pictarn;
using namespace pictarn::testing;
using tools::PdbWriter;
using tools::putBE16;
using tools::putBE32;

namespace pictarn::testing::damagecases {

namespace {

// Stores damaged on purpose. Each holds a photo "Kept" that stays readable and a photo "Lost".
enum class Target { MainDB, ImageDB, Catalogue, ImageFile };

// The string goes in front of the damage name to make the case name, so MainDB and "TruncatedAt77"
// give "mainDBTruncatedAt77". Two targets with the same string would produce pairs of cases with
// one name.
std::string targetName(Target target)
{
    switch (target) {
    case Target::MainDB: return "mainDB";
    case Target::ImageDB: return "imageDB";
    case Target::Catalogue: return "catalogue";
    case Target::ImageFile: return "imageFile";
    }
    // Reached only with a value outside the enum, since the switch returns for each of the four
    // targets.
    return {};
}

// The key under which a catalogue holds the image file of "Lost". It has to agree with the name
// the file gets on disk: the file system cases plant their replacements at Photos/Lost.PDB.
const QString LostFile = QStringLiteral("Lost.PDB");

// Builds the whole store in memory and damages one file of it, so whatever a build then loses
// comes from that file. The files that are not the target are written with a default Damage. A
// case for either database writes a library and no catalogue; the other two write a catalogue with
// its image files and no library.
void writeTarget(Target target, const QString &userFolder, const Damage &damage)
{
    if (target == Target::MainDB || target == Target::ImageDB) {
        Library library;
        library.addPhoto("Kept", goodJpeg(0));
        library.addPhoto("Lost", goodJpeg(1));
        library.write(userFolder, target == Target::MainDB ? damage : Damage(),
                      target == Target::ImageDB ? damage : Damage());
        return;
    }
    Catalogue catalogue;
    catalogue.addPhoto("Kept", goodJpeg(0));
    catalogue.addPhoto("Lost", goodJpeg(1));
    // The image file is damaged in memory before the write, because the damage handed to write
    // below goes to the catalogue database.
    if (target == Target::ImageFile)
        damage(catalogue.file(LostFile));
    catalogue.write(userFolder, target == Target::Catalogue ? damage : Damage());
}

// Gives the start of the log line for an unreadable photo without a category. The prefixes end in
// an opening quote, which the text here closes after the name. As a LogLine matches by its start,
// leaving out the size accepts whatever number follows "dataSize=", while "500" pins it.
QString unfiledLine(const QString &prefix, const QString &name, const QString &size = {})
{
    return prefix + name + QStringLiteral("' category 'Unfiled' dataSize=") + size;
}

// The names that image files give to photos, without the .PDB ending. The library cases use the
// same list, since their two photos have the same names.
const QStringList BothImageFiles{QStringLiteral("Kept"), QStringLiteral("Lost")};

// A damage that leaves the file unreadable as a database. A store that cannot be read counts
// as one unreadable photo; the image files of a catalogue that cannot be read are lost to it
// and still photos.
// Both chains of a library whose main database is lost are recovered photos.
const QStringList BothRecovered{QStringLiteral("Recovered photo 1"), QStringLiteral("Recovered photo 2")};

// Every result here counts one failure, whether one photo or a whole store is lost. What differs
// is how many photos can still be found without the damaged file.
Expected unreadableFile(Target target)
{
    // The damage stays within one photo: the catalogue and the image file of "Kept" are whole, so
    // the error is logged for a photo and not for the store.
    if (target == Target::ImageFile)
        return {{QStringLiteral("Kept")}, 1, {{PhotoRaised}}};
    if (target == Target::Catalogue)
        return {BothImageFiles, 1, {{StoreRaised}}};
    // The streams lie in the image database, which is whole, so both come back under invented
    // names. The space after the 2 in the expected text keeps a line such as "Recovered 20" from
    // matching.
    if (target == Target::MainDB)
        return {BothRecovered, 1, {{StoreRaised}, {Recovered, 1, QStringLiteral("Recovered 2 ")}}};
    // What remains is the image database. The definitions are still readable but there is no
    // stream for them, and nothing can be recovered, so the library counts once as a store and
    // gives no photos.
    return {{}, 1, {{StoreRaised}}};
}

// A damage that leaves a database without records.
Expected emptyDatabase(Target target)
{
    switch (target) {
    // Unlike an image database that cannot be read, an empty one lets the build go through the
    // definitions. Both then fail on their own with 0 bytes of data, so the count is 2 and not 1.
    case Target::ImageDB:
        return {{}, 2, {{unfiledLine(ImageLibFailed, QStringLiteral("Kept"), QStringLiteral("0"))},
                        {unfiledLine(ImageLibFailed, QStringLiteral("Lost"), QStringLiteral("0"))}}};
    case Target::ImageFile:
        return {{QStringLiteral("Kept"), QStringLiteral("Lost")}, 0, {}}; // no stream: kept without image
    case Target::Catalogue:
        return {BothImageFiles, 0, {}}; // image files no record names
    case Target::MainDB:
        return {BothRecovered, 0, {{Recovered, 1, QStringLiteral("Recovered 2 ")}}}; // chains no record names
    // The four targets have their own results above, so this serves a value outside the enum.
    default:
        return {{}, 0, {}};
    }
}

// The file cut inside the record that belongs to "Lost".
std::pair<Damage, Expected> cutInsideARecord(Target target)
{
    // What stays when "Lost" can be neither read nor recovered.
    const QStringList kept{QStringLiteral("Kept")};
    // Damage and result are returned together because the place of the cut decides the message:
    // the number of bytes left in the record turns up in two of the expected log lines.
    switch (target) {
    case Target::MainDB:
        // Record 1 is the definition of "Lost". With 30 of its bytes left it is below the 68 a
        // definition needs, so it counts as a failure, and its untouched chain is recovered under
        // a new name.
        return {[](QByteArray &b) { b.truncate(recordOffset(b, 1) + 30); },
                {{QStringLiteral("Kept"), QStringLiteral("Recovered photo 1")},
                 1,
                 {{PhotoRaised, 1, QStringLiteral("data length is 30,")}, {Recovered, 1, QStringLiteral("Recovered 1 ")}}}};
    case Target::ImageDB: // a data record of 2 bytes ends the chain before any piece
        return {[](QByteArray &b) { b.truncate(recordOffset(b, 1) + 2); },
                {kept, 1, {{unfiledLine(ImageLibFailed, QStringLiteral("Lost"), QStringLiteral("0"))}}}};
    case Target::Catalogue: // the image file of the record cut short is lost to the catalogue
        // Record 1 belongs to "Lost" and keeps 30 bytes, fewer than the 40 a catalogue record
        // needs. Its image file is still in the folder and is found as a photo without the record,
        // so both names are expected beside one failure.
        return {[](QByteArray &b) { b.truncate(recordOffset(b, 1) + 30); },
                {BothImageFiles, 1, {{PhotoRaised, 1, QStringLiteral("data length is only 30 bytes")}}}};
    case Target::ImageFile:
        // The cut is in record 0 here and not in record 1, because the image file holds the stream
        // of "Lost" and nothing of "Kept".
        return {[](QByteArray &b) { b.truncate(recordOffset(b, 0) + 20); }, {kept, 1, {{PhotoRaised}}}};
    }
    // Not reached for the four targets, which have returned above.
    return {};
}

// Applies the same damages to each of the four targets. That makes 15 rows a target: six plain
// cuts, one in the record list, one in a record, four zero fills and three bad header fields, so
// 60 rows in all. A damage added inside the loop needs an expected result that holds for all four.
void addTargetCases(std::vector<DamageCase> &rows)
{
    for (const Target target : {Target::MainDB, Target::ImageDB, Target::Catalogue, Target::ImageFile}) {
        const std::string prefix = targetName(target);
        // Puts one row together. The outer lambda may capture by reference, as it is called within
        // the same turn of the loop. The inner one is stored and runs long after the loop has
        // ended, so it has to hold its own copies of the target and the damage.
        const auto add = [&](const std::string &quirk, const Damage &damage, const Expected &expected, bool viaCli = false) {
            rows.push_back({prefix + quirk, [target, damage](const QString &user) { writeTarget(target, user, damage); },
                            expected, viaCli});
        };
        // The sizes lie on both sides of the 78-byte header. At 77 the last byte of the record
        // count is gone. At 78 the header is whole, but its count still promises records whose
        // list was cut away, so that file is unreadable too.
        for (const int size : {0, 1, 31, 32, 77, 78}) {
            // Two of these 24 rows are also marked for the command line: the main database cut to
            // 77 bytes and the image file cut to 31.
            const bool viaCli = (target == Target::MainDB && size == 77) || (target == Target::ImageFile && size == 31);
            add("TruncatedAt" + std::to_string(size), [size](QByteArray &b) { b.truncate(size); }, unreadableFile(target),
                viaCli);
        }
        // Three bytes past the header the file ends within the first entry of the record list,
        // which takes eight bytes.
        add("TruncatedInsideTheRecordList", [](QByteArray &b) { b.truncate(PdbWriter::HeaderSize + 3); },
            unreadableFile(target));
        // The pair depends on the target, so it is fetched once a turn and its two halves are
        // passed on to add.
        const auto [cut, cutExpected] = cutInsideARecord(target);
        add("TruncatedInsideARecord", cut, cutExpected);
        // A block of zeros is a valid header with a record count of 0 as soon as it is long
        // enough. So 1 and 77 bytes are unreadable, while 78 and 4096 bytes read as a database
        // without records. Compare the cut to 78 bytes above, where the count is not 0.
        for (const int size : {1, 77, 78, 4096})
            add("ZeroFilled" + std::to_string(size), [size](QByteArray &b) { b = QByteArray(size, '\0'); },
                size < PdbWriter::HeaderSize ? unreadableFile(target) : emptyDatabase(target));
        // The record count is the 16-bit field at byte 76. A list of 65535 entries of eight bytes
        // would take 524280 bytes, far more than the file has, so the file must be refused before
        // the list is walked.
        add("RecordCount65535InASmallFile", [](QByteArray &b) { putBE16(b, 76, 0xFFFF); }, unreadableFile(target));
        // Only the main database and the catalogue are asked for their category block; one that
        // cannot be read leaves the photos unfiled and costs none of them.
        const bool appInfoRead = target == Target::MainDB || target == Target::Catalogue;
        // The field at byte 52 is the offset of the application-info block. The log gives it in
        // decimal, and 0xFFFFFFFF is 4294967295. Targets that are not asked for the block expect
        // no line about it.
        add("AppInfoAt0xFFFFFFFF", [](QByteArray &b) { putBE32(b, 52, 0xFFFFFFFF); },
            appInfoRead ? Expected{BothImageFiles, 0, {{FieldIgnored, 1, QStringLiteral("application-info offset 4294967295")}}}
                        : Expected{BothImageFiles, 0, {}});
        // The field at byte 56 is the offset of the sort-info block, and 0xFFFFFFF0 is 4294967280
        // in the log. The damage is one ignored field: no photo is lost and the count stays 0.
        add("SortInfoPastTheEnd", [](QByteArray &b) { putBE32(b, 56, 0xFFFFFFF0); },
            appInfoRead ? Expected{BothImageFiles, 0, {{FieldIgnored, 1, QStringLiteral("sort-info offset 4294967280")}}}
                        : Expected{BothImageFiles, 0, {}},
            target == Target::Catalogue);
    }
}

// Both ends are included, so bytesFrom(0, 31) gives 32 bytes. The counter is an int because a
// byte-sized one would wrap after 0xFF and the loop up to 0xFF would not end. A first above last
// gives an empty array.
QByteArray bytesFrom(int first, int last)
{
    QByteArray bytes;
    for (int b = first; b <= last; ++b)
        bytes.append(char(b));
    return bytes;
}

// The handheld's Western character set, kept apart from the reader's own table.
QString windows1252(const QByteArray &bytes)
{
    // Entry i stands for the byte 0x80 + i, so byte 0x85 takes entry 5, which is 0x2026. The bytes
    // to which the character set gives no character, such as 0x81, stand for themselves.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    for (const char c : bytes) {
        // A plain char can be signed, and a high byte would then be negative and miss the range
        // test below. Bytes outside 0x80 to 0x9F keep their value as the code point, so 0xA6
        // becomes U+00A6.
        const uchar b = uchar(c);
        text.append(QChar(b >= 0x80 && b <= 0x9F ? high[b - 0x80] : char16_t(b)));
    }
    return text;
}

// A library with "Kept" and whatever `more` adds.
DamageCase libraryCase(const std::string &name, std::function<void(Library &)> more, const Expected &expected,
                       bool viaCli = false)
{
    // The lambda keeps its own copy of `more`, since it runs when the case is written and not when
    // the table is built. "Kept" is added first, so its records come before those of `more`, and
    // "the last record" inside a case means one that the case added.
    return {name,
            [more](const QString &user) {
                Library library;
                library.addPhoto("Kept", goodJpeg(0));
                more(library);
                library.write(user);
            },
            expected, viaCli};
}

// A catalogue with "Kept" and whatever `more` adds.
DamageCase catalogueCase(const std::string &name, std::function<void(Catalogue &)> more, const Expected &expected,
                         bool viaCli = false, bool inBackups = false)
{
    // Works like libraryCase, with one more choice: whether the catalogue lies in the Backups
    // folder.
    return {name,
            [more, inBackups](const QString &user) {
                Catalogue catalogue;
                // Set before a photo is added and before `more` runs, so a case that asks for an
                // image file name gets the one that fits the folder.
                catalogue.inBackups = inBackups;
                catalogue.addPhoto("Kept", goodJpeg(0));
                more(catalogue);
                catalogue.write(user);
            },
            expected, viaCli};
}

// Makes one record of an image file: a four-byte signature, the length in big-endian order at byte
// 4, then the payload. The length is written as given and not compared with the payload, so a case
// can make the two disagree.
QByteArray streamRecord(const QByteArray &signature, quint32 length, const QByteArray &payload)
{
    QByteArray block = signature;
    putBE32(block, 4, length);
    return block + payload;
}

// The records keep the order of the list. An empty list gives a database that is well formed and
// has no records, which is not the same damage as an empty file.
QByteArray databaseOf(const std::vector<QByteArray> &records)
{
    PdbWriter writer;
    for (const QByteArray &record : records)
        writer.addRecord(record);
    return writer.toBytes();
}

// A fifo has a name like a file, but opening it for reading waits until something opens it for
// writing. The rows that plant one also list it in `fifos`.
void makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // mkfifo fails when the path exists, so a case that replaces a file has to remove it first.
    // The run is aborted on failure, because a case without its fifo would test nothing.
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
        qFatal("cannot make the fifo %s", qPrintable(path));
}

// The target is stored as it is written and need not exist. A relative target is resolved from the
// folder that holds the link, so "self.jpg" at Photos/self.jpg points to itself.
void makeLink(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot make the link %s", qPrintable(path));
}

// A catalogue of "Kept" and "Lost" whose image file for "Lost" is left for the case to plant.
void writeCatalogueWithoutLostImageFile(const QString &user)
{
    Catalogue catalogue;
    catalogue.addPhoto("Kept", goodJpeg(0));
    catalogue.addPhoto("Lost", goodJpeg(1));
    // Drops the image file added last, which is that of "Lost", and leaves its catalogue record in
    // place. The record then names a file that the case supplies as a fifo or a link. "Lost" has
    // to stay the last photo added for this to hold.
    catalogue.files.pop_back();
    catalogue.write(user);
}

// The largest size a definition may declare, 0xFFFFFF. The first two library cases stand on both
// sides of it.
constexpr quint32 LargestSize = 16777215;

// Covers damage that leaves the databases well formed but makes their contents disagree: sizes,
// chains, record IDs, names and definition lengths. Except for the changes to main database
// records, the cases add pieces and definitions by hand, so that a chain can have links a normal
// writer would not make.
void addLibraryCases(std::vector<DamageCase> &rows)
{
    const QStringList kept{QStringLiteral("Kept")};
    // A chain that loops costs its own photo and nothing else. No size is given, so the line
    // matches whatever number of bytes the log reports.
    const Expected loopFails{kept, 1, {{unfiledLine(ImageLibFailed, QStringLiteral("Loop"))}}};

    // The declared size is far above what the chain holds, and the photo is still read. A declared
    // size is therefore no proof of damage, and memory must not be taken on its word.
    rows.push_back(libraryCase("declaredSize16777215InATinyImageDatabase",
                               [](Library &l) { l.addPhoto("Padded", goodJpeg(2), 4000, LargestSize); },
                               {{QStringLiteral("Kept"), QStringLiteral("Padded")}, 0, {}}));
    rows.push_back(libraryCase("declaredSize16777216",
                               [](Library &l) { l.addPhoto("Oversized", goodJpeg(2), 4000, LargestSize + 1); },
                               // A definition of a size no stream has names nothing: its chain is recovered.
                               {{QStringLiteral("Kept"), QStringLiteral("Recovered photo 1")}, 1, {{Recovered, 1, QStringLiteral("Recovered 1 ")}}}));
    // Piece 100 leads to 101 and back to 100. Following the links until the declared size is
    // reached would mean reading the same 20 bytes some 839 thousand times.
    rows.push_back(libraryCase("twoRecordLoop",
                               [](Library &l) {
                                   l.addPiece(100, 101, QByteArray(10, 'a'));
                                   l.addPiece(101, 100, QByteArray(10, 'b'));
                                   l.addDefinition("Loop", 100, LargestSize);
                               },
                               loopFails));
    // The piece adds no bytes, so a walk that stops at the declared 100 bytes would never stop
    // here. The loop has to be noticed from the records visited, not from the data gathered.
    rows.push_back(libraryCase("selfLoopWithAnEmptyPiece",
                               [](Library &l) {
                                   l.addPiece(200, 200, {});
                                   l.addDefinition("Loop", 200, 100);
                               },
                               loopFails, true));
    // Here the data does grow, by 10 bytes a turn, and the declared size would be reached only
    // after about 1.7 million turns.
    rows.push_back(libraryCase("selfLoopWithAPiece",
                               [](Library &l) {
                                   l.addPiece(201, 201, QByteArray(10, 'c'));
                                   l.addDefinition("Loop", 201, LargestSize);
                               },
                               loopFails));
    rows.push_back(libraryCase("longChainLoopingBackAtTheEnd",
                               [](Library &l) {
                                   // Makes 500 pieces, 300 to 799. For 799 the next number would
                                   // be 800, so that piece leads back to 300 instead, and the loop
                                   // shows only after the whole chain has been read once.
                                   for (quint32 uid = 300; uid < 800; ++uid)
                                       l.addPiece(uid, uid + 1 < 800 ? uid + 1 : 300, QByteArray(10, 'd'));
                                   l.addDefinition("Loop", 300, LargestSize);
                               },
                               loopFails));
    // The two pieces hold a whole JPEG and the definition declares its exact size, yet the photo
    // is expected to fail. A loop spoils a chain even when the data before it is complete, so
    // reading must not stop quietly at the declared size.
    rows.push_back(libraryCase("chainLoopingBackAfterAWholeJpeg",
                               [](Library &l) {
                                   const QByteArray jpeg = goodJpeg(3);
                                   // The second piece takes the rest, so no byte is lost for an
                                   // odd size: 1001 bytes split into 500 and 501.
                                   const qsizetype half = jpeg.size() / 2;
                                   l.addPiece(900, 901, jpeg.left(half));
                                   l.addPiece(901, 900, jpeg.mid(half));
                                   l.addDefinition("Loop", 900, quint32(jpeg.size()));
                               },
                               loopFails));
    rows.push_back(libraryCase("duplicateUniqueIDs",
                               [](Library &l) {
                                   l.addPhoto("Lost", goodJpeg(1));
                                   // Later records with the same IDs are never reached.
                                   l.addPiece(1, 0, QByteArray(50, 'J'));
                                   l.addPiece(2, 0, QByteArray(50, 'J'));
                                   // The records of the main database all get the same ID as well.
                                   // Both photos are still found, so definitions must be read by
                                   // position and not looked up by ID.
                                   for (PdbWriter::Record &record : l.mainDB.records)
                                       record.uniqueID = 7;
                               },
                               {{QStringLiteral("Kept"), QStringLiteral("Lost")}, 0, {}}));
    // The reverse of the case before: the junk with ID 2 comes before the real JPEG with ID 2. The
    // first record with an ID is the one used, so "Lost" fails although its data is in the file.
    rows.push_back(libraryCase("duplicateUniqueIDWithTheJunkFirst",
                               [](Library &l) {
                                   const QByteArray jpeg = goodJpeg(1);
                                   l.addPiece(2, 0, QByteArray(50, 'J'));
                                   l.addPiece(2, 0, jpeg);
                                   l.addDefinition("Lost", 2, quint32(jpeg.size()));
                               },
                               {kept, 1, {{unfiledLine(ImageLibFailed, QStringLiteral("Lost"))}}}));
    rows.push_back(libraryCase("definitionNameWithEveryControlCharacter",
                               [](Library &l) {
                                   // Bytes 1 to 31 are dropped from the name and 0x7F is kept.
                                   // Byte 0 is left out because it would end the name. The escape
                                   // \x7F stops at the l, which is no hexadecimal digit.
                                   l.addPhoto("C" + bytesFrom(1, 31) + "t\x7Fl", goodJpeg(4));
                               },
                               {{QStringLiteral("Kept"), QStringLiteral("Ct\u007Fl")}, 0, {}}));
    // The 39 bytes cover both ways a high byte is converted: 0x80 to 0x9F go through the table,
    // 0xA0 to 0xA6 keep their value.
    rows.push_back(libraryCase("definitionNameOfHighBytes",
                               [](Library &l) { l.addPhoto(bytesFrom(0x80, 0xA6), goodJpeg(4)); },
                               {{QStringLiteral("Kept"), windows1252(bytesFrom(0x80, 0xA6))}, 0, {}}));
    // At 68 bytes the record is long enough to be read, but it is filled with one letter and names
    // no chain of the library. It counts as a failure and leaves "Kept" alone.
    rows.push_back(libraryCase("definitionWithoutAZeroByte",
                               [](Library &l) { l.mainDB.addRecord(QByteArray(68, 'A')); }, {kept, 1, {}}));
    rows.push_back(libraryCase("definitionOf67Bytes",
                               [](Library &l) {
                                   l.addPhoto("Short", goodJpeg(5));
                                   // The record at the back is the definition of "Short" added
                                   // just above. It ends one byte below the minimum, so its name
                                   // is lost and the chain is recovered under a new one.
                                   l.mainDB.records.back().data.truncate(67);
                               },
                               {{QStringLiteral("Kept"), QStringLiteral("Recovered photo 1")},
                                1,
                                {{PhotoRaised, 1,
                                  QStringLiteral("data length is 67, should be 68 bytes minimum (120 bytes normal size)")},
                                 {Recovered, 1, QStringLiteral("Recovered 1 ")}}},
                               true));
    // The other side of the limit: 68 bytes are enough, and the photo keeps its name.
    rows.push_back(libraryCase("definitionOf68Bytes",
                               [](Library &l) {
                                   l.addPhoto("Exact", goodJpeg(5));
                                   l.mainDB.records.back().data.truncate(68);
                               },
                               {{QStringLiteral("Kept"), QStringLiteral("Exact")}, 0, {}}));
    // Even at one byte a pixel, 60000 by 60000 pixels take about 3433 MB, well above the 256 MB
    // allowed. The photo counts once but gives two lines, one from the decoder and one from the
    // library.
    rows.push_back(libraryCase("jpegDeclaring60000x60000InTheLibrary",
                               [](Library &l) { l.addPhoto("Huge", jpegDeclaring(60000, 60000)); },
                               {kept, 1, {{QStringLiteral("Photo 'Huge' not decoded: "), 1, OverBudget},
                                          {unfiledLine(ImageLibFailed, QStringLiteral("Huge"))}}}));
}

// Covers damage to catalogue records and to the image files they name. A catalogue record and its
// image file can fail separately: with a bad record the file is still found as a photo, while a
// bad file takes the photo with it.
void addCatalogueCases(std::vector<DamageCase> &rows)
{
    const QStringList kept{QStringLiteral("Kept")};
    rows.push_back(catalogueCase("catalogueNamePositionAt0xFFFFFFFF",
                                 [](Catalogue &c) {
                                     c.addPhoto("Far", goodJpeg(1));
                                     // Points the name of the last record, that of "Far", far
                                     // outside the record. The record counts as a failure, and
                                     // "Far" is still listed because its image file is whole.
                                     putBE32(c.catalogue.records.back().data, 36, 0xFFFFFFFF);
                                 },
                                 {{QStringLiteral("Far"), QStringLiteral("Kept")}, 1, {}}));
    rows.push_back(catalogueCase("catalogueNameRunningPastTheRecord",
                                 [](Catalogue &c) {
                                     c.addPhoto("Far", goodJpeg(1));
                                     // With 200 at byte 22 the name would reach past the end of
                                     // the record. As in the case before, the photo is found
                                     // through its file.
                                     c.catalogue.records.back().data[22] = char(200);
                                 },
                                 {{QStringLiteral("Far"), QStringLiteral("Kept")}, 1, {}}));
    rows.push_back(catalogueCase("catalogueName255Bytes",
                                 [](Catalogue &c) {
                                     // These are 32 control bytes, 0x7F and 128 high bytes, 161 in
                                     // all, so the next line adds 94 letters to reach 255. The
                                     // case supplies no image file, which is why a missing file is
                                     // expected.
                                     QByteArray name = bytesFrom(0, 31) + '\x7F' + bytesFrom(0x80, 0xFF);
                                     name.append(QByteArray(255 - name.size(), 'N'));
                                     c.addRecord(tools::photosCatalogueRecord(name, FirstCapture));
                                 },
                                 {kept, 1, {{NotFound}}}, true));
    // The name as it should come out: the control characters below 32 are dropped, 0x7F stays, and
    // the .jpg ending of the record is gone.
    const QString controlName = QStringLiteral("Ctl") + QChar(0x7F);
    rows.push_back(catalogueCase("catalogueNameWithEveryControlCharacter",
                                 [controlName](Catalogue &c) {
                                     // Byte 0 is part of this name, unlike in the library case. It
                                     // is dropped like the other control characters and does not
                                     // cut off what follows it.
                                     c.addRecord(tools::photosCatalogueRecord("Ctl" + bytesFrom(0, 31) + "\x7F.jpg", FirstCapture));
                                     // The image file is stored under the cleaned name, so it is
                                     // found only if the build cleans the name before it looks for
                                     // the file.
                                     c.setFile(c.imageFileName(controlName), PdbWriter::fileStream(goodJpeg(2)).toBytes());
                                 },
                                 {{QStringLiteral("Kept"), controlName}, 0, {}}));
    // The two rows split the high bytes where the conversion changes: 32 bytes that go through the
    // table and 96 that keep their value.
    for (const auto &[quirk, low, high] : {std::tuple{"80To9F", 0x80, 0x9F}, std::tuple{"A0ToFF", 0xA0, 0xFF}}) {
        const int first = low, last = high; // plain copies, which a lambda can capture
        // The same text is the expected photo name and the base of the image file name, so a
        // wrongly converted byte makes the file impossible to find.
        const QString name = QStringLiteral("Hi") + windows1252(bytesFrom(first, last));
        rows.push_back(catalogueCase(std::string("catalogueNameOfHighBytes") + quirk,
                                     [name, first, last](Catalogue &c) {
                                         c.addRecord(tools::photosCatalogueRecord("Hi" + bytesFrom(first, last) + ".jpg",
                                                                                  FirstCapture));
                                         c.setFile(c.imageFileName(name), PdbWriter::fileStream(goodJpeg(2)).toBytes());
                                     },
                                     {{QStringLiteral("Kept"), name}, 0, {}}));
    }
    // One byte short of the 40 a record needs. The record counts as a failure and the image file
    // still gives the photo, so "Short" is listed although the count is 1.
    rows.push_back(catalogueCase("catalogueRecordOf39Bytes",
                                 [](Catalogue &c) {
                                     c.addPhoto("Short", goodJpeg(1));
                                     c.catalogue.records.back().data.truncate(39);
                                 },
                                 {{QStringLiteral("Kept"), QStringLiteral("Short")}, 1,
                                  {{PhotoRaised, 1, QStringLiteral("data length is only 39 bytes")}}}));
    // The least a record can have and still be read, one byte more than in the case above.
    rows.push_back(catalogueCase("catalogueRecordOf40Bytes",
                                 [](Catalogue &c) {
                                     c.addRecord(tools::photosCatalogueRecord({}, FirstCapture));
                                     c.setFile(c.imageFileName(QString()), PdbWriter::fileStream(goodJpeg(1)).toBytes());
                                 },
                                 {{QStringLiteral("Kept"), QString()}, 0, {}}));
    rows.push_back(catalogueCase("imageFileWithABadDBLKSignature",
                                 [](Catalogue &c) {
                                     const QByteArray jpeg = goodJpeg(1);
                                     c.addPhoto("Lost", jpeg);
                                     // Length and payload are right and the signature is off by
                                     // one letter, so the failure can only come from the
                                     // signature.
                                     c.file(LostFile) = databaseOf({streamRecord("DBLX", quint32(jpeg.size()), jpeg)});
                                 },
                                 {kept, 1, {{PhotoRaised}}}));
    // Both blocks are well formed and declare 0 bytes. There is a stream, but it is empty, so the
    // photo fails to load with a size of 0.
    rows.push_back(catalogueCase("imageFileWithEmptyBlocks",
                                 [](Catalogue &c) {
                                     c.addPhoto("Lost", goodJpeg(1));
                                     c.file(LostFile) = databaseOf({streamRecord("DBLK", 0, {}), streamRecord("DBLK", 0, {})});
                                 },
                                 {kept, 1, {{unfiledLine(ZireFailed, QStringLiteral("Lost"), QStringLiteral("0"))}}}));
    // A file without records has no stream at all, which is no failure: the photo is kept without
    // an image and the count stays 0. The case above differs just in having blocks.
    rows.push_back(catalogueCase("imageFileWithoutRecords",
                                 [](Catalogue &c) {
                                     c.addPhoto("Lost", goodJpeg(1));
                                     c.file(LostFile) = databaseOf({});
                                 },
                                 {{QStringLiteral("Kept"), QStringLiteral("Lost")}, 0, {}}));
    // The file itself is in order and its 500 bytes are read in full, as the size in the log
    // shows. It is the content that is not an image.
    rows.push_back(catalogueCase("imageFileStreamNotAnImage",
                                 [](Catalogue &c) { c.addPhoto("Lost", QByteArray(500, 'x')); },
                                 {kept, 1, {{unfiledLine(ZireFailed, QStringLiteral("Lost"), QStringLiteral("500"))}}}));
    rows.push_back(catalogueCase("zeroLengthImageFileInBackups",
                                 [](Catalogue &c) {
                                     c.addPhoto("Lost", goodJpeg(1));
                                     // Empties the file through the reference and leaves it in the
                                     // store, so the build meets a file of 0 bytes and not a
                                     // missing one. The name is asked from the catalogue because
                                     // this one lies in Backups.
                                     c.file(c.imageFileName(QStringLiteral("Lost"))).clear();
                                 },
                                 {kept, 1, {{PhotoRaised}}}, false, true));
    // One empty record lies between the two photos and one after them. Neither adds to the count,
    // and the photo behind the first is still reached.
    rows.push_back(catalogueCase("emptyRecordsAreNeitherReadNorCounted",
                                 [](Catalogue &c) {
                                     c.addRecord({});
                                     c.addPhoto("Lost", goodJpeg(1));
                                     c.addRecord({});
                                 },
                                 {{QStringLiteral("Kept"), QStringLiteral("Lost")}, 0, {}}, true));
}

// Covers entries that are not plain files where one is expected: links, fifos, devices and
// folders, and last a plain file that is too large to decode. These cases write straight into the
// user folder, as the store builders make plain files.
void addFileSystemCases(std::vector<DamageCase> &rows)
{
    rows.push_back({"photosFolderWithSymbolicLinkLoops",
                    [](const QString &user) {
                        const QString photos = user + QStringLiteral("/Photos/");
                        // The links "loop" and "sub/up" lead back into the photo folder. Following
                        // them without a check would go round for ever or list Inner.jpg again,
                        // and it is expected once.
                        makeLink(QStringLiteral("."), photos + QStringLiteral("loop"));
                        makeLink(QStringLiteral(".."), photos + QStringLiteral("sub/up"));
                        writeBytes(photos + QStringLiteral("sub/Inner.jpg"), goodJpeg(1));
                        // This link and the pair below are the three that lead nowhere: self.jpg
                        // names itself, and a.png and b.png name each other. They are logged as
                        // skipped and do not count as failures.
                        makeLink(QStringLiteral("self.jpg"), photos + QStringLiteral("self.jpg"));
                        makeLink(QStringLiteral("b.png"), photos + QStringLiteral("a.png"));
                        makeLink(QStringLiteral("a.png"), photos + QStringLiteral("b.png"));
                    },
                    // Links round in a loop lead nowhere: skipped, not photos.
                    {{QStringLiteral("Inner.jpg")}, 0, {{LinkSkipped, 3, QStringLiteral("it leads nowhere")}}}});
    rows.push_back({"photosFolderIsALinkToAFolderWithALoop",
                    [](const QString &user) {
                        // Creates the folder Real on the way and puts a link in it that leads back
                        // to Real. The next link makes Photos a name for that folder, so the walk
                        // starts at a link and meets a loop inside.
                        makeLink(QStringLiteral("../Real"), user + QStringLiteral("/Real/loop"));
                        makeLink(QStringLiteral("Real"), user + QStringLiteral("/Photos"));
                    },
                    {{}, 0, {}}});
    // The fifo counts as one unreadable photo. A build that opened it and waited for data would
    // hang, since nothing writes to it.
    rows.push_back({"fifoNamedLikeAPhoto",
                    [](const QString &user) { makeFifo(user + QStringLiteral("/Photos/Fifo.jpg")); },
                    {{}, 1, {}}, true, {QStringLiteral("Photos/Fifo.jpg")}});
    rows.push_back({"fifoNamedLikeTheMainDatabase",
                    [](const QString &user) {
                        Library library;
                        library.addPhoto("Kept", goodJpeg(0));
                        library.write(user);
                        // The database has to go first, as a fifo cannot be made on an existing
                        // path. The image database stays, and "Kept" is recovered from its chain.
                        QFile::remove(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
                        makeFifo(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
                    },
                    {{QStringLiteral("Recovered photo 1")}, 1, {{StoreRaised}, {Recovered, 1, QStringLiteral("Recovered 1 ")}}},
                    false,
                    {QStringLiteral("Backups/ImageLib_mainDB.pdb")}});
    // The catalogue cannot be read and there are no image files beside it, so the store counts
    // once and gives nothing.
    rows.push_back({"fifoNamedLikeTheCatalogue",
                    [](const QString &user) { makeFifo(user + QStringLiteral("/Backups/PhotosDB-Foto.pdb")); },
                    {{}, 1, {{StoreRaised}}}, false, {QStringLiteral("Backups/PhotosDB-Foto.pdb")}});
    // The catalogue is whole and its record for "Lost" leads to the fifo. The failure stays with
    // that photo, and "Kept" is read as usual.
    rows.push_back({"fifoNamedLikeAnImageFile",
                    [](const QString &user) {
                        writeCatalogueWithoutLostImageFile(user);
                        makeFifo(user + QStringLiteral("/Photos/Lost.PDB"));
                    },
                    {{QStringLiteral("Kept")}, 1, {{PhotoRaised}}}, false, {QStringLiteral("Photos/Lost.PDB")}});
    // The device gives zeros without end, so reading it to the end would not finish. A link in the
    // photo folder that leads to no plain file is skipped and logged, not counted.
    rows.push_back({"photoLinkedToADevice",
                    [](const QString &user) { makeLink(QStringLiteral("/dev/zero"), user + QStringLiteral("/Photos/Zero.jpg")); },
                    {{}, 0, {{LinkSkipped, 1, QStringLiteral("it leads to no plain file")}}}});
    // The same device as above, but a catalogue record asks for it under this name. It is then a
    // photo that cannot be read, so it counts.
    rows.push_back({"imageFileLinkedToADevice",
                    [](const QString &user) {
                        writeCatalogueWithoutLostImageFile(user);
                        makeLink(QStringLiteral("/dev/zero"), user + QStringLiteral("/Photos/Lost.PDB"));
                    },
                    {{QStringLiteral("Kept")}, 1, {{PhotoRaised}}}});
    // The image database is the one replaced here. With it go the streams, so nothing is
    // recovered, unlike when the main database is lost.
    rows.push_back({"databaseLinkedToADevice",
                    [](const QString &user) {
                        Library library;
                        library.addPhoto("Kept", goodJpeg(0));
                        library.write(user);
                        QFile::remove(user + QStringLiteral("/Backups/ImageLib_imageDB.pdb"));
                        makeLink(QStringLiteral("/dev/zero"), user + QStringLiteral("/Backups/ImageLib_imageDB.pdb"));
                    },
                    {{}, 1, {{StoreRaised}}}});
    rows.push_back({"databaseIsAFolder",
                    [](const QString &user) {
                        Library library;
                        library.addPhoto("Kept", goodJpeg(0));
                        library.write(user);
                        QFile::remove(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
                        // Makes a folder with the name of the database. The name exists but cannot
                        // be read as a file, and "Kept" is recovered just as with the fifo.
                        QDir().mkpath(user + QStringLiteral("/Backups/ImageLib_mainDB.pdb"));
                    },
                    {{QStringLiteral("Recovered photo 1")}, 1, {{StoreRaised}, {Recovered, 1, QStringLiteral("Recovered 1 ")}}}});
    // The same oversized image as in the library. The path of the user folder is known only at run
    // time, so the prefix stops at the opening quote and the rest is looked for inside the line.
    rows.push_back({"jpegDeclaring60000x60000AsAFile",
                    [](const QString &user) { writeBytes(user + QStringLiteral("/Photos/Huge.jpg"), jpegDeclaring(60000, 60000)); },
                    {{}, 1, {{QStringLiteral("Photo '"), 1, QStringLiteral("/Photos/Huge.jpg' not decoded: decoding needs 13747 MB, ") + OverBudget}}}});
}

} // namespace

// Puts the four groups together, 100 rows in all: 60 by target, 15 for the library, 14 for the
// catalogue and 11 for the file system. The rows hold functions, so nothing is written until a
// row's `write` is called.
std::vector<DamageCase> damageCases()
{
    std::vector<DamageCase> rows;
    addTargetCases(rows);
    addLibraryCases(rows);
    addCatalogueCases(rows);
    addFileSystemCases(rows);
    return rows;
}

} // namespace pictarn::testing::damagecases
