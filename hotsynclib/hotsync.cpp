#include "pictarn/hotsync.h"
// Placeholder until the library lands.
extern "C" {
UmStatus UmGetLibVersion(uint16_t *, uint16_t *) { return umErrNoRoot; }
UmStatus UmGetUserCount(uint16_t *) { return umErrNoRoot; }
UmStatus UmGetUserID(uint16_t, uint32_t *) { return umErrNoRoot; }
UmStatus UmGetUserName(uint16_t, const char **) { return umErrNoRoot; }
UmStatus UmGetUserNameByID(uint32_t, const char **) { return umErrNoRoot; }
UmStatus UmGetIDFromName(const char *, uint32_t *) { return umErrNoRoot; }
UmStatus UmIsUserInstalled(uint32_t, uint8_t *) { return umErrNoRoot; }
UmStatus UmIsUserProfile(uint32_t, uint8_t *) { return umErrNoRoot; }
UmStatus UmGetFilesToInstallFolderSpec(uint32_t, UmFileSpec *) { return umErrNoRoot; }
UmStatus UmGetInteger(uint32_t, const char *, int32_t *) { return umErrNoRoot; }
UmStatus UmGetSlotCount(uint32_t, uint16_t *) { return umErrNoRoot; }
UmStatus UmCopySlotName(uint32_t, uint16_t, char **) { return umErrNoRoot; }
UmStatus UmGetSlotFolderSpec(uint32_t, uint16_t, UmFileSpec *) { return umErrNoRoot; }
UmStatus UmCopyUserDirectory(uint32_t, char **) { return umErrNoRoot; }
}
