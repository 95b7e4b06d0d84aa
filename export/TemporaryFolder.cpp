// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/TemporaryFolder.h"

#include "records/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace pictarn {

namespace {

constexpr mode_t PrivateMode = 0700;

// A real folder (not a link) of this user that nobody else can read or write.
bool isPrivateFolder(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

std::optional<QString> runtimeFolder()
{
    // When the desktop's folder is missing or unfit, Qt answers a folder of its own in the
    // shared /tmp, which another user could have made first: only the desktop's is taken.
    const QString desktop = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (desktop.isEmpty())
        return std::nullopt;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || QDir::cleanPath(folder) != QDir::cleanPath(desktop) || !isPrivateFolder(folder))
        return std::nullopt;
    return folder;
}

std::optional<QString> cacheTemporaryFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return std::nullopt;
    const QString folder = childPath(cache, QStringLiteral("TemporaryItems"));
    if (!ensurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

} // namespace

std::optional<QString> privateTemporaryItemsFolder()
{
    if (std::optional<QString> folder = runtimeFolder())
        return folder;
    return cacheTemporaryFolder();
}

bool ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    if (::lstat(native.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            if (info.st_uid != ::geteuid())
                return false;
            if ((info.st_mode & 07777) != PrivateMode && ::chmod(native.constData(), PrivateMode) != 0)
                return false;
            return true;
        }
        // A link or a file where the folder belongs: it goes, a link without being followed.
        if (::unlink(native.constData()) != 0)
            return false;
    }
    if (::mkdir(native.constData(), PrivateMode) != 0)
        return false;
    return isPrivateFolder(path);
}

std::optional<QString> createTemporaryPathForUser(quint32 userID)
{
    const std::optional<QString> base = privateTemporaryItemsFolder();
    if (!base)
        return std::nullopt;
    const QString application = childPath(*base, ApplicationIdentifier);
    if (!ensurePrivateFolder(application))
        return std::nullopt;
    const QString user = childPath(application, QString::number(userID));
    if (!ensurePrivateFolder(user))
        return std::nullopt;
    return user;
}

} // namespace pictarn
