// SPDX-License-Identifier: GPL-3.0-or-later

// A Photos database photo: a catalogue record from the input and its image file, written
// from the input into a folder of this process, read with the catalogue in the Photos
// folder and in the Backups folder.

#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"
#include "records/CachedPhoto.h"
#include "records/Failure.h"
#include "records/RecordHeaders.h"
#include "tools/pdbwriter/PdbWriter.h"

#include <QDir>
#include <QUrl>

using namespace pictarn;

namespace {


// The seeds name their photo Photo_001.jpg, so both image file names are there for it.
struct Folder {
    QString path;
    QUrl catalogue;
};

const Folder &folder()
{
    static const Folder made = [] {
        Folder f;
        f.path = fuzz::processFolder() + QStringLiteral("/Photos");
        QDir().mkpath(f.path);
        f.catalogue = QUrl::fromLocalFile(f.path + QStringLiteral("/PhotosDB-Foto.pdb"));
        return f;
    }();
    return made;
}

QByteArray imageFileBytes(const fuzz::PhotosDatabaseInput &input)
{
    if (!input.wrapsStream())
        return input.imageFile;
    tools::PdbWriter writer = tools::PdbWriter::fileStream(input.imageFile, input.blockSize());
    writer.type = 0x7374726d; // 'strm'
    return writer.toBytes();
}

void readPhoto(const fuzz::PhotosDatabaseInput &input, bool inBackups)
{
    static const PhotoProperties properties{{QStringLiteral("Unfiled"), QStringLiteral("Zire")}};
    const PalmRecord catalogue(input.catalogue, input.attributes, 1);
    PhotoLog log;
    std::shared_ptr<CachedPhoto> photo;
    try {
        photo = CachedPhoto::fromZireDefinition(catalogue, folder().catalogue, inBackups, properties, &log);
    } catch (const Failure &) {
        // A short record, or an image file the reader refuses.
        return;
    }
    FUZZ_CHECK(input.catalogue.size() >= CatalogueHeader::MinimumSize);
    FUZZ_CHECK(photo);
    FUZZ_CHECK(photo->store() == (inBackups ? PhotoStore::PhotosDBInBackups : PhotoStore::PhotosDBInPhotos));
    fuzz::exercisePhoto(*photo);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<fuzz::PhotosDatabaseInput> input =
        fuzz::decodePhotosDatabaseInput(fuzz::bytesOf(data, size));
    if (!input)
        return 0;
    const QByteArray imageFile = imageFileBytes(*input);
    fuzz::writeFile(folder().path + QStringLiteral("/Photo_001.PDB"), imageFile);
    fuzz::writeFile(folder().path + QStringLiteral("/Photo_001_jpg.pdb"), imageFile);
    readPhoto(*input, false);
    readPhoto(*input, true);
    return 0;
}
