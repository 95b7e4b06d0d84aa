// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/PhotoExport.h"

#include "export/ExifDates.h"
#include "export/ExportFiles.h"
#include "export/PhotoCopies.h"
#include "export/ExportFormat.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace pictarn {

namespace {

bool isHandheldPhoto(const CachedPhoto &photo)
{
    return photo.store() != PhotoStore::File;
}

bool setModificationTime(const QString &path, const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

std::optional<QDateTime> exportModificationTime(const CachedPhoto &photo)
{
    if (isHandheldPhoto(photo))
        return copyModificationDate(photo.captureTime());
    // By the bytes of the name, which need not be UTF-8.
    struct stat source;
    if (::stat(pathBytes(photo.imageFilePath()).constData(), &source) != 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(source.st_mtim.tv_sec).addMSecs(source.st_mtim.tv_nsec / 1000000);
}

std::optional<QByteArray> exportPhotoBytes(const ExportFormat &format, const CachedPhoto &photo)
{
    std::optional<QByteArray> bytes = encodeImage(format, photo.image());
    if (bytes && isHandheldPhoto(photo) && format.isJpeg())
        *bytes = withExifCaptureDates(*bytes, dateWithPalmSeconds(photo.captureTime()));
    return bytes;
}

bool writeExportedPhoto(const QString &path, const QByteArray &bytes, const CachedPhoto &photo)
{
    if (!writeFileAtomically(path, bytes))
        return false;
    if (const std::optional<QDateTime> time = exportModificationTime(photo))
        setModificationTime(path, *time);
    return true;
}

QString dateFileStem(const CachedPhoto &photo)
{
    if (!isHandheldPhoto(photo))
        return QFileInfo(photo.imageName()).completeBaseName();
    return dateWithPalmSeconds(photo.captureTime()).toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

} // namespace pictarn
