#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pictarn {

// The number of workers a build uses by default: the cores, at most 8.
inline int defaultJobs()
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Runs work(i) for every i in [0, count) on `jobs` threads and hands each result to
// commit(i, result) on the calling thread, in index order. At most a few results per
// worker wait to be committed, so memory stays bounded. `work` must not throw.
// With one job everything runs on the calling thread, one index after the other.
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
    const int window = 4 * jobs;
    std::vector<std::optional<Result>> pending(static_cast<size_t>(window));
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable space;
    int next = 0;
    int committed = 0;

    auto worker = [&] {
        for (;;) {
            int index;
            {
                std::unique_lock lock(mutex);
                space.wait(lock, [&] { return next >= count || next < committed + window; });
                if (next >= count)
                    return;
                index = next++;
            }
            Result result = work(index);
            {
                std::lock_guard lock(mutex);
                pending[size_t(index % window)] = std::move(result);
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(jobs));
    for (int t = 0; t < std::min(jobs, count); ++t)
        threads.emplace_back(worker);
    for (int i = 0; i < count; ++i) {
        Result result;
        {
            std::unique_lock lock(mutex);
            std::optional<Result> &slot = pending[size_t(i % window)];
            ready.wait(lock, [&] { return slot.has_value(); });
            result = std::move(*slot);
            slot.reset();
            committed = i + 1;
        }
        space.notify_all();
        commit(i, result);
    }
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace pictarn
