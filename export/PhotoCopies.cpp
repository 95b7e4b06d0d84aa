// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/PhotoCopies.h"

#include "cache/PhotoStorage.h"
#include "export/ExportFiles.h"
#include "export/ExportFolder.h"
#include "export/ExportFormat.h"
#include "export/PhotoExport.h"
#include "records/ClockTime.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"

namespace pictarn {

// The seconds first become a clock reading, and that reading then becomes an instant.
QDateTime copyModificationDate(quint32 captureTime)
{
    return fileTimeOfClockReading(dateWithPalmSeconds(captureTime));
}

QString temporaryCopyName(const CachedPhoto &photo)
{
    return copyFileName(photo.imageName(), QStringLiteral("jpg"));
}

QString copyFileName(const QString &imageName, const QString &extension)
{
    QString name = imageName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Photo.jpg" has its dot at 5 and loses ".jpg". A dot at 0 is kept, since cutting there would
    // leave an empty name, and so is a dot that no importable type follows.
    if (dot > 0 && importableImageTypes().contains(name.mid(dot + 1), Qt::CaseInsensitive))
        name.truncate(dot);
    return safePathComponent(name) + QLatin1Char('.') + extension;
}

QString viewerCopyName(const CachedPhoto &photo)
{
    return copyFileName(photo.imageName(), QStringLiteral("tiff"));
}

QString originalsFolder(const QString &temporaryFolder)
{
    return childPath(temporaryFolder, QStringLiteral("Originals"));
}

QStringList writeOriginalCopies(const QString &folder, const PhotoList &photos, const std::vector<int> &turns)
{
    QStringList written;
    // Opened before any photo is encoded, so a folder that cannot be opened costs no work and
    // gives an empty list.
    const std::unique_ptr<ExportFolder> target = ExportFolder::open(folder);
    if (!target)
        return written;
    const ExportFormat &original = ExportFormat::original();
    QList<ExportFileName> names;
    for (const CachedPhotoPtr &photo : photos)
        names.append(exportFileName(original, *photo));
    // The names are settled for the whole list before the first write, so unique[i] belongs to
    // photos[i]. If two photos share a name and the first gives no file, the second still carries
    // " (2)".
    const QStringList unique = uniqueFileNames(names);
    for (size_t i = 0; i < photos.size(); ++i) {
        const CachedPhoto &photo = *photos[i];
        const QString &name = unique.at(qsizetype(i));
        // `turns` may be shorter than `photos`, and is empty by default; photos past its end are
        // not turned.
        const int turn = i < turns.size() ? turns[i] : 0;
        // An empty text means success here. A failure's reason is dropped and the loop goes on
        // with the next photo.
        if (writeExportContents(*target, name, exportContents(original, photo, turn), photo).isEmpty())
            written.append(target->pathOf(name));
    }
    return written;
}

std::optional<QString> writeTemporaryCopy(const QString &folder, CachedPhoto &photo)
{
    const std::optional<QByteArray> jpeg = photo.jpegData();
    if (!jpeg)
        return std::nullopt;
    const QString path = childPath(folder, temporaryCopyName(photo));
    if (!writeFileNoFollow(path, *jpeg, copyModificationDate(photo.captureTime())))
        return std::nullopt;
    return path;
}

} // namespace pictarn
