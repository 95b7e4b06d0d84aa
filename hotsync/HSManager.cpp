// SPDX-License-Identifier: GPL-3.0-or-later

#include "hotsync/HSManager.h"

#include "records/Log.h"
#include "records/PathUtils.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstdlib>

namespace pictarn {

namespace {

// Binds the C user-management library with dlopen and turns its status codes, raw bytes and output
// parameters into Qt values. The constructor loads the library and fills the function pointers,
// which stay null when the load or a lookup fails, so each query tests its pointer before calling.
// User names pass through pathFromBytes() and displayName(), and folder specs through
// urlForSpec(). The destructor unloads the library, so the queries copy what they return and never
// hand out a pointer into it.
const char kLibraryFileName[] = "libpictarn-hotsync.so.1";

// dlopen gives no status number of its own; this one marks every failed load.
constexpr int kLoadFailed = -1;

// The pointer type is deduced from the member passed in, which the header declares from the
// library's own prototype. A missing symbol stores null, the value the queries test for.
template <typename Entry>
void findSymbol(void *library, const char *name, Entry &entry)
{
    entry = reinterpret_cast<Entry>(dlsym(library, name));
}

QString programFolder()
{
    // applicationDirPath() needs an application object. Before one exists, the /proc/self/exe link
    // gives the program's path instead, and an unreadable link gives an empty folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

// The folder a UmFileSpec names, as a file URL; nothing when it is malformed
// or nothing exists there.
std::optional<QUrl> urlForSpec(UmFileSpec &location)
{
    // The last byte of both buffers is forced to NUL, so reading them as C strings cannot run past
    // the end whatever the library wrote. This is why the spec is taken by non-const reference.
    location.parent[sizeof(location.parent) - 1] = '\0';
    location.name[sizeof(location.name) - 1] = '\0';
    const QString parent = pathFromBytes(location.parent);
    const QString name = pathFromBytes(location.name);
    // The name must be a single path component: a slash, "." or ".." would lead somewhere other
    // than a direct child of the parent. An empty name is allowed and stands for the parent
    // itself.
    if (parent.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return std::nullopt;
    const QString path = name.isEmpty() ? parent : parent + QLatin1Char('/') + name;
    if (!entryExists(path))
        return std::nullopt;
    return fileUrl(path);
}

// The library takes 16-bit indexes, so higher bits are dropped: 65537 becomes 1 and -1 becomes
// 65535.
quint16 low16(int value)
{
    return static_cast<quint16>(value & 0xFFFF);
}

} // namespace

HSManager &HSManager::sharedManager()
{
    // A function-local static is initialized once even when several threads arrive together, so
    // the library is bound a single time.
    static HSManager instance(defaultLibraryPath());
    return instance;
}

HSManager::HSManager(const QString &libraryPath)
{
    const QByteArray path = QFile::encodeName(libraryPath);
    // An empty name would make dlopen hand back the program itself.
    hsLib = path.isEmpty() ? nullptr : dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!hsLib) {
        // dlerror() describes the latest dl failure, so it is read before any other dl call. It
        // has nothing to say when the name was empty and dlopen was not called.
        const char *message = path.isEmpty() ? "no library name" : dlerror();
        qCWarning(lcPictarn, "Couldn't open HotSyncLibPPC: error %d (%s)", kLoadFailed,
                  message ? message : "");
        return;
    }
    findSymbol(hsLib, "UmGetLibVersion", UmGetLibVersionP);
    findSymbol(hsLib, "UmGetUserCount", UmGetUserCountP);
    findSymbol(hsLib, "UmGetUserID", UmGetUserIDP);
    findSymbol(hsLib, "UmGetUserName", UmGetUserNameP);
    findSymbol(hsLib, "UmGetUserNameByID", UmGetUserNameByIDP);
    findSymbol(hsLib, "UmGetIDFromName", UmGetIDFromNameP);
    findSymbol(hsLib, "UmIsUserInstalled", UmIsUserInstalledP);
    findSymbol(hsLib, "UmIsUserProfile", UmIsUserProfileP);
    findSymbol(hsLib, "UmGetFilesToInstallFolderSpec", UmGetFilesToInstallFolderSpecP);
    findSymbol(hsLib, "UmGetInteger", UmGetIntegerP);
    findSymbol(hsLib, "UmGetSlotCount", UmGetSlotCountP);
    findSymbol(hsLib, "UmCopySlotName", UmCopySlotNameP);
    findSymbol(hsLib, "UmGetSlotFolderSpec", UmGetSlotFolderSpecP);
    findSymbol(hsLib, "UmCopyUserDirectory", UmCopyUserDirectoryP);
}

HSManager::~HSManager()
{
    // dlclose must not be given the null handle that a failed load leaves.
    if (hsLib)
        dlclose(hsLib);
}

QString HSManager::defaultLibraryPath()
{
    const QString folder = programFolder();
    if (!folder.isEmpty()) {
        const QString beside = folder + QLatin1Char('/') + QLatin1String(kLibraryFileName);
        if (QFileInfo::exists(beside))
            return beside;
    }
    // With no slash in the name, dlopen searches the system's library path.
    return QLatin1String(kLibraryFileName);
}

// True only when all six pointers are bound; a failed load leaves them null and so answers false.
bool HSManager::basicHSMCallsFound() const
{
    return UmGetLibVersionP && UmGetUserCountP && UmGetUserIDP && UmGetUserNameP
        && UmGetUserNameByIDP && UmGetFilesToInstallFolderSpecP;
}

bool HSManager::allHSMCallsFound() const
{
    return basicHSMCallsFound() && UmIsUserInstalledP && UmIsUserProfileP && UmGetIntegerP
        && UmGetSlotCountP && UmCopySlotNameP && UmGetSlotFolderSpecP;
}

quint32 HSManager::getHSMVersion() const
{
    if (!UmGetLibVersionP)
        return 0;
    uint16_t a = 0;
    uint16_t b = 0;
    if (UmGetLibVersionP(&a, &b) != umOK)
        return 0;
    // The major number goes in the high half and the minor in the low half: 1 and 0 give
    // 0x00010000. A result of 0 means the version could not be read.
    return (quint32(a) << 16) | quint32(b);
}

int HSManager::countUsers() const
{
    if (!UmGetUserCountP)
        return 0;
    uint16_t count = 0;
    if (UmGetUserCountP(&count) != umOK)
        return 0;
    return count;
}

quint32 HSManager::getUserID(int index) const
{
    if (!UmGetUserIDP)
        return 0;
    uint32_t userID = 0;
    if (UmGetUserIDP(low16(index), &userID) != umOK)
        return 0;
    return userID;
}

std::optional<QString> HSManager::getUserName(int index) const
{
    if (!UmGetUserNameP)
        return std::nullopt;
    const char *name = nullptr;
    // The index is resolved against a fresh listing in the library, so a name and an ID fetched by
    // the same index may belong to different users if the folders change in between.
    if (UmGetUserNameP(low16(index), &name) != umOK || !name)
        return std::nullopt;
    return displayName(pathFromBytes(name));
}

// The library hands out names as the file system spells them: bytes, shown as UTF-8 when
// they are UTF-8 and as Windows-1252 otherwise.
std::optional<QString> HSManager::getUserNameByID(quint32 userID) const
{
    const std::optional<QByteArray> name = userNameBytes(userID);
    return name ? std::optional<QString>(displayName(pathFromBytes(*name))) : std::nullopt;
}

// Keeps the name as raw bytes, since getCurrentUserID() must pass back exactly what the library
// compares; a decoded name could differ. The library keeps ownership of its string, and the
// QByteArray is a copy. ID 0 asks for the current user.
std::optional<QByteArray> HSManager::userNameBytes(quint32 userID) const
{
    if (!UmGetUserNameByIDP)
        return std::nullopt;
    const char *name = nullptr;
    if (UmGetUserNameByIDP(userID, &name) != umOK || !name)
        return std::nullopt;
    return QByteArray(name);
}

// A missing entry point answers true, while an unknown user answers false because the library
// leaves the flag at 0.
bool HSManager::isUserInstalled(quint32 userID) const
{
    if (!UmIsUserInstalledP)
        return true;
    uint8_t installed = 0;
    UmIsUserInstalledP(userID, &installed); // the flag alone answers
    return installed != 0;
}

// Both a missing entry point and a failed call answer true, so false is given only when the
// library says so.
bool HSManager::isUserProfile(quint32 userID) const
{
    if (!UmIsUserProfileP)
        return true;
    uint8_t isProfile = 0;
    if (UmIsUserProfileP(userID, &isProfile) != umOK)
        return true;
    return isProfile != 0;
}

std::optional<QUrl> HSManager::userDirectory(quint32 userID) const
{
    if (!UmCopyUserDirectoryP)
        return std::nullopt;
    char *text = nullptr;
    if (UmCopyUserDirectoryP(userID, &text) != umOK || !text)
        return std::nullopt;
    // The text is already percent-encoded, so it is parsed as such: "%20" stays one encoded space.
    // The QByteArray copies it, which lets the library's malloc'ed buffer be freed before the
    // validity check can return.
    const QUrl url = QUrl::fromEncoded(QByteArray(text));
    std::free(text);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> HSManager::userInstallDirectory(quint32 userID) const
{
    if (!UmGetFilesToInstallFolderSpecP)
        return std::nullopt;
    UmFileSpec location{};
    // Success says nothing about the folder being on disk, as the library fills the spec without
    // looking; urlForSpec() makes that check.
    if (UmGetFilesToInstallFolderSpecP(userID, &location) != umOK)
        return std::nullopt;
    return urlForSpec(location);
}

std::optional<QUrl> HSManager::userInstallDirectory(quint32 userID, int slot) const
{
    if (!UmGetSlotFolderSpecP)
        return std::nullopt;
    UmFileSpec location{};
    if (UmGetSlotFolderSpecP(userID, low16(slot), &location) != umOK)
        return std::nullopt;
    return urlForSpec(location);
}

quint32 HSManager::getCurrentUserID() const
{
    if (!UmGetIDFromNameP)
        return 0;
    // Goes in two steps, from ID 0 to the current user's name and from that name to the real ID.
    // Any failure on the way answers 0.
    const std::optional<QByteArray> name = userNameBytes(0);
    if (!name || name->isEmpty())
        return 0;
    uint32_t userID = 0;
    if (UmGetIDFromNameP(name->constData(), &userID) != umOK)
        return 0;
    return userID;
}

std::optional<QStringList> HSManager::getSlotInstallLocations(quint32 userID) const
{
    // All three calls are needed although the last is not used here: a slot name is of use only if
    // userInstallDirectory() can find its folder. Nothing is returned when one is absent, as
    // distinct from an empty list for a user without slots.
    if (!UmGetSlotCountP || !UmCopySlotNameP || !UmGetSlotFolderSpecP)
        return std::nullopt;
    QStringList names;
    uint16_t count = 0;
    if (UmGetSlotCountP(userID, &count) != umOK)
        count = 0;
    for (uint16_t slot = 0; slot < count; ++slot) {
        char *name = nullptr;
        if (UmCopySlotNameP(userID, slot, &name) != umOK)
            continue;
        if (name)
            names.append(QString::fromUtf8(name));
        // The library allocates each slot name with malloc and the caller owns it; free() accepts
        // null.
        std::free(name);
    }
    return names;
}

QString HSManager::usersRoot() const
{
    // The library's rule; the variable is taken by its bytes, as the library takes it.
    const QString root = pathFromBytes(qgetenv("PICTARN_HOTSYNC_ROOT"));
    if (!root.isEmpty())
        return QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    return QDir::homePath() + QStringLiteral("/Documents/Palm/Users");
}

} // namespace pictarn
