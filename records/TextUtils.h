// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace pictarn {

// Removes every control character (code 0 to 31) from a photo name.
// A null text gives a null text; code 127 and everything from the space up stays.
QString filterImageName(const QString &name);

} // namespace pictarn
