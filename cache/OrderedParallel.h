// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/WorkerHeaps.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace pictarn {

// The number of workers a build uses by default: the cores, at most 8.
inline int defaultJobs()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Runs work(i) for every i in [0, count) on `jobs` threads and hands each result to
// commit(i, result) on the calling thread, in index order. Workers take a few
// consecutive indexes at a time, fewer near the end so that they finish together, and at
// most a few results per worker wait to be committed, so memory stays bounded. With one
// job everything runs on the calling thread, one index after the other. An exception from `work` or `commit` stops the run: no further
// index is started, every thread is joined, and the first exception is raised again on the
// calling thread.
template <typename Result>
void runOrdered(int count, int jobs, const std::function<Result(int)> &work,
                const std::function<void(int, Result &)> &commit)
{
    if (jobs <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) {
            Result result = work(i);
            commit(i, result);
        }
        return;
    }
    prepareWorkerHeaps();
    // Small batches keep the workers from queueing on the lock for every photo.
    const int batch = std::clamp(count / (jobs * 16), 1, 8);
    const int window = std::max(4 * jobs * batch, 2 * batch);
    std::vector<std::optional<Result>> pending(static_cast<size_t>(window));
    std::mutex mutex;
    std::condition_variable ready;  // the committing thread waits here
    std::condition_variable space;  // workers wait here
    int next = 0;
    int committed = 0;
    int awaited = -1;        // the index the committing thread waits for
    int waitingWorkers = 0;
    bool stopped = false;    // a worker or the committing thread failed
    std::exception_ptr failure;
    auto stop = [&](std::exception_ptr error) {
        {
            std::lock_guard lock(mutex);
            if (!failure)
                failure = std::move(error);
            stopped = true;
        }
        space.notify_all();
        ready.notify_all();
    };

    auto worker = [&] {
        std::vector<Result> results;
        for (;;) {
            int first, last;
            {
                std::unique_lock lock(mutex);
                ++waitingWorkers;
                space.wait(lock, [&] { return stopped || next >= count || next + batch <= committed + window; });
                --waitingWorkers;
                if (stopped || next >= count)
                    return;
                first = next;
                last = next + std::clamp((count - next) / (2 * jobs), 1, batch);
                next = last;
            }
            try {
                results.reserve(size_t(batch));
                results.clear();
                for (int i = first; i < last; ++i)
                    results.push_back(work(i));
            } catch (...) {
                stop(std::current_exception());
                return;
            }
            bool wake = false;
            {
                std::lock_guard lock(mutex);
                for (int i = first; i < last; ++i)
                    pending[size_t(i % window)] = std::move(results[size_t(i - first)]);
                wake = awaited >= first && awaited < last;
            }
            if (wake)
                ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    // Joins on every way out: a thread left joinable would end the process.
    struct Joiner {
        std::vector<std::thread> &threads;
        std::function<void()> stop;
        ~Joiner()
        {
            stop();
            for (std::thread &thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } joiner{threads, [&] {
                 {
                     std::lock_guard lock(mutex);
                     stopped = true;
                 }
                 space.notify_all();
             }};
    const int workers = std::min(jobs, (count + batch - 1) / batch);
    threads.reserve(size_t(workers));
    // A thread the system cannot start (no memory for its stack) leaves the work to the others,
    // or to the calling thread when none started.
    try {
        for (int t = 0; t < workers; ++t)
            threads.emplace_back(worker);
    } catch (const std::system_error &) {
        if (threads.empty()) {
            for (int i = 0; i < count; ++i) {
                Result result = work(i);
                commit(i, result);
            }
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        Result result;
        bool wakeWorkers = false;
        {
            std::unique_lock lock(mutex);
            std::optional<Result> &slot = pending[size_t(i % window)];
            if (!slot) {
                awaited = i;
                ready.wait(lock, [&] { return slot.has_value() || stopped; });
                awaited = -1;
                if (!slot)
                    break;
            }
            result = std::move(*slot);
            slot.reset();
            committed = i + 1;
            wakeWorkers = waitingWorkers > 0 && next < count && next + batch <= committed + window;
        }
        if (wakeWorkers)
            space.notify_all();
        commit(i, result);
    }
    {
        std::lock_guard lock(mutex);
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace pictarn
