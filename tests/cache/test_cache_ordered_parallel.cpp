// SPDX-License-Identifier: GPL-3.0-or-later
// The ordered pool: results in index order whatever the number of threads, and an exception
// from a worker or from the committing side stops the run cleanly on every path.
#include "cache/OrderedParallel.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace pictarn;

namespace {

// Runs runOrdered with work that doubles its index and a commit that records it, either of which
// can be told to throw at one index. PoolRun keeps the committed indices and the message of the
// exception that came out, so the tests can check both after success and after failure.
struct PoolRun {
    std::vector<int> committed;
    std::string error;
};

// A throw index of -1 matches no index, so that side does not throw.
PoolRun runWith(int count, int jobs, int throwInWork, int throwInCommit, bool badAlloc)
{
    PoolRun run;
    const std::function<int(int)> work = [&](int i) {
        if (i == throwInWork) {
            if (badAlloc)
                throw std::bad_alloc();
            throw std::runtime_error("work failed");
        }
        return i * 2;
    };
    // Appends to the vector without a lock, which relies on commits running one at a time.
    const std::function<void(int, int &)> commit = [&](int i, int &result) {
        if (i == throwInCommit)
            throw std::runtime_error("commit failed");
        EXPECT_EQ(result, i * 2);
        run.committed.push_back(i);
    };
    try {
        // Both functions capture this frame by reference, so no worker may still be running when
        // the call returns or throws.
        runOrdered(count, jobs, work, commit);
    } catch (const std::exception &error) {
        run.error = error.what();
    }
    return run;
}

} // namespace

TEST(OrderedParallel, CommitsInIndexOrder)
{
    for (int jobs : {1, 2, 8}) {
        const PoolRun run = runWith(1000, jobs, -1, -1, false);
        // Fatal, because the loop below indexes 1000 elements.
        ASSERT_EQ(run.committed.size(), 1000u);
        for (int i = 0; i < 1000; ++i)
            EXPECT_EQ(run.committed[size_t(i)], i);
        EXPECT_TRUE(run.error.empty());
    }
}

TEST(OrderedParallel, AnExceptionStopsTheRunAndJoinsEveryThread)
{
    struct Case {
        const char *what;
        int throwInWork;
        int throwInCommit;
        bool badAlloc;
        const char *error;
    };
    const Case cases[] = {
        {"worker raises", 437, -1, false, "work failed"},
        {"worker runs out of memory", 3, -1, true, "std::bad_alloc"},
        {"first index", 0, -1, false, "work failed"},
        {"last index", 999, -1, false, "work failed"},
        {"committing side raises", -1, 500, false, "commit failed"},
    };
    for (int jobs : {1, 4, 8}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", jobs " + std::to_string(jobs));
            const PoolRun run = runWith(1000, jobs, c.throwInWork, c.throwInCommit, c.badAlloc);
            EXPECT_EQ(run.error, c.error);
            // Nothing at or after the failed index is committed.
            const int failedAt = c.throwInWork >= 0 ? c.throwInWork : c.throwInCommit;
            // An upper bound, as earlier results may be dropped too: a failure at 437 allows at
            // most indices 0 to 436, one at 0 allows none.
            EXPECT_LE(run.committed.size(), size_t(failedAt));
            for (size_t i = 0; i < run.committed.size(); ++i)
                EXPECT_EQ(run.committed[i], int(i));
        }
    }
}
