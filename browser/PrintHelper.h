// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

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
    // Prints `image` unframed, at its own size when it fits the printable area and scaled
    // down to fit (centred) when not, after the print dialog when `showPanels`. False when
    // there is nothing to print or nothing was printed.
    bool print(const QImage &image, bool showPanels, QWidget *parent);
    QPrinter *printer() const { return m_printer.get(); }

    // Draws the image where printRect() places it on the printer's page.
    static bool printImage(const QImage &image, QPrinter &printer);
    static QRectF printRect(const QImage &image, const QPrinter &printer);

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace pictarn
