// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "hotsync/UserDirectory.h"

#include <QStringList>

namespace pictarn {

// The users of a folder the user chose: a users root (one sub-folder per user, hidden
// folders left out, in name order) or a single user's folder (one that holds a Backups,
// Backup or Photos folder). IDs are the same as the HotSync library gives: the CRC-32 of
// the name's bytes, never 0. A memory card copy (DCIM or "Photos & Videos" at its root) is
// one user's folder too. Names that are not UTF-8 are shown decoded as Windows-1252 and
// the folders opened by their bytes. Nothing is cached: every call looks at the folder again.
class FolderUserDirectory : public UserDirectory
{
public:
    explicit FolderUserDirectory(QString folder);

    const QString &folder() const { return m_folder; }
    // True when the folder is itself one user's folder.
    static bool isUserFolder(const QString &folder);
    // `name` as held by a path (see pathFromBytes).
    static quint32 userIDForName(const QString &name);

    int countUsers() const override;
    quint32 getUserID(int index) const override;
    std::optional<QString> getUserNameByID(quint32 userID) const override;
    quint32 getCurrentUserID() const override;
    std::optional<QUrl> userDirectory(quint32 userID) const override;
    QString usersRoot() const override { return m_folder; }

private:
    struct User {
        QString name;
        QString folder;
    };
    QList<User> users() const;
    std::optional<User> findUser(quint32 userID) const;

    QString m_folder;
};

} // namespace pictarn
