// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace pictarn {

// The window-modal progress sheet of a browser window. Long work runs inside one event,
// so the sheet paints itself at each report instead of waiting for the event loop.
class ProgressSheet : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressSheet(QWidget *window);

    void showProgress(int current, int total, bool saving);
    void hideProgress();

    QString text() const;
    QProgressBar *bar() const { return m_bar; }

private:
    static constexpr qint64 PaintInterval = 40; // milliseconds

    QElapsedTimer m_sincePaint;
    QLabel *m_label;
    QProgressBar *m_bar;
};

} // namespace pictarn
