// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/TransferController.h"

#include "browser/MediaActions.h"

#include "export/ExportFiles.h"
#include "export/PhotoCopies.h"
#include "export/TemporaryFolder.h"
#include "export/TransferTypes.h"
#include "presentation/PhotoRotation.h"
#include "records/Failure.h"
#include "records/Log.h"
#include "records/PathUtils.h"
#include "session/PhotoSession.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <exception>
#include <memory>

namespace pictarn {

namespace {

// The turns the user gave the photos for viewing, which their copies take along.
std::vector<int> turnsOf(const PhotoList &photos)
{
    // One entry per photo in the same order, since the two lists are handed on side by side.
    std::vector<int> turns;
    for (const CachedPhotoPtr &photo : photos)
        turns.push_back(PhotoRotation::quarterTurns(*photo));
    return turns;
}

// The files as a file manager pastes them.
void addFiles(QMimeData *data, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    // The word "copy", then one encoded URL per line, with no newline at the end.
    QByteArray gnome("copy");
    for (const QString &path : paths) {
        urls.append(fileUrl(path));
        gnome += '\n' + urls.last().toEncoded();
    }
    data->setUrls(urls);
    // GNOME's and other file managers' own form of copied files.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
}

} // namespace

// Only a reference to the session is kept, so the session must outlive this object.
TransferController::TransferController(const PhotoSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

std::optional<QString> TransferController::privateFolder() const
{
    return createTemporaryPathForUser(m_session.currentUserID());
}

void TransferController::copy()
{
    // Up to and including ManyPhotos, the files are written right here before the clipboard is
    // set; 21 photos are the first to go to a worker.
    const PhotoList photos = m_session.selectedPhotos();
    if (int(photos.size()) <= ManyPhotos) {
        if (QMimeData *data = copyMimeData())
            QGuiApplication::clipboard()->setMimeData(data);
        return;
    }
    // Many files take longer than a frame to write: the image goes on the clipboard at
    // once, the files join it when a worker has written them.
    auto *data = new QMimeData;
    // The clipboard does not own the data yet, so it has to be deleted here.
    if (!fillClipboardData(data)) {
        delete data;
        return;
    }
    // Taken out before the clipboard becomes the owner of `data` and may delete it; the second
    // clipboard object is built from these.
    const QByteArray tiff = data->data(TIFFMimeType);
    const QVariant image = data->imageData();
    QGuiApplication::clipboard()->setMimeData(data);
    const std::optional<QString> folder = privateFolder();
    // Without a folder the image alone stays on the clipboard.
    if (!folder)
        return;
    // Numbers this copy, so that a slow worker can tell that a later large Copy has started. A
    // small one does not count up, but it replaces the clipboard's data, which the check on
    // `placed` notices.
    const quint64 copy = ++m_copies;
    QPointer<TransferController> self(this);
    // Becomes null when the clipboard deletes the data, so a stale pointer is never compared.
    const QPointer<const QMimeData> placed(data);
    QThreadPool::globalInstance()->start(
        [self, placed, copy, target = originalsFolder(*folder), photos, turns = turnsOf(photos), tiff, image] {
            // Runs on the worker with its own list of photos. The turns were read when Copy was
            // chosen, so turning a photo meanwhile does not change its file.
            const QStringList paths = writeOriginalCopies(target, photos, turns);
            // The clipboard may only be used from the GUI thread, so the rest is queued to the
            // application object. That object, unlike `self`, does not depend on this controller
            // still being there.
            QMetaObject::invokeMethod(
                qApp,
                [self, placed, copy, paths, tiff, image] {
                    // A later copy, or another program's, has taken the clipboard meanwhile.
                    if (!self || copy != self->m_copies || !placed || QGuiApplication::clipboard()->mimeData() != placed)
                        return;
                    // A new object is needed: the one on the clipboard belongs to it, and setting
                    // new data deletes the old.
                    auto *full = new QMimeData;
                    full->setData(TIFFMimeType, tiff);
                    full->setImageData(image);
                    addFiles(full, paths);
                    QGuiApplication::clipboard()->setMimeData(full);
                    emit self->filesCopied(paths);
                },
                Qt::QueuedConnection);
        });
}

QMimeData *TransferController::copyMimeData()
{
    // Held by the smart pointer until release(), so the early return frees it; after that the
    // caller owns it.
    auto data = std::make_unique<QMimeData>();
    if (!fillClipboardData(data.get()))
        return nullptr;
    const std::optional<QString> folder = privateFolder();
    const PhotoList photos = m_session.selectedPhotos();
    // A missing folder gives an empty list, and addFiles() then adds nothing: the image is still
    // copied, only without files.
    const QStringList paths = folder ? writeOriginalCopies(originalsFolder(*folder), photos, turnsOf(photos)) : QStringList();
    addFiles(data.get(), paths);
    emit filesCopied(paths);
    return data.release();
}

bool TransferController::fillClipboardData(QMimeData *data) const
{
    // Looked up before clear(), which is what keeps `data` untouched when there is no photo.
    const CachedPhotoPtr photo = m_session.currentPhoto();
    if (!photo)
        return false;
    const QImage image = PhotoRotation::shownImage(*photo);
    data->clear();
    data->setData(TIFFMimeType, uncompressedTIFFData(image));
    data->setImageData(image);
    return true;
}

bool TransferController::writeSelectionForService(QMimeData *data, const QStringList &types) const
{
    if (!types.contains(TIFFMimeType))
        return false;
    fillClipboardData(data);
    return true;
}

bool TransferController::canSendSelection(const QString &sendType, const QString &returnType) const
{
    // An empty return type means that the service sends nothing back, the only kind accepted here.
    return sendType == TIFFMimeType && returnType.isEmpty() && m_session.currentPhoto() != nullptr;
}

bool TransferController::openSelectionInImageViewer()
{
    if (!canSendSelection(TIFFMimeType, QString()))
        return false;
    // A clip goes to the desktop's player as it is.
    if (const CachedPhotoPtr clip = m_session.currentPhoto(); clip && clip->isVideo()) {
        // The current photo alone decides: when it is a clip, its own file is played without a
        // copy, and the rest of the selection is not opened.
        if (MediaActions::play(clip->imageFilePath()))
            return true;
        emit noImageViewer();
        return false;
    }
    const PhotoList photos = m_session.selectedPhotos();
    if (int(photos.size()) > ManyPhotos) {
        // False here means "not yet": openInImageViewer() has no limit of its own, so it can be
        // called with the photos once the user has agreed.
        emit openManyRequested(int(photos.size()));
        return false;
    }
    return openInImageViewer(photos);
}

bool TransferController::openInImageViewer(const PhotoList &photos)
{
    const std::optional<QString> folder = privateFolder();
    if (photos.empty() || !folder)
        return false;
    // Copies are opened, so a viewer that saves its changes does not touch the photo itself.
    const QStringList paths = writeOriginalCopies(originalsFolder(*folder), photos, turnsOf(photos));
    if (paths.isEmpty())
        return false;
    for (const QString &path : paths) {
        // Stops at the first failure, so the signal comes once and not per file; files before it
        // may already be open.
        if (!QDesktopServices::openUrl(fileUrl(path))) {
            // The desktop has no program for images: say so, instead of doing nothing visible.
            emit noImageViewer();
            return false;
        }
    }
    return true;
}

QMimeData *TransferController::rowsDragData()
{
    // Built before any drag data is allocated, so an empty result leaves nothing to free.
    const QStringList paths = copySelectionToTemporaryFolder();
    if (paths.isEmpty())
        return nullptr;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(fileUrl(path)); // a plain file keeps every byte of its name
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QStringList TransferController::copySelectionToTemporaryFolder()
{
    // May be missing without ending the method: photos with a file of their own do not need it,
    // and only the others are skipped.
    const std::optional<QString> folder = privateFolder();
    QStringList paths;
    for (const CachedPhotoPtr &photo : m_session.selectedPhotos()) {
        if (!photo->imageFilePath().isEmpty()) {
            paths.append(photo->imageFilePath());
            continue;
        }
        if (!folder)
            continue;
        // Caught inside the loop, so one photo that cannot be written does not cost the others
        // their place in the drag. The list can therefore be shorter than the selection, but its
        // order holds.
        try {
            if (const std::optional<QString> copy = writeTemporaryCopy(*folder, *photo))
                paths.append(*copy);
        } catch (const std::exception &) {
            qCWarning(lcPictarn).noquote()
                << QStringLiteral("Exception while trying to write photo %1 to disk").arg(photo->imageName());
        }
    }
    return paths;
}

std::optional<QString> TransferController::previewCopy(CachedPhoto &photo)
{
    const std::optional<QString> folder = privateFolder();
    if (!folder)
        return std::nullopt;
    // Both handlers log and fall through to the empty result, so a drag can start this without a
    // handler of its own. Failure brings its text as description(); other exceptions only have
    // what(), read in the local encoding.
    try {
        return writeTemporaryCopy(*folder, photo);
    } catch (const Failure &failure) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised while writing image to disk: %1").arg(failure.description());
    } catch (const std::exception &failure) {
        qCWarning(lcPictarn).noquote()
            << QStringLiteral("Exception raised while writing image to disk: %1").arg(QString::fromLocal8Bit(failure.what()));
    }
    return std::nullopt;
}

} // namespace pictarn
