// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/PrintHelper.h"

#include "browser/PrintLayout.h"
#include "browser/WindowPlacement.h"

#include <QCheckBox>
#include <QVBoxLayout>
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
    fitPanelToScreen(&dialog);
    dialog.exec();
}

bool PrintHelper::print(const QImage &image, bool showPanels, QWidget *parent)
{
    if (image.isNull())
        return false;
    if (showPanels) {
        QPrintDialog dialog(m_printer.get(), parent);
        // The print dialog's own tab for how large the photo comes out.
        auto *options = new QWidget;
        //: The print dialog's tab with the photo's size on the page
        options->setWindowTitle(qtTrId("PrintOptionsTab"));
        auto *layout = new QVBoxLayout(options);
        //: Prints the photo at one pixel per point instead of filling the page
        auto *actualSize = new QCheckBox(qtTrId("PrintActualSize"), options);
        actualSize->setObjectName(QStringLiteral("printActualSize"));
        actualSize->setChecked(m_scale == PrintScale::ActualSize);
        layout->addWidget(actualSize);
        layout->addStretch(1);
        dialog.setOptionTabs({options});
        fitPanelToScreen(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        m_scale = actualSize->isChecked() ? PrintScale::ActualSize : PrintScale::Fit;
    }
    return printImage(image, *m_printer, m_scale);
}

QRectF PrintHelper::printRect(const QImage &image, const QPrinter &printer, PrintScale scale)
{
    // One point is 1/72 inch; the photo's size in points is its size in pixels. The painter's
    // origin is the printable area's top left corner.
    const qreal perPoint = printer.resolution() / 72.0;
    const QSizeF size(image.width() / image.devicePixelRatio() * perPoint, image.height() / image.devicePixelRatio() * perPoint);
    const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
    return fitToPrintableArea(size, QRectF(QPointF(0, 0), printable.size()), scale);
}

bool PrintHelper::printImage(const QImage &image, QPrinter &printer, PrintScale scale)
{
    if (image.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(printRect(image, printer, scale), image);
    return painter.end();
}

} // namespace pictarn
