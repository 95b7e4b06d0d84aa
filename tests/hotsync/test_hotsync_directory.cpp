// SPDX-License-Identifier: GPL-3.0-or-later

// HSManager bound to the real user-management library over temporary users roots.
#include "hotsync/HSManager.h"

#include "tests/testutils/ScopedEnv.h"
#include "tests/testutils/testutils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/time.h>

#include <functional>

namespace pictarn::testing {
namespace {

// Checks how folders on disk become users, IDs, install folders and slots. The fixture binds one
// manager, points PICTARN_HOTSYNC_ROOT at a fresh temporary root, and the tests then create
// folders and question that manager. This works because the answers follow the variable and the
// disk at the time of the call, not at binding. Helpers set modification times in whole seconds,
// pair names with IDs and record the state of a tree for a before-and-after comparison. The last
// test does without the fixture and looks at which library file the shared manager binds.
void setModificationTime(const QString &path, time_t seconds)
{
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

// Every entry under `root` with its size and modification time, links not followed.
QMap<QString, QString> snapshot(const QString &root)
{
    // Keyed by path and kept sorted, so two snapshots compare equal whatever order the iterator
    // met the entries in.
    QMap<QString, QString> entries;
    // Hidden brings in dot entries and System brings in broken links, which a plain listing would
    // leave out.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Milliseconds are kept so that a rewrite of the same size within one second still shows.
        entries.insert(info.filePath(),
                       QString::number(info.size()) + QLatin1Char(' ')
                           + info.lastModified().toString(Qt::ISODateWithMs));
    }
    return entries;
}

// Two users of the same name would share one entry, the later ID replacing the earlier; a user
// without a name goes under the empty string.
QMap<QString, quint32> idsByName(const HSManager &manager)
{
    QMap<QString, quint32> ids;
    for (int index = 0; index < manager.countUsers(); ++index)
        ids.insert(manager.getUserName(index).value_or(QString()), manager.getUserID(index));
    return ids;
}

class HotSyncDirectory : public ::testing::Test
{
protected:
    // Runs after the manager member is built, so the root is set on a library that is already
    // bound.
    void SetUp() override { useRoot(root.path()); }

    void useRoot(const QString &path) { env.set(QFile::encodeName(path).constData()); }

    // The placeholder keeps a nameless user in its place, so a comparison shows which index failed
    // instead of a shorter list.
    QStringList userNames() const
    {
        QStringList names;
        for (int index = 0; index < manager.countUsers(); ++index)
            names.append(manager.getUserName(index).value_or(QStringLiteral("<none>")));
        return names;
    }

    // Compares an optional with the name, so a user without a name can't match. When nothing
    // matches, the failure is recorded but the test goes on with 0, an ID that lookups take for
    // the current user.
    quint32 idOf(const QString &name) const
    {
        for (int index = 0; index < manager.countUsers(); ++index)
            if (manager.getUserName(index) == name)
                return manager.getUserID(index);
        ADD_FAILURE() << "no user " << name.toStdString();
        return 0;
    }

    // Members are destroyed in reverse order: first the manager, then the variable, then the
    // folder the variable named.
    TempHotSyncRoot root;
    ScopedEnv env{"PICTARN_HOTSYNC_ROOT", nullptr};
    const HSManager manager{QStringLiteral(HOTSYNC_LIBRARY)};
};

TEST_F(HotSyncDirectory, bindsEveryEntryPoint)
{
    EXPECT_TRUE(manager.basicHSMCallsFound());
    EXPECT_TRUE(manager.allHSMCallsFound());
    // Major 1 in the high half and minor 0 in the low half, 65536.
    EXPECT_EQ(manager.getHSMVersion(), 1u << 16);
}

TEST_F(HotSyncDirectory, usersAreTheVisibleSubfoldersInNameOrder)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The target lies outside the root, so it can be listed only through its link.
    const QString linkedTarget = elsewhere.filePath(QStringLiteral("backup"));
    QDir().mkpath(linkedTarget);
    const QString fileTarget = root.writeFile(QStringLiteral("notes.txt"), "notes");

    // Created out of order and with two dot names, so neither sorting nor hiding can come out
    // right by chance.
    for (const char *name : {"bob", "Zoë", "Alice", "Élodie", ".hidden", ".Trash"})
        root.userFolder(QString::fromUtf8(name));
    root.writeFile(QStringLiteral(".DS_Store"), "x");
    root.writeFile(QStringLiteral("Alice/Backups/x.pdb"), "pdb");
    // Of the three links only this one leads to a folder and counts as a user; the next two lead
    // to a file and to nothing.
    ASSERT_TRUE(QFile::link(linkedTarget, root.path() + QStringLiteral("/Linked")));
    ASSERT_TRUE(QFile::link(fileTarget, root.path() + QStringLiteral("/FileLink")));
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/absent"),
                            root.path() + QStringLiteral("/Dangling")));

    // Byte order of the UTF-8 names: capitals, then small letters, then the rest.
    const QStringList expected = {QStringLiteral("Alice"), QStringLiteral("Linked"),
                                  QStringLiteral("Zoë"), QStringLiteral("bob"),
                                  QStringLiteral("Élodie")};
    // By first byte, Zoë (0x5A) comes before bob (0x62), and Élodie, starting with 0xC3, comes
    // last.
    EXPECT_EQ(userNames(), expected);
    for (int index = 0; index < expected.size(); ++index)
        EXPECT_EQ(manager.getUserNameByID(manager.getUserID(index)), expected[index]);
    // The URL keeps the path of the link under the root and does not resolve it to the target.
    EXPECT_EQ(manager.userDirectory(idOf(QStringLiteral("Linked")))->toLocalFile(),
              root.path() + QStringLiteral("/Linked"));
}

TEST_F(HotSyncDirectory, unusableRootsHaveNoUsers)
{
    // Roots are built by a function so that each is made when its row runs. They share one fixture
    // folder, which is why every row uses a path of its own.
    const struct {
        const char *what;
        std::function<QString()> makeRoot;
        int users;
    } cases[] = {
        {"missing", [&] { return root.path() + QStringLiteral("/absent"); }, 0},
        {"a file", [&] { return root.writeFile(QStringLiteral("file"), "x"); }, 0},
        {"empty", [&] { return root.makeFolder(QStringLiteral("empty")); }, 0},
        {"only hidden",
         [&] {
             root.makeFolder(QStringLiteral("hidden/.one"));
             return root.path() + QStringLiteral("/hidden");
         },
         0},
        {"a link to a folder",
         [&] {
             root.makeFolder(QStringLiteral("real/Ann"));
             const QString link = root.path() + QStringLiteral("/link");
             QFile::link(root.path() + QStringLiteral("/real"), link);
             return link;
         },
         1},
    };
    for (const auto &c : cases) {
        // Redirects the manager that is already bound; no new binding is needed for another root.
        useRoot(c.makeRoot());
        EXPECT_EQ(manager.countUsers(), c.users) << c.what;
        // ID 0 stands for the current user. With no users there is nobody for it to stand for, so
        // the directory lookup gives nothing.
        if (c.users == 0) {
            EXPECT_EQ(manager.getUserID(0), 0u) << c.what;
            EXPECT_EQ(manager.getCurrentUserID(), 0u) << c.what;
            EXPECT_FALSE(manager.userDirectory(0).has_value()) << c.what;
        }
    }
}

TEST_F(HotSyncDirectory, idsAreStableAndNonZero)
{
    // Listed in sorted order, because the keys of the map come back sorted and are compared with
    // this list as a whole.
    const QStringList names = {QStringLiteral("123456789"), QStringLiteral("Ann"),
                               QStringLiteral("Jörg Müller"), QStringLiteral("Zero 6 T^AE")};
    for (const QString &name : names)
        root.userFolder(name);
    const QMap<QString, quint32> ids = idsByName(manager);
    ASSERT_EQ(ids.keys(), names);
    EXPECT_EQ(ids[QStringLiteral("123456789")], 0xCBF43926u); // the CRC-32 check value
    EXPECT_EQ(ids[QStringLiteral("Zero 6 T^AE")], 0xFFFFFFFFu); // CRC-32 0, kept clear of 0
    for (quint32 id : ids) {
        EXPECT_NE(id, 0u);
        // Each ID must occur once among the values, so no two of these names share one.
        EXPECT_EQ(ids.values().count(id), 1);
    }
    // Another binding over a root with one user more gives the same IDs.
    root.userFolder(QStringLiteral("Aaron"));
    // Aaron sorts before Ann and moves her from index 1 to 2, so an ID derived from the position
    // would change here.
    const HSManager again{QStringLiteral(HOTSYNC_LIBRARY)};
    QMap<QString, quint32> later = idsByName(again);
    // Takes the added user out and checks that it was there; what is left must equal the first
    // map.
    EXPECT_TRUE(later.remove(QStringLiteral("Aaron")));
    EXPECT_EQ(later, ids);
}

TEST_F(HotSyncDirectory, currentUserIsTheLatestModifiedFolder)
{
    const QStringList names = {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")};
    // The last field is an index into names, which is in listing order. In the first row Bob gets
    // 1600003000, the largest of the three times, so the answer is index 1.
    const struct {
        const char *what;
        time_t times[3];
        int current;
    } cases[] = {
        {"middle latest", {1000, 3000, 2000}, 1},
        {"last latest", {1000, 2000, 3000}, 2},
        {"tie goes to the first", {1000, 3000, 3000}, 1},
        {"all equal", {5000, 5000, 5000}, 0},
    };
    for (const QString &name : names)
        root.userFolder(name);
    for (const auto &c : cases) {
        // Sets all three times again in each row, so nothing carries over from the row before.
        for (int i = 0; i < names.size(); ++i)
            setModificationTime(root.userFolder(names[i]), 1'600'000'000 + c.times[i]);
        // The current user is checked three ways: by its ID, and by passing 0 to the name and
        // directory lookups.
        EXPECT_EQ(manager.getCurrentUserID(), idOf(names[c.current])) << c.what;
        EXPECT_EQ(manager.getUserNameByID(0), names[c.current]) << c.what;
        EXPECT_EQ(manager.userDirectory(0)->toLocalFile(), root.userFolder(names[c.current]))
            << c.what;
    }
}

TEST_F(HotSyncDirectory, userDirectoryIsTheUsersFolder)
{
    // Percent sign, hash and question mark have a meaning of their own in a URL. Unless they are
    // escaped, the path would be cut or decoded wrongly on the way back.
    const QStringList names = {QStringLiteral("Plain"), QStringLiteral("With Spaces"),
                               QStringLiteral("Jörg Müller"), QStringLiteral("100% #1? ~x"),
                               QStringLiteral("Ærøskøbing 東京")};
    for (const QString &name : names) {
        const QString folder = root.userFolder(name);
        const std::optional<QUrl> url = manager.userDirectory(idOf(name));
        ASSERT_TRUE(url.has_value()) << name.toStdString();
        EXPECT_TRUE(url->isLocalFile());
        EXPECT_EQ(url->toLocalFile(), folder);
        EXPECT_TRUE(QFileInfo(url->toLocalFile()).isDir());
    }
    EXPECT_FALSE(manager.userDirectory(12345).has_value());
}

TEST_F(HotSyncDirectory, flagsOfKnownAndUnknownUsers)
{
    root.userFolder(QStringLiteral("Ann"));
    const quint32 ann = idOf(QStringLiteral("Ann"));
    EXPECT_TRUE(manager.isUserInstalled(ann));
    EXPECT_FALSE(manager.isUserProfile(ann));
    EXPECT_FALSE(manager.isUserInstalled(12345));
    // For an unknown ID the two flags go opposite ways: not installed, yet reported as a profile.
    EXPECT_TRUE(manager.isUserProfile(12345));
}

TEST_F(HotSyncDirectory, installFolderAndSlots)
{
    const QString folder = root.userFolder(QStringLiteral("Ann"));
    const quint32 ann = idOf(QStringLiteral("Ann"));
    // Without an install folder the directory is an empty optional, while the slots are a list
    // that exists and has no entries.
    EXPECT_FALSE(manager.userInstallDirectory(ann).has_value()); // not made yet
    EXPECT_EQ(manager.getSlotInstallLocations(ann), QStringList());

    const QString install = root.makeFolder(QStringLiteral("Ann/Files to Install"));
    root.makeFolder(QStringLiteral("Ann/Files to Install/Handheld"));
    root.makeFolder(QStringLiteral("Ann/Files to Install/Card"));
    // Neither this hidden folder nor the plain file after it may turn up as a slot.
    root.makeFolder(QStringLiteral("Ann/Files to Install/.hidden"));
    root.writeFile(QStringLiteral("Ann/Files to Install/waiting.prc"), "prc");

    EXPECT_EQ(manager.userInstallDirectory(ann)->toLocalFile(), install);
    // Slots are numbered in name order, not in order of creation: Card is 0 and Handheld is 1.
    EXPECT_EQ(manager.getSlotInstallLocations(ann),
              QStringList({QStringLiteral("Card"), QStringLiteral("Handheld")}));
    EXPECT_EQ(manager.userInstallDirectory(ann, 0)->toLocalFile(), install + QStringLiteral("/Card"));
    // Only the low 16 bits of the index reach the library, so 65537 means slot 1.
    EXPECT_EQ(manager.userInstallDirectory(ann, 65536 + 1)->toLocalFile(),
              install + QStringLiteral("/Handheld"));
    EXPECT_FALSE(manager.userInstallDirectory(ann, 2).has_value());
    EXPECT_FALSE(manager.userInstallDirectory(12345).has_value());
    EXPECT_EQ(manager.getSlotInstallLocations(12345), QStringList());
    EXPECT_EQ(folder + QStringLiteral("/Files to Install"), install);
}

TEST_F(HotSyncDirectory, nothingUnderTheRootIsWritten)
{
    // Ann has no install folder and Bob has one with a slot, so the queries below meet both cases.
    // A lookup that created Ann's missing folder would show in the snapshot.
    for (const char *path : {"Ann/Backups/a.pdb", "Bob/Photos/p.jpg", "Bob/Files to Install/Card/x.prc"})
        root.writeFile(QString::fromUtf8(path), "data");
    const QMap<QString, QString> before = snapshot(root.path());
    // Results are dropped on purpose; what counts is whether asking leaves a trace on disk.
    for (int index = 0; index < manager.countUsers(); ++index) {
        const quint32 id = manager.getUserID(index);
        manager.getUserName(index);
        manager.getUserNameByID(id);
        manager.isUserInstalled(id);
        manager.isUserProfile(id);
        manager.userDirectory(id);
        manager.userInstallDirectory(id);
        manager.userInstallDirectory(id, 0);
        manager.getSlotInstallLocations(id);
    }
    manager.getCurrentUserID();
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST(HotSyncSharedManager, bindsTheLibraryBesideTheProgram)
{
    const QString beside = QStringLiteral(HOTSYNC_LIBRARY_DIR "/libpictarn-hotsync.so.1");
    ASSERT_TRUE(QFileInfo::exists(beside));
    const QString expected = QFileInfo(beside).canonicalFilePath();
    // Both sides are made canonical, so a library reached through a link compares equal to the
    // file itself. The path must come out right before an application object exists as well as
    // with one.
    EXPECT_EQ(QFileInfo(HSManager::defaultLibraryPath()).canonicalFilePath(), expected);
    {
        // QCoreApplication keeps references to argc and argv, so these are declared first and
        // outlive it.
        int argc = 1;
        char name[] = "test_hotsync_directory";
        char *argv[] = {name, nullptr};
        const QCoreApplication app(argc, argv);
        EXPECT_EQ(QFileInfo(HSManager::defaultLibraryPath()).canonicalFilePath(), expected);
    }

    TempHotSyncRoot root;
    root.userFolder(QStringLiteral("Ann"));
    root.userFolder(QStringLiteral("Bob"));
    ScopedEnv env("PICTARN_HOTSYNC_ROOT", QFile::encodeName(root.path()).constData());
    // Both calls must return the same object. The variable is set beforehand, so the count of 2
    // comes from this root.
    HSManager &shared = HSManager::sharedManager();
    EXPECT_EQ(&shared, &HSManager::sharedManager());
    EXPECT_TRUE(shared.allHSMCallsFound());
    EXPECT_EQ(shared.countUsers(), 2);
}

} // namespace
} // namespace pictarn::testing
