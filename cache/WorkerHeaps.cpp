// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/WorkerHeaps.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pictarn {

void prepareWorkerHeaps()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TOP_PAD, 1024 * 1024); });
#endif
}

} // namespace pictarn
