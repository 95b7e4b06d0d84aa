// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QStringList>

namespace pictarn {

// The standard category block at the start of a database's application info: a 2-byte
// renamed-categories mask, then 16 names of 16 bytes, then the IDs.
inline constexpr int CategoryBlockMinimumSize = 258;
inline constexpr int CategoryCount = 16;
inline constexpr int CategoryNameSize = 16;

// The 16 names of a database's category block (empty when the block is shorter than
// 258 bytes), each up to its first zero byte.
QStringList categoryBlockNames(const QByteArray &appInfo);

} // namespace pictarn
