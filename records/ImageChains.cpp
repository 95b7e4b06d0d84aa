// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/ImageChains.h"

#include "records/CachedPhoto.h"
#include "records/JpegStructure.h"
#include "records/PalmDB.h"
#include "records/RecordHeaders.h"

#include <unordered_map>
#include <unordered_set>

namespace pictarn {

namespace {

// Follows linked records of an image database and extracts the photos whose first record is not
// among the given UIDs. readPieces() reduces the records to their links and a signature test, and
// forEachChainStart() picks the starts from that list. The full scan then has assemble() join the
// payloads and photoStreamOfChain() trim them, while the count stops at the signature test.
struct Piece {
    quint32 uid = 0;
    quint32 next = 0;
    quint8 category = 0;
    bool startsPhoto = false; // its bytes begin as a JPEG or a raw bitmap does
};

// Four bytes beyond the header are enough for the longer signature that startsPhotoStream()
// compares.
constexpr int PieceHeadSize = ImagePieceHeader::Size + 4;

bool startsPhotoStream(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\xFF\xD8", 2)) || bytes.startsWith(QByteArrayView("\xA0\x00\x78\x00", 4));
}

// The records that can be pieces, in record order, read no further than their first bytes;
// unreadable and too short ones are left out.
std::vector<Piece> readPieces(const PalmDB &imageDB)
{
    std::vector<Piece> pieces;
    for (quint32 i = 0; i < imageDB.numRecords(); ++i) {
        try {
            const PalmRecord record = imageDB.recordPrefixAtIndex(i, PieceHeadSize);
            if (const std::optional<ImagePieceHeader> header = ImagePieceHeader::read(RecordReader(record.data())))
                pieces.push_back({record.uniqueID(), header->nextPieceUID, record.category(),
                                  startsPhotoStream(QByteArrayView(record.data()).sliced(ImagePieceHeader::Size))});
        } catch (...) {
        }
    }
    return pieces;
}

// The pieces that begin chains no sound definition names, in record order.
template<typename Visit>
int forEachChainStart(const std::vector<Piece> &pieces, const QSet<quint32> &namedFirstUIDs, Visit visit)
{
    std::unordered_set<quint32> namedAsNext;
    // A link to the record itself is ignored, so such a record can still begin a chain. With links
    // 5 to 7, 7 to 0 and 9 to 9, the starts are 5 and 9; a ring of two records has none.
    for (const Piece &piece : pieces)
        if (piece.next != 0 && piece.next != piece.uid)
            namedAsNext.insert(piece.next);
    int chains = 0;
    std::unordered_set<quint32> seenFirst;
    for (const Piece &piece : pieces) {
        if (namedAsNext.count(piece.uid) || !seenFirst.insert(piece.uid).second)
            continue;
        // Counted before the name check, so the total includes named chains.
        ++chains;
        if (!namedFirstUIDs.contains(piece.uid))
            visit(piece);
    }
    return chains;
}

QByteArray assemble(const PalmDB &imageDB, quint32 firstUID, std::unordered_set<quint32> &used)
{
    QByteArray stream;
    // A failed insert means the record was already read, which ends rings and gives a shared tail
    // to the chain scanned first.
    for (quint32 uid = firstUID; uid != 0 && used.insert(uid).second;) {
        const std::optional<PalmRecord> record = imageDB.recordWithUID(uid);
        const std::optional<ImagePieceHeader> header =
            record ? ImagePieceHeader::read(RecordReader(record->data())) : std::nullopt;
        if (!header)
            break;
        const qsizetype room = qsizetype(ImageChainLimits::MaximumStreamSize) - stream.size();
        const qsizetype piece = record->data().size() - ImagePieceHeader::Size;
        stream.append(record->data().constData() + ImagePieceHeader::Size, std::min(piece, room));
        // Stopping once the limit is reached keeps room above zero on the next pass.
        if (piece >= room)
            break;
        uid = header->nextPieceUID;
    }
    return stream;
}

} // namespace

QByteArray photoStreamOfChain(const QByteArray &pieces)
{
    if (pieces.startsWith("\xFF\xD8")) {
        const std::optional<qsizetype> end = jpegDataEnd(pieces);
        return end ? pieces.first(*end) : pieces;
    }
    // A bitmap shorter than its full length yields nothing, unlike a JPEG that breaks off.
    if (pieces.size() >= RawBitmapStreamSize && pieces.startsWith(QByteArrayView("\xA0\x00\x78\x00", 4)))
        return pieces.first(RawBitmapStreamSize);
    return {};
}

ImageChainScan scanImageChains(const PalmDB &imageDB, const QSet<quint32> &namedFirstUIDs)
{
    ImageChainScan scan;
    std::unordered_set<quint32> used;
    scan.chains = forEachChainStart(readPieces(imageDB), namedFirstUIDs, [&](const Piece &piece) {
        // Skipped chains are not assembled, so their records are not marked as used.
        if (!piece.startsPhoto)
            return;
        QByteArray stream = photoStreamOfChain(assemble(imageDB, piece.uid, used));
        if (!stream.isEmpty())
            scan.unnamed.push_back({piece.uid, piece.category, std::move(stream)});
    });
    return scan;
}

// Can exceed the number of photos scanImageChains() returns, because a truncated bitmap is counted
// here but dropped there.
int countUnnamedPhotoChains(const PalmDB &imageDB, const QSet<quint32> &namedFirstUIDs)
{
    int count = 0;
    forEachChainStart(readPieces(imageDB), namedFirstUIDs, [&](const Piece &piece) {
        if (piece.startsPhoto)
            ++count;
    });
    return count;
}

} // namespace pictarn
