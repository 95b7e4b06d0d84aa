// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictarn/hotsync.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Implements the HotSync user library on plain folders: each user is a sub-folder of the users
// root, or the root itself when it is a memory card copy. An entry point checks its output
// pointers, then runs its work through guarded(), mostly by way of forUser() or forIndex(), which
// list the users afresh and pick one. No listing is kept between calls, so an index is good only
// while the folders stay the same. Outputs are written only on umOK. Names from intern() belong to
// the library, while text from the UmCopy calls must be freed by the caller.
constexpr const char *kInstallFolderName = "Files to Install";
// Counts and indexes are uint16_t in the interface. Without this limit, 65536 users would be
// reported as 0.
constexpr uint16_t kMaxCount = 0xFFFF;

struct User
{
    std::string name;
    fs::path folder;
};

// zlib's CRC-32 (reflected polynomial 0xEDB88320).
const std::array<uint32_t, 256> &crcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crc32(const std::string &bytes)
{
    const auto &table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    // The bytes must be unsigned: a negative char from a non-ASCII name would be sign-extended and
    // give a different CRC. With no bytes at all, the starting value and the final inversion
    // cancel out to 0.
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// 0 is reserved for "the current user".
uint32_t idForName(const std::string &name)
{
    const uint32_t crc = crc32(name);
    // The same rule as FolderUserDirectory::userIDForName(); the two must change together or a
    // user's ID would depend on how the folder was opened.
    return crc == 0 ? 0xFFFFFFFFu : crc;
}

// HOME wins when it is set and not empty; otherwise the password database is asked.
std::optional<fs::path> homeFolder()
{
    const char *home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *result = nullptr;
    // getpwuid_r can return 0 with a null result when the user has no entry, so both are tested.
    // pw_dir points into `buffer`, and the path copies it before the buffer is destroyed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result
        && result->pw_dir && *result->pw_dir)
        return fs::path(result->pw_dir);
    return std::nullopt;
}

std::optional<fs::path> usersRoot()
{
    fs::path root;
    const char *env = std::getenv("PICTARN_HOTSYNC_ROOT");
    if (env && *env) {
        root = env;
    } else {
        const auto home = homeFolder();
        if (!home)
            return std::nullopt;
        root = *home / "Documents" / "Palm" / "Users";
    }
    std::error_code ec;
    // A relative root is resolved against the current directory. lexically_normal() then tidies
    // "." and ".." by text alone, without following links, and may leave a trailing slash that
    // listUsers() has to deal with.
    root = fs::absolute(root, ec);
    if (ec)
        return std::nullopt;
    return root.lexically_normal();
}

// The empty name is tested first because front() on an empty string is undefined.
bool isHidden(const std::string &name)
{
    return name.empty() || name.front() == '.';
}

// The non-hidden sub-folders of `folder` (links to folders included), in name order.
// False when the folder cannot be read.
bool listSubfolders(const fs::path &folder, std::vector<std::string> &names)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    // The error_code form of increment() does not throw; on failure the iterator becomes the end
    // iterator. The loop then stops as if finished, and only the check after it tells a broken
    // listing from a complete one.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from `ec`, so one entry whose type cannot be read is skipped without failing
        // the whole listing.
        std::error_code typeError;
        if (!isHidden(name) && it->is_directory(typeError))
            names.push_back(name);
    }
    if (ec)
        return false;
    // std::string compares bytes as unsigned values, so the order does not depend on the locale:
    // "Zoe" comes before "adam". User and slot indexes rest on this order.
    std::sort(names.begin(), names.end());
    return true;
}

std::string asciiLower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// A copy of a handheld's memory card: "DCIM", "Photos & Videos" or "Fotos & Videos" at its
// root, in any letter case.
bool isMemoryCardCopy(const std::vector<std::string> &names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string &name) {
        const std::string lower = asciiLower(name);
        return lower == "dcim" || lower == "photos & videos" || lower == "fotos & videos";
    });
}

// Gives every lookup its list, in the order that indexes refer to. A missing or unreadable root is
// umErrNoRoot, while a readable root with no sub-folders is umOK with an empty list.
UmStatus listUsers(std::vector<User> &users)
{
    const auto root = usersRoot();
    std::vector<std::string> names;
    if (!root || !listSubfolders(*root, names))
        return umErrNoRoot;
    // A root that is itself a card copy is one user, named after its folder.
    if (isMemoryCardCopy(names)) {
        // A root ending in a slash has an empty filename, so its parent path is taken:
        // "/media/card/" becomes "/media/card" and the user is "card". For "/" there is still no
        // name, and the sub-folders are listed as users instead.
        const fs::path folder = root->filename().empty() ? root->parent_path() : *root;
        if (!folder.filename().empty()) {
            users.push_back({folder.filename().string(), folder});
            return umOK;
        }
    }
    if (names.size() > kMaxCount)
        names.resize(kMaxCount);
    users.reserve(names.size());
    for (std::string &name : names) {
        // The folder is built before the name is moved from, since the move leaves the name
        // unspecified.
        fs::path folder = *root / name;
        users.push_back({std::move(name), std::move(folder)});
    }
    return umOK;
}

// The user whose folder was modified last; the first in name order on a tie.
const User *currentUser(const std::vector<User> &users)
{
    const User *latest = nullptr;
    fs::file_time_type latestTime = fs::file_time_type::min();
    for (const User &user : users) {
        std::error_code ec;
        // A folder whose time cannot be read is passed over. If that happens to all of them, the
        // first user in name order is still returned, and null is left for an empty list.
        const fs::file_time_type time = fs::last_write_time(user.folder, ec);
        if (ec)
            continue;
        if (!latest || time > latestTime) {
            latest = &user;
            latestTime = time;
        }
    }
    return latest ? latest : (users.empty() ? nullptr : &users.front());
}

// Copies the match into `found`, because the list it comes from ends with this call. `found` is
// untouched unless the status is umOK.
UmStatus findUser(uint32_t userID, User &found)
{
    std::vector<User> users;
    if (const UmStatus status = listUsers(users); status != umOK)
        return status;
    if (userID == 0) {
        const User *current = currentUser(users);
        if (!current)
            return umErrNoUser;
        found = *current;
        return umOK;
    }
    for (const User &user : users) {
        if (idForName(user.name) == userID) {
            found = user;
            return umOK;
        }
    }
    return umErrNoUser;
}

// Names handed out stay valid until the process ends: they live in a set that is never freed.
const char *intern(const std::string &text)
{
    static std::mutex mutex;
    // Allocated with new so that no destructor runs at exit while a caller still holds a name. Set
    // nodes do not move when others are inserted, so earlier pointers stay good, and a repeated
    // name gives back the same pointer.
    static auto *names = new std::set<std::string>;
    std::lock_guard lock(mutex);
    return names->insert(text).first->c_str();
}

// Uses malloc because the text crosses a C interface and the caller releases it with free(). The
// extra byte holds the terminating NUL; null means memory ran out.
char *copyText(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

bool isUnreservedOrSlash(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~' || c == '/';
}

std::string fileUrl(const fs::path &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Works on the path's raw bytes, so names that are not UTF-8 survive too. A space, 0x20,
    // becomes "%20", and the two bytes of "é" in UTF-8 become "%C3%A9". Slashes stay as they are
    // to separate the folders.
    for (unsigned char c : path.native()) {
        if (isUnreservedOrSlash(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0x0F];
        }
    }
    return url;
}

UmStatus fillSpec(const fs::path &parent, const std::string &name, UmFileSpec *location)
{
    const std::string &parentText = parent.native();
    // A text as long as its buffer is refused too, as it would leave no room for the NUL. Failing
    // is better than cutting the path short, which could name a different folder.
    if (parentText.size() >= sizeof(location->parent) || name.size() >= sizeof(location->name))
        return umErrNoFolder;
    // Clearing the struct first supplies the terminators, since the copies below leave them out.
    std::memset(location, 0, sizeof(*location));
    location->volume = 0;
    std::memcpy(location->parent, parentText.c_str(), parentText.size());
    std::memcpy(location->name, name.c_str(), name.size());
    return umOK;
}

fs::path installFolder(const User &user)
{
    return user.folder / kInstallFolderName;
}

// The user's install slots; none when the install folder is missing or unreadable.
std::vector<std::string> slotNames(const User &user)
{
    std::vector<std::string> names;
    // A listing that fails midway may already have added names, so they are cleared and never
    // reported as a partial set.
    if (!listSubfolders(installFolder(user), names))
        names.clear();
    if (names.size() > kMaxCount)
        names.resize(kMaxCount);
    return names;
}

// The entry points are C functions: nothing may escape them.
template <typename Body>
UmStatus guarded(Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return umErrNoMemory;
    } catch (const fs::filesystem_error &) {
        return umErrNoRoot;
    } catch (...) {
        return umErrNoMemory;
    }
}

// Runs `body` on the user with that ID (0: the current user) and gives back its status,
// or the lookup's status when there is no such user; failures inside give a status too.
template <typename Body>
UmStatus forUser(uint32_t userID, Body body) noexcept
{
    return guarded([&] {
        User user;
        if (const UmStatus status = findUser(userID, user); status != umOK)
            return status;
        // The cast gives both returns of this lambda the same type, which its deduced return type
        // requires, even when `body` returns a bare enumerator.
        return UmStatus(body(user));
    });
}

// Runs body on the user at `index` of the listing, or answers why there is none.
template <typename Body>
UmStatus forIndex(uint16_t index, Body body) noexcept
{
    return guarded([&] {
        std::vector<User> users;
        if (const UmStatus status = listUsers(users); status != umOK)
            return status;
        // The listing may have shrunk since the caller asked for the count, so the index is
        // checked against this one.
        if (index >= users.size())
            return UmStatus(umErrNoUser);
        return UmStatus(body(users[index]));
    });
}

} // namespace

extern "C" {

UmStatus UmGetLibVersion(uint16_t *major, uint16_t *minor)
{
    if (!major || !minor)
        return umErrBadParam;
    *major = 1;
    *minor = 0;
    return umOK;
}

UmStatus UmGetUserCount(uint16_t *count)
{
    if (!count)
        return umErrBadParam;
    return guarded([&] {
        std::vector<User> users;
        const UmStatus status = listUsers(users);
        if (status == umOK)
            *count = static_cast<uint16_t>(users.size());
        return status;
    });
}

UmStatus UmGetUserID(uint16_t index, uint32_t *userID)
{
    if (!userID)
        return umErrBadParam;
    return forIndex(index, [&](const User &user) {
        *userID = idForName(user.name);
        return umOK;
    });
}

UmStatus UmGetUserName(uint16_t index, const char **name)
{
    if (!name)
        return umErrBadParam;
    return forIndex(index, [&](const User &user) {
        *name = intern(user.name);
        return umOK;
    });
}

UmStatus UmGetUserNameByID(uint32_t userID, const char **name)
{
    if (!name)
        return umErrBadParam;
    return forUser(userID, [&](const User &user) {
        *name = intern(user.name);
        return UmStatus(umOK);
    });
}

UmStatus UmGetIDFromName(const char *name, uint32_t *userID)
{
    if (!name || !userID)
        return umErrBadParam;
    return guarded([&] {
        std::vector<User> users;
        if (const UmStatus status = listUsers(users); status != umOK)
            return status;
        // Names are matched byte for byte, with no case folding or decoding, so the caller must
        // pass the name as the library gave it.
        const std::string wanted(name);
        for (const User &user : users) {
            if (user.name == wanted) {
                *userID = idForName(user.name);
                return UmStatus(umOK);
            }
        }
        return UmStatus(umErrNoUser);
    });
}

UmStatus UmIsUserInstalled(uint32_t userID, uint8_t *installed)
{
    if (!installed)
        return umErrBadParam;
    // A user counts as installed when the folder is found; otherwise the lookup's error is
    // returned and the flag is left alone.
    return forUser(userID, [&](const User &) {
        *installed = 1;
        return UmStatus(umOK);
    });
}

UmStatus UmIsUserProfile(uint32_t userID, uint8_t *isProfile)
{
    if (!isProfile)
        return umErrBadParam;
    // Every user found is reported as not being a profile.
    return forUser(userID, [&](const User &) {
        *isProfile = 0;
        return UmStatus(umOK);
    });
}

UmStatus UmGetFilesToInstallFolderSpec(uint32_t userID, UmFileSpec *location)
{
    if (!location)
        return umErrBadParam;
    return forUser(userID, [&](const User &user) {
        // The folder is named whether or not it exists, so the caller has to check the disk.
        return fillSpec(user.folder, kInstallFolderName, location);
    });
}

UmStatus UmGetInteger(uint32_t userID, const char *key, int32_t *value)
{
    if (!key || !value)
        return umErrBadParam;
    // The key must not be null but is not looked at: any existing user gives 0.
    return forUser(userID, [&](const User &) {
        *value = 0;
        return UmStatus(umOK);
    });
}

UmStatus UmGetSlotCount(uint32_t userID, uint16_t *count)
{
    if (!count)
        return umErrBadParam;
    return forUser(userID, [&](const User &user) {
        *count = static_cast<uint16_t>(slotNames(user).size());
        return UmStatus(umOK);
    });
}

UmStatus UmCopySlotName(uint32_t userID, uint16_t slot, char **name)
{
    if (!name)
        return umErrBadParam;
    return forUser(userID, [&](const User &user) {
        // The slots are listed again on each call. A slot removed since UmGetSlotCount can shift
        // the later ones, and a number past the end gives umErrNoFolder.
        const std::vector<std::string> slots = slotNames(user);
        if (slot >= slots.size())
            return UmStatus(umErrNoFolder);
        char *copy = copyText(slots[slot]);
        if (!copy)
            return UmStatus(umErrNoMemory);
        *name = copy;
        return UmStatus(umOK);
    });
}

UmStatus UmGetSlotFolderSpec(uint32_t userID, uint16_t slot, UmFileSpec *location)
{
    if (!location)
        return umErrBadParam;
    return forUser(userID, [&](const User &user) {
        const std::vector<std::string> slots = slotNames(user);
        if (slot >= slots.size())
            return UmStatus(umErrNoFolder);
        // The parent is the install folder and the name is the slot's sub-folder, numbered in the
        // same order as in UmCopySlotName().
        return fillSpec(installFolder(user), slots[slot], location);
    });
}

UmStatus UmCopyUserDirectory(uint32_t userID, char **url)
{
    if (!url)
        return umErrBadParam;
    return forUser(userID, [&](const User &user) {
        char *copy = copyText(fileUrl(user.folder));
        if (!copy)
            return UmStatus(umErrNoMemory);
        *url = copy;
        return UmStatus(umOK);
    });
}

} // extern "C"
