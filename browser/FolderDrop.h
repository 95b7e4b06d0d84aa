// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QMimeData;
class QWidget;

namespace pictarn {

// A folder dropped onto a window: a users root or one user's folder, to be opened as
// File > Open HotSync Folder opens it. Anything else dragged there is refused.
class FolderDrop : public QObject
{
    Q_OBJECT
public:
    // Watches `window` for drags and lives as long as it does.
    explicit FolderDrop(QWidget *window);

    // The folder a drag carries: exactly one local folder, else nothing.
    static std::optional<QString> draggedFolder(const QMimeData *data);

signals:
    // After the drop has finished, so that the source is not kept waiting while it opens.
    void folderDropped(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_takesDrag = false; // the drag over the window carries one folder
};

} // namespace pictarn
