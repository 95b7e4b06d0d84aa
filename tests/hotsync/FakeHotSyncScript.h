// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The answers of the scripted fake user-management library, set by the tests through
// the exported FakeHotSyncScriptGet(), and what the fake saw of its callers.

#include "pictarn/hotsync.h"

#include <stdint.h>

enum FakeEntry {
    fakeGetLibVersion,
    fakeGetUserCount,
    fakeGetUserID,
    fakeGetUserName,
    fakeGetUserNameByID,
    fakeGetIDFromName,
    fakeIsUserInstalled,
    fakeIsUserProfile,
    fakeGetFilesToInstallFolderSpec,
    fakeGetInteger,
    fakeGetSlotCount,
    fakeCopySlotName,
    fakeGetSlotFolderSpec,
    fakeCopyUserDirectory,
    fakeEntryCount
};

struct FakeHotSyncScript
{
    // Answers. Plain out values are written even when the status says failure, so
    // that a caller that trusts them on failure shows; texts the caller would own
    // are handed out on success only.
    UmStatus status[fakeEntryCount];
    uint16_t versionA;
    uint16_t versionB;
    uint16_t userCount;
    uint32_t userID;           // UmGetUserID
    const char *userName;      // UmGetUserName, UmGetUserNameByID; may be null
    uint32_t idFromName;       // UmGetIDFromName
    uint8_t installed;
    uint8_t profile;
    uint16_t slotCount;
    int32_t failingSlot;       // UmCopySlotName fails for this slot; -1 for none
    UmFileSpec installSpec;    // UmGetFilesToInstallFolderSpec and UmGetSlotFolderSpec
    const char *directoryUrl;  // UmCopyUserDirectory

    // Observations.
    int32_t calls[fakeEntryCount];
    int32_t dirtyOutValues;    // out values that were not cleared before a call
    int32_t lastIndex;         // user or slot index last passed
    uint32_t lastUserID;
    char lastName[256];        // name last passed to UmGetIDFromName
};

extern "C" __attribute__((visibility("default"))) FakeHotSyncScript *FakeHotSyncScriptGet();
// Every status umOK, every answer empty, every observation cleared.
extern "C" __attribute__((visibility("default"))) void FakeHotSyncScriptReset();
