// SPDX-License-Identifier: GPL-3.0-or-later

// An image library's image database read without its definitions: every chain that no
// record names is assembled and, when it holds a photo, made a recovered photo.

#include "fuzz/FuzzSupport.h"
#include "records/Failure.h"
#include "records/ImageChains.h"
#include "records/PalmDB.h"

using namespace pictarn;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::shared_ptr<PalmDB> db;
    try {
        db = PalmDB::dbWithBytes(fuzz::bytesOf(data, size), QStringLiteral("ImageLib_imageDB.pdb"));
    } catch (const Failure &) {
        return 0;
    }
    const ImageChainScan scan = scanImageChains(*db, {1});
    FUZZ_CHECK(scan.chains >= 0 && quint32(scan.chains) <= db->numRecords());
    FUZZ_CHECK(scan.unnamed.size() <= size_t(scan.chains));
    int number = 0;
    for (const ImageChain &chain : scan.unnamed) {
        FUZZ_CHECK(!chain.stream.isEmpty());
        FUZZ_CHECK(chain.stream.size() <= qsizetype(ImageChainLimits::MaximumStreamSize));
        PhotoLog log;
        const auto photo = CachedPhoto::fromRecoveredChain(chain, ++number, {}, db->path(), &log);
        FUZZ_CHECK(photo);
        if (!photo->invalid())
            fuzz::exercisePhoto(*photo);
    }
    return 0;
}
