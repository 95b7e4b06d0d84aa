// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/ExportPopUp.h"

#include "export/ExportFormats.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace pictarn {

namespace {

// Items before the registry's formats.
constexpr int LeadingItems = 1;

} // namespace

// Fills the export pop-up and translates between its item indexes and the export formats. The
// original format is item 0 and the registry's formats follow, shifted by LeadingItems; the
// filling loop gets its formats from exportFormatAtItem, so both share one order.
void prepareExportPopUpButton(const ExportFormats &formats, QComboBox *popUp)
{
    popUp->clear();
    const auto *model = qobject_cast<const QStandardItemModel *>(popUp->model());
    for (int item = 0; item < formats.count() + LeadingItems; ++item) {
        const ExportFormat &format = *exportFormatAtItem(formats, item);
        // A format without a name shows its extension.
        const QString title = format.name.isEmpty() ? format.extension.toUpper() : format.name;
        popUp->addItem(title);
        const int index = popUp->count() - 1;
        popUp->setItemData(index, format.info, Qt::ToolTipRole);
        if (model)
            model->item(index)->setEnabled(true);
    }
}

const ExportFormat *exportFormatAtItem(const ExportFormats &formats, int index)
{
    if (index == 0)
        return &ExportFormat::original();
    if (index < LeadingItems || index >= formats.count() + LeadingItems)
        return nullptr;
    // With three formats, item 1 is formats.at(0) and item 3 is formats.at(2); item 4 was refused
    // above.
    return &formats.at(index - LeadingItems);
}

int exportFormatItem(const ExportFormats &formats, const QByteArray &writerFormat)
{
    if (writerFormat == ExportFormat::original().writerFormat)
        return 0;
    const int index = formats.indexOf(writerFormat);
    // A miss is passed on unshifted, since -1 + LeadingItems would be 0, the original's item.
    return index < 0 ? -1 : index + LeadingItems;
}

} // namespace pictarn
