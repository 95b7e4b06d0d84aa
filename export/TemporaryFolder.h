// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

namespace pictarn {

// The program's identifier: the name of its desktop file and of its level inside the
// private temporary folder.
inline const QString ApplicationIdentifier = QStringLiteral("io.github.pictarn.pictarn");

// The user's private folder for temporary items: the desktop's runtime folder
// (XDG_RUNTIME_DIR) when it is set and private (a real folder of this user, mode 0700),
// else a 0700 folder of the program's own under its cache folder. Never a shared path
// that another user could have made first.
std::optional<QString> privateTemporaryItemsFolder();

// Makes `path` a private folder of this user: made when missing; a link or a file in its
// place is removed (a link is never followed) and the folder made instead; a folder of
// this user is used, with its mode narrowed to 0700. False when that fails or the folder
// belongs to someone else.
bool ensurePrivateFolder(const QString &path);

// The folder for the drag copies of a HotSync user's photos: the private temporary folder,
// the application identifier, the user ID in decimal; made when needed.
std::optional<QString> createTemporaryPathForUser(quint32 userID);

} // namespace pictarn
