// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PrintHelper.h"

#include "browser/PrintLayout.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace pictarn {

PrintHelper::PrintHelper()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

PrintHelper::~PrintHelper() = default;

void PrintHelper::runPageLayout(QWidget *parent)
{
    QPageSetupDialog dialog(m_printer.get(), parent);
    dialog.exec();
}

bool PrintHelper::print(const QImage &image, bool showPanels, QWidget *parent)
{
    if (image.isNull())
        return false;
    if (showPanels) {
        QPrintDialog dialog(m_printer.get(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return printImage(image, *m_printer);
}

QRectF PrintHelper::printRect(const QImage &image, const QPrinter &printer)
{
    // One point is 1/72 inch; the photo's size in points is its size in pixels. The painter's
    // origin is the printable area's top left corner.
    const qreal scale = printer.resolution() / 72.0;
    const QSizeF size(image.width() / image.devicePixelRatio() * scale, image.height() / image.devicePixelRatio() * scale);
    const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
    return fitToPrintableArea(size, QRectF(QPointF(0, 0), printable.size()));
}

bool PrintHelper::printImage(const QImage &image, QPrinter &printer)
{
    if (image.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.drawImage(printRect(image, printer), image);
    return painter.end();
}

} // namespace pictarn
