// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The damaged stores of the damaged-archive test: what each case writes and what a build of it must find.

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace pictarn::testing::damagecases {

inline const QString ImageLibFailed = QStringLiteral("Failed loading imaged data for '");
inline const QString ZireFailed = QStringLiteral("Failed loading image data for (Z) '");
inline const QString NotFound = QStringLiteral("Image file not found: ");
inline const QString PhotoRaised = QStringLiteral("Exception raised while loading a photo in the cache: ");
inline const QString StoreRaised = QStringLiteral("Exception raised during photo caching: ");
inline const QString Recovered = QStringLiteral("Recovered ");
inline const QString FieldIgnored = QStringLiteral("Ignoring a damaged field: ");
inline const QString LinkSkipped = QStringLiteral("Skipping the link ");

inline const QString UserName = QStringLiteral("Damaged");
inline const QString BesideName = QStringLiteral("Good.jpg"); // the readable plain file every case has

// Lines that start with `prefix` and hold `contains`.
// The end of the line that says a photo's decode would need more than the decoder memory.
inline const QString OverBudget = QStringLiteral("more than the 256 MB of decoder memory allowed");

struct LogLine {
    QString prefix;
    int count = 1;
    QString contains = {};
};

struct Expected {
    QStringList photos; // readable photos besides the plain file
    int invalid = 0;
    std::vector<LogLine> log;
};

struct DamageCase {
    std::string name;
    std::function<void(const QString &userFolder)> write;
    Expected expected;
    bool viaCli = false;
    QStringList fifos = {}; // relative to the user folder
};

inline void PrintTo(const DamageCase &row, std::ostream *os)
{
    *os << row.name;
}

// Every case, in a stable order.
std::vector<DamageCase> damageCases();

} // namespace pictarn::testing::damagecases
