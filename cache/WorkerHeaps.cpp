// SPDX-License-Identifier: GPL-3.0-or-later

#include "cache/WorkerHeaps.h"

#include <algorithm>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#endif

namespace pictarn {

void prepareWorkerHeaps()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TOP_PAD, 1024 * 1024);
        // Each heap of a worker reserves 64 MB of address space up front; under a limit of the
        // address space, a few of them would take what the photos need. Workers then share heaps.
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            mallopt(M_ARENA_MAX, int(std::max<rlim_t>(1, limit.rlim_cur / (rlim_t(1) << 30))));
    });
#endif
}

} // namespace pictarn
