// SPDX-License-Identifier: GPL-3.0-or-later

// The movie header of a video clip, found through the boxes of an ISO media file.

#include "fuzz/FuzzSupport.h"
#include "records/MovieHeader.h"

using namespace pictarn;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<MovieHeader> header = readMovieHeader(fuzz::bytesOf(data, size));
    if (!header)
        return 0;
    FUZZ_CHECK(header->version == 0 || header->version == 1);
    if (const std::optional<qint64> milliseconds = header->durationMilliseconds())
        FUZZ_CHECK(*milliseconds >= 0);
    return 0;
}
