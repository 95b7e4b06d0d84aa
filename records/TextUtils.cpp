// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/TextUtils.h"

namespace pictarn {

namespace {
constexpr char16_t LastControlCode = 0x1F;
}

// Keeps every 16-bit code unit above the control range; the result is never null
// unless the name was.
QString filterImageName(const QString &name)
{
    if (name.isNull())
        return QString();
    QString filtered(name.size(), Qt::Uninitialized);
    qsizetype kept = 0;
    for (const QChar c : name) {
        if (c.unicode() > LastControlCode)
            filtered[kept++] = c;
    }
    filtered.truncate(kept);
    return filtered;
}

} // namespace pictarn
