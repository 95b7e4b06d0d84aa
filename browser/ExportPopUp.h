// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QComboBox;

namespace pictarn {

class ExportFormats;

// Replaces the pop-up's items by one enabled item per format, in the registry's order,
// each with the format's information text as its tool tip. An item's index is its
// format's position; items carry nothing else.
void prepareExportPopUpButton(const ExportFormats &formats, QComboBox *popUp);

} // namespace pictarn
