// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/FolderDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace pictarn {

namespace {

// The folder is only read: never take it as a move, which would let the source delete it.
bool acceptWithoutMove(QDropEvent *event)
{
    const Qt::DropActions possible = event->possibleActions();
    if (possible & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else if (possible & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else
        return false;
    event->accept();
    return true;
}

} // namespace

FolderDrop::FolderDrop(QWidget *window)
    : QObject(window)
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

std::optional<QString> FolderDrop::draggedFolder(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString folder = urls.front().toLocalFile();
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

bool FolderDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The drag's data is looked at once when it enters: from another program, every
        // look is a round trip to it.
        auto *drag = static_cast<QDropEvent *>(event);
        if (event->type() == QEvent::DragEnter)
            m_takesDrag = draggedFolder(drag->mimeData()).has_value();
        if (!m_takesDrag || !acceptWithoutMove(drag))
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        m_takesDrag = false;
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<QString> folder = draggedFolder(drop->mimeData());
        if (!folder || !acceptWithoutMove(drop)) {
            drop->ignore();
            return true;
        }
        QMetaObject::invokeMethod(this, [this, folder = *folder] { emit folderDropped(folder); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace pictarn
