// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace pictarn {

// Settings keys that hold the user's own formats, in the calendar-format syntax
// (%d.%1m.%Y, %H:%M, ...). When a key is absent the format comes from the system locale.
inline constexpr char ShortDateFormatKey[] = "shortDateFormat";
inline constexpr char TimeFormatKey[] = "timeFormat";
// The keys older versions kept them under: read once, moved to the keys above.
inline constexpr char OldShortDateFormatKey[] = "NSShortDateFormatString";
inline constexpr char OldTimeFormatKey[] = "NSTimeFormatString";

// The combined format: the date format, one space, the time format, with the month
// correction applied (the first "1m" becomes "m" unless it begins at index 1).
QString shortDateTimeFormat(const QString &dateFormat, const QString &timeFormat);

// The user's short date and time formats: from settings when set, else from the locale.
QString userShortDateFormat();
QString userTimeFormat();

// Calendar formats derived from a locale's short Qt formats ("dd.MM.yy" -> "%d.%m.%y").
QString calendarFormatFromQtFormat(const QString &qtFormat);

// Formats `date` in `zone` with a calendar format. Month and day names and AM/PM
// come from `locale`.
QString formatCalendarDate(const QString &format, const QDateTime &date, const QTimeZone &zone,
                           const QLocale &locale);

// The user's date and time formats combined, read from settings at each call: a list
// reads it once and formats all its dates with it.
QString userShortDateTimeFormat();

// The date in the user's formats, in the computer's time zone and locale.
QString shortDateTimeString(const QDateTime &date);
// The date in the user's formats, in `zone`, with the default (English) names.
QString shortDateTimeStringWithTimeZone(const QDateTime &date, const QTimeZone &zone);

} // namespace pictarn
