// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace pictarn {

// One HotSync user as the users pop-up lists it.
struct UserEntry {
    QString userName;
    quint32 userID = 0;
    quint32 photosCount = 0;
    // Something of the user's folder exists but cannot be read: the user stays choosable, so
    // that the load's alert can say what.
    bool unreadable = false;
};

} // namespace pictarn
