// SPDX-License-Identifier: GPL-3.0-or-later

// The user-management library's C entry points over temporary users roots.
#include "pictarn/hotsync.h"

#include "tests/testutils/ScopedEnv.h"
#include "tests/testutils/testutils.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace pictarn::testing {
namespace {

// Drives the user-management library through its C functions and compares status codes and out
// values with folders laid out on disk. The fixture makes a temporary users root and points
// PICTARN_HOTSYNC_ROOT at it before a test body runs, so a test creates user folders first and
// calls the library afterwards. Users are addressed by index or by an ID computed from the folder
// name, with ID 0 standing for the current user. The strings come back in two ways: the UmGet name
// calls lend a pointer, while the UmCopy calls hand over memory that the tests release with
// std::free.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

std::string nativePath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Sets access and modification time to the same whole second. The ASSERT needs a void function and
// leaves only this helper, so after a failure the calling test still runs on, already marked as
// failed.
void setModificationTime(const QString &path, time_t seconds)
{
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

class HotSyncLibTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the variable is pointed at a fresh root
    // each time. A test that needs another root calls env.set again in its body.
    void SetUp() override { env.set(nativePath(root.path()).c_str()); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the lookup
    // fails, the test is marked failed and the caller goes on with ID 0, which the library takes
    // as the current user.
    uint32_t idOf(const QString &name)
    {
        uint32_t id = 0;
        EXPECT_EQ(UmGetIDFromName(utf8(name).c_str(), &id), umOK) << utf8(name);
        return id;
    }

    // Declared before env, so it is destroyed after it: the folder still exists while the variable
    // is being put back.
    TempHotSyncRoot root;
    ScopedEnv env{"PICTARN_HOTSYNC_ROOT", nullptr};
};

TEST_F(HotSyncLibTest, versionIsOneZero)
{
    uint16_t major = 0, minor = 7;
    ASSERT_EQ(UmGetLibVersion(&major, &minor), umOK);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
}

// Ann exists, so ID 0 and index 0 can be resolved and a refusal must come from the null pointer.
// Ann has no slots either, so umErrBadParam for slot 0 shows that the pointer check wins over
// umErrNoFolder.
TEST_F(HotSyncLibTest, nullOutPointersAreRefused)
{
    root.userFolder(QStringLiteral("Ann"));
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    const std::vector<std::pair<const char *, std::function<UmStatus()>>> calls = {
        {"UmGetLibVersion", [&] { return UmGetLibVersion(nullptr, &u16); }},
        {"UmGetUserCount", [] { return UmGetUserCount(nullptr); }},
        {"UmGetUserID", [] { return UmGetUserID(0, nullptr); }},
        {"UmGetUserName", [] { return UmGetUserName(0, nullptr); }},
        {"UmGetUserNameByID", [] { return UmGetUserNameByID(0, nullptr); }},
        {"UmGetIDFromName name", [&] { return UmGetIDFromName(nullptr, &u32); }},
        {"UmGetIDFromName id", [] { return UmGetIDFromName("Ann", nullptr); }},
        {"UmIsUserInstalled", [] { return UmIsUserInstalled(0, nullptr); }},
        {"UmIsUserProfile", [] { return UmIsUserProfile(0, nullptr); }},
        {"UmGetFilesToInstallFolderSpec", [] { return UmGetFilesToInstallFolderSpec(0, nullptr); }},
        {"UmGetInteger", [] { return UmGetInteger(0, "key", nullptr); }},
        {"UmGetSlotCount", [] { return UmGetSlotCount(0, nullptr); }},
        {"UmCopySlotName", [] { return UmCopySlotName(0, 0, nullptr); }},
        {"UmGetSlotFolderSpec", [] { return UmGetSlotFolderSpec(0, 0, nullptr); }},
        {"UmCopyUserDirectory", [] { return UmCopyUserDirectory(0, nullptr); }},
    };
    for (const auto &[name, call] : calls)
        EXPECT_EQ(call(), umErrBadParam) << name;
}

// The ID is the CRC-32 of the name's UTF-8 bytes; "123456789" gives the standard check value
// 0xCBF43926. A CRC of 0 becomes 0xFFFFFFFF, because 0 is reserved as an ID.
TEST_F(HotSyncLibTest, idIsCrc32OfTheUtf8Name)
{
    const struct {
        QString name;
        uint32_t id;
    } cases[] = {
        {QStringLiteral("123456789"), 0xCBF43926u},
        {QStringLiteral("a"), 0xE8B7BE43u},
        {QStringLiteral("Jörg Müller"), 0xDA41BC0Au},
        {QStringLiteral("Zero 6 T^AE"), 0xFFFFFFFFu}, // CRC-32 0, which names the current user
    };
    for (const auto &c : cases)
        root.userFolder(c.name);
    uint16_t count = 0;
    ASSERT_EQ(UmGetUserCount(&count), umOK);
    ASSERT_EQ(count, std::size(cases));
    for (uint16_t index = 0; index < count; ++index) {
        const char *name = nullptr;
        uint32_t id = 0;
        ASSERT_EQ(UmGetUserName(index, &name), umOK);
        ASSERT_EQ(UmGetUserID(index, &id), umOK);
        // The index order is the library's own and differs from the order of the table, so the
        // expected entry is found by name.
        const auto it = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const auto &c) { return utf8(c.name) == name; });
        ASSERT_NE(it, std::end(cases)) << name;
        EXPECT_EQ(id, it->id) << name;
        // The reverse lookup, from name to ID, has to agree with the ID read by index.
        EXPECT_EQ(idOf(it->name), it->id) << name;
    }
}

TEST_F(HotSyncLibTest, sharedIdNamesTheFirstUserInNameOrder)
{
    // CRC-32 0xFFFFFFFF, and CRC-32 0 mapped onto the same ID.
    root.userFolder(QStringLiteral("Zero 6 T^AE"));
    // Created second but sorted first, since "Ones" comes before "Zero". The expected answer
    // therefore follows name order and not creation order.
    root.userFolder(QStringLiteral("Ones 6 )KI@"));
    const char *name = nullptr;
    ASSERT_EQ(UmGetUserNameByID(0xFFFFFFFFu, &name), umOK);
    EXPECT_STREQ(name, "Ones 6 )KI@");
}

TEST_F(HotSyncLibTest, unknownUserLeavesOutValuesAlone)
{
    root.userFolder(QStringLiteral("Ann"));
    // Differs from Ann's ID and is not 0, which would resolve to Ann as the current user. The
    // calls by index use 1, one past the single user at index 0.
    constexpr uint32_t unknown = 12345;
    const char *name = "untouched";
    char *owned = nullptr;
    uint32_t u32 = 77;
    uint16_t u16 = 77;
    uint8_t flag = 77;
    int32_t value = 77;
    UmFileSpec location{};
    // A successful call writes volume 0, so 77 reveals any write to the structure's volume.
    location.volume = 77;
    const std::vector<std::pair<const char *, std::function<UmStatus()>>> calls = {
        {"UmGetUserID", [&] { return UmGetUserID(1, &u32); }},
        {"UmGetUserName", [&] { return UmGetUserName(1, &name); }},
        {"UmGetUserNameByID", [&] { return UmGetUserNameByID(unknown, &name); }},
        {"UmGetIDFromName", [&] { return UmGetIDFromName("Bob", &u32); }},
        {"UmIsUserInstalled", [&] { return UmIsUserInstalled(unknown, &flag); }},
        {"UmIsUserProfile", [&] { return UmIsUserProfile(unknown, &flag); }},
        {"UmGetFilesToInstallFolderSpec", [&] { return UmGetFilesToInstallFolderSpec(unknown, &location); }},
        {"UmGetInteger", [&] { return UmGetInteger(unknown, "key", &value); }},
        {"UmGetSlotCount", [&] { return UmGetSlotCount(unknown, &u16); }},
        {"UmCopySlotName", [&] { return UmCopySlotName(unknown, 0, &owned); }},
        {"UmGetSlotFolderSpec", [&] { return UmGetSlotFolderSpec(unknown, 0, &location); }},
        {"UmCopyUserDirectory", [&] { return UmCopyUserDirectory(unknown, &owned); }},
    };
    // The lambdas share the out variables by reference, so the checks after the loop catch a write
    // made by any of the calls. The slot calls must report the missing user, not a missing folder.
    for (const auto &[entry, call] : calls)
        EXPECT_EQ(call(), umErrNoUser) << entry;
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(u32, 77u);
    EXPECT_EQ(u16, 77u);
    EXPECT_EQ(flag, 77u);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(location.volume, 77);
}

TEST_F(HotSyncLibTest, missingRootAnswersNoRoot)
{
    // The folder is never created. A root that does not exist gives umErrNoRoot, whereas one that
    // exists without users gives a count of 0 and umErrNoUser.
    env.set(nativePath(root.path() + QStringLiteral("/absent")).c_str());
    uint16_t count = 7;
    uint32_t id = 7;
    const char *name = nullptr;
    char *url = nullptr;
    EXPECT_EQ(UmGetUserCount(&count), umErrNoRoot);
    EXPECT_EQ(UmGetUserID(0, &id), umErrNoRoot);
    EXPECT_EQ(UmGetUserNameByID(0, &name), umErrNoRoot);
    EXPECT_EQ(UmGetIDFromName("Ann", &id), umErrNoRoot);
    EXPECT_EQ(UmCopyUserDirectory(0, &url), umErrNoRoot);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(url, nullptr);
}

TEST_F(HotSyncLibTest, emptyRootHasNoCurrentUser)
{
    uint16_t count = 7;
    const char *name = nullptr;
    ASSERT_EQ(UmGetUserCount(&count), umOK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(UmGetUserNameByID(0, &name), umErrNoUser);
}

// With either override value in the loop, the library looks in Documents/Palm/Users below HOME and
// finds Ann there as index 0.
TEST_F(HotSyncLibTest, rootFallsBackToHome)
{
    TempHotSyncRoot home;
    home.userFolder(QStringLiteral("Documents/Palm/Users/Ann"));
    ScopedEnv homeEnv("HOME", nativePath(home.path()).c_str());
    for (const char *rootValue : {static_cast<const char *>(nullptr), ""}) {
        env.set(rootValue);
        const char *name = nullptr;
        ASSERT_EQ(UmGetUserName(0, &name), umOK);
        EXPECT_STREQ(name, "Ann");
    }
}

TEST_F(HotSyncLibTest, userDirectoryIsAPercentEncodedFileUrl)
{
    const QString name = QStringLiteral("100% #1? Jörg~a-b_c.d");
    root.userFolder(name);
    char *url = nullptr;
    ASSERT_EQ(UmCopyUserDirectory(idOf(name), &url), umOK);
    ASSERT_NE(url, nullptr);
    // The temporary path is encoded with the slash exempted, so separators stay as they are while
    // other reserved characters in it are escaped as the library is expected to do.
    const QByteArray rootPart = QFile::encodeName(root.path()).toPercentEncoding("/");
    // Percent, space, hash and question mark become %25, %20, %23 and %3F, and ö becomes its two
    // UTF-8 bytes %C3%B6. The characters ~ - _ . stay literal.
    EXPECT_EQ(QByteArray(url),
              "file://" + rootPart + "/100%25%20%231%3F%20J%C3%B6rg~a-b_c.d");
    std::free(url);
}

TEST_F(HotSyncLibTest, namesOutliveTheirFolders)
{
    const QString folder = root.userFolder(QStringLiteral("Ann"));
    const char *byIndex = nullptr;
    const char *byID = nullptr;
    ASSERT_EQ(UmGetUserName(0, &byIndex), umOK);
    ASSERT_EQ(UmGetUserNameByID(idOf(QStringLiteral("Ann")), &byID), umOK);
    // Compares addresses, not text: both lookups must lend the same stored string. The pointer
    // stays readable after the user's folder is gone, and the caller does not free it.
    EXPECT_EQ(byIndex, byID);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_STREQ(byIndex, "Ann");
}

TEST_F(HotSyncLibTest, idZeroNamesTheLatestModifiedUser)
{
    // Explicit times avoid ties between folders created within the same moment. Bob, at 2,000,000
    // seconds against 1,000,000, is neither first nor last by name, so sorting by name cannot give
    // the right answer by chance.
    for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")})
        setModificationTime(root.userFolder(name), 1'000'000);
    setModificationTime(root.userFolder(QStringLiteral("Bob")), 2'000'000);
    const char *name = nullptr;
    ASSERT_EQ(UmGetUserNameByID(0, &name), umOK);
    EXPECT_STREQ(name, "Bob");
    char *url = nullptr;
    ASSERT_EQ(UmCopyUserDirectory(0, &url), umOK);
    EXPECT_TRUE(QByteArray(url).endsWith("/Bob"));
    std::free(url);
    uint8_t installed = 0;
    EXPECT_EQ(UmIsUserInstalled(0, &installed), umOK);
    EXPECT_EQ(installed, 1);
}

TEST_F(HotSyncLibTest, installFolderAndSlots)
{
    const QString folder = root.userFolder(QStringLiteral("Ann"));
    const uint32_t id = idOf(QStringLiteral("Ann"));
    UmFileSpec location{};
    ASSERT_EQ(UmGetFilesToInstallFolderSpec(id, &location), umOK); // described before it exists
    EXPECT_EQ(location.volume, 0);
    EXPECT_EQ(std::string(location.parent), nativePath(folder));
    EXPECT_STREQ(location.name, "Files to Install");
    uint16_t count = 7;
    // The install folder does not exist yet, which counts as zero slots and not as an error.
    ASSERT_EQ(UmGetSlotCount(id, &count), umOK);
    EXPECT_EQ(count, 0);

    // Slots are the visible subfolders in name order: Handheld is created first yet becomes slot 1
    // after Card. The hidden folder and the plain file are not counted, which leaves 2.
    root.makeFolder(QStringLiteral("Ann/Files to Install/Handheld"));
    root.makeFolder(QStringLiteral("Ann/Files to Install/Card"));
    root.makeFolder(QStringLiteral("Ann/Files to Install/.hidden"));
    root.writeFile(QStringLiteral("Ann/Files to Install/waiting.prc"), "prc");
    ASSERT_EQ(UmGetSlotCount(id, &count), umOK);
    ASSERT_EQ(count, 2);
    const char *expected[] = {"Card", "Handheld"};
    for (uint16_t slot = 0; slot < count; ++slot) {
        char *name = nullptr;
        ASSERT_EQ(UmCopySlotName(id, slot, &name), umOK);
        EXPECT_STREQ(name, expected[slot]);
        std::free(name);
        ASSERT_EQ(UmGetSlotFolderSpec(id, slot, &location), umOK);
        EXPECT_EQ(std::string(location.parent), nativePath(folder + QStringLiteral("/Files to Install")));
        EXPECT_STREQ(location.name, expected[slot]);
    }
    char *name = nullptr;
    // With two slots the valid indexes are 0 and 1, so 2 is the first one out of range. The failed
    // copy leaves the pointer null, and there is nothing to free.
    EXPECT_EQ(UmCopySlotName(id, 2, &name), umErrNoFolder);
    EXPECT_EQ(UmGetSlotFolderSpec(id, 2, &location), umErrNoFolder);
    EXPECT_EQ(name, nullptr);
}

TEST_F(HotSyncLibTest, knownUserFlagsAndIntegers)
{
    root.userFolder(QStringLiteral("Ann"));
    const uint32_t id = idOf(QStringLiteral("Ann"));
    // Each start value differs from the expected result, so the checks also prove that the calls
    // write. An integer key that was never stored reads as 0 with umOK, not as an error.
    uint8_t installed = 0, profile = 1;
    int32_t value = 7;
    EXPECT_EQ(UmIsUserInstalled(id, &installed), umOK);
    EXPECT_EQ(UmIsUserProfile(id, &profile), umOK);
    EXPECT_EQ(UmGetInteger(id, "anything", &value), umOK);
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(profile, 0);
    EXPECT_EQ(value, 0);
}

} // namespace
} // namespace pictarn::testing
