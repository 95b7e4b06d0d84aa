// SPDX-License-Identifier: GPL-3.0-or-later

// Image chains whose definitions are lost are still photos: when the main database is
// missing, cannot be read or names fewer chains than the image database holds, every chain
// no sound definition names that decodes becomes "Recovered photo N".

#include "cache/RecoveredChains.h"

#include "cache/PhotoCache.h"
#include "records/FolderIndex.h"
#include "records/ImageChains.h"
#include "records/Log.h"
#include "records/PalmDB.h"
#include "records/PathUtils.h"
#include "records/RecordHeaders.h"

namespace pictarn {

// Finds image chains by comparing what the main database's definitions name with what the image
// database holds. namedChains() collects the named first records and the bytes of their streams,
// and mayHoldUnnamedChains() decides from those sums whether a search is worthwhile. Counting and
// loading both pass that test before they look through the image database, so they agree on when
// to search.
NamedChains namedChains(const PalmDB *mainDB, const PalmDB &imageDB)
{
    NamedChains named;
    if (!mainDB)
        return named;
    named.complete = true;
    for (quint32 i = 0; i < mainDB->numRecords(); ++i) {
        try {
            // The start of the record is enough, since only the header is read.
            const PalmRecord record = mainDB->recordPrefixAtIndex(i, ImageDefinitionHeader::MinimumSize);
            if (record.data().isEmpty())
                continue;
            const std::optional<ImageDefinitionHeader> header = ImageDefinitionHeader::read(RecordReader(record.data()));
            // An unsound definition names nothing, so its chain can come back as a recovered one.
            if (!header || header->streamSize > ImageChainLimits::MaximumStreamSize) {
                named.complete = false;
                continue;
            }
            if (header->firstPieceUID == 0)
                continue;
            // Two definitions sharing a 5000-byte stream add 5000, not 10000; a larger sum could
            // hide the bytes of an unnamed chain.
            if (named.firstUIDs.contains(header->firstPieceUID)) {
                named.repeatedUIDs.insert(header->firstPieceUID);
                continue;
            }
            named.firstUIDs.insert(header->firstPieceUID);
            // A chain the image database lacks takes no bytes there and must not raise the sum
            // either.
            if (imageDB.containsUID(header->firstPieceUID))
                named.streamBytes += header->streamSize;
        } catch (...) {
            named.complete = false;
        }
    }
    return named;
}

bool mayHoldUnnamedChains(const NamedChains &named, const PalmDB &imageDB, bool mainDBRead)
{
    if (!mainDBRead || !named.complete)
        return true;
    // Widened before multiplying, so the product cannot overflow 32 bits. With 3 records and 5000
    // named bytes, a search needs more than 3 headers plus 5000 bytes.
    const qint64 headers = qint64(ImagePieceHeader::Size) * imageDB.numRecords();
    return imageDB.recordBytes() > headers + named.streamBytes;
}

quint32 countRecoveredChains(const QString &backupsFolder)
{
    const FolderIndex folder(backupsFolder);
    try {
        const std::optional<QString> imagePath = folder.find(ImageLibImageDBName);
        if (!imagePath)
            return 0;
        const auto imageDB = PalmDB::dbWithFile(*imagePath);
        std::shared_ptr<PalmDB> mainDB;
        if (const std::optional<QString> mainPath = folder.find(ImageLibMainDBName)) {
            // Caught here so that an unreadable main database leaves `mainDB` null and every chain
            // unnamed; the outer handler would give 0 instead.
            try {
                mainDB = PalmDB::dbWithFile(*mainPath);
            } catch (...) {
            }
        }
        const NamedChains named = namedChains(mainDB.get(), *imageDB);
        if (!mayHoldUnnamedChains(named, *imageDB, mainDB != nullptr))
            return 0;
        return quint32(countUnnamedPhotoChains(*imageDB, named.firstUIDs));
    } catch (...) {
        return 0;
    }
}

int PhotoCache::loadRecoveredChains(const PalmDB &imageDB, const NamedChains &named, bool mainDBRead,
                                    const PhotoProperties &own)
{
    if (!mayHoldUnnamedChains(named, imageDB, mainDBRead))
        return 0;
    const ImageChainScan scan = scanImageChains(imageDB, named.firstUIDs);
    if (scan.unnamed.empty())
        return 0;
    qCWarning(lcPictarn).noquote() << QStringLiteral("Recovered %1 image chains that no definition names from %2")
                                          .arg(scan.unnamed.size())
                                          .arg(displayName(imageDB.path()));
    const QString unfiled = unfiledCategoryText();
    // Added only when the library brings no category names, and not a second time if the cache has
    // it.
    if (own.categoryNames.isEmpty() && !m_categoryNames.contains(unfiled))
        m_categoryNames.append(unfiled);
    // Indexes start at 0 but photo numbers at 1, hence i + 1.
    return loadEach(int(scan.unnamed.size()), false, [&](int i, PhotoLog *log, bool *) {
        return CachedPhoto::fromRecoveredChain(scan.unnamed[size_t(i)], i + 1, own, imageDB.path(), log);
    });
}

} // namespace pictarn
