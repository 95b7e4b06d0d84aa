// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pictarn {

// The window-modal progress sheet of a browser window. The work runs on other threads and
// reports through the event loop (setProgress); the window stays answering meanwhile.
class ProgressSheet : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressSheet(QWidget *window);

    // Shows the sheet and its texts; the event loop paints them.
    void setProgress(int current, int total, bool saving);
    // Hides the sheet; the work that ends with it can no longer be cancelled.
    void hideProgress();

    // Offers a Cancel button to the work that shows progress next, until it hides the
    // sheet. The work asks wasCancelled() between its steps and stops there. The sheet's
    // close button and Escape then act as Cancel; otherwise they do nothing.
    void setCancellable(bool cancellable);
    bool isCancellable() const { return m_cancellable; }
    bool wasCancelled() const { return m_cancelled; }
    QPushButton *cancelButton() const { return m_cancel; }

    QString text() const;
    QProgressBar *bar() const { return m_bar; }

public slots:
    // Escape and the close button.
    void reject() override;

signals:
    // Cancel was pressed (or Escape, or the close button) on a sheet that offers it.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cancel();
    void setTexts(int current, int total, bool saving);

    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_cancellable = false;
    bool m_cancelled = false;
};

} // namespace pictarn
