// SPDX-License-Identifier: GPL-3.0-or-later

// A user-management library that lacks most entry points: two users, "Partial 100"
// and "Partial 101", with IDs 100 and 101, version 2.5.
#include "pictarn/hotsync.h"

#include <string>

extern "C" {

UmStatus UmGetLibVersion(uint16_t *major, uint16_t *minor)
{
    *major = 2;
    *minor = 5;
    return umOK;
}

UmStatus UmGetUserCount(uint16_t *count)
{
    *count = 2;
    return umOK;
}

UmStatus UmGetUserID(uint16_t index, uint32_t *userID)
{
    if (index >= 2)
        return umErrNoUser;
    *userID = 100u + index;
    return umOK;
}

UmStatus UmGetUserNameByID(uint32_t userID, const char **name)
{
    static const std::string names[] = {"Partial 100", "Partial 101"};
    if (userID == 0)
        userID = 100;
    if (userID < 100 || userID > 101)
        return umErrNoUser;
    *name = names[userID - 100].c_str();
    return umOK;
}

} // extern "C"
