// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/WindowAlert.h"

namespace pictarn {

// Builds the box on the heap as a child of `window`, so it goes when it closes or when `window` is
// destroyed, whichever comes first; it is returned unshown.
QMessageBox *newWindowAlert(QWidget *window, QMessageBox::Icon icon, const QString &title, const QString &text,
                            const QString &objectName, QMessageBox::StandardButtons buttons)
{
    auto *alert = new QMessageBox(icon, title, text, buttons, window);
    alert->setObjectName(objectName);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    return alert;
}

} // namespace pictarn
