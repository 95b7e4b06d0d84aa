// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace pictarn {

// Sizes are cut, not rounded, to two decimals: 2047 bytes is 1.99 KB, never 2.00.
float kilobyteValue(quint32 bytes);
float megabyteValue(quint32 bytes);

// A two-decimal number with the locale's separators, grouped when the locale groups.
QString twoDecimalText(float value, const QLocale &locale = QLocale());

// The size text: bytes below 1024, kilobytes below 1048576, megabytes above.
QString sizeText(quint32 bytes, const QLocale &locale = QLocale());

// The file whose modification time is the user's last backup, found as the stores are:
// the image library's image database, else the Photos database in Photos, else the one in Backups.
QString lastBackupFile(const QString &userFolder);
// "Last backup ..." for the user folder, or an empty text when there is no date.
QString backupText(const QString &userFolder);

// The info line for a list of `count` photos of which `selected` are selected.
QString infoLabelText(int count, int selected, const QString &sizeText, const QString &backupText);

class CachedPhoto;

// The info line of one selected item, with what it is besides a photo: "Video, 0:12" for a
// clip, "Voice caption, 0:03" for a photo with a caption (without the length when its file
// does not give it).
QString withMediaInfo(const QString &infoText, const CachedPhoto &photo);

} // namespace pictarn
