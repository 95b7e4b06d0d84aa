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
    if (!photo.hasCaptureTime())
        return photo.imageName();
    // The C locale carries the default English names and AM/PM.
    const QString date = formatCalendarDate(dateTimeFormat, dateWithPalmSeconds(photo.captureTime()),
                                            QTimeZone::utc(), QLocale::c());
    return photo.imageName() + QLatin1Char('\n') + date;
}

} // namespace pictarn
