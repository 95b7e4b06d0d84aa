// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/ClockTime.h"

#include <QTimeZone>

#include <array>
#include <optional>

namespace pictarn {

namespace {

// The local zone's offset from GMT at an instant, by its rules at that date.
int localOffsetAt(qint64 instant)
{
    return QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc();
}

} // namespace

QDateTime fileTimeOfClockReading(const QDateTime &reading)
{
    if (!reading.isValid())
        return {};
    // The digits as seconds, as if they were GMT.
    const QTime time = reading.time();
    const qint64 digits =
        QDateTime(reading.date(), QTime(time.hour(), time.minute(), time.second()), QTimeZone::utc()).toSecsSinceEpoch();
    // The offsets in force a day before and after: the instants that can show the reading.
    constexpr qint64 Day = 86400;
    const int before = localOffsetAt(digits - Day);
    const int after = localOffsetAt(digits + Day);
    std::optional<qint64> earliest;
    for (const int offset : std::array{before, after}) {
        const qint64 instant = digits - offset;
        if (localOffsetAt(instant) == offset && (!earliest || instant < *earliest))
            earliest = instant;
    }
    // No instant shows it: the clock skipped it, and the reading moves on by the gap.
    const qint64 instant = earliest ? *earliest : digits - before;
    return QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc()).addMSecs(time.msec());
}

} // namespace pictarn
