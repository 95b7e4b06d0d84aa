// SPDX-License-Identifier: GPL-3.0-or-later

#include "hotsync/FolderUserDirectory.h"

#include "records/PathUtils.h"

#include <QDir>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>

namespace pictarn {

FolderUserDirectory::FolderUserDirectory(QString folder)
    : m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{
}

bool FolderUserDirectory::isUserFolder(const QString &folder)
{
    for (const char *name : {"Backups", "Backup", "Photos"})
        if (QFileInfo(resolveEntry(folder, QLatin1String(name))).isDir())
            return true;
    return false;
}

quint32 FolderUserDirectory::userIDForName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    const quint32 crc = quint32(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(bytes.constData()),
                                        uInt(bytes.size())));
    return crc == 0 ? 0xFFFFFFFFu : crc;
}

QList<FolderUserDirectory::User> FolderUserDirectory::users() const
{
    QList<User> list;
    if (!QFileInfo(m_folder).isDir())
        return list;
    if (isUserFolder(m_folder)) {
        list.append({QFileInfo(m_folder).fileName(), m_folder});
        return list;
    }
    QDir dir(m_folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString &n) { return n.startsWith(QLatin1Char('.')); }),
                names.end());
    // Name order by the bytes of the names, as the HotSync library lists them.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString &name : std::as_const(names))
        list.append({name, childPath(m_folder, name)});
    return list;
}

std::optional<FolderUserDirectory::User> FolderUserDirectory::findUser(quint32 userID) const
{
    const QList<User> list = users();
    if (userID == 0) {
        const User *latest = nullptr;
        QDateTime latestTime;
        for (const User &user : list) {
            const QDateTime time = QFileInfo(user.folder).lastModified();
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
    return int(std::min<qsizetype>(users().size(), 0xFFFF));
}

quint32 FolderUserDirectory::getUserID(int index) const
{
    const QList<User> list = users();
    const int i = index & 0xFFFF;
    return i < list.size() ? userIDForName(list.at(i).name) : 0;
}

std::optional<QString> FolderUserDirectory::getUserNameByID(quint32 userID) const
{
    const std::optional<User> user = findUser(userID);
    return user ? std::optional<QString>(user->name) : std::nullopt;
}

quint32 FolderUserDirectory::getCurrentUserID() const
{
    const std::optional<User> user = findUser(0);
    return user ? userIDForName(user->name) : 0;
}

std::optional<QUrl> FolderUserDirectory::userDirectory(quint32 userID) const
{
    const std::optional<User> user = findUser(userID);
    return user ? std::optional<QUrl>(QUrl::fromLocalFile(user->folder)) : std::nullopt;
}

} // namespace pictarn
