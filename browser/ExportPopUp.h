// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QByteArray;
class QComboBox;

namespace pictarn {

class ExportFormats;
struct ExportFormat;

// Replaces the pop-up's items by one enabled item per format, each with the format's
// information text as its tool tip: "Original" first, then the registry's formats in
// order. Items carry nothing else: an item is known by its index.
void prepareExportPopUpButton(const ExportFormats &formats, QComboBox *popUp);

// The format of the pop-up item at `index`; null outside the items.
const ExportFormat *exportFormatAtItem(const ExportFormats &formats, int index);
// The index of the item of the format written by `writerFormat`, or -1.
int exportFormatItem(const ExportFormats &formats, const QByteArray &writerFormat);

} // namespace pictarn
