// SPDX-License-Identifier: GPL-3.0-or-later

// A card photo's voice caption: an AMR file or a QCP (RIFF "QLCM") file, and its length.

#include "fuzz/FuzzSupport.h"
#include "records/VoiceCaption.h"

using namespace pictarn;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<VoiceCaption> caption = readVoiceCaption(fuzz::bytesOf(data, size));
    if (caption && caption->durationMilliseconds)
        FUZZ_CHECK(*caption->durationMilliseconds > 0);
    return 0;
}
