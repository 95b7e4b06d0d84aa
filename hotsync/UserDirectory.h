// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace pictarn {

// Where a browser window learns about HotSync users: their IDs, names, the current user
// and each user's folder. The HotSync library answers by default; a folder the user opened
// answers for itself.
class UserDirectory
{
public:
    virtual ~UserDirectory() = default;
    virtual int countUsers() const = 0;
    virtual quint32 getUserID(int index) const = 0;
    virtual std::optional<QString> getUserNameByID(quint32 userID) const = 0;
    virtual quint32 getCurrentUserID() const = 0;
    virtual std::optional<QUrl> userDirectory(quint32 userID) const = 0;
    // The folder the users are looked for in, to tell the user where none were found.
    virtual QString usersRoot() const { return {}; }
};

} // namespace pictarn
