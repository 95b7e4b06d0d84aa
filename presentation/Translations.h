// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

namespace pictarn {

// Loads the program's texts for the locale into the running application, over the English
// ones: a key the locale's texts lack shows its English text, a key without any entry the
// key itself. Calling it again replaces the texts installed before.
// Qt's own texts for the locale (the file panel, the print dialog, the standard buttons)
// are loaded beside them from Qt's translations folder.
void installTranslations(const QLocale &locale = QLocale::system());

// Where Qt keeps its own translations.
QString qtTranslationsPath();

} // namespace pictarn
