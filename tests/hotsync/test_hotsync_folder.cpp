// SPDX-License-Identifier: GPL-3.0-or-later

#include "hotsync/FolderUserDirectory.h"
#include "hotsync/HSManager.h"
#include "records/PathUtils.h"
#include "tests/testutils/ScopedEnv.h"
#include "tests/testutils/testutils.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <zlib.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Holds FolderUserDirectory, which is handed a folder, against HSManager, which finds the same
// folder through PICTARN_HOTSYNC_ROOT. Both are used through UserDirectory, so one helper lists
// either of them by going from index to ID to name, with a question mark where a name is missing.
// The tests cover a root with several users, a name that is not UTF-8, a single user's own folder
// and a copy of a memory card. Where the two are compared, names, order and IDs have to agree.
QStringList namesOf(const UserDirectory &directory)
{
    QStringList names;
    for (int i = 0; i < directory.countUsers(); ++i)
        names.append(directory.getUserNameByID(directory.getUserID(i)).value_or(QStringLiteral("?")));
    return names;
}

TEST(HotSyncFolder, AUsersRootListsAsTheLibraryListsIt)
{
    TempHotSyncRoot root;
    for (const char *name : {"Zoë", "Anna Treo", "bob", ".hidden"})
        root.userFolder(QString::fromUtf8(name));
    root.writeFile(QStringLiteral("notes.txt"), "x");
    const QString older = root.userFolder(QStringLiteral("bob"));
    // A day ahead makes bob the latest modified folder whatever order the folders were created in,
    // so user 0 below must be bob.
    std::filesystem::last_write_time(older.toStdString(), std::filesystem::file_time_type::clock::now() + std::chrono::hours(24));

    FolderUserDirectory directory(root.path());
    ScopedEnv env("PICTARN_HOTSYNC_ROOT", qPrintable(root.path()));
    HSManager library(QStringLiteral(HOTSYNC_LIBRARY));
    // The dot folder and the plain file are left out, and capitals sort before small letters.
    EXPECT_EQ(namesOf(directory), (QStringList{QStringLiteral("Anna Treo"), QStringLiteral("Zoë"), QStringLiteral("bob")}));
    EXPECT_EQ(namesOf(directory), namesOf(library));
    for (int i = 0; i < directory.countUsers(); ++i)
        EXPECT_EQ(directory.getUserID(i), library.getUserID(i));
    EXPECT_EQ(directory.getUserNameByID(0), std::optional<QString>(QStringLiteral("bob")));
    EXPECT_EQ(directory.getCurrentUserID(), library.getCurrentUserID());
    EXPECT_EQ(directory.userDirectory(directory.getUserID(0))->toLocalFile(), root.path() + QStringLiteral("/Anna Treo"));
    EXPECT_FALSE(directory.userDirectory(12345).has_value());
}

// A user folder whose name is not UTF-8 (an archive kept its Windows code-page bytes): both
// directories show it decoded as Windows-1252, derive its ID from the bytes and hand out a
// URL that leads back to the very folder.
TEST(HotSyncFolder, ALatin1UserFolderIsShownAndOpenedByItsBytes)
{
    TempHotSyncRoot root;
    // In UTF-8 the ü would be the two bytes C3 BC; a lone FC is not valid UTF-8.
    const QByteArray bytes = QFile::encodeName(root.path()) + QByteArrayLiteral("/M\xFCller");
    // Calls mkdir directly so that the bytes reach the disk as they are, with no text conversion
    // in between.
    ASSERT_EQ(::mkdir(bytes.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((bytes + "/Photos").constData(), 0755), 0);

    FolderUserDirectory directory(root.path());
    ScopedEnv env("PICTARN_HOTSYNC_ROOT", qPrintable(root.path()));
    HSManager library(QStringLiteral(HOTSYNC_LIBRARY));
    const quint32 id = FolderUserDirectory::userIDForName(pathFromBytes("M\xFC" "ller"));
    // Six bytes are hashed, one per letter. The UTF-8 spelling has seven and would give another
    // ID.
    EXPECT_EQ(id, quint32(::crc32(0, reinterpret_cast<const Bytef *>("M\xFC" "ller"), 6)));
    // Going through base pointers puts both implementations under the very same checks.
    for (const UserDirectory *users : {static_cast<const UserDirectory *>(&directory), static_cast<const UserDirectory *>(&library)}) {
        ASSERT_EQ(users->countUsers(), 1);
        EXPECT_EQ(users->getUserID(0), id);
        EXPECT_EQ(users->getUserNameByID(id), std::optional<QString>(QStringLiteral("M\u00FCller")));
        const std::optional<QUrl> url = users->userDirectory(id);
        ASSERT_TRUE(url.has_value());
        // Compares bytes, because the name shown to the user is decoded and differs from the one
        // on disk.
        EXPECT_EQ(pathBytes(localPath(*url)), bytes);
    }
    EXPECT_EQ(library.getCurrentUserID(), id);
    // In a user's own folder too.
    FolderUserDirectory own(pathFromBytes(bytes));
    ASSERT_EQ(own.countUsers(), 1);
    EXPECT_EQ(own.getUserNameByID(own.getUserID(0)), std::optional<QString>(QStringLiteral("M\u00FCller")));
    // ID 0 means the current user, here the only one.
    EXPECT_EQ(pathBytes(localPath(*own.userDirectory(0))), bytes);
}

TEST(HotSyncFolder, AUserFolderIsItsOnlyUser)
{
    TempHotSyncRoot root;
    root.makeFolder(QStringLiteral("Carol/Backup"));
    // Taken for a users root, this folder would list Backup as its user; it must count as Carol
    // instead.
    FolderUserDirectory directory(root.path() + QStringLiteral("/Carol"));
    ASSERT_EQ(directory.countUsers(), 1);
    EXPECT_EQ(directory.getUserNameByID(directory.getUserID(0)), std::optional<QString>(QStringLiteral("Carol")));
    EXPECT_EQ(directory.userDirectory(directory.getCurrentUserID())->toLocalFile(), root.path() + QStringLiteral("/Carol"));

    // A folder that doesn't exist is no error: it has no users, and the current ID is 0.
    FolderUserDirectory missing(root.path() + QStringLiteral("/nowhere"));
    EXPECT_EQ(missing.countUsers(), 0);
    EXPECT_EQ(missing.getCurrentUserID(), 0u);
}

} // namespace

namespace {

// A copy of a memory card opened as the folder or given as the root is one user named after
// the folder, with the same ID from both directories; beside user folders it is one more user.
TEST(HotSyncFolder, AMemoryCardCopyIsOneUserNamedAfterItsFolder)
{
    struct Case {
        const char *name;
        const char *photoFolder;
    };
    // The rows vary the photo folder's name and its case, which must not matter for recognising a
    // card.
    for (const Case c : {Case{"DCIM", "DCIM"}, Case{"any case", "dcim"}, Case{"Treo", "Photos & Videos"},
                         Case{"German, in capitals", "FOTOS & VIDEOS"}}) {
        TempHotSyncRoot root;
        root.makeFolder(QStringLiteral("Card/") + QString::fromUtf8(c.photoFolder) + QStringLiteral("/Trip"));
        const QString card = root.path() + QStringLiteral("/Card");
        FolderUserDirectory directory(card);
        // The library gets the card itself as its root, not the folder that holds it.
        ScopedEnv env("PICTARN_HOTSYNC_ROOT", qPrintable(card));
        HSManager library(QStringLiteral(HOTSYNC_LIBRARY));
        EXPECT_EQ(namesOf(directory), QStringList{QStringLiteral("Card")}) << c.name;
        EXPECT_EQ(namesOf(library), QStringList{QStringLiteral("Card")}) << c.name;
        EXPECT_EQ(directory.getUserID(0), library.getUserID(0)) << c.name;
        // The ID depends on the folder's name alone: the temporary path above it plays no part.
        EXPECT_EQ(directory.getUserID(0), FolderUserDirectory::userIDForName(QStringLiteral("Card"))) << c.name;
        EXPECT_EQ(directory.userDirectory(directory.getUserID(0))->toLocalFile(), card) << c.name;
    }
    {
        // A root given with a trailing slash is the same one user.
        TempHotSyncRoot root;
        root.makeFolder(QStringLiteral("Card/DCIM"));
        // After the slash the last path component is empty, yet the name must still be Card.
        ScopedEnv env("PICTARN_HOTSYNC_ROOT", qPrintable(root.path() + QStringLiteral("/Card/")));
        HSManager library(QStringLiteral(HOTSYNC_LIBRARY));
        EXPECT_EQ(namesOf(library), QStringList{QStringLiteral("Card")});
    }
    TempHotSyncRoot root;
    root.makeFolder(QStringLiteral("Anna/Backups"));
    // Here the card lies one level down, so the root remains a list of users and the card is one
    // of them.
    root.makeFolder(QStringLiteral("Card copy/DCIM"));
    FolderUserDirectory directory(root.path());
    EXPECT_EQ(namesOf(directory), (QStringList{QStringLiteral("Anna"), QStringLiteral("Card copy")}));
}

} // namespace
