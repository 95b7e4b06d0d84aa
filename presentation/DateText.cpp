#include "presentation/DateText.h"

namespace pictarn {
// Placeholder until the calendar formatter lands.
QString shortDateTimeFormat(const QString &d, const QString &t) { return d + QLatin1Char(' ') + t; }
QString userShortDateFormat() { return QStringLiteral("%Y-%m-%d"); }
QString userTimeFormat() { return QStringLiteral("%H:%M"); }
QString calendarFormatFromQtFormat(const QString &f) { return f; }
QString formatCalendarDate(const QString &, const QDateTime &date, const QTimeZone &zone, const QLocale &)
{
    return date.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
QString shortDateTimeString(const QDateTime &date)
{
    return formatCalendarDate({}, date, QTimeZone::systemTimeZone(), QLocale());
}
QString shortDateTimeStringWithTimeZone(const QDateTime &date, const QTimeZone &zone)
{
    return formatCalendarDate({}, date, zone, QLocale::c());
}
} // namespace pictarn
