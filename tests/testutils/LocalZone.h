// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace pictarn::testing {

// Runs the process in another local time zone (TZ) until it goes out of scope.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone()
    {
        if (m_old)
            ::setenv("TZ", m_old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    std::optional<std::string> m_old;
};

// A clock reading in a zone with daylight-saving time, and the instant a file dated
// with it carries.
struct ClockCase {
    const char *zone;
    const char *what;
    QDateTime reading; // the clock's digits, no zone
    QDateTime instant; // in GMT
    QTime shown;       // the file's local time
};

inline QDateTime clockDigits(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Summer, winter, the spring-forward gap (moved on by the gap) and the autumn overlap (the
// earlier instant) in Europe/Berlin and America/New_York.
inline const std::vector<ClockCase> &clockCases()
{
    static const std::vector<ClockCase> cases = {
        {"Europe/Berlin", "summer", clockDigits(2006, 5, 1, 11, 0), clockDigits(2006, 5, 1, 9, 0), QTime(11, 0)},
        {"Europe/Berlin", "winter", clockDigits(2006, 1, 15, 11, 0), clockDigits(2006, 1, 15, 10, 0), QTime(11, 0)},
        {"Europe/Berlin", "gap", clockDigits(2006, 3, 26, 2, 30), clockDigits(2006, 3, 26, 1, 30), QTime(3, 30)},
        {"Europe/Berlin", "overlap", clockDigits(2006, 10, 29, 2, 30), clockDigits(2006, 10, 29, 0, 30), QTime(2, 30)},
        {"America/New_York", "summer", clockDigits(2006, 7, 4, 12, 0), clockDigits(2006, 7, 4, 16, 0), QTime(12, 0)},
        {"America/New_York", "winter", clockDigits(2006, 12, 25, 12, 0), clockDigits(2006, 12, 25, 17, 0), QTime(12, 0)},
        {"America/New_York", "gap", clockDigits(2006, 4, 2, 2, 30), clockDigits(2006, 4, 2, 7, 30), QTime(3, 30)},
        {"America/New_York", "overlap", clockDigits(2006, 10, 29, 1, 30), clockDigits(2006, 10, 29, 5, 30), QTime(1, 30)},
    };
    return cases;
}

} // namespace pictarn::testing
