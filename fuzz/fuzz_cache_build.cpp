// SPDX-License-Identifier: GPL-3.0-or-later

// A whole cache build over a HotSync user folder of this process (image library, Photos
// database in Photos and in Backups, plain files) whose files the input edits. The build
// must finish, and every photo it keeps must be a valid one.

#include "cache/PhotoCache.h"
#include "fuzz/FuzzInputs.h"
#include "fuzz/FuzzSupport.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <map>
#include <optional>
#include <set>

using namespace pictarn;

namespace {

// Runs cache builds over a folder of sample files that each input alters. The first input has the
// folder written and read back into a sorted list, and edits pick their files by position in that
// list. For each input, the files changed by the previous one are restored, the edits are worked
// out in memory, and the results are written before a new cache reads the folder. The folder and
// the record of changed files outlive a single input, so without the restoring step a result would
// depend on the inputs before it.
struct SampleFile {
    QString path;
    QByteArray pristine;
};

void writeStores(const QString &user)
{
    const QString backups = user + QStringLiteral("/Backups");
    const QString photos = user + QStringLiteral("/Photos");
    const std::vector<tools::SamplePhoto> library = {
        {QStringLiteral("Harbour"), 3000000000u, 1, fuzz::smallJpeg(32, 24, 1)},
        {QStringLiteral("Garden"), 3000000200u, 2, fuzz::smallJpeg(24, 32, 3)},
    };
    FUZZ_CHECK(tools::writeImageLibrary(backups, {QStringLiteral("Unfiled"), QStringLiteral("Travel"),
                                                  QStringLiteral("Family")}, library, 500));
    FUZZ_CHECK(tools::writePhotosDatabase(photos, false, {QStringLiteral("Unfiled"), QStringLiteral("Zire")},
                                          {{QStringLiteral("Photo_001.jpg"), 3000000300u, 1, fuzz::smallJpeg(32, 24, 4)},
                                           {QStringLiteral("Photo_002.jpg"), 3000000400u, 0, fuzz::smallJpeg(32, 24, 5)}}));
    FUZZ_CHECK(tools::writePhotosDatabase(backups, true, {QStringLiteral("Unfiled")},
                                          {{QStringLiteral("Photo_003.jpg"), 3000000500u, 0, fuzz::smallJpeg(32, 24, 6)}}));
    fuzz::writeFile(photos + QStringLiteral("/Trip/beach.jpg"), fuzz::smallJpeg(32, 24, 7));
    fuzz::writeFile(photos + QStringLiteral("/Trip/notes.txt"), QByteArrayLiteral("not a photo\n"));
    QByteArray png;
    {
        // The inner scope ends the buffer, which writes into `png`, before those bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tools::samplePicture(16, 12, 8).save(&buffer, "PNG");
    }
    fuzz::writeFile(photos + QStringLiteral("/sky.PNG"), png);
}

// The user folder is written once; its files keep their first contents in memory.
const std::vector<SampleFile> &sampleFiles()
{
    static const std::vector<SampleFile> files = [] {
        const QString user = fuzz::processFolder() + QStringLiteral("/user");
        writeStores(user);
        QStringList paths;
        QDirIterator it(user, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        // Directory iteration promises no order. Sorting gives a file the same index in every run,
        // so a kept input edits the same files again.
        paths.sort();
        std::vector<SampleFile> list;
        for (const QString &path : paths) {
            QFile file(path);
            FUZZ_CHECK(file.open(QIODevice::ReadOnly));
            list.push_back({path, file.readAll()});
        }
        // editedFiles takes an index modulo the size of this list, which must not be zero.
        FUZZ_CHECK(!list.empty());
        return list;
    }();
    return files;
}

// The folder that sampleFiles fills; its contents exist only after that has run, which applyEdits
// sees to.
QString userFolder()
{
    return fuzz::processFolder() + QStringLiteral("/user");
}

// What the edits make of the files they touch; nothing for a removed file.
std::map<size_t, std::optional<QByteArray>> editedFiles(const std::vector<fuzz::FileEdit> &edits)
{
    const std::vector<SampleFile> &files = sampleFiles();
    std::map<size_t, std::optional<QByteArray>> edited;
    for (const fuzz::FileEdit &edit : edits) {
        const size_t index = edit.file % files.size();
        // Only the first edit of a file starts from its pristine bytes; later ones build on the
        // result so far.
        auto [entry, added] = edited.try_emplace(index, files[index].pristine);
        std::optional<QByteArray> &bytes = entry->second;
        // Once removed, a file stays removed for the rest of this input's edits.
        if (!bytes)
            continue;
        // The + 1 lets an edit land just past the last byte and avoids a division by zero for an
        // empty file. With 100 bytes, offset 250 becomes 250 % 101 = 48.
        const qsizetype at = edit.offset % (bytes->size() + 1);
        switch (edit.kind) {
        case fuzz::FileEdit::Overwrite:
            // Only the replaced range is clipped, not the new bytes, so the file can grow: five
            // bytes at 98 of 100 replace two and leave 103.
            bytes->replace(at, std::min(edit.bytes.size(), bytes->size() - at), edit.bytes);
            break;
        case fuzz::FileEdit::Insert:
            bytes->insert(at, edit.bytes);
            break;
        case fuzz::FileEdit::Truncate:
            bytes->truncate(at);
            break;
        case fuzz::FileEdit::Remove:
            bytes.reset();
            break;
        }
    }
    return edited;
}

// Puts back the files the last input changed, then writes this input's changes.
void applyEdits(const std::vector<fuzz::FileEdit> &edits)
{
    // Kept between inputs: the indexes of files that differ from their pristine contents, removed
    // ones included.
    static std::set<size_t> dirty;
    const std::vector<SampleFile> &files = sampleFiles();
    for (const size_t index : dirty)
        fuzz::writeFile(files[index].path, files[index].pristine);
    dirty.clear();
    for (const auto &[index, bytes] : editedFiles(edits)) {
        // Noted before the file is touched, so that the next input puts it back.
        dirty.insert(index);
        if (bytes)
            fuzz::writeFile(files[index].path, *bytes);
        else
            FUZZ_CHECK(QFile::remove(files[index].path));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    applyEdits(fuzz::decodeFileEdits(fuzz::bytesOf(data, size)));
    PhotoCache cache;
    cache.clear();
    const int invalid = cache.cachePhotosInUserFolder(userFolder());
    // Edits may well damage photos, so a count above zero is fine.
    FUZZ_CHECK(invalid >= 0);
    const QStringList &names = cache.categoryNames();
    // A set drops duplicates, so equal sizes mean that no category name occurs twice.
    FUZZ_CHECK(std::set<QString>(names.begin(), names.end()).size() == size_t(names.size()));
    // The edits can leave no photo to cache, which is no failure.
    if (!cache.cachedPhotos())
        return 0;
    for (const CachedPhotoPtr &photo : *cache.cachedPhotos()) {
        FUZZ_CHECK(photo && !photo->invalid());
        fuzz::exercisePhoto(*photo);
    }
    return 0;
}
