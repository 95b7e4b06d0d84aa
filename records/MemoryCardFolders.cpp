// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/MemoryCardFolders.h"

#include "records/FolderIndex.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"

#include <QDate>
#include <QRegularExpression>

namespace pictarn {

// A card copy is known by its root folders alone: the fixed names are looked up in one index of
// the folder, and isMemoryCardCopy only asks whether this list is empty.
QStringList memoryCardPhotoFolders(const QString &folder)
{
    QStringList folders;
    const FolderIndex entries(folder);
    for (const char *name : {"DCIM", "Photos & Videos", "Fotos & Videos"}) {
        const std::optional<QString> found = entries.find(QLatin1String(name));
        // A plain file of that name does not count, and names that lead to the same path give one
        // entry.
        if (found && isFolder(*found) && !folders.contains(*found))
            folders.append(*found);
    }
    return folders;
}

bool isMemoryCardCopy(const QString &folder)
{
    return !memoryCardPhotoFolders(folder).isEmpty();
}

bool isThumbnailFolderName(const QString &name)
{
    return name.compare(QLatin1String("#Thumbnail"), Qt::CaseInsensitive) == 0;
}

std::optional<quint32> captureDayFromFileName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:Photo|Video)_(\\d\\d)(\\d\\d)(\\d\\d)_\\d+\\."),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // The split lies at 70: 05 becomes 2005, 70 becomes 1970.
    const int year = match.captured(3).toInt();
    // The handhelds that named files this way were made from 2002 on.
    const QDate day(year < 70 ? 2000 + year : 1900 + year, match.captured(1).toInt(), match.captured(2).toInt());
    // Six digits need not form a date; month 13 or 30 February ends here.
    if (!day.isValid())
        return std::nullopt;
    // Midnight UTC, moved to the handheld's epoch; the range check below keeps the 32-bit cast
    // from wrapping.
    const qint64 seconds = day.startOfDay(QTimeZone::utc()).toSecsSinceEpoch() + PalmEpochOffset;
    if (seconds <= 0 || seconds > qint64(0xFFFFFFFFu))
        return std::nullopt;
    return quint32(seconds);
}

} // namespace pictarn
