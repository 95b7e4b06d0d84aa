// SPDX-License-Identifier: GPL-3.0-or-later

#include "hotsync/FolderUserDirectory.h"
#include "session/PhotoSession.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/SampleData.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Runs PhotoSession on image libraries written below a temporary HotSync root, and checks its
// signals, its photo list and the summary of each load. A test first adds users and then calls
// open(), because the users are read there. chooseUser() starts a load and returns while it is
// still running; waitForLoad() then runs the event loop until the end is reported. Spies and
// handlers are therefore attached before the user is chosen, or they would miss the start.
class Session : public ::testing::Test
{
protected:
    // A user whose image library holds `count` photos named "p0000"..., captured in reverse
    // order of their names, in the categories `categories` by turns.
    void addUser(const QString &user, int count, const QSize &size = QSize(64, 48),
                 const QStringList &categories = {QStringLiteral("Unfiled")})
    {
        // One JPEG is encoded and used for every photo, so photos differ only in name, capture
        // time and category.
        const QByteArray jpeg = makeJpeg(size.width(), size.height());
        std::vector<tools::SamplePhoto> photos;
        // The four-digit padding makes name order equal number order. Photo 39 is "p0039",
        // captured 39 * 60 = 2340 seconds before "p0000"; with two categories it gets index 39 % 2
        // = 1.
        for (int i = 0; i < count; ++i)
            photos.push_back({QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), 3000000000u - quint32(i) * 60,
                              quint8(i % categories.size()), jpeg});
        // ASSERT_TRUE needs a function that returns void. A failure leaves this helper, not the
        // test that called it.
        ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(user) + QStringLiteral("/Backups"), categories, photos));
    }

    std::unique_ptr<PhotoSession> open()
    {
        auto session = std::make_unique<PhotoSession>(std::make_shared<FolderUserDirectory>(root.path()));
        session->readUsers();
        return session;
    }

    // The tests do not choose the IDs, so they look them up by name; an unknown name gives
    // NoUserID.
    static quint32 idOf(const PhotoSession &session, const QString &name)
    {
        for (const UserEntry &user : session.users())
            if (user.userName == name)
                return user.userID;
        return PhotoSession::NoUserID;
    }

    static bool waitForLoad(PhotoSession &session)
    {
        // A spy made after loadFinished was sent would never see it, and the wait would run the
        // full 30 seconds and return false.
        if (!session.isLoading())
            return true;
        QSignalSpy finished(&session, &PhotoSession::loadFinished);
        return finished.wait(30000);
    }

    static QStringList names(const PhotoList &photos)
    {
        QStringList result;
        for (const CachedPhotoPtr &photo : photos)
            result.append(photo->imageName());
        return result;
    }

    // Each test gets a fresh root, so users do not carry over. A session is local to the test body
    // and is destroyed before the folder is.
    TempHotSyncRoot root;
};

TEST_F(Session, LoadsAUserOffItsThreadAndReportsTheEnd)
{
    addUser(QStringLiteral("Ben"), 40);
    const auto session = open();
    ASSERT_EQ(session->users().size(), 1);
    EXPECT_EQ(session->users().front().photosCount, 40u);
    // No value means that no user was chosen yet, which differs from the empty list of a user
    // without photos.
    EXPECT_FALSE(session->photos().has_value());

    QSignalSpy started(session.get(), &PhotoSession::loadStarted);
    QSignalSpy finished(session.get(), &PhotoSession::loadFinished);
    session->chooseUser(idOf(*session, QStringLiteral("Ben")));
    // The call returns before the photos are read.
    EXPECT_TRUE(session->isLoading());
    EXPECT_EQ(started.count(), 1);
    ASSERT_TRUE(waitForLoad(*session));
    ASSERT_EQ(finished.count(), 1);
    const LoadSummary summary = session->lastLoad();
    EXPECT_EQ(summary.loaded, 40);
    EXPECT_EQ(summary.expected, 40);
    EXPECT_EQ(summary.invalid, 0);
    EXPECT_FALSE(summary.stopped);
    ASSERT_TRUE(session->photos().has_value());
    // The list keeps the order of the store: by ascending capture time "p0039" would come first.
    EXPECT_EQ(names(*session->photos()).first(), QStringLiteral("p0000"));
    EXPECT_EQ(names(*session->photos()).last(), QStringLiteral("p0039"));
    EXPECT_FALSE(session->isLoading());
}

// The batches come in load order and add up to the cache; progress never goes back.
TEST_F(Session, BatchesArriveInLoadOrderAndAddUpToThePhotos)
{
    addUser(QStringLiteral("Ben"), 300, QSize(320, 240));
    const auto session = open();
    // With two jobs photos may be finished out of turn, yet the batches still have to arrive in
    // order.
    session->setJobs(2);
    PhotoList batches;
    int batchCount = 0;
    QObject::connect(session.get(), &PhotoSession::photosAdded, session.get(), [&](const PhotoList &photos) {
        ++batchCount;
        EXPECT_FALSE(photos.empty());
        // photos() already holds them, at its end.
        ASSERT_GE(session->photos()->size(), batches.size() + photos.size());
        // Added only after the size check, which counts this batch on top of the earlier ones:
        // with 100 collected, a batch of 20 needs at least 120 in photos().
        batches.insert(batches.end(), photos.begin(), photos.end());
    });
    // Starts below any real count, so a first report of 0 passes. Equal values in a row are
    // allowed; only a step back fails.
    int lastProgress = -1;
    QObject::connect(session.get(), &PhotoSession::loadProgress, session.get(), [&](int processed, int expected) {
        EXPECT_GE(processed, lastProgress);
        EXPECT_EQ(expected, 300);
        lastProgress = processed;
    });
    session->chooseUser(idOf(*session, QStringLiteral("Ben")));
    ASSERT_TRUE(waitForLoad(*session));
    EXPECT_GE(batchCount, 1);
    EXPECT_EQ(lastProgress, 300);
    ASSERT_EQ(batches.size(), 300u);
    EXPECT_EQ(batches, *session->photos());
}

// Stop keeps what was loaded, says how far the load came, and leaves the user's count alone.
TEST_F(Session, StopHalfWayKeepsWhatWasLoaded)
{
    addUser(QStringLiteral("Ben"), 300, QSize(1280, 960));
    const auto session = open();
    session->setJobs(1);
    // Stops from inside the handler of the first batch, so at least that batch is kept. The large
    // pictures and the single job leave plenty of the 300 photos unread at that point.
    QObject::connect(session.get(), &PhotoSession::photosAdded, session.get(), [&] { session->stopLoading(); });
    session->chooseUser(idOf(*session, QStringLiteral("Ben")));
    ASSERT_TRUE(waitForLoad(*session));
    const LoadSummary summary = session->lastLoad();
    EXPECT_TRUE(summary.stopped);
    EXPECT_GT(summary.loaded, 0);
    EXPECT_LT(summary.loaded, 300);
    EXPECT_EQ(summary.expected, 300);
    ASSERT_TRUE(session->photos().has_value());
    EXPECT_EQ(int(session->photos()->size()), summary.loaded);
    // The first photos of the store, in order.
    EXPECT_EQ(session->photos()->front()->imageName(), QStringLiteral("p0000"));
    // The count comes from reading the users, not from the load, so a stopped load must not lower
    // it.
    EXPECT_EQ(session->users().front().photosCount, 300u);
}

// Choosing another user while a load runs drops the first load's photos and reports.
TEST_F(Session, AUserChosenDuringALoadReplacesIt)
{
    addUser(QStringLiteral("Ann"), 400, QSize(640, 480));
    addUser(QStringLiteral("Ben"), 5);
    const auto session = open();
    session->setJobs(1);
    // Made before both choices, so the count of 1 below shows that the replaced load never reports
    // its end.
    QSignalSpy finished(session.get(), &PhotoSession::loadFinished);
    session->chooseUser(idOf(*session, QStringLiteral("Ann")));
    ASSERT_TRUE(session->isLoading());
    // No event loop runs between the two calls, so this one falls into the first load.
    session->chooseUser(idOf(*session, QStringLiteral("Ben")));
    // Checked before any waiting: the call itself has to leave an empty list.
    EXPECT_TRUE(session->photos().has_value() && session->photos()->empty());
    ASSERT_TRUE(waitForLoad(*session));
    QTest::qWait(100); // whatever the first load still sends arrives, and is dropped
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(session->currentUserID(), idOf(*session, QStringLiteral("Ben")));
    EXPECT_EQ(names(*session->photos()),
              (QStringList{QStringLiteral("p0000"), QStringLiteral("p0001"), QStringLiteral("p0002"),
                           QStringLiteral("p0003"), QStringLiteral("p0004")}));
}

TEST_F(Session, CategoriesOfTheLoadAndTheFilter)
{
    addUser(QStringLiteral("Ben"), 6, QSize(64, 48), {QStringLiteral("Unfiled"), QStringLiteral("Trip")});
    const auto session = open();
    QSignalSpy categories(session.get(), &PhotoSession::categoriesChanged);
    session->chooseUser(idOf(*session, QStringLiteral("Ben")));
    ASSERT_TRUE(waitForLoad(*session));
    EXPECT_GE(categories.count(), 2); // emptied at the start, filled by the load
    // Compares the first two names only and leaves open whether others follow.
    EXPECT_EQ(session->categoryNames().mid(0, 2), (QStringList{QStringLiteral("Unfiled"), QStringLiteral("Trip")}));

    QSignalSpy order(session.get(), &PhotoSession::orderChanged);
    session->setCategory(QStringLiteral("Trip"));
    // Choosing the same category again must not send orderChanged a second time.
    session->setCategory(QStringLiteral("Trip"));
    EXPECT_EQ(order.count(), 1);
    // photos() stays complete; the filter lies in order() and is applied here. Of six photos in
    // two categories by turns, numbers 1, 3 and 5 are in "Trip", hence three.
    const PhotoList shown = orderedPhotos(*session->photos(), session->order());
    EXPECT_EQ(shown.size(), 3u);
    for (const CachedPhotoPtr &photo : shown)
        EXPECT_EQ(photo->category(), QStringLiteral("Trip"));
}

// The selection holds photos, not rows: a re-sort leaves it as it was.
TEST_F(Session, SelectionSurvivesAReSort)
{
    addUser(QStringLiteral("Ben"), 5);
    const auto session = open();
    session->chooseUser(idOf(*session, QStringLiteral("Ben")));
    ASSERT_TRUE(waitForLoad(*session));
    // Refers to the session's own list, so it is last used before the new load below replaces the
    // contents.
    const PhotoList &photos = *session->photos();
    QSignalSpy selection(session.get(), &PhotoSession::selectionChanged);
    session->setSelection({photos[1], photos[3]}, photos[3]);
    // The same selection and current photo again: no second signal.
    session->setSelection({photos[1], photos[3]}, photos[3]);
    EXPECT_EQ(selection.count(), 1);
    session->setSortOrder(SortKey::Name, Qt::AscendingOrder);
    EXPECT_EQ(session->selectedPhotos(), (std::vector<CachedPhotoPtr>{photos[1], photos[3]}));
    EXPECT_EQ(session->currentPhoto(), photos[3]);
    EXPECT_EQ(selection.count(), 1);
    // A new load empties it.
    session->chooseUser(session->currentUserID());
    EXPECT_TRUE(session->selectedPhotos().empty());
    ASSERT_TRUE(waitForLoad(*session));
}

TEST_F(Session, AUserWithoutAFolderLoadsNothing)
{
    const auto session = open();
    EXPECT_FALSE(session->hasUsers());
    // The root holds no users, so this ID belongs to nobody. No load starts and there is nothing
    // to wait for, but the list now has a value, an empty one.
    session->chooseUser(1234);
    EXPECT_FALSE(session->isLoading());
    ASSERT_TRUE(session->photos().has_value());
    EXPECT_TRUE(session->photos()->empty());
}

} // namespace
