// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cache/PhotoOrder.h"
#include "records/CachedPhoto.h"
#include "session/UserEntry.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace pictarn {

class PhotoLoadJob;
struct LoadBatch;
struct LoadResult;
class UserDirectory;

// How a load ended.
struct LoadSummary {
    int loaded = 0;   // photos kept
    int expected = 0; // photos the user's count promised
    int invalid = 0;  // photos that could not be read
    QStringList unreadable; // what could not be read as a whole, one text each
    bool stopped = false;   // stopped before its end; what was loaded stays
};

// One browsing session over the HotSync users of a user directory: the users, the chosen
// user, that user's loaded photos and categories, the category filter and sort, and the
// selected photos. A user's photos load on a thread of their own; the session reports
// from the thread it lives on, through its signals.
class PhotoSession : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 NoUserID = 0xFFFFFFFF;

    // A session over the users of `users` (the HotSync library's when empty).
    explicit PhotoSession(std::shared_ptr<const UserDirectory> users = {}, QObject *parent = nullptr);
    ~PhotoSession() override;

    const UserDirectory &directory() const;

    // Reads the users and counts their photos; with `only`, that one user alone.
    void readUsers(std::optional<quint32> only = std::nullopt);
    const QList<UserEntry> &users() const { return m_users; }
    bool hasUsers() const { return !m_users.isEmpty(); }

    // The chosen user, or NoUserID.
    quint32 currentUserID() const { return m_currentUser; }
    const UserEntry *currentUser() const;
    std::optional<QString> userFolder() const;
    // Chooses the user and starts loading its photos; a running load stops. The photos of
    // the last user go at once.
    void chooseUser(quint32 userID);

    // How many photos a load decodes at once.
    void setJobs(int jobs);
    bool isLoading() const { return m_job != nullptr; }
    // Stops the running load between two photos; what it loaded stays.
    void stopLoading();
    const LoadSummary &lastLoad() const { return m_lastLoad; }

    // The loaded photos in load order; none before the first load, and after a failure that
    // dropped the whole cache.
    const std::optional<PhotoList> &photos() const { return m_photos; }
    // The photos of the last load whose bytes are all there but give no image: not listed,
    // counted as unreadable.
    const PhotoList &unshownPhotos() const { return m_unshown; }
    // Every category name of the load, each once, in load order.
    const QStringList &categoryNames() const { return m_categoryNames; }

    // Which photos the list shows, in which order.
    const PhotoOrder &order() const { return m_order; }
    void setCategory(const std::optional<QString> &category);
    void setSortOrder(SortKey key, Qt::SortOrder direction);

    // The selected photos in list order, and the one selected last (the previewed one).
    const std::vector<CachedPhotoPtr> &selectedPhotos() const { return m_selected; }
    const CachedPhotoPtr &currentPhoto() const { return m_current; }
    void setSelection(std::vector<CachedPhotoPtr> photos, CachedPhotoPtr current);

signals:
    void usersChanged();
    void currentUserChanged();
    void loadStarted();
    // `processed` photos read of the `expected` the user's count promised.
    void loadProgress(int processed, int expected);
    // Photos kept since the last report, in load order; photos() already holds them.
    void photosAdded(const pictarn::PhotoList &photos);
    // photos() changed as a whole.
    void photosReset();
    void loadFinished(const pictarn::LoadSummary &summary);
    void categoriesChanged();
    void orderChanged();
    void selectionChanged();

private:
    void startLoad();
    void receiveBatch(quint64 load, LoadBatch batch);
    void receiveResult(quint64 load, LoadResult result);
    void takeBatch(LoadBatch &batch);
    void retireJob();

    std::shared_ptr<const UserDirectory> m_directory;
    QList<UserEntry> m_users;
    quint32 m_currentUser = NoUserID;
    int m_jobs;
    std::unique_ptr<PhotoLoadJob> m_job;
    // Stopped loads still ending; their reports are dropped.
    std::vector<std::unique_ptr<PhotoLoadJob>> m_retired;
    quint64 m_load = 0; // the running load's number
    LoadSummary m_lastLoad;
    std::optional<PhotoList> m_photos;
    PhotoList m_unshown;
    QStringList m_categoryNames;
    PhotoOrder m_order;
    std::vector<CachedPhotoPtr> m_selected;
    CachedPhotoPtr m_current;
};

} // namespace pictarn
