// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/PhotoExport.h"

#include "export/ExifDates.h"
#include "export/ExportFiles.h"
#include "export/ExportFormat.h"
#include "export/PhotoCopies.h"
#include "records/PalmText.h"

#include <QFileInfo>

namespace pictarn {

namespace {

bool isHandheldPhoto(const CachedPhoto &photo)
{
    return photo.store() != PhotoStore::File;
}

} // namespace

std::optional<QDateTime> exportModificationTime(const CachedPhoto &photo)
{
    if (isHandheldPhoto(photo))
        return copyModificationDate(photo.captureTime());
    const QFileInfo source(photo.imageFilePath());
    if (source.exists())
        return source.lastModified();
    return std::nullopt;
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
