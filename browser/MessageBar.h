// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QToolButton;
class QPushButton;

namespace pictarn {

// A band across the window that reports something without stopping the user: an icon, the
// text, a Details button that shows the technical lines under it, and a close button.
class MessageBar : public QFrame
{
    Q_OBJECT
public:
    enum Kind { Information, Warning };

    explicit MessageBar(QWidget *parent = nullptr);

    // Shows the bar with `text` and, behind Details, `details` (no button without them).
    void showMessage(Kind kind, const QString &text, const QString &details = QString());
    QString text() const;
    QString details() const;
    bool detailsShown() const;

    QPushButton *detailsButton() const { return m_detailsButton; }
    QToolButton *closeButton() const { return m_closeButton; }

signals:
    void closed();

private:
    QLabel *m_icon;
    QLabel *m_text;
    QLabel *m_details;
    QPushButton *m_detailsButton;
    QToolButton *m_closeButton;
};

} // namespace pictarn
