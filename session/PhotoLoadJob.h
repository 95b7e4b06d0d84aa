// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace pictarn {

// What a load hands over while it runs: the photos kept since the last batch, in load order,
// and the category names as they stand.
struct LoadBatch {
    PhotoList photos;
    QStringList categoryNames;
    int processed = 0; // photos read so far, kept or not
};

// What a load ends with.
struct LoadResult {
    LoadBatch last;                       // what the last batch did not carry
    std::optional<PhotoList> photos;      // every kept photo; none when the cache was dropped
    PhotoList unshown;                    // photos whose bytes give no image
    int invalid = 0;
    QStringList unreadable;
    bool stopped = false;
};

// One user folder's photos built into a cache on a thread of its own. The build decodes on
// `jobs` threads inside; batches leave every few frames, so the first photos show at once.
// The callbacks run on the job's thread; the caller moves what they carry to its own.
class PhotoLoadJob
{
public:
    struct Reports {
        std::function<void(LoadBatch)> batch;
        std::function<void(LoadResult)> finished;
    };

    PhotoLoadJob(QString userFolder, int jobs, Reports reports);
    ~PhotoLoadJob(); // stops the build and waits for its thread
    PhotoLoadJob(const PhotoLoadJob &) = delete;
    PhotoLoadJob &operator=(const PhotoLoadJob &) = delete;

    void start();
    // Asks the build to stop between two photos; what it loaded stays.
    void stop() { m_stop->store(true); }
    // Waits for the thread; false when it did not end within `msecs`.
    bool wait(int msecs);
    QThread *thread() const { return m_thread.get(); }

    // How long photos gather before they leave as a batch.
    static constexpr qint64 BatchInterval = 50; // milliseconds

private:
    void run();

    QString m_userFolder;
    int m_jobs;
    Reports m_reports;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::unique_ptr<QThread> m_thread;
};

} // namespace pictarn
