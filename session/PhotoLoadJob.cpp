// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/PhotoLoadJob.h"

#include "cache/PhotoCache.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace pictarn {

// Builds one folder's photos in a PhotoCache on a worker thread and hands the growing result out
// through two callbacks. start() launches run(), whose commit hook counts photos and sends a batch
// once BatchInterval has passed since the last one; the finished report then carries the remainder
// and the totals. Stopping sets an atomic flag that the build polls through its own hook.
PhotoLoadJob::PhotoLoadJob(QString userFolder, int jobs, Reports reports)
    : m_userFolder(std::move(userFolder))
    , m_jobs(jobs)
    , m_reports(std::move(reports))
    , m_stop(std::make_shared<std::atomic<bool>>(false))
{
}

PhotoLoadJob::~PhotoLoadJob()
{
    stop();
    if (m_thread)
        m_thread->wait();
}

void PhotoLoadJob::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("photo load"));
    m_thread->start();
}

bool PhotoLoadJob::wait(int msecs)
{
    return !m_thread || m_thread->wait(QDeadlineTimer(msecs));
}

void PhotoLoadJob::run()
{
    size_t handedOver = 0;
    int processed = 0;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    PhotoCache *building = nullptr;
    // The photos kept since the last batch.
    const auto takeBatch = [&] {
        LoadBatch batch;
        const std::optional<PhotoList> &cached = building->cachedPhotos();
        if (cached && cached->size() > handedOver)
            batch.photos.assign(cached->begin() + qsizetype(handedOver), cached->end());
        // This is an index into the cache's list: with 30 photos kept and 20 already sent, the
        // batch copies entries 20 to 29 and the mark moves to 30.
        handedOver = cached ? cached->size() : 0;
        batch.categoryNames = building->categoryNames();
        batch.processed = processed;
        return batch;
    };
    CacheBuildHooks hooks;
    hooks.photoCommitted = [&] {
        ++processed;
        if (sinceBatch.elapsed() < BatchInterval)
            return;
        sinceBatch.restart();
        if (m_reports.batch)
            m_reports.batch(takeBatch());
    };
    const std::shared_ptr<std::atomic<bool>> stopFlag = m_stop;
    hooks.stopRequested = [stopFlag] { return stopFlag->load(); };
    PhotoCache cache(hooks);
    building = &cache;
    cache.setJobs(m_jobs);
    cache.clear();
    LoadResult result;
    try {
        result.invalid = cache.loadUserFolder(m_userFolder);
    } catch (const BuildStopped &) {
        result.stopped = true;
        result.invalid = 0;
    }
    // Reached after a stop as well, so photos committed since the last batch still get out before
    // the local cache is destroyed.
    result.last = takeBatch();
    result.photos = cache.cachedPhotos();
    result.unreadable = cache.unreadable();
    result.unshown = cache.unshownPhotos();
    if (m_reports.finished)
        m_reports.finished(std::move(result));
}

} // namespace pictarn
