// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>

namespace pictarn {

// The instant at which the local clock shows `reading`: a clock reading (a handheld's
// capture time, a camera's EXIF date) whose date and time fields are the digits the clock
// showed, with no time zone. The local time zone's rules at that date decide, so a file
// dated with it reads the clock in either half of the year. A reading that the clock skips
// (the spring-forward gap) moves forward by the gap; one that it shows twice (the autumn
// overlap) takes the earlier instant. Invalid for an invalid reading.
QDateTime fileTimeOfClockReading(const QDateTime &reading);

} // namespace pictarn
