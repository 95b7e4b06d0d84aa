// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/CategoryBlock.h"

#include "records/PalmText.h"

namespace pictarn {

// Slices fixed 16-byte slots after the 2-byte mask: name 3 starts at byte 50, and slot 15 ends at
// 258, the minimum size checked.
QStringList categoryBlockNames(const QByteArray &appInfo)
{
    QStringList names;
    if (appInfo.size() < CategoryBlockMinimumSize)
        return names;
    for (int i = 0; i < CategoryCount; ++i)
        names.append(stringWithPalmCString(QByteArrayView(appInfo).sliced(2 + CategoryNameSize * i, CategoryNameSize)));
    return names;
}

} // namespace pictarn
