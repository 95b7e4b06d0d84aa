// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "hotsync/UserDirectory.h"
#include "hotsynclib/include/pictarn/hotsync.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace pictarn {

// The one place the program learns about HotSync users. Binds the user-management
// library (libpictarn-hotsync.so.1) at run time; every operation has a neutral answer
// for a missing library, a missing entry point or a failing call.
class HSManager : public UserDirectory
{
public:
    // The process-wide instance, made and bound on first use.
    static HSManager &sharedManager();

    // Binds the library at `libraryPath` (a file name or a path, as dlopen takes it).
    // A failed load logs "Couldn't open HotSyncLibPPC: error %d (%s)" once.
    explicit HSManager(const QString &libraryPath);
    ~HSManager() override;
    HSManager(const HSManager &) = delete;
    HSManager &operator=(const HSManager &) = delete;

    // Where sharedManager() looks for the library: beside the program, then the
    // normal library path.
    static QString defaultLibraryPath();

    bool basicHSMCallsFound() const;
    bool allHSMCallsFound() const;

    quint32 getHSMVersion() const;
    int countUsers() const override;
    quint32 getUserID(int index) const override;
    std::optional<QString> getUserName(int index) const;
    std::optional<QString> getUserNameByID(quint32 userID) const override;
    bool isUserInstalled(quint32 userID) const;
    bool isUserProfile(quint32 userID) const;
    std::optional<QUrl> userDirectory(quint32 userID) const override;
    std::optional<QUrl> userInstallDirectory(quint32 userID) const;
    std::optional<QUrl> userInstallDirectory(quint32 userID, int slot) const;
    quint32 getCurrentUserID() const override;
    // The users root the library reads: $PICTARN_HOTSYNC_ROOT, else ~/Documents/Palm/Users.
    QString usersRoot() const override;
    std::optional<QStringList> getSlotInstallLocations(quint32 userID) const;

private:
    std::optional<QByteArray> userNameBytes(quint32 userID) const;

    void *hsLib = nullptr;
    decltype(&::UmGetLibVersion) UmGetLibVersionP = nullptr;
    decltype(&::UmGetUserCount) UmGetUserCountP = nullptr;
    decltype(&::UmGetUserID) UmGetUserIDP = nullptr;
    decltype(&::UmGetUserName) UmGetUserNameP = nullptr;
    decltype(&::UmGetUserNameByID) UmGetUserNameByIDP = nullptr;
    decltype(&::UmGetIDFromName) UmGetIDFromNameP = nullptr;
    decltype(&::UmIsUserInstalled) UmIsUserInstalledP = nullptr;
    decltype(&::UmIsUserProfile) UmIsUserProfileP = nullptr;
    decltype(&::UmGetFilesToInstallFolderSpec) UmGetFilesToInstallFolderSpecP = nullptr;
    decltype(&::UmGetInteger) UmGetIntegerP = nullptr;
    decltype(&::UmGetSlotCount) UmGetSlotCountP = nullptr;
    decltype(&::UmCopySlotName) UmCopySlotNameP = nullptr;
    decltype(&::UmGetSlotFolderSpec) UmGetSlotFolderSpecP = nullptr;
    decltype(&::UmCopyUserDirectory) UmCopyUserDirectoryP = nullptr;
};

} // namespace pictarn
