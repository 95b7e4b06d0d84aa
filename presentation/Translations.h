#pragma once

#include <QLocale>

namespace pictarn {

// Loads the program's texts for the locale (English when there is no better match)
// into the running application. Keys without an entry show the key itself.
void installTranslations(const QLocale &locale = QLocale::system());

} // namespace pictarn
