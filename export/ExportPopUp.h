// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QComboBox;

namespace pictarn {

class QTGraphicsExportManager;

// Replaces the pop-up's items by one enabled item per exporter, in the registry's order,
// each with the exporter's information text as its tool tip. An item's index is its
// exporter's position; items carry nothing else.
void prepareExportPopUpButton(const QTGraphicsExportManager &manager, QComboBox *popUp);

} // namespace pictarn
