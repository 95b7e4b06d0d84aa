// SPDX-License-Identifier: GPL-3.0-or-later

// A memory card album's "Album.db" as the card loader reads it.

#include "fuzz/FuzzSupport.h"
#include "records/AlbumDatabase.h"

using namespace pictarn;

// Feeds the input to readAlbumDatabase and accepts a refusal. An album that does come back must
// have one of the two known record sizes, no more entries than the input has room for, and file
// names that are neither empty nor hold control characters.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    const std::optional<AlbumDatabase> album = readAlbumDatabase(input);
    if (!album)
        return 0;
    FUZZ_CHECK(album->recordSize == AlbumRecordLayout::ShortRecordSize
               || album->recordSize == AlbumRecordLayout::LongRecordSize);
    // An upper bound only: the reader may return fewer entries than would fit.
    FUZZ_CHECK(qsizetype(album->entries.size()) * album->recordSize + AlbumRecordLayout::HeaderSize <= input.size());
    for (const AlbumEntry &entry : album->entries) {
        FUZZ_CHECK(!entry.fileName.isEmpty());
        FUZZ_CHECK(fuzz::isFilteredName(entry.fileName));
    }
    return 0;
}
