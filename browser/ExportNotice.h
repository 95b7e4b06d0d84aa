// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPushButton;
class QStatusBar;

namespace pictarn {

// The word after a save or export that wrote everything: a transient message in the status
// line ("14 photos exported to Pictures/Alice") with a button that opens the folder.
class ExportNotice : public QObject
{
    Q_OBJECT
public:
    static constexpr int ShownMilliseconds = 10000;

    // `busy` tells whether the status line is needed for something else when the notice goes.
    ExportNotice(QStatusBar *statusBar, std::function<bool()> busy, QObject *parent = nullptr);

    void show(int count, const QString &folder);
    // The folder as the message names it: below the home folder without it, else in full.
    static QString folderText(const QString &folder);

    QPushButton *openButton() const { return m_open; }
    const QString &folder() const { return m_folder; }

private:
    void messageChanged(const QString &message);

    QStatusBar *m_statusBar;
    std::function<bool()> m_busy;
    QPushButton *m_open;
    QString m_folder;
};

} // namespace pictarn
