// SPDX-License-Identifier: GPL-3.0-or-later

/*
 * libpictarn-hotsync: the HotSync user-management library.
 *
 * Answers for the HotSync users of one users root: the folder named by the
 * environment variable PICTARN_HOTSYNC_ROOT when set and not empty, else
 * $HOME/Documents/Palm/Users (the home folder of the password database when HOME
 * is unset). A relative root is taken from the current folder. A root that is
 * missing, not a folder or unreadable makes every call that needs users answer
 * umErrNoRoot.
 *
 * Every non-hidden sub-folder of the root is one user, in name order (byte order
 * of the names); the user's name is the folder's name and the user's HotSync
 * folder is that sub-folder. Names beginning with "." are hidden; plain files
 * beside the user folders are ignored. A symbolic link to a folder counts as a
 * user folder (people link their backup folders into the root); a link to a file
 * or a dangling link is ignored. Only the first 65535 users in name order are
 * reachable, since indexes and counts are 16-bit. A root that is itself a copy of
 * a handheld's memory card ("DCIM", "Photos & Videos" or "Fotos & Videos" in it, in
 * any letter case) is one user, named after the root's own folder.
 *
 * Every call reads the root again; nothing is cached between calls except the
 * name texts handed out (see below). The library never writes anything to disk.
 *
 * Conventions:
 *  - Every entry point returns a status: 0 (umOK) for success, non-zero otherwise.
 *    Out values are written only on success unless said otherwise.
 *  - Text is UTF-8; names are handed out as the file system spells them, byte for
 *    byte, even where those bytes are not UTF-8 (a folder an archive tool unpacked
 *    with a Windows code-page name). User directory URLs percent-encode every byte.
 *  - User IDs are the CRC-32 (zlib's) of the user name's bytes (0 is mapped
 *    to 0xFFFFFFFF): stable across runs and machines. User ID 0 names the current
 *    user, the one whose folder was modified last (the latest HotSync; on a tie
 *    the first in name order), in every call that takes a user ID. When two names
 *    share an ID, the ID names the first of them in name order.
 *  - Names handed out by UmGetUserName and UmGetUserNameByID belong to the library
 *    and stay valid until the process ends. Texts from UmCopySlotName and
 *    UmCopyUserDirectory belong to the caller, who releases them with free().
 *  - A file specification is a parent folder and a name; turning it into a path
 *    fails when nothing exists there. UmGetFilesToInstallFolderSpec describes the
 *    install folder of a known user even when that folder does not exist yet.
 *  - Install folders: a user's files waiting to be installed lie in the sub-folder
 *    "Files to Install" of the user's folder; each non-hidden sub-folder of it (in
 *    name order) is one install slot, named after the sub-folder. Without that
 *    folder a user has no slots; a slot index past the last slot is umErrNoFolder.
 *  - A user is always installed (UmIsUserInstalled writes 1) and never a profile
 *    (UmIsUserProfile writes 0); both answer umErrNoUser for an unknown user.
 *  - UmGetLibVersion gives 1.0.
 */
#ifndef PICTARN_HOTSYNC_H
#define PICTARN_HOTSYNC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t UmStatus;

enum {
    umOK = 0,
    umErrNoRoot = -1,      /* the users root is missing or not a folder */
    umErrNoUser = -2,      /* no user with that index, ID or name */
    umErrBadParam = -3,    /* a null out pointer or name */
    umErrNoFolder = -4,    /* the folder asked for does not exist, or its path is too long for a UmFileSpec */
    umErrNoMemory = -5
};

typedef struct UmFileSpec {
    int32_t volume;        /* always 0: one file system */
    char parent[4096];     /* the folder that holds the entry */
    char name[256];        /* the entry's name */
} UmFileSpec;

#define PICTARN_HOTSYNC_EXPORT __attribute__((visibility("default")))

PICTARN_HOTSYNC_EXPORT UmStatus UmGetLibVersion(uint16_t *major, uint16_t *minor);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetUserCount(uint16_t *count);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetUserID(uint16_t index, uint32_t *userID);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetUserName(uint16_t index, const char **name);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetUserNameByID(uint32_t userID, const char **name);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetIDFromName(const char *name, uint32_t *userID);
PICTARN_HOTSYNC_EXPORT UmStatus UmIsUserInstalled(uint32_t userID, uint8_t *installed);
PICTARN_HOTSYNC_EXPORT UmStatus UmIsUserProfile(uint32_t userID, uint8_t *isProfile);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetFilesToInstallFolderSpec(uint32_t userID, UmFileSpec *location);
/* A named integer setting of a user; the library knows none and answers umErrNoUser
 * for an unknown user, else writes 0. */
PICTARN_HOTSYNC_EXPORT UmStatus UmGetInteger(uint32_t userID, const char *key, int32_t *value);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetSlotCount(uint32_t userID, uint16_t *count);
PICTARN_HOTSYNC_EXPORT UmStatus UmCopySlotName(uint32_t userID, uint16_t slot, char **name);
PICTARN_HOTSYNC_EXPORT UmStatus UmGetSlotFolderSpec(uint32_t userID, uint16_t slot, UmFileSpec *location);
/* The user's HotSync folder as a file URL ("file:///..."). */
PICTARN_HOTSYNC_EXPORT UmStatus UmCopyUserDirectory(uint32_t userID, char **url);

#ifdef __cplusplus
}
#endif

#endif /* PICTARN_HOTSYNC_H */
