// SPDX-License-Identifier: GPL-3.0-or-later

// Plain image files as a Photos folder holds them: the input is a file's bytes under a name
// its first byte chooses (a JPEG, a PNG, an SVG drawing misnamed as a photo, ...), decoded
// from memory and from the file as the cache build and the preview do. Nothing may abort,
// whatever the format claims: a drawing never reaches a renderer, a decoder bomb is refused.

#include "fuzz/FuzzSupport.h"
#include "records/CachedPhoto.h"
#include "records/DecoderMemory.h"
#include "records/PhotoDecoder.h"

using namespace pictarn;

namespace {

const char *const Names[] = {"photo.jpg", "photo.JPG", "photo.png", "photo.gif", "photo.bmp",
                             "photo.tif", "photo.webp", "photo.svg", "photo.ico", "photo"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initialize();
    // A small budget: the fuzzer's memory limit is reached by the budget's refusals first.
    static const bool budget = [] {
        DecoderMemory::setLimit(qint64(64) << 20);
        return true;
    }();
    Q_UNUSED(budget);
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString path = fuzz::processFolder() + QStringLiteral("/Photos/")
        + QLatin1String(Names[data[0] % (sizeof(Names) / sizeof(Names[0]))]);
    fuzz::writeFile(path, bytes);

    const DecodedThumbnail inMemory = decodeThumbnail(bytes);
    const DecodedThumbnail fromFile = decodeThumbnailFromFile(path);
    // The file is read as a whole or a block at a time: the same decision either way.
    FUZZ_CHECK(inMemory.ok == fromFile.ok);
    if (inMemory.ok) {
        FUZZ_CHECK(!inMemory.fullSize.isEmpty());
        FUZZ_CHECK(inMemory.thumbnail.size() == QSize(48, 36));
    }
    (void)decodeImage(bytes);

    const std::shared_ptr<CachedPhoto> photo = CachedPhoto::fromImageFile(path, QStringLiteral("Photos"));
    FUZZ_CHECK(photo->invalid() == !inMemory.ok);
    if (!photo->invalid())
        fuzz::exercisePhoto(*photo);
    FUZZ_CHECK(DecoderMemory::inUse() == 0);
    return 0;
}
