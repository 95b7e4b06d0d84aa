// SPDX-License-Identifier: GPL-3.0-or-later

// A user-management library whose every answer the test sets.
#include "FakeHotSyncScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Answers the user-management C calls from one script object and records there how they were
// called. A test gets the object through the exported getter, resets it and then sets statuses and
// answers in it directly. An entry point with an out value first checks what the caller left in
// it, then notes the user, index or name it was given and replies with the scripted answer and
// status. Simple answers are written even when the scripted status is a failure, so a caller that
// trusts them without reading the status gives itself away.
FakeHotSyncScript script;

UmStatus enter(FakeEntry entry)
{
    ++script.calls[entry];
    return script.status[entry];
}

// Has to run before the entry point writes its answer, or it would count that answer. A null
// pointer is let through uncounted.
template <typename T>
void expectCleared(const T *out)
{
    if (out && *out != T{})
        ++script.dirtyOutValues;
}

// Chosen over the template for a UmFileSpec. Texts count as cleared when their first character is
// NUL.
void expectCleared(const UmFileSpec *location)
{
    if (location && (location->volume != 0 || location->parent[0] != '\0' || location->name[0] != '\0'))
        ++script.dirtyOutValues;
}

// Memory comes from malloc, so whoever receives the text owns it and releases it with free.
char *copyText(const char *text)
{
    // One byte more for the closing NUL: "Slot 0" takes 7.
    const size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

extern "C" {

FakeHotSyncScript *FakeHotSyncScriptGet()
{
    return &script;
}

void FakeHotSyncScriptReset()
{
    std::memset(&script, 0, sizeof(script));
    // Slot 0 and index 0 are real values, so -1 stands for no failing slot and no index seen.
    script.failingSlot = -1;
    script.lastIndex = -1;
}

UmStatus UmGetLibVersion(uint16_t *major, uint16_t *minor)
{
    expectCleared(major);
    expectCleared(minor);
    *major = script.versionA;
    *minor = script.versionB;
    return enter(fakeGetLibVersion);
}

UmStatus UmGetUserCount(uint16_t *count)
{
    expectCleared(count);
    *count = script.userCount;
    return enter(fakeGetUserCount);
}

UmStatus UmGetUserID(uint16_t index, uint32_t *userID)
{
    expectCleared(userID);
    script.lastIndex = index;
    *userID = script.userID;
    return enter(fakeGetUserID);
}

UmStatus UmGetUserName(uint16_t index, const char **name)
{
    expectCleared(name);
    script.lastIndex = index;
    *name = script.userName;
    return enter(fakeGetUserName);
}

UmStatus UmGetUserNameByID(uint32_t userID, const char **name)
{
    expectCleared(name);
    script.lastUserID = userID;
    *name = script.userName;
    return enter(fakeGetUserNameByID);
}

UmStatus UmGetIDFromName(const char *name, uint32_t *userID)
{
    expectCleared(userID);
    // Leaves the last byte alone, which the reset zeroed, so a cut name still ends in NUL.
    std::strncpy(script.lastName, name ? name : "", sizeof(script.lastName) - 1);
    *userID = script.idFromName;
    return enter(fakeGetIDFromName);
}

UmStatus UmIsUserInstalled(uint32_t userID, uint8_t *installed)
{
    expectCleared(installed);
    script.lastUserID = userID;
    *installed = script.installed;
    return enter(fakeIsUserInstalled);
}

UmStatus UmIsUserProfile(uint32_t userID, uint8_t *isProfile)
{
    expectCleared(isProfile);
    script.lastUserID = userID;
    *isProfile = script.profile;
    return enter(fakeIsUserProfile);
}

UmStatus UmGetFilesToInstallFolderSpec(uint32_t userID, UmFileSpec *location)
{
    expectCleared(location);
    script.lastUserID = userID;
    *location = script.installSpec;
    return enter(fakeGetFilesToInstallFolderSpec);
}

UmStatus UmGetInteger(uint32_t, const char *, int32_t *)
{
    return enter(fakeGetInteger);
}

UmStatus UmGetSlotCount(uint32_t userID, uint16_t *count)
{
    expectCleared(count);
    script.lastUserID = userID;
    *count = script.slotCount;
    return enter(fakeGetSlotCount);
}

UmStatus UmCopySlotName(uint32_t userID, uint16_t slot, char **name)
{
    expectCleared(name);
    script.lastUserID = userID;
    script.lastIndex = slot;
    const UmStatus status = enter(fakeCopySlotName);
    if (status != umOK)
        return status;
    // Lets a single slot fail while the entry point's own status stays umOK.
    if (slot == script.failingSlot)
        return umErrNoFolder;
    char text[32];
    std::snprintf(text, sizeof(text), "Slot %u", unsigned(slot));
    *name = copyText(text);
    return umOK;
}

UmStatus UmGetSlotFolderSpec(uint32_t userID, uint16_t slot, UmFileSpec *location)
{
    expectCleared(location);
    script.lastUserID = userID;
    script.lastIndex = slot;
    *location = script.installSpec;
    return enter(fakeGetSlotFolderSpec);
}

UmStatus UmCopyUserDirectory(uint32_t userID, char **url)
{
    expectCleared(url);
    script.lastUserID = userID;
    const UmStatus status = enter(fakeCopyUserDirectory);
    // Without a scripted URL the call succeeds and leaves the out value as the caller set it.
    if (status == umOK && script.directoryUrl)
        *url = copyText(script.directoryUrl);
    return status;
}

} // extern "C"
