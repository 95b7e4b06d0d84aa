// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;

namespace pictarn {

// The program's short guide, in the language of its texts, in a window of its own.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // The guide's resource in the language of the program's texts, else English.
    static QString guideResource();
    // The one help window of the program, made on first use and raised.
    static HelpWindow *showHelp();

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace pictarn
