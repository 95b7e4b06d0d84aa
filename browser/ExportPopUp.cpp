// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/ExportPopUp.h"

#include "export/ExportFormats.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace pictarn {

void prepareExportPopUpButton(const ExportFormats &formats, QComboBox *popUp)
{
    popUp->clear();
    const auto *model = qobject_cast<const QStandardItemModel *>(popUp->model());
    for (const ExportFormat &format : formats.formats()) {
        // A format without a name shows its extension.
        const QString title = format.name.isEmpty() ? format.extension.toUpper() : format.name;
        popUp->addItem(title);
        const int index = popUp->count() - 1;
        popUp->setItemData(index, format.info, Qt::ToolTipRole);
        if (model)
            model->item(index)->setEnabled(true);
    }
}

} // namespace pictarn
