// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;

namespace pictarn {

class PhotoSession;

// Photos leaving the program: Copy, Open in Image Viewer, and the data of a drag from the
// table or the preview, with the private copies these need in the user's temporary folder.
class TransferController : public QObject
{
    Q_OBJECT
public:
    // Hands out the selected photos of `session`.
    explicit TransferController(const PhotoSession &session, QObject *parent = nullptr);

    // Copy: the previewed photo's image to the clipboard, with files of every selected
    // photo in its own format (copies in the user's temporary folder) that a file manager
    // pastes. Above ManyPhotos the files are written on a worker and join the image on the
    // clipboard when they are there (filesCopied() follows).
    void copy();
    // What copy() puts on the clipboard for a few photos; null when no row is selected.
    QMimeData *copyMimeData();
    // Above this many photos, Open in Image Viewer asks first.
    static constexpr int ManyPhotos = 20;
    // Puts the selected photo into `data` as uncompressed TIFF (with the image itself for
    // applications that take Qt's image data); false, and `data` untouched, when no photo
    // is selected.
    bool fillClipboardData(QMimeData *data) const;
    // What the Services submenu hands over: false unless `types` holds TIFF.
    bool writeSelectionForService(QMimeData *data, const QStringList &types) const;
    // Whether the selection can go to a service asking for `sendType` and returning
    // `returnType`: TIFF and nothing back, while a photo is selected.
    bool canSendSelection(const QString &sendType, const QString &returnType) const;
    // The Services item: hands every selected photo, each in its own format, to the desktop's
    // image viewer; above ManyPhotos it emits openManyRequested() instead, and the window
    // asks. When the desktop has no viewer (its opener fails), noImageViewer() is emitted.
    bool openSelectionInImageViewer();
    bool openInImageViewer(const PhotoList &photos);

    // The drag of the table's rows: the files of copySelectionToTemporaryFolder; null when
    // there is none.
    QMimeData *rowsDragData();
    // One file per selected photo that can be had as a file, in row order: a plain file's
    // own path, else a JPEG copy in the user's temporary folder.
    QStringList copySelectionToTemporaryFolder();
    // The photo's JPEG copy in the user's temporary folder, for a drag of the preview;
    // nothing (and a log line) when it cannot be written.
    std::optional<QString> previewCopy(CachedPhoto &photo);

signals:
    void noImageViewer();
    void openManyRequested(int count);
    // The files of a Copy are written and on the clipboard.
    void filesCopied(const QStringList &paths);

private:
    std::optional<QString> privateFolder() const;

    const PhotoSession &m_session;
    quint64 m_copies = 0; // the last Copy, whose files may still be on their way
};

} // namespace pictarn
