// SPDX-License-Identifier: GPL-3.0-or-later

#include "hotsync/FolderUserDirectory.h"

#include "records/FolderIndex.h"
#include "records/MemoryCardFolders.h"
#include "records/PathUtils.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>

namespace pictarn {

namespace {

// Answers the user questions of a browser window straight from a folder on disk, without the
// HotSync library. users() builds the list, holding either the folder itself as one user or its
// sub-folders, and findUser() picks one entry by ID, with 0 standing for the folder modified last.
// The public lookups start from one of these two and turn the result into a count, an ID, a shown
// name or a URL. The only state is the folder path, set at construction.
QDateTime modificationTime(const QString &path)
{
    struct stat info;
    if (::stat(pathBytes(path).constData(), &info) != 0)
        return {};
    // Seconds and nanoseconds are joined at millisecond precision: 123456789 ns adds 123 ms.
    return QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec).addMSecs(info.st_mtim.tv_nsec / 1000000);
}

} // namespace

// The path is made absolute here, so a later change of working directory does not move the users
// root.
FolderUserDirectory::FolderUserDirectory(QString folder)
    : m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
}

bool FolderUserDirectory::isUserFolder(const QString &folder)
{
    const FolderIndex entries(folder);
    for (const char *name : {"Backups", "Backup", "Photos"}) {
        const std::optional<QString> found = entries.find(QLatin1String(name));
        if (found && isFolder(*found))
            return true;
    }
    // A memory card copy is one user too, named after its folder.
    return isMemoryCardCopy(folder);
}

// From the name's bytes, as the HotSync library derives them.
quint32 FolderUserDirectory::userIDForName(const QString &name)
{
    const QByteArray bytes = pathBytes(name);
    // The inner call with Z_NULL yields zlib's starting value. An empty name has CRC 0 and so gets
    // 0xFFFFFFFF, because findUser() takes 0 as "the current user".
    const quint32 crc = quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()),
                                        uInt(bytes.size())));
    return crc == 0 ? 0xFFFFFFFFu : crc;
}

QList<FolderUserDirectory::User> FolderUserDirectory::users() const
{
    QList<User> list;
    if (!isFolder(m_folder))
        return list;
    // This test comes before the listing; otherwise the Backups or Photos folder of a single user
    // would be listed as a user.
    if (isUserFolder(m_folder)) {
        list.append({lastPathComponent(m_folder), m_folder});
        return list;
    }
    QList<FolderEntry> entries = listFolder(m_folder);
    entries.removeIf([&](const FolderEntry &entry) {
        // An entry not marked as a folder is checked again by its path before it is dropped.
        return entry.name.startsWith(QLatin1Char('.')) || !(entry.isFolder || isFolder(childPath(m_folder, entry.name)));
    });
    // Name order by the bytes of the names, as the HotSync library lists them.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return pathBytes(a.name) < pathBytes(b.name); });
    for (const FolderEntry &entry : std::as_const(entries))
        list.append({entry.name, childPath(m_folder, entry.name)});
    return list;
}

std::optional<FolderUserDirectory::User> FolderUserDirectory::findUser(quint32 userID) const
{
    const QList<User> list = users();
    if (userID == 0) {
        // Points into `list`, which outlives it; the user is copied into the result before the
        // list goes away.
        const User *latest = nullptr;
        QDateTime latestTime;
        for (const User &user : list) {
            const QDateTime time = modificationTime(user.folder);
            // The strict comparison keeps the earlier name when two folders have the same time.
            if (!latest || time > latestTime) {
                latest = &user;
                latestTime = time;
            }
        }
        return latest ? std::optional<User>(*latest) : std::nullopt;
    }
    for (const User &user : list)
        if (userIDForName(user.name) == userID)
            return user;
    return std::nullopt;
}

int FolderUserDirectory::countUsers() const
{
    // Capped to 16 bits to match the index mask in getUserID(): 70000 folders count as 65535.
    return int(std::min<qsizetype>(users().size(), 0xFFFF));
}

quint32 FolderUserDirectory::getUserID(int index) const
{
    const QList<User> list = users();
    // Only the low 16 bits count, so 65536 reads entry 0 and -1 becomes 65535. An index past the
    // end answers 0, which is no user's ID.
    const int i = index & 0xFFFF;
    return i < list.size() ? userIDForName(list.at(i).name) : 0;
}

std::optional<QString> FolderUserDirectory::getUserNameByID(quint32 userID) const
{
    const std::optional<User> user = findUser(userID);
    return user ? std::optional<QString>(displayName(user->name)) : std::nullopt;
}

quint32 FolderUserDirectory::getCurrentUserID() const
{
    const std::optional<User> user = findUser(0);
    return user ? userIDForName(user->name) : 0;
}

std::optional<QUrl> FolderUserDirectory::userDirectory(quint32 userID) const
{
    const std::optional<User> user = findUser(userID);
    return user ? std::optional<QUrl>(fileUrl(user->folder)) : std::nullopt;
}

} // namespace pictarn
