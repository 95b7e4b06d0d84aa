// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>

namespace pictarn {

// Loads the program's texts for the locale into the running application, over the English
// ones: a key the locale's texts lack shows its English text, a key without any entry the
// key itself. Calling it again replaces the texts installed before.
void installTranslations(const QLocale &locale = QLocale::system());

} // namespace pictarn
