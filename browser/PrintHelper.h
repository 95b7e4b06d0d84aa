// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browser/PrintLayout.h"

#include <QRectF>

#include <memory>

class QImage;
class QPrinter;
class QWidget;

namespace pictarn {

// Page Setup and Print of the previewed photo, with the page settings of one document.
class PrintHelper
{
public:
    PrintHelper();
    ~PrintHelper();

    // The page setup dialog over this helper's printer.
    void runPageLayout(QWidget *parent);
    // Prints `image` unframed, fitted to the printable area and centred (or at its own size
    // when the print dialog's "Actual size" is on), after the print dialog when
    // `showPanels`. False when there is nothing to print or nothing was printed.
    bool print(const QImage &image, bool showPanels, QWidget *parent);
    QPrinter *printer() const { return m_printer.get(); }
    PrintScale scale() const { return m_scale; }
    void setScale(PrintScale scale) { m_scale = scale; }

    // Draws the image where printRect() places it on the printer's page.
    static bool printImage(const QImage &image, QPrinter &printer, PrintScale scale = PrintScale::Fit);
    static QRectF printRect(const QImage &image, const QPrinter &printer, PrintScale scale = PrintScale::Fit);

private:
    std::unique_ptr<QPrinter> m_printer;
    PrintScale m_scale = PrintScale::Fit;
};

} // namespace pictarn
