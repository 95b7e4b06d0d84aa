// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportPopUp.h"

#include "export/QTGraphicsExportManager.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace pictarn {

void prepareExportPopUpButton(const QTGraphicsExportManager &manager, QComboBox *popUp)
{
    popUp->clear();
    const auto *model = qobject_cast<const QStandardItemModel *>(popUp->model());
    for (const QTGraphicsExportComponent &exporter : manager.exporters()) {
        // An exporter without a name shows its extension.
        const QString title = exporter.name().isEmpty() ? exporter.extension().toUpper() : exporter.name();
        popUp->addItem(title);
        const int index = popUp->count() - 1;
        popUp->setItemData(index, exporter.info(), Qt::ToolTipRole);
        if (model)
            model->item(index)->setEnabled(true);
    }
}

} // namespace pictarn
