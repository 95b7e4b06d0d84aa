// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pictarn {

// A copy of a handheld's memory card: its root holds "DCIM" (Zire, Tungsten, Treo 600) or
// "Photos & Videos" ("Fotos & Videos" on German devices; Treo 650 and later, Centro), found
// in any letter case and Unicode normalisation. Every sub-folder of these is an album;
// "#Thumbnail" folders hold the device's thumbnails.

// The photo folders of a card copy, in the order above; empty when `folder` is no card copy.
QStringList memoryCardPhotoFolders(const QString &folder);
bool isMemoryCardCopy(const QString &folder);
bool isThumbnailFolderName(const QString &name);

// The date a handheld's photo or clip name carries: "Photo_071505_001.jpg" was taken on
// 15 July 2005 (MMDDYY). Handheld seconds of that day at 00:00:00; nothing for other names.
std::optional<quint32> captureDayFromFileName(const QString &fileName);

} // namespace pictarn
