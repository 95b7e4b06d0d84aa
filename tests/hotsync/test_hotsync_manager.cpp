// SPDX-License-Identifier: GPL-3.0-or-later

// HSManager over stand-in libraries: a scripted one, one lacking most entry points,
// and none at all.
#include "hotsync/HSManager.h"

#include "tests/hotsync/FakeHotSyncScript.h"
#include "tests/testutils/testutils.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <memory>

namespace pictarn::testing {
namespace {

// Pins down what HSManager does with arguments, statuses, out values and entry points it can't
// find. The fixture opens the scripted library itself and lets the manager open the same path, so
// both work on one loaded copy: a test writes answers into the script, calls the manager and reads
// back what arrived. The tests with a partial library and with none build their own manager and
// also watch the log. This constant serves as the failing status throughout.
constexpr UmStatus kFailure = -7;

const QString kOpenFailurePrefix = QStringLiteral("Couldn't open HotSyncLibPPC: error ");

// Stores both texts as file-name bytes. A text too long for its array is cut, not refused.
void setSpec(UmFileSpec &location, const QString &parent, const QString &name)
{
    // Zeroes the arrays first; the copies below leave at least the last byte untouched, and that
    // byte is the closing NUL.
    std::memset(&location, 0, sizeof(location));
    const QByteArray p = QFile::encodeName(parent);
    const QByteArray n = QFile::encodeName(name);
    std::memcpy(location.parent, p.constData(), std::min<size_t>(p.size(), sizeof(location.parent) - 1));
    std::memcpy(location.name, n.constData(), std::min<size_t>(n.size(), sizeof(location.name) - 1));
}

class HotSyncScriptedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_LOCAL keeps these entry points out of the global symbol scope, since other
        // libraries define the same names. Opening a loaded file again returns the same copy,
        // which is how the manager comes to share this script.
        handle = dlopen(SCRIPTED_FAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        auto reset = reinterpret_cast<void (*)()>(dlsym(handle, "FakeHotSyncScriptReset"));
        auto get = reinterpret_cast<FakeHotSyncScript *(*)()>(dlsym(handle, "FakeHotSyncScriptGet"));
        ASSERT_TRUE(reset && get);
        // Comes before the manager is built, so calls and answers from an earlier test can't leak
        // in if the library stayed loaded.
        reset();
        script = get();
        manager = std::make_unique<HSManager>(QStringLiteral(SCRIPTED_FAKE_LIBRARY));
    }

    void TearDown() override
    {
        // Destroyed while the fixture still holds its own handle, so the library can't be unloaded
        // under the manager.
        manager.reset();
        // TearDown also runs after a fatal failure in SetUp, when the handle may be null.
        if (handle)
            dlclose(handle);
    }

    // Answers that differ from every operation's neutral result.
    void scriptUsefulAnswers()
    {
        ASSERT_TRUE(folder.isValid());
        // The folder has to exist: an install location that leads to no folder gives nothing even
        // when the call succeeds.
        QDir(folder.path()).mkpath(QStringLiteral("Files to Install"));
        script->versionA = 3;
        script->versionB = 1;
        script->userCount = 5;
        script->userID = 9;
        script->userName = "Ann";
        script->idFromName = 42;
        script->installed = 1;
        // Zero is the telling answer here, because yes is what a failure gives.
        script->profile = 0;
        script->slotCount = 2;
        setSpec(script->installSpec, folder.path(), QStringLiteral("Files to Install"));
        // The script stores the pointer and not the text, so a literal, which lasts as long as the
        // program, is suitable.
        script->directoryUrl = "file:///tmp";
    }

    void *handle = nullptr;
    // Points into the library's own memory and is valid only while the handle is open.
    FakeHotSyncScript *script = nullptr;
    std::unique_ptr<HSManager> manager;
    QTemporaryDir folder;
};

TEST_F(HotSyncScriptedLibrary, findsEveryEntryPointWithoutLogging)
{
    // Capturing starts before the manager is built, so messages from binding would be caught too.
    LogCapture log;
    HSManager other{QStringLiteral(SCRIPTED_FAKE_LIBRARY)};
    EXPECT_TRUE(other.basicHSMCallsFound());
    EXPECT_TRUE(other.allHSMCallsFound());
    EXPECT_TRUE(log.lines().isEmpty());
}

// Major 3 and minor 1 give 3 * 65536 + 1 = 196609. The rows with 0xFFFF show that a full low half
// doesn't spill into the high one and that the largest version keeps all 32 bits.
TEST_F(HotSyncScriptedLibrary, versionPacksAIntoTheHighHalf)
{
    const struct {
        uint16_t a, b;
        quint32 version;
    } cases[] = {
        {3, 1, 3u * 65536u + 1u},
        {0, 0, 0},
        {1, 0, 65536u},
        {0, 0xFFFF, 0xFFFFu},
        {0xFFFF, 0xFFFF, 0xFFFFFFFFu},
    };
    for (const auto &c : cases) {
        script->versionA = c.a;
        script->versionB = c.b;
        EXPECT_EQ(manager->getHSMVersion(), c.version) << c.a << "." << c.b;
    }
}

// An index is cut to 16 bits, not checked for range: 70000 arrives as 4464 and -1 as 65535. That
// holds for slots too, so -1 is no way to say "no slot".
TEST_F(HotSyncScriptedLibrary, indexesPassTheirLow16Bits)
{
    script->userName = "Ann";
    const struct {
        int index;
        int passed;
    } cases[] = {{1, 1}, {65536 + 1, 1}, {65536, 0}, {-1, 65535}, {70000, 70000 - 65536}};
    const std::function<void(int)> operations[] = {
        [&](int index) { manager->getUserID(index); },
        [&](int index) { manager->getUserName(index); },
        [&](int index) { manager->userInstallDirectory(7, index); },
    };
    for (const auto &operation : operations) {
        for (const auto &c : cases) {
            // No 16-bit index equals -1, so a call that never reaches the library fails the check.
            script->lastIndex = -1;
            operation(c.index);
            EXPECT_EQ(script->lastIndex, c.passed) << c.index;
        }
    }
}

TEST_F(HotSyncScriptedLibrary, userIdsPassUnchanged)
{
    const std::function<void(quint32)> operations[] = {
        [&](quint32 id) { manager->getUserNameByID(id); },
        [&](quint32 id) { manager->isUserInstalled(id); },
        [&](quint32 id) { manager->isUserProfile(id); },
        [&](quint32 id) { manager->userDirectory(id); },
        [&](quint32 id) { manager->userInstallDirectory(id); },
        [&](quint32 id) { manager->userInstallDirectory(id, 0); },
        [&](quint32 id) { manager->getSlotInstallLocations(id); },
    };
    for (const auto &operation : operations) {
        // Values with the top bit set would show a detour through a signed or narrower type. Zero
        // has to reach the library as well and not be answered early by the manager.
        for (quint32 id : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
            // Differs from all the IDs tried, so a leftover value can't pass for a call.
            script->lastUserID = 12345;
            operation(id);
            EXPECT_EQ(script->lastUserID, id);
        }
    }
}

// Two lookups in a row: the name of user 0, then the ID for that name. A failed, missing or empty
// name ends it before the second, which the expected number of calls shows.
TEST_F(HotSyncScriptedLibrary, currentUserComesFromTheNameOfUserZero)
{
    const struct {
        const char *what;
        UmStatus nameStatus;
        const char *name;
        UmStatus idStatus;
        quint32 expected;
        int idFromNameCalls;
    } cases[] = {
        {"named", umOK, "Ann", umOK, 42, 1},
        {"empty name", umOK, "", umOK, 0, 0},
        {"no name", umOK, nullptr, umOK, 0, 0},
        {"name lookup fails", kFailure, "Ann", umOK, 0, 0},
        {"ID lookup fails", umOK, "Ann", kFailure, 0, 1},
        {"non-ASCII name", umOK, "J\xC3\xB6rg", umOK, 42, 1},
    };
    for (const auto &c : cases) {
        script->status[fakeGetUserNameByID] = c.nameStatus;
        // On failure the fake still writes 42, so the expected 0 shows that the status is obeyed.
        script->status[fakeGetIDFromName] = c.idStatus;
        script->userName = c.name;
        script->idFromName = 42;
        // Counts add up over the rows, so this one starts again at zero.
        script->calls[fakeGetIDFromName] = 0;
        script->lastUserID = 12345;
        script->lastName[0] = '\0';
        EXPECT_EQ(manager->getCurrentUserID(), c.expected) << c.what;
        EXPECT_EQ(script->calls[fakeGetIDFromName], c.idFromNameCalls) << c.what;
        EXPECT_EQ(script->lastUserID, 0u) << c.what;
        // The second lookup must receive the bytes the first one gave; in the last row ö stays C3
        // B6.
        if (c.idFromNameCalls > 0) {
            EXPECT_STREQ(script->lastName, c.name) << c.what;
        }
    }
}

TEST_F(HotSyncScriptedLibrary, slotNamesSkipFailedSlots)
{
    // A failed slot is left out and the rest move up: with slot 1 failing, "Slot 2" stands at
    // position 1 of the list. In the last row the count is 3, but its status is a failure, so no
    // slot is asked for.
    const struct {
        const char *what;
        UmStatus countStatus;
        uint16_t slotCount;
        int failingSlot;
        QStringList names;
    } cases[] = {
        {"second fails", umOK, 3, 1, {QStringLiteral("Slot 0"), QStringLiteral("Slot 2")}},
        {"all succeed", umOK, 3, -1,
         {QStringLiteral("Slot 0"), QStringLiteral("Slot 1"), QStringLiteral("Slot 2")}},
        {"no slots", umOK, 0, -1, {}},
        {"count fails", kFailure, 3, -1, {}},
    };
    for (const auto &c : cases) {
        script->status[fakeGetSlotCount] = c.countStatus;
        script->slotCount = c.slotCount;
        script->failingSlot = c.failingSlot;
        const std::optional<QStringList> names = manager->getSlotInstallLocations(1);
        // The list is present even when it is empty. An empty optional is kept for a library that
        // lacks the entry points.
        ASSERT_TRUE(names.has_value()) << c.what;
        EXPECT_EQ(*names, c.names) << c.what;
    }
}

// Each operation is tried with success first, where its answer must differ from the neutral one.
// Without that step a row could pass even if the manager ignored the status.
TEST_F(HotSyncScriptedLibrary, failingStatusGivesTheNeutralResult)
{
    scriptUsefulAnswers();
    // Current user appears twice, because either of its two lookups can fail. For isUserProfile
    // the neutral answer is yes.
    const struct {
        const char *operation;
        FakeEntry entry;
        std::function<bool()> neutral;
    } cases[] = {
        {"getHSMVersion", fakeGetLibVersion, [&] { return manager->getHSMVersion() == 0; }},
        {"countUsers", fakeGetUserCount, [&] { return manager->countUsers() == 0; }},
        {"getUserID", fakeGetUserID, [&] { return manager->getUserID(0) == 0; }},
        {"getUserName", fakeGetUserName, [&] { return !manager->getUserName(0); }},
        {"getUserNameByID", fakeGetUserNameByID, [&] { return !manager->getUserNameByID(1); }},
        {"getCurrentUserID by name", fakeGetUserNameByID,
         [&] { return manager->getCurrentUserID() == 0; }},
        {"getCurrentUserID by ID", fakeGetIDFromName, [&] { return manager->getCurrentUserID() == 0; }},
        {"isUserProfile", fakeIsUserProfile, [&] { return manager->isUserProfile(1); }},
        {"userInstallDirectory", fakeGetFilesToInstallFolderSpec,
         [&] { return !manager->userInstallDirectory(1); }},
        {"userInstallDirectory for slot", fakeGetSlotFolderSpec,
         [&] { return !manager->userInstallDirectory(1, 0); }},
        {"getSlotInstallLocations", fakeCopySlotName,
         [&] { return manager->getSlotInstallLocations(1) == QStringList(); }},
        {"userDirectory", fakeCopyUserDirectory, [&] { return !manager->userDirectory(1); }},
    };
    for (const auto &c : cases) {
        // Clears the failure of the row before, so that one entry point fails at a time.
        std::fill(std::begin(script->status), std::end(script->status), umOK);
        EXPECT_FALSE(c.neutral()) << c.operation << " with success";
        script->status[c.entry] = kFailure;
        EXPECT_TRUE(c.neutral()) << c.operation << " with failure";
    }
}

TEST_F(HotSyncScriptedLibrary, outValuesAreClearedBeforeEachCall)
{
    scriptUsefulAnswers();
    // A failing fake still writes its answers; the next call must not see them.
    std::fill(std::begin(script->status), std::end(script->status), kFailure);
    // In the first round the calls fail but still write their answers, and in the second they
    // succeed. Both are needed: with a failing slot count, for example, the slot names are not
    // asked for until the second round.
    for (int round = 0; round < 2; ++round) {
        manager->getHSMVersion();
        manager->countUsers();
        manager->getUserID(0);
        manager->getUserName(0);
        manager->getUserNameByID(1);
        manager->isUserInstalled(1);
        manager->isUserProfile(1);
        manager->userDirectory(1);
        manager->userInstallDirectory(1);
        manager->userInstallDirectory(1, 0);
        manager->getSlotInstallLocations(1);
        // Must come before getCurrentUserID, which would otherwise stop at the failing name lookup
        // and leave the ID lookup untested.
        std::fill(std::begin(script->status), std::end(script->status), umOK);
        manager->getCurrentUserID();
    }
    EXPECT_EQ(script->dirtyOutValues, 0);
    // The library offers this entry point, but none of the operations above uses it.
    EXPECT_EQ(script->calls[fakeGetInteger], 0);
}

TEST_F(HotSyncScriptedLibrary, isUserInstalledReadsTheFlagWhateverTheStatus)
{
    // The flag alone decides, even with a failing status, and any nonzero byte such as 0x80 means
    // yes.
    const struct {
        UmStatus status;
        uint8_t flag;
        bool installed;
    } cases[] = {{umOK, 1, true}, {umOK, 0, false}, {kFailure, 1, true}, {kFailure, 0, false},
                 {umOK, 0x80, true}};
    for (const auto &c : cases) {
        script->status[fakeIsUserInstalled] = c.status;
        script->installed = c.flag;
        EXPECT_EQ(manager->isUserInstalled(1), c.installed) << c.status << " " << int(c.flag);
    }
}

// With a failing status the flag is ignored: both 0 and 1 come out as yes. With success the flag
// decides.
TEST_F(HotSyncScriptedLibrary, isUserProfileIsYesOnFailure)
{
    const struct {
        UmStatus status;
        uint8_t flag;
        bool profile;
    } cases[] = {{umOK, 1, true}, {umOK, 0, false}, {kFailure, 0, true}, {kFailure, 1, true}};
    for (const auto &c : cases) {
        script->status[fakeIsUserProfile] = c.status;
        script->profile = c.flag;
        EXPECT_EQ(manager->isUserProfile(1), c.profile) << c.status << " " << int(c.flag);
    }
}

TEST_F(HotSyncScriptedLibrary, userDirectoryDecodesTheLibraryUrl)
{
    // Decodes to a space from %20, to Ä from the two bytes C3 84, and to a plain percent sign from
    // %25.
    script->directoryUrl = "file:///tmp/A%20B/%C3%84%25";
    const std::optional<QUrl> url = manager->userDirectory(1);
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(url->isLocalFile());
    EXPECT_EQ(url->toLocalFile(), QStringLiteral("/tmp/A B/Ä%"));

    script->directoryUrl = nullptr; // success without a URL
    EXPECT_FALSE(manager->userDirectory(1).has_value());
}

TEST_F(HotSyncScriptedLibrary, installDirectoriesNeedAnExistingFolder)
{
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    QDir(root).mkpath(QStringLiteral("Files to Install"));
    // An empty name means the parent itself, while an empty parent gives nothing, so a bare name
    // isn't looked up in the working directory. The parent's ".." does exist as a folder, so that
    // row shows the name is checked as well as the folder's existence.
    const struct {
        const char *what;
        QString parent;
        QString name;
        QString path; // empty: nothing
    } cases[] = {
        {"existing", root, QStringLiteral("Files to Install"), root + QStringLiteral("/Files to Install")},
        {"missing", root, QStringLiteral("Absent"), QString()},
        {"parent itself", root, QString(), root},
        {"no parent", QString(), QStringLiteral("Files to Install"), QString()},
        {"name with a separator", root, QStringLiteral("../x"), QString()},
        {"dot dot", root, QStringLiteral(".."), QString()},
    };
    for (const auto &c : cases) {
        setSpec(script->installSpec, c.parent, c.name);
        // The fake answers the user's folder and the slot's folder from the same spec, so one
        // setting tests both ways.
        for (const std::optional<QUrl> &url : {manager->userInstallDirectory(1),
                                               manager->userInstallDirectory(1, 0)}) {
            if (c.path.isEmpty()) {
                EXPECT_FALSE(url.has_value()) << c.what;
            } else {
                ASSERT_TRUE(url.has_value()) << c.what;
                EXPECT_EQ(url->toLocalFile(), c.path) << c.what;
            }
        }
    }
}

TEST(HotSyncPartialLibrary, missingEntryPointsGiveNeutralResults)
{
    LogCapture log;
    const HSManager manager{QStringLiteral(PARTIAL_FAKE_LIBRARY)};
    // A library that opens but lacks entry points is reported through the two flags below, not in
    // the log.
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(manager.basicHSMCallsFound());
    EXPECT_FALSE(manager.allHSMCallsFound());
    // Present entry points answer.
    EXPECT_EQ(manager.getHSMVersion(), (2u << 16) | 5u);
    EXPECT_EQ(manager.countUsers(), 2);
    EXPECT_EQ(manager.getUserID(1), 101u);
    EXPECT_EQ(manager.getUserNameByID(101), QStringLiteral("Partial 101"));
    // Index 2 is one past the last user; the library refuses it and the ID becomes 0.
    EXPECT_EQ(manager.getUserID(2), 0u);
    EXPECT_FALSE(manager.getUserNameByID(7).has_value());
    // Missing ones give the neutral result.
    EXPECT_FALSE(manager.getUserName(0).has_value());
    // The library can name user 0, but it has no lookup from name to ID, so the second step is
    // missing and the result is 0.
    EXPECT_EQ(manager.getCurrentUserID(), 0u);
    // A missing entry point answers yes, for installed as well as for profile.
    EXPECT_TRUE(manager.isUserInstalled(100));
    EXPECT_TRUE(manager.isUserProfile(100));
    EXPECT_FALSE(manager.userDirectory(100).has_value());
    EXPECT_FALSE(manager.userInstallDirectory(100).has_value());
    EXPECT_FALSE(manager.userInstallDirectory(100, 0).has_value());
    // Nothing at all, unlike the empty list that a failing slot count gives, so a caller can tell
    // the two apart.
    EXPECT_FALSE(manager.getSlotInstallLocations(100).has_value());
}

TEST(HotSyncMissingLibrary, logsOnceAndAnswersNeutrally)
{
    LogCapture log;
    const HSManager manager{QStringLiteral("/nonexistent/folder/libpictarn-hotsync.so.1")};
    // Fatal on purpose: the check of the message below takes the first line, which must exist.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.count(kOpenFailurePrefix), 1);
    // The number may be negative, and the text in brackets has to mention the path that couldn't
    // be opened.
    const QRegularExpression shape(
        QStringLiteral("^Couldn't open HotSyncLibPPC: error -?\\d+ \\(.*nonexistent.*\\)$"));
    EXPECT_TRUE(shape.match(log.lines().first()).hasMatch()) << log.lines().first().toStdString();

    EXPECT_FALSE(manager.basicHSMCallsFound());
    EXPECT_FALSE(manager.allHSMCallsFound());
    EXPECT_EQ(manager.getHSMVersion(), 0u);
    EXPECT_EQ(manager.countUsers(), 0);
    EXPECT_EQ(manager.getUserID(0), 0u);
    EXPECT_FALSE(manager.getUserName(0).has_value());
    EXPECT_FALSE(manager.getUserNameByID(0).has_value());
    EXPECT_FALSE(manager.userDirectory(0).has_value());
    EXPECT_FALSE(manager.userInstallDirectory(0).has_value());
    EXPECT_FALSE(manager.userInstallDirectory(0, 0).has_value());
    EXPECT_FALSE(manager.getSlotInstallLocations(0).has_value());
    EXPECT_EQ(manager.getCurrentUserID(), 0u);
    // Even with no library loaded, these two questions are answered yes, while lookups and counts
    // come out empty or 0.
    EXPECT_TRUE(manager.isUserInstalled(0));
    EXPECT_TRUE(manager.isUserProfile(0));
    EXPECT_EQ(log.lines().size(), 1); // operations log nothing
}

// Given a null name, dlopen returns a handle for the running program. The manager must instead
// treat an empty name as a library that couldn't be opened, log it and find no entry points.
TEST(HotSyncMissingLibrary, emptyNameDoesNotBindTheProgramItself)
{
    LogCapture log;
    const HSManager manager{QString()};
    EXPECT_EQ(log.count(kOpenFailurePrefix), 1);
    EXPECT_FALSE(manager.basicHSMCallsFound());
    EXPECT_EQ(manager.countUsers(), 0);
}

} // namespace
} // namespace pictarn::testing
