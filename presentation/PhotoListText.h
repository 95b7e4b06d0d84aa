// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace pictarn {

class CachedPhoto;

// The text of a photo's list row: its name, then on a second line its capture time in
// `dateTimeFormat` (a calendar format; the handheld's clock reading, shown unchanged, with
// the default English names). A photo without a capture time shows its name alone.
QString photoListText(const CachedPhoto &photo, const QString &dateTimeFormat);

} // namespace pictarn
