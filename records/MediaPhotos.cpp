// SPDX-License-Identifier: GPL-3.0-or-later

// The photo records of what the handhelds kept beside their photo databases: image chains
// whose definitions are lost, video clips, and the voice captions of photos.

#include "records/CachedPhoto.h"

#include "records/ExifMetadata.h"
#include "records/ImageChains.h"
#include "records/ImageExt.h"
#include "records/MovieHeader.h"
#include "records/PathUtils.h"
#include "records/PhotoNote.h"
#include "records/VideoFiles.h"
#include "records/VideoFrame.h"

#include <sys/stat.h>

#include <limits>

namespace pictarn {

std::shared_ptr<CachedPhoto> CachedPhoto::fromRecoveredChain(const ImageChain &chain, int number,
                                                             const PhotoProperties &properties,
                                                             const QString &imageDBPath, PhotoLog *log)
{
    std::shared_ptr<CachedPhoto> photo(new CachedPhoto);
    photo->m_store = PhotoStore::ImageLib;
    photo->m_sourcePath = imageDBPath;
    photo->setImageName(QStringLiteral("Recovered photo %1").arg(number));
    photo->setCategory(chain.category, properties);
    photo->m_jpegData = chain.stream;
    photo->m_jpegSize = quint32(chain.stream.size());
    photo->readTrailer();
    if (!photo->decodeImageLibStream(chain.stream.size(), log)) {
        photo->m_invalid = true;
        return photo;
    }
    // A handheld record's time is 32 bits: a date past them is no date of such a photo.
    const std::optional<qint64> captured = photo->isRawBitmap() ? std::nullopt : exifCaptureTime(chain.stream);
    if (captured && *captured <= qint64(0xFFFFFFFFu)) {
        photo->m_captureTime = qint32(quint32(*captured));
    } else {
        photo->m_hasCaptureTime = false;
    }
    return photo;
}

std::shared_ptr<CachedPhoto> CachedPhoto::fromVideoFile(const QString &path, const QString &category)
{
    std::shared_ptr<CachedPhoto> photo(new CachedPhoto);
    photo->m_store = PhotoStore::File;
    photo->m_kind = PhotoKind::Video;
    photo->setImageName(displayName(lastPathComponent(path)));
    photo->m_imageFilePath = path;
    photo->m_sourcePath = path;
    photo->m_category = category;
    // The first picture where FFmpeg decodes one, marked as a clip; else the placeholder.
    const VideoFrame frame = readFirstVideoFrame(path);
    if (!frame.image.isNull()) {
        photo->m_imageSize = frame.image.size();
        photo->m_thumbnail = withFilmStripMark(scaledImageWithSize(frame.image, QSizeF(frame.image.size()), ThumbnailSize,
                                                                   ThumbnailSize, thumbnailDevicePixelRatio()));
    } else {
        photo->m_thumbnail = videoPlaceholder(ThumbnailSize.width(), ThumbnailSize.height());
    }
    photo->m_duration = frame.milliseconds;
    photo->m_hasCaptureTime = false;
    if (const std::optional<MovieHeader> header = readMovieHeaderFromFile(path)) {
        if (const std::optional<qint64> length = header->durationMilliseconds())
            photo->m_duration = length;
        // The clock reading of the recording, shown as the handheld's times are.
        if (header->creationTime != 0 && header->creationTime <= std::numeric_limits<quint32>::max()) {
            photo->m_captureTime = qint32(quint32(header->creationTime));
            photo->m_hasCaptureTime = true;
        }
    }
    struct stat info;
    if (::lstat(pathBytes(path).constData(), &info) == 0)
        photo->m_jpegSize = quint32(quint64(info.st_size) & 0xFFFFFFFFu);
    return photo;
}

void CachedPhoto::attachCaption(const QString &path, std::optional<qint64> durationMilliseconds)
{
    m_captionPath = path;
    m_captionDuration = durationMilliseconds;
}

void CachedPhoto::setCaptureTimeIfUndated(quint32 palmSeconds)
{
    if (m_hasCaptureTime || palmSeconds == 0)
        return;
    m_captureTime = qint32(palmSeconds);
    m_hasCaptureTime = true;
}

} // namespace pictarn
