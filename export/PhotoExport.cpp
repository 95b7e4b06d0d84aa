// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/PhotoExport.h"

#include "export/ExifDates.h"
#include "export/ExportFiles.h"
#include "export/ExportFolder.h"
#include "export/ExportFormat.h"
#include "export/PhotoCopies.h"
#include "records/ClockTime.h"
#include "records/ExifMetadata.h"
#include "records/JpegDecoder.h"
#include "records/JpegStructure.h"
#include "records/Orientation.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"
#include "records/PhotoDecoder.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <QTransform>

#include <sys/stat.h>

namespace pictarn {

namespace {

bool isHandheldPhoto(const CachedPhoto &photo)
{
    return photo.store() != PhotoStore::File;
}

// The capture time as the clock read it; invalid for an undated photo, which then gets no
// EXIF dates.
QDateTime captureClock(const CachedPhoto &photo)
{
    return photo.clockReading().value_or(QDateTime());
}

// A stream that cannot be shown keeps the name of what it starts as.
QString storedStreamExtension(const QByteArray &stream)
{
    const bool jpeg = stream.size() >= 2 && uchar(stream[0]) == 0xFF && uchar(stream[1]) == 0xD8;
    return jpeg ? QStringLiteral("jpg") : QStringLiteral("bin");
}

const ExportFormat &pngFormat()
{
    static const ExportFormat png = ExportFormat::forWriterFormat("png");
    return png;
}

// The handheld JPEG as it was taken: its JPEG data without what the stream carries after
// the end-of-image marker, dated in EXIF. A stream without that marker is kept whole.
QByteArray originalJpeg(const QByteArray &stream, const CachedPhoto &photo, const QString &note)
{
    const std::optional<qsizetype> length = jpegDataEnd(stream);
    const QByteArray jpeg = length ? stream.first(*length) : stream;
    return withExifCaptureDates(jpeg, captureClock(photo), note);
}

// A JPEG encoded anew keeps the EXIF data of the photo's own bytes, upright; a handheld
// photo's capture time and note go in as for the Original.
QByteArray withSourceExif(const QByteArray &jpeg, const CachedPhoto &photo, const QString &note, const QSize &size)
{
    const bool handheld = isHandheldPhoto(photo);
    const std::optional<QByteArray> source = handheld ? photo.storedJpegStream() : readImageFile(photo.imageFilePath());
    const QDateTime clock = handheld ? captureClock(photo) : QDateTime();
    return withPhotoExif(jpeg, source ? QByteArrayView(*source) : QByteArrayView(), size, clock, note);
}

ExportContents failed(const QString &reason)
{
    ExportContents contents;
    contents.failure = reason;
    return contents;
}

// The photo's upright picture, turned by `quarterTurns` clockwise as the user turned it.
QImage turnedImage(const CachedPhoto &photo, int quarterTurns)
{
    const QImage image = photo.image();
    return quarterTurns % 4 == 0 ? image : image.transformed(QTransform().rotate(90.0 * quarterTurns));
}

ExportContents encoded(const ExportFormat &format, const CachedPhoto &photo, const QString &note, int quarterTurns)
{
    const QImage image = turnedImage(photo, quarterTurns);
    std::optional<QByteArray> bytes = encodeImage(format, image);
    if (!bytes)
        //: Why a photo could not be exported; %1 is the format's name
        return failed(qtTrId("ExportCannotEncode").arg(format.name));
    ExportContents contents;
    contents.bytes = std::move(*bytes);
    if (format.isJpeg())
        contents.bytes = withSourceExif(contents.bytes, photo, note, image.size());
    return contents;
}

// A JPEG file's bytes turned losslessly: its EXIF orientation composed with the user's turn.
QByteArray turnedJpeg(const QByteArray &jpeg, int quarterTurns)
{
    if (quarterTurns % 4 == 0)
        return jpeg;
    return withExifOrientation(jpeg, orientationAfterTurns(readExifMetadata(jpeg).orientation, quarterTurns));
}

// A photo whose bytes give no image: in "Original" its bytes as they were stored, in any
// other format no file.
ExportContents asStored(const ExportFormat &format, const CachedPhoto &photo)
{
    if (!format.isOriginal())
        //: Why a photo was not exported in a format that re-encodes it; %1 says why its bytes cannot be shown
        return failed(qtTrId("ExportCannotBeShown").arg(photo.unshownReason()));
    ExportContents contents;
    contents.asStored = true;
    contents.unshownReason = photo.unshownReason();
    if (!isHandheldPhoto(photo)) {
        contents.copyOf = photo.imageFilePath();
        return contents;
    }
    const std::optional<QByteArray> stream = photo.unshownStream();
    if (!stream)
        return failed(qtTrId("ExportNoImage"));
    contents.bytes = *stream;
    return contents;
}

} // namespace

std::optional<QDateTime> exportModificationTime(const CachedPhoto &photo)
{
    // Handheld photos have one; a plain file has one when its camera wrote an EXIF date.
    if (const std::optional<QDateTime> clock = photo.clockReading())
        return fileTimeOfClockReading(*clock);
    // By the bytes of the name, which need not be UTF-8. An undated handheld photo takes
    // the time of its own file.
    const QString &path = photo.imageFilePath().isEmpty() ? photo.sourcePath() : photo.imageFilePath();
    struct stat source;
    if (path.isEmpty() || ::stat(pathBytes(path).constData(), &source) != 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(source.st_mtim.tv_sec).addMSecs(source.st_mtim.tv_nsec / 1000000);
}

QString ExportFileName::fileName() const
{
    return extension.isEmpty() ? stem : stem + QLatin1Char('.') + extension;
}

ExportFileName exportFileName(const ExportFormat &format, const CachedPhoto &photo, bool dateNames)
{
    ExportFileName name;
    const bool plainFile = !isHandheldPhoto(photo);
    const QFileInfo own(photo.imageName());
    name.stem = dateNames ? dateFileStem(photo) : plainFile ? own.completeBaseName() : photo.imageName();
    if (!format.isOriginal())
        name.extension = format.extension;
    else if (plainFile)
        name.extension = own.suffix();
    else if (const std::optional<QByteArray> stream = photo.unshownStream())
        name.extension = storedStreamExtension(*stream);
    else
        name.extension = photo.isRawBitmap() ? pngFormat().extension : QStringLiteral("jpg");
    name.stem = safePathComponent(name.stem);
    return name;
}

QStringList uniqueFileNames(const QList<ExportFileName> &names)
{
    QStringList unique;
    unique.reserve(names.size());
    QSet<QString> taken;
    for (const ExportFileName &name : names) {
        ExportFileName candidate = name;
        for (int n = 2; taken.contains(candidate.fileName().toCaseFolded()); ++n)
            candidate.stem = QStringLiteral("%1 (%2)").arg(name.stem).arg(n);
        taken.insert(candidate.fileName().toCaseFolded());
        unique.append(candidate.fileName());
    }
    return unique;
}

ExportContents exportContents(const ExportFormat &format, const CachedPhoto &photo, int quarterTurns)
{
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    const QString &note = photo.note();
    if (photo.cannotBeShown())
        return asStored(format, photo);
    if (isHandheldPhoto(photo) && !photo.hasImage())
        //: Why a photo was not exported: it has no picture to write
        return failed(qtTrId("ExportNoImage"));
    if (photo.isVideo() && !format.isOriginal())
        //: Why a video clip was not exported in a format that re-encodes pictures
        return failed(qtTrId("ExportVideoOriginalOnly"));
    if (!format.isOriginal())
        return encoded(format, photo, note, quarterTurns);
    if (!isHandheldPhoto(photo)) {
        ExportContents contents;
        // A turned JPEG file keeps its picture data and takes the turn in its EXIF orientation.
        if (quarterTurns != 0 && !photo.isVideo())
            if (const std::optional<QByteArray> bytes = readImageFile(photo.imageFilePath()); bytes && startsLikeJpeg(*bytes)) {
                contents.bytes = turnedJpeg(*bytes, quarterTurns);
                return contents;
            }
        contents.copyOf = photo.imageFilePath();
        return contents;
    }
    if (const std::optional<QByteArray> stream = photo.storedJpegStream()) {
        ExportContents contents;
        contents.bytes = turnedJpeg(originalJpeg(*stream, photo, note), quarterTurns);
        return contents;
    }
    return encoded(pngFormat(), photo, note, quarterTurns);
}

std::optional<QByteArray> contentsDigest(const ExportContents &contents)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (contents.copyOf.isEmpty()) {
        hash.addData(contents.bytes);
        return hash.result();
    }
    const std::unique_ptr<QFile> file = openRegularFile(contents.copyOf);
    if (!file || !hash.addData(file.get()))
        return std::nullopt;
    return hash.result();
}

QString writeExportContents(const ExportFolder &folder, const QString &name, const ExportContents &contents,
                            const CachedPhoto &photo)
{
    if (!contents.ok())
        return contents.failure;
    const std::optional<QDateTime> time = exportModificationTime(photo);
    if (!contents.copyOf.isEmpty())
        return folder.copyFile(name, contents.copyOf, time);
    return folder.writeFile(name, contents.bytes, time);
}

QString dateFileStem(const CachedPhoto &photo)
{
    const std::optional<QDateTime> clock = photo.clockReading();
    if (!clock)
        return isHandheldPhoto(photo) ? photo.imageName() : QFileInfo(photo.imageName()).completeBaseName();
    return clock->toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

} // namespace pictarn
