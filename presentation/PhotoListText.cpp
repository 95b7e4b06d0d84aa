// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"

#include "presentation/DateText.h"
#include "records/CachedPhoto.h"
#include "records/PalmText.h"

#include <QLocale>
#include <QTimeZone>

namespace pictarn {

QString photoListText(const CachedPhoto &photo, const QString &dateTimeFormat)
{
    const std::optional<QDateTime> clock = photo.clockReading();
    if (!clock)
        return photo.imageName();
    // The C locale carries the default English names and AM/PM.
    const QString date = formatCalendarDate(dateTimeFormat, *clock, QTimeZone::utc(), QLocale::c());
    return photo.imageName() + QLatin1Char('\n') + date;
}

} // namespace pictarn
