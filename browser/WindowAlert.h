// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>

namespace pictarn {

// A message box, window-modal on `window`, named `objectName` and deleted once it closes.
// The caller adds what else it needs and opens it.
QMessageBox *newWindowAlert(QWidget *window, QMessageBox::Icon icon, const QString &title, const QString &text,
                            const QString &objectName, QMessageBox::StandardButtons buttons = QMessageBox::Ok);

} // namespace pictarn
