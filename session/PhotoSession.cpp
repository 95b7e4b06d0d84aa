// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/PhotoSession.h"

#include "cache/OrderedParallel.h"
#include "cache/PhotoStorage.h"
#include "hotsync/HSManager.h"
#include "records/PathUtils.h"
#include "session/PhotoLoadJob.h"

#include <QThread>

#include <algorithm>

namespace pictarn {

// Holds the state of one browsing session and keeps it in step with photo loads that run on other
// threads. Choosing a user retires the running job, empties the session and starts a new job; its
// reports come back as queued calls that append photos and, at the end, settle the list and the
// summary. Session state changes on the session's own thread, so it needs no locks. Each load has
// a number, and a report bearing another number than m_load is ignored.
PhotoSession::PhotoSession(std::shared_ptr<const UserDirectory> users, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(users))
    , m_jobs(defaultJobs())
{
    setObjectName(QStringLiteral("photoSession"));
}

PhotoSession::~PhotoSession()
{
    // Every job is told to stop before any is destroyed. Destroying a job waits for its thread, so
    // the builds wind down side by side instead of one after another.
    if (m_job)
        m_job->stop();
    for (const auto &job : m_retired)
        job->stop();
    // Their threads report to this session: they end while it is whole.
    m_job.reset();
    m_retired.clear();
}

const UserDirectory &PhotoSession::directory() const
{
    if (m_directory)
        return *m_directory;
    return HSManager::sharedManager();
}

void PhotoSession::readUsers(std::optional<quint32> only)
{
    const UserDirectory &manager = directory();
    QList<UserEntry> users;
    const int count = manager.countUsers();
    for (int i = 0; i < count; ++i) {
        const quint32 id = manager.getUserID(i);
        // With `only` set the other users are not kept from the previous list: the result holds
        // that user alone, or is empty if the ID is not found or has no name.
        if (only && id != *only)
            continue;
        const std::optional<QString> name = manager.getUserNameByID(id);
        if (!name)
            continue;
        QStringList unreadable;
        const quint32 photos = countPhotosForUser(manager, id, &unreadable);
        users.append({*name, id, photos, !unreadable.isEmpty()});
    }
    m_users = users;
    emit usersChanged();
}

const UserEntry *PhotoSession::currentUser() const
{
    const auto found = std::find_if(m_users.begin(), m_users.end(),
                                    [this](const UserEntry &user) { return user.userID == m_currentUser; });
    // The pointer leads into m_users, so it is good only until readUsers() replaces that list.
    return found == m_users.end() ? nullptr : &*found;
}

std::optional<QString> PhotoSession::userFolder() const
{
    if (m_currentUser == NoUserID)
        return std::nullopt;
    const std::optional<QUrl> folder = directory().userDirectory(m_currentUser);
    if (!folder || !folder->isLocalFile())
        return std::nullopt;
    return localPath(*folder);
}

void PhotoSession::chooseUser(quint32 userID)
{
    m_currentUser = userID;
    emit currentUserChanged();
    // Choosing NoUserID works as a reset: the running job is retired and the photos are cleared,
    // but no new load starts because userFolder() gives nothing.
    startLoad();
}

void PhotoSession::setJobs(int jobs)
{
    m_jobs = std::max(1, jobs);
}

void PhotoSession::retireJob()
{
    if (!m_job)
        return;
    m_job->stop();
    // It ends on its own thread; this one never waits for it.
    PhotoLoadJob *job = m_job.get();
    m_retired.push_back(std::move(m_job));
    // Both the finished signal and the isFinished() check below can queue this for the same job,
    // so it looks the job up by address and accepts finding none.
    const auto forget = [this, job] {
        const auto found = std::find_if(m_retired.begin(), m_retired.end(),
                                        [job](const auto &retired) { return retired.get() == job; });
        if (found != m_retired.end())
            m_retired.erase(found); // the thread has ended: nothing waits
    };
    connect(job->thread(), &QThread::finished, this, forget, Qt::QueuedConnection);
    // A thread that ended before the connection sends nothing more.
    if (job->thread()->isFinished())
        QMetaObject::invokeMethod(this, forget, Qt::QueuedConnection);
}

void PhotoSession::startLoad()
{
    retireJob();
    // Raised before anything else is reset, and even when no load follows. If load 3 is running,
    // m_load becomes 4, and batches of load 3 still waiting in the event queue are dropped on
    // arrival.
    ++m_load;
    m_lastLoad = LoadSummary();
    m_photos = PhotoList();
    m_unshown.clear();
    m_categoryNames.clear();
    m_selected.clear();
    m_current.reset();
    emit photosReset();
    emit categoriesChanged();
    const std::optional<QString> folder = userFolder();
    if (!folder)
        return;
    const UserEntry *user = currentUser();
    m_lastLoad.expected = user ? int(user->photosCount) : 0;
    // Copied by value because the report callbacks run on the job's thread, where reading m_load
    // would race with the next startLoad().
    const quint64 load = m_load;
    PhotoLoadJob::Reports reports;
    // The reports cross to this session's thread; those of a load that was replaced are dropped.
    reports.batch = [this, load](LoadBatch batch) {
        QMetaObject::invokeMethod(this, [this, load, batch = std::move(batch)]() mutable {
            receiveBatch(load, std::move(batch));
        }, Qt::QueuedConnection);
    };
    reports.finished = [this, load](LoadResult result) {
        QMetaObject::invokeMethod(this, [this, load, result = std::move(result)]() mutable {
            receiveResult(load, std::move(result));
        }, Qt::QueuedConnection);
    };
    m_job = std::make_unique<PhotoLoadJob>(*folder, m_jobs, std::move(reports));
    emit loadStarted();
    emit loadProgress(0, m_lastLoad.expected);
    m_job->start();
}

void PhotoSession::stopLoading()
{
    // This only raises the flag. m_job stays, and isLoading() stays true, until the job's result
    // arrives and loadFinished reports it as stopped.
    if (m_job)
        m_job->stop();
}

void PhotoSession::takeBatch(LoadBatch &batch)
{
    if (!batch.photos.empty()) {
        if (!m_photos)
            m_photos = PhotoList();
        m_photos->insert(m_photos->end(), batch.photos.begin(), batch.photos.end());
        // The name order compares ranks; every new name shifts the ranks after it.
        rankNames(*m_photos);
    }
    const bool namesChanged = batch.categoryNames != m_categoryNames;
    // Photos, ranks and names are all in place before the first signal, so a slot on photosAdded
    // already sees the matching category names.
    m_categoryNames = batch.categoryNames;
    if (!batch.photos.empty())
        emit photosAdded(batch.photos);
    if (namesChanged)
        emit categoriesChanged();
    emit loadProgress(batch.processed, m_lastLoad.expected);
}

void PhotoSession::receiveBatch(quint64 load, LoadBatch batch)
{
    if (load != m_load)
        return;
    takeBatch(batch);
}

void PhotoSession::receiveResult(quint64 load, LoadResult result)
{
    if (load != m_load)
        return;
    takeBatch(result.last);
    // From here on slots see isLoading() as false, loadFinished included, while those called from
    // takeBatch() above still saw it as true.
    m_job.reset(); // its thread has handed over its last report and ends now
    const size_t shown = m_photos ? m_photos->size() : 0;
    // A failure of the plain-file walk dropped the whole cache.
    if (!result.photos || result.photos->size() != shown) {
        m_photos = std::move(result.photos);
        if (m_photos)
            rankNames(*m_photos);
        m_selected.clear();
        m_current.reset();
        emit photosReset();
    }
    m_lastLoad.loaded = m_photos ? int(m_photos->size()) : 0;
    m_lastLoad.invalid = result.invalid;
    m_lastLoad.unreadable = result.unreadable;
    m_unshown = std::move(result.unshown);
    m_lastLoad.stopped = result.stopped;
    // A finished load knows the user's photos better than the count did.
    if (!result.stopped) {
        const auto user = std::find_if(m_users.begin(), m_users.end(),
                                       [this](const UserEntry &entry) { return entry.userID == m_currentUser; });
        if (user != m_users.end() && user->photosCount != quint32(m_lastLoad.loaded)) {
            user->photosCount = quint32(m_lastLoad.loaded);
            emit usersChanged();
        }
    }
    emit loadFinished(m_lastLoad);
}

void PhotoSession::setCategory(const std::optional<QString> &category)
{
    if (m_order.category == category)
        return;
    m_order.category = category;
    emit orderChanged();
}

void PhotoSession::setSortOrder(SortKey key, Qt::SortOrder direction)
{
    if (m_order.key == key && m_order.direction == direction)
        return;
    m_order.key = key;
    m_order.direction = direction;
    emit orderChanged();
}

void PhotoSession::setSelection(std::vector<CachedPhotoPtr> photos, CachedPhotoPtr current)
{
    // The comparison includes order: the same photos in another sequence count as a change and are
    // announced.
    if (photos == m_selected && current == m_current)
        return;
    m_selected = std::move(photos);
    m_current = std::move(current);
    emit selectionChanged();
}

} // namespace pictarn
