// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/DateText.h"


#include <QSettings>

#include <cstdlib>

namespace pictarn {

namespace {

// Pads with zeros on the left up to the width: 7 at width 2 gives "07", or "7" when the zeros are
// dropped. A value wider than the width keeps all its digits.
QString number(int value, int width, bool dropZeros)
{
    if (dropZeros)
        return QString::number(value);
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Hours 0 and 12 both show as 12, and 13 shows as 1.
int hourOnTwelveHourClock(int hour)
{
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

// "+HHMM" / "-HHMM"
QString offsetText(int offsetSeconds)
{
    // The sign is taken before the absolute value, so an offset under an hour keeps it: -1800
    // seconds is 30 minutes and gives "-0030". Seconds beyond whole minutes are dropped.
    const QChar sign = offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = std::abs(offsetSeconds) / 60;
    return sign + number(minutes / 60, 2, false) + number(minutes % 60, 2, false);
}

// Directives that take the "1" modifier to drop their leading zero.
bool takesDropZeros(QChar directive)
{
    return QStringView(u"dmHIMS").contains(directive);
}

// Declared ahead because %c expands by calling back into it. The recursion ends after one level,
// since the format used for %c holds no %c itself.
QString formatInZone(const QString &format, const QDateTime &local, const QLocale &locale);

// The text of one directive, or a null string when the directive is unknown.
QString directiveText(QChar directive, bool dropZeros, const QDateTime &local, const QLocale &locale)
{
    const QDate date = local.date();
    const QTime time = local.time();
    switch (directive.unicode()) {
    case '%': return QStringLiteral("%");
    case 'a': return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    case 'A': return locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    case 'b': return locale.monthName(date.month(), QLocale::ShortFormat);
    case 'B': return locale.monthName(date.month(), QLocale::LongFormat);
    case 'c': return formatInZone(QStringLiteral("%a %b %d %H:%M:%S %Z %Y"), local, locale);
    case 'd': return number(date.day(), 2, dropZeros);
    case 'e': return QString::number(date.day());
    case 'F': return number(time.msec(), 3, false);
    case 'H': return number(time.hour(), 2, dropZeros);
    case 'I': return number(hourOnTwelveHourClock(time.hour()), 2, dropZeros);
    case 'j': return number(date.dayOfYear(), 3, false);
    case 'm': return number(date.month(), 2, dropZeros);
    case 'M': return number(time.minute(), 2, dropZeros);
    case 'p': return time.hour() < 12 ? locale.amText() : locale.pmText();
    case 'S': return number(time.second(), 2, dropZeros);
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
    // days alone.
    case 'w': return QString::number(date.dayOfWeek() % 7);
    // The remainder of a negative year is negative in C++, so 100 is added before the second
    // remainder: year -5 gives 95.
    case 'y': return number(((date.year() % 100) + 100) % 100, 2, false);
    case 'Y': return QString::number(date.year());
    case 'Z': return local.timeZoneAbbreviation();
    case 'z': return offsetText(local.offsetFromUtc());
    // The text must be null, not just empty, because formatInZone tells an unknown directive by
    // isNull().
    default: return {};
    }
}

// `local` is already in the zone to show.
QString formatInZone(const QString &format, const QDateTime &local, const QLocale &locale)
{
    QString out;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        // A percent sign at the very end has no directive letter after it and is copied as it
        // stands.
        if (ch != QLatin1Char('%') || i + 1 >= n) {
            out += ch;
            continue;
        }
        qsizetype d = i + 1;
        bool dropZeros = false;
        // "1" counts as a modifier only before a letter that takes it. In "%1Y" it is looked up as
        // a directive itself, is not found, and the text comes out as "%1Y".
        if (format.at(d) == QLatin1Char('1') && d + 1 < n && takesDropZeros(format.at(d + 1))) {
            dropZeros = true;
            ++d;
        }
        const QString text = directiveText(format.at(d), dropZeros, local, locale);
        if (text.isNull()) {
            out += ch; // unknown directive: the rest is copied as it comes
            continue;
        }
        out += text;
        // Moves to the directive letter; the loop's own step then passes it. For "%1m" at index 0,
        // d is 2 and reading goes on at 3.
        i = d;
    }
    return out;
}

qsizetype runLength(const QString &s, qsizetype from)
{
    qsizetype end = from;
    while (end < s.size() && s.at(end) == s.at(from))
        ++end;
    return end - from;
}

// A literal percent sign is doubled, so that formatInZone later prints one percent sign instead of
// reading a directive.
void appendLiteral(QString &out, QChar ch)
{
    out += ch;
    if (ch == QLatin1Char('%'))
        out += ch;
}

// Copies a quoted literal starting at the opening quote; returns the index past it.
// Two quotes in a row stand for one quote, inside or outside a quoted part.
qsizetype appendQuoted(QString &out, const QString &f, qsizetype i)
{
    const QChar quote = QLatin1Char('\'');
    // This doubled quote is met outside a quoted part, so no quoted part is opened.
    if (i + 1 < f.size() && f.at(i + 1) == quote) {
        out += quote;
        return i + 2;
    }
    for (++i; i < f.size(); ++i) {
        if (f.at(i) != quote) {
            appendLiteral(out, f.at(i));
        } else if (i + 1 < f.size() && f.at(i + 1) == quote) {
            out += quote;
            ++i;
        } else {
            return i + 1;
        }
    }
    return i; // unclosed: the rest was literal
}

// Looks through the whole format first, since "h" usually stands before the AM/PM marker that
// decides its meaning. A doubled quote flips the state twice and so leaves it unchanged.
bool hasAmPm(const QString &f)
{
    bool quoted = false;
    for (const QChar ch : f) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (ch == QLatin1Char('a') || ch == QLatin1Char('A')))
            return true;
    }
    return false;
}

struct Field
{
    const char *directive; // null: the letter is a literal
    qsizetype used;        // letters of the run consumed
};

// Turns the start of a run of equal letters into one directive. The run must be at least 1, as the
// tables are indexed by run - 1. Longer runs are split by the caller's loop: "ddddd" gives "%A"
// and then "%e".
Field fieldFor(QChar letter, qsizetype run, bool twelveHour)
{
    static const char *const days[] = {"%e", "%d", "%a", "%A"};
    static const char *const months[] = {"%1m", "%m", "%b", "%B"};
    const qsizetype upTo2 = qMin<qsizetype>(run, 2);
    const qsizetype upTo4 = qMin<qsizetype>(run, 4);
    switch (letter.unicode()) {
    case 'd': return {days[upTo4 - 1], upTo4};
    case 'M': return {months[upTo4 - 1], upTo4};
    case 'y':
        if (run >= 4)
            return {"%Y", 4};
        // A single "y" is no year field and is kept as a literal letter.
        return {run >= 2 ? "%y" : nullptr, upTo2};
    case 'h':
        if (twelveHour)
            return {upTo2 == 1 ? "%1I" : "%I", upTo2};
        // Without an AM/PM marker in the format, "h" means the 24-hour clock, just as "H" does.
        [[fallthrough]];
    case 'H': return {upTo2 == 1 ? "%1H" : "%H", upTo2};
    case 'm': return {upTo2 == 1 ? "%1M" : "%M", upTo2};
    case 's': return {upTo2 == 1 ? "%1S" : "%S", upTo2};
    case 'z': return {"%F", run >= 3 ? 3 : 1};
    case 't': return {"%Z", 1};
    default: return {nullptr, 1};
    }
}

// The new key wins, then the old key, then the system locale's short format, with qtFormat
// choosing between date and time. Presence decides, not content, so a stored empty format is
// returned as it is.
QString userFormat(const char *key, const char *oldKey, QString (QLocale::*qtFormat)(QLocale::FormatType) const)
{
    QSettings settings;
    const QString name = QLatin1String(key);
    if (settings.contains(name))
        return settings.value(name).toString();
    const QString oldName = QLatin1String(oldKey);
    if (settings.contains(oldName)) {
        const QString format = settings.value(oldName).toString();
        // The value was read before the old key is removed, and from the next call on the new key
        // answers.
        settings.setValue(name, format);
        settings.remove(oldName);
        return format;
    }
    return calendarFormatFromQtFormat((QLocale::system().*qtFormat)(QLocale::ShortFormat));
}

} // namespace

QString shortDateTimeFormat(const QString &dateFormat, const QString &timeFormat)
{
    QString format = dateFormat + QLatin1Char(' ') + timeFormat;
    // Only the first "1m" counts, and one that begins at index 1 (a leading %1m) stays.
    const qsizetype at = format.indexOf(QLatin1String("1m"));
    // "%d.%1m.%Y" has its "1m" at index 4 and becomes "%d.%m.%Y", while "%1m/%e/%y" has it at
    // index 1 and stays. The search is case-sensitive, so the minutes in "%1M" are not touched.
    if (at >= 0 && at != 1)
        format.replace(at, 2, QLatin1String("m"));
    return format;
}

QString userShortDateFormat()
{
    return userFormat(ShortDateFormatKey, OldShortDateFormatKey, &QLocale::dateFormat);
}

QString userTimeFormat()
{
    return userFormat(TimeFormatKey, OldTimeFormatKey, &QLocale::timeFormat);
}

// Walks the format once, with each branch moving i past what it consumed. "h:mm AP" becomes
// "%1I:%M %p", and "M/d/yy" becomes "%1m/%e/%y".
QString calendarFormatFromQtFormat(const QString &qtFormat)
{
    const bool twelveHour = hasAmPm(qtFormat);
    QString out;
    qsizetype i = 0;
    while (i < qtFormat.size()) {
        const QChar ch = qtFormat.at(i);
        if (ch == QLatin1Char('\'')) {
            i = appendQuoted(out, qtFormat, i);
        } else if (ch == QLatin1Char('a') || ch == QLatin1Char('A')) {
            out += QLatin1String("%p");
            // The "p" of "AP" or "ap" belongs to the marker; left unconsumed, it would be printed
            // after the AM/PM text.
            const bool pFollows = i + 1 < qtFormat.size() && qtFormat.at(i + 1).toLower() == QLatin1Char('p');
            i += pFollows ? 2 : 1;
        } else {
            const Field field = fieldFor(ch, runLength(qtFormat, i), twelveHour);
            if (field.directive) {
                out += QLatin1String(field.directive);
            } else {
                for (qsizetype k = 0; k < field.used; ++k)
                    appendLiteral(out, ch);
            }
            // The count is at least 1 for every letter, which keeps the loop moving.
            i += field.used;
        }
    }
    return out;
}

QString formatCalendarDate(const QString &format, const QDateTime &date, const QTimeZone &zone,
                           const QLocale &locale)
{
    if (!date.isValid())
        return {};
    // Without a usable zone the date is shown in UTC rather than not at all.
    const QDateTime local = date.toTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    return formatInZone(format, local, locale);
}

// Can also write to the settings, since reading a format moves it from its old key when only that
// one exists.
QString userShortDateTimeFormat()
{
    return shortDateTimeFormat(userShortDateFormat(), userTimeFormat());
}

QString shortDateTimeString(const QDateTime &date)
{
    const QString format = userShortDateTimeFormat();
    // QLocale() is the application's default locale and supplies the names, while a format not
    // found in the settings comes from the system locale.
    return formatCalendarDate(format, date, QTimeZone::systemTimeZone(), QLocale());
}

// The order and layout still follow the user's formats; only the names are fixed.
QString shortDateTimeStringWithTimeZone(const QDateTime &date, const QTimeZone &zone)
{
    // The C locale carries the default English names and AM/PM.
    const QString format = userShortDateTimeFormat();
    return formatCalendarDate(format, date, zone, QLocale::c());
}

} // namespace pictarn
