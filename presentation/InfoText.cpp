// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/InfoText.h"

#include "cache/PhotoStorage.h"
#include "presentation/DateText.h"
#include "records/CachedPhoto.h"
#include "records/PathUtils.h"
#include "records/VideoFiles.h"

#include <sys/stat.h>

namespace pictarn {

float kilobyteValue(quint32 bytes)
{
    const float f = float(bytes);
    const qint32 q = qint32(double(f) * 0.0009765625 * 100.0);
    return float(q) / 100.0f;
}

float megabyteValue(quint32 bytes)
{
    const float f = float(bytes) * 9.5367431640625e-07f;
    const qint32 q = qint32(double(f) * 100.0);
    return float(q) / 100.0f;
}

QString twoDecimalText(float value, const QLocale &locale)
{
    return locale.toString(double(value), 'f', 2);
}

QString sizeText(quint32 bytes, const QLocale &locale)
{
    if (bytes < 1024)
        //: A size in bytes; %1 is the number
        return qtTrId("SizeInBytes").arg(QString::number(bytes));
    if (bytes < 1048576)
        //: A size in kilobytes; %1 is the number with two decimals
        return qtTrId("SizeInKBytes").arg(twoDecimalText(kilobyteValue(bytes), locale));
    //: A size in megabytes; %1 is the number with two decimals
    return qtTrId("SizeInMBytes").arg(twoDecimalText(megabyteValue(bytes), locale));
}

// The same lookups as the stores: "Backups" or a Windows "Backup", in any letter case.
QString lastBackupFile(const QString &userFolder)
{
    const QString backups = backupsFolder(userFolder);
    if (const std::optional<QString> imageLib = existingEntry(backups, ImageLibImageDBName))
        return *imageLib;
    if (const std::optional<QString> inPhotos = existingEntry(photosFolder(userFolder), PhotosDBName))
        return *inPhotos;
    return resolveEntry(backups, PhotosDBName);
}

QString backupText(const QString &userFolder)
{
    struct stat info;
    if (::stat(pathBytes(lastBackupFile(userFolder)).constData(), &info) != 0)
        return {};
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec).addMSecs(info.st_mtim.tv_nsec / 1000000);
    if (!modified.isValid())
        return {};
    //: %1 is the date and time of the last HotSync backup
    return qtTrId("LastBackupDate").arg(shortDateTimeString(modified));
}

QString infoLabelText(int count, int selected, const QString &size, const QString &backup)
{
    QString text;
    if (count == 0)
        //: The list is empty; %1 is the last backup text (may be empty)
        text = qtTrId("NoPhoto").arg(backup);
    else if (count == 1)
        //: One photo; %1 its size, %2 the last backup text
        text = qtTrId("OnePhoto").arg(size, backup);
    else if (selected >= 1)
        //: %1 photos, %2 of them selected, %3 the selection's size, %4 the last backup text
        text = qtTrId("PhotosAndSelectionCount").arg(QString::number(count), QString::number(selected), size, backup);
    else
        //: %1 photos, %2 their size, %3 the last backup text
        text = qtTrId("PhotosCount").arg(QString::number(count), size, backup);
    return text.trimmed();
}

QString withMediaInfo(const QString &infoText, const CachedPhoto &photo)
{
    QString media;
    if (photo.isVideo()) {
        const std::optional<qint64> length = photo.durationMilliseconds();
        //: The info line of a selected clip, with its length (%1, "0:12") when known
        media = length ? qtTrId("VideoInfo").arg(durationText(*length)) : qtTrId("VideoInfoNoLength");
    } else if (!photo.captionPath().isEmpty()) {
        const std::optional<qint64> length = photo.captionDurationMilliseconds();
        //: The info line of a selected photo with a voice caption, with its length (%1, "0:03") when known
        media = length ? qtTrId("VoiceCaptionInfo").arg(durationText(*length)) : qtTrId("VoiceCaptionInfoNoLength");
    }
    //: The info line followed by what the selected item is besides a photo: %1 the line, %2 that
    return media.isEmpty() ? infoText : qtTrId("InfoWithMedia").arg(infoText, media);
}

} // namespace pictarn
