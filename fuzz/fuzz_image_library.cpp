// SPDX-License-Identifier: GPL-3.0-or-later

// An image library photo: a definition record and an image database cut from the input.
// The photo must come out with the category its record names, and everything it hands out
// must be usable.

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"
#include "records/CachedPhoto.h"
#include "records/Failure.h"
#include "records/PalmDB.h"
#include "records/RecordHeaders.h"
#include "tools/pdbwriter/PdbWriter.h"

using namespace pictarn;

namespace {

constexpr quint32 MaximumStreamSize = 16777215;

// The category lists a photo may be handed: none, a short one, and the full 16 with gaps.
const PhotoProperties &propertiesFor(quint8 attributes)
{
    static const PhotoProperties lists[] = {
        {},
        {{QStringLiteral("Unfiled"), QStringLiteral("Travel")}},
        {{QStringLiteral("Unfiled"), QStringLiteral("Travel"), QString(), QStringLiteral("Family"), QString(),
          QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
          QString(), QStringLiteral("Last")}},
    };
    return lists[(attributes >> 4) % 3];
}

std::shared_ptr<PalmDB> openImageDB(const QByteArray &bytes)
{
    try {
        return PalmDB::dbWithBytes(bytes, QStringLiteral("ImageLib_imageDB.pdb"));
    } catch (const Failure &) {
        // The definition is still worth reading against an empty database.
        return PalmDB::dbWithBytes(tools::PdbWriter().toBytes(), QStringLiteral("empty.pdb"));
    }
}

quint32 recordedSize(const QByteArray &definition)
{
    const auto *p = reinterpret_cast<const uchar *>(definition.constData()) + 60;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<fuzz::ImageLibraryInput> input = fuzz::decodeImageLibraryInput(fuzz::bytesOf(data, size));
    if (!input)
        return 0;
    const std::shared_ptr<PalmDB> imageDB = openImageDB(input->imageDB);
    const PalmRecord definition(input->definition, input->attributes, 1);
    const PhotoProperties &properties = propertiesFor(input->attributes);
    PhotoLog log;
    std::shared_ptr<CachedPhoto> photo;
    try {
        photo = CachedPhoto::fromDefinition(definition, *imageDB, properties, &log);
    } catch (const Failure &) {
        FUZZ_CHECK(input->definition.size() < ImageDefinitionHeader::MinimumSize);
        return 0;
    }
    FUZZ_CHECK(input->definition.size() >= ImageDefinitionHeader::MinimumSize);
    FUZZ_CHECK(photo);
    FUZZ_CHECK(photo->store() == PhotoStore::ImageLib);
    const quint8 category = definition.category();
    if (category < properties.categoryNames.size())
        FUZZ_CHECK(photo->category() == properties.categoryNames.at(category));
    else
        FUZZ_CHECK(photo->category() == unfiledCategoryText());
    if (recordedSize(input->definition) > MaximumStreamSize)
        FUZZ_CHECK(photo->invalid());
    FUZZ_CHECK(!photoListText(*photo, userShortDateTimeFormat()).isNull());
    fuzz::exercisePhoto(*photo);
    return 0;
}
