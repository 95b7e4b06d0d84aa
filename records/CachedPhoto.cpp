// SPDX-License-Identifier: GPL-3.0-or-later

#include "records/CachedPhoto.h"

#include "records/RecordHeaders.h"

#include "records/Failure.h"
#include "records/FolderIndex.h"
#include "records/ImageExt.h"
#include "records/Log.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"
#include "records/PhotoDecoder.h"
#include "records/PhotoNote.h"
#include "records/RecentImages.h"
#include "records/SharedStreams.h"
#include "records/TextUtils.h"
#include "records/VideoFiles.h"
#include "records/VideoFrame.h"

#include <QDebug>
#include <QTimeZone>

#include <sys/stat.h>

#include <unordered_set>

namespace pictarn {

namespace {

constexpr quint32 MaximumStreamSize = 16777215; // 2^24 - 1

void logLine(PhotoLog *log, const QString &line)
{
    if (log)
        log->append(line);
    else
        qCWarning(lcPictarn).noquote() << line;
}

// The name without the extension of its last path component, as a path operation
// would remove it: trailing slashes go first, and a leading dot is not an extension.
QString deletingPathExtension(QString name)
{
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > slash + 1)
        name.truncate(dot);
    return name;
}

// The photo name of a catalogue record of at least 40 bytes, or nothing when the name lies
// outside the record.
std::optional<QString> catalogueName(const QByteArray &data)
{
    const RecordReader reader(data);
    const std::optional<CatalogueHeader> header = CatalogueHeader::read(reader);
    if (!header)
        return std::nullopt;
    const std::optional<QByteArrayView> name =
        reader.bytes(qint64(CatalogueHeader::MinimumSize) + header->nameOffset, header->nameLength);
    if (!name)
        return std::nullopt;
    return filterImageName(deletingPathExtension(stringWithPalmBytes(*name)));
}

// A lost image file's photo name: its file name without the image file endings.
QString lostImageName(const QString &fileName)
{
    for (const QLatin1String ending : {QLatin1String("_jpg.pdb"), QLatin1String(".pdb")})
        if (fileName.endsWith(ending, Qt::CaseInsensitive))
            return fileName.chopped(ending.size());
    return fileName;
}

// Why a photo's bytes give no image, as an export names it.
QString unshownReasonOf(const DecodedThumbnail &decoded)
{
    if (!decoded.failure.isEmpty())
        return decoded.failure;
    //: Why a photo's stored bytes cannot be shown: no image could be decoded from them
    return qtTrId("PhotoNotDecoded");
}

// Says why a stream gave no image, when there is more to say than that it did not.
void logDecodeFailure(PhotoLog *log, const QString &name, const DecodedThumbnail &decoded)
{
    if (!decoded.failure.isEmpty())
        logLine(log, QStringLiteral("Photo '%1' not decoded: %2").arg(name, decoded.failure));
}

} // namespace

QString unfiledCategoryText()
{
    //: Category of photos filed in no category
    return qtTrId("UnfiledCategory");
}

QImage imageFromRawBitmap(const QByteArray &stream, qint64 streamLength)
{
    if (streamLength < RawBitmapStreamSize)
        return {};
    QImage image(RawBitmapWidth, RawBitmapHeight, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    // Pixels the stream promises but does not hold read as zero.
    const auto *bytes = reinterpret_cast<const uchar *>(stream.constData());
    const qsizetype stored = stream.size();
    qsizetype at = RawBitmapHeaderSize;
    for (int y = 0; y < RawBitmapHeight; ++y) {
        uchar *out = image.scanLine(y);
        for (int x = 0; x < RawBitmapWidth; ++x, at += 2, out += 4) {
            const quint16 v = at + 1 < stored ? quint16((bytes[at] << 8) | bytes[at + 1]) : 0;
            out[0] = uchar(((v >> 11) & 0x1F) << 3);
            out[1] = uchar(((v >> 5) & 0x3F) << 2);
            out[2] = uchar((v & 0x1F) << 3);
            out[3] = 255;
        }
    }
    return image;
}

QImage imageFromRawBitmap(const QByteArray &stream)
{
    return imageFromRawBitmap(stream, stream.size());
}

void CachedPhoto::setCategory(quint8 number, const PhotoProperties &properties)
{
    if (number < properties.categoryNames.size())
        m_category = properties.categoryNames.at(number);
    else
        m_category = unfiledCategoryText();
}

void CachedPhoto::setThumbnailFrom(const QSize &fullSize, const QImage &thumbnail)
{
    m_hasImage = true;
    m_imageSize = fullSize;
    m_thumbnail = thumbnail;
}

std::shared_ptr<CachedPhoto> CachedPhoto::fromImageFile(const QString &path, const QString &category,
                                                        PhotoLog *log)
{
    std::shared_ptr<CachedPhoto> photo(new CachedPhoto);
    photo->m_store = PhotoStore::File;
    // A file of a photo's size is read in one go, its date and note taken from the same bytes;
    // a larger one is decoded from the file as the decoder asks for it, never held whole.
    const std::optional<QByteArray> bytes = readImageFile(path);
    const DecodedThumbnail decoded = bytes ? decodeThumbnail(*bytes) : decodeThumbnailFromFile(path);
    if (!decoded.ok) {
        logDecodeFailure(log, path, decoded);
        photo->m_invalid = true;
        // A regular file's bytes are still the user's photo: kept for an export, not listed.
        struct stat target;
        if (::stat(pathBytes(path).constData(), &target) == 0 && S_ISREG(target.st_mode)) {
            photo->setImageName(displayName(lastPathComponent(path)));
            photo->m_imageFilePath = path;
            photo->m_sourcePath = path;
            photo->m_category = category;
            photo->m_jpegSize = quint32(quint64(target.st_size) & 0xFFFFFFFFu);
            photo->m_unshownReason = unshownReasonOf(decoded);
        }
        return photo;
    }
    photo->m_thumbnail = decoded.thumbnail;
    photo->m_imageSize = decoded.fullSize;
    photo->setImageName(displayName(lastPathComponent(path)));
    photo->m_imageFilePath = path;
    photo->m_sourcePath = path;
    photo->m_category = category;
    // A camera's file carries its own capture time; a file without one keeps 0.
    if (decoded.captureTime) {
        photo->m_fileCaptureTime = *decoded.captureTime;
        if (*decoded.captureTime <= qint64(0xFFFFFFFFu))
            photo->m_captureTime = qint32(quint32(*decoded.captureTime));
    } else {
        photo->m_hasCaptureTime = false;
    }
    if (bytes)
        photo->m_note = noteFromStream(*bytes);
    // A link is read as the file it leads to, and has that file's size.
    struct stat info;
    if (::stat(pathBytes(path).constData(), &info) == 0)
        photo->m_jpegSize = quint32(quint64(info.st_size) & 0xFFFFFFFFu);
    return photo;
}

// Follows the chain of data records into the photo's stream. Only the pieces are kept: the
// bytes a chain that ends normally leaves short of the recorded size read as zeros and are
// not stored, so whether a photo can be read never depends on how large the image database
// is. `streamLength` is the length the stream stands for: the recorded size, or what was
// read when the chain ends early.
void CachedPhoto::assembleStream(const PalmDB &imageDB, quint32 firstUID, qint64 *streamLength)
{
    QByteArray stream;
    // Room for the whole stream up front (never more than the database holds), so that
    // the kept bytes carry no slack from growing.
    stream.reserve(qsizetype(std::min<qint64>(m_jpegSize, imageDB.fileSize())));
    quint32 position = 0;
    std::unordered_set<quint32> visited;
    bool endedEarly = false;
    for (quint32 uid = firstUID; uid != 0;) {
        if (!visited.insert(uid).second) {
            // The chain came back to a record already read: the stream is unusable.
            m_jpegData.reset();
            return;
        }
        const std::optional<PalmRecord> record = imageDB.recordWithUID(uid);
        const std::optional<ImagePieceHeader> header =
            record ? ImagePieceHeader::read(RecordReader(record->data())) : std::nullopt;
        if (!header) {
            endedEarly = true;
            break;
        }
        const QByteArray &bytes = record->data();
        const quint32 piece = quint32(bytes.size() - ImagePieceHeader::Size);
        if (piece > m_jpegSize - position) {
            m_jpegData.reset();
            return;
        }
        stream.append(bytes.constData() + ImagePieceHeader::Size, qsizetype(piece));
        position += piece;
        uid = header->nextPieceUID;
    }
    *streamLength = endedEarly ? qint64(position) : qint64(m_jpegSize);
    stream.squeeze();
    m_jpegData = std::move(stream);
}

bool CachedPhoto::decodeImageLibStream(qint64 streamLength, PhotoLog *log)
{
    if (!m_jpegData || m_jpegData->isEmpty())
        return false;
    const DecodedThumbnail decoded = decodeThumbnail(*m_jpegData);
    if (decoded.ok) {
        setThumbnailFrom(decoded.fullSize, decoded.thumbnail);
        return true;
    }
    logDecodeFailure(log, m_imageName, decoded);
    m_unshownReason = unshownReasonOf(decoded); // cleared again when the stream is a raw bitmap
    const QByteArray &stream = *m_jpegData;
    if (stream.size() > 16 && uchar(stream[0]) == 0xA0 && stream[1] == 0 && stream[2] == 0x78 && stream[3] == 0) {
        // A stream shorter than the bitmap it announces holds too few pixels: unreadable.
        QImage bitmap = imageFromRawBitmap(stream, streamLength);
        if (bitmap.isNull())
            return false;
        m_image = bitmap;
        m_unshownReason.clear();
        m_rebuildJPEGFromImage = true;
        setThumbnailFrom(bitmap.size(), scaledImageWithSize(bitmap, QSizeF(bitmap.size()), ThumbnailSize, ThumbnailSize,
                                                            thumbnailDevicePixelRatio()));
        return true;
    }
    return false;
}

// A stream some other record of the load already read and decoded.
bool CachedPhoto::takeShared(SharedStreams *streams, const QString &key)
{
    const std::shared_ptr<const SharedStreams::Entry> entry = streams ? streams->find(key) : nullptr;
    if (!entry)
        return false;
    m_jpegData = entry->stream;
    setThumbnailFrom(entry->fullSize, entry->thumbnail);
    readTrailer();
    return true;
}

void CachedPhoto::share(SharedStreams *streams, const QString &key) const
{
    // Raw bitmaps keep their own image; only streams that decode on request are shared.
    if (streams && m_hasImage && m_jpegData && !m_rebuildJPEGFromImage)
        streams->insert(key, std::make_shared<const SharedStreams::Entry>(
                                 SharedStreams::Entry{*m_jpegData, m_imageSize, m_thumbnail}));
}

std::shared_ptr<CachedPhoto> CachedPhoto::fromDefinition(const PalmRecord &definition, const PalmDB &imageDB,
                                                         const PhotoProperties &properties, PhotoLog *log,
                                                         SharedStreams *streams)
{
    const QByteArray &data = definition.data();
    const std::optional<ImageDefinitionHeader> header = ImageDefinitionHeader::read(RecordReader(data));
    if (!header)
        throw Failure(QStringLiteral("Invalid image definition record"),
                      QStringLiteral("data length is %1, should be 68 bytes minimum (120 bytes normal size)")
                          .arg(quint32(data.size())));

    std::shared_ptr<CachedPhoto> photo(new CachedPhoto);
    photo->m_store = PhotoStore::ImageLib;
    photo->m_sourcePath = imageDB.path();
    // A name without a zero byte ends at the end of the record.
    photo->setImageName(filterImageName(stringWithPalmCString(QByteArrayView(data))));
    photo->setCategory(definition.category(), properties);
    photo->m_captureTime = qint32(header->captureTime);
    const quint32 firstUID = header->firstPieceUID;
    photo->m_jpegSize = header->streamSize;

    const QString chain = streams ? QStringLiteral("chain %1 %2").arg(firstUID).arg(photo->m_jpegSize) : QString();
    if (photo->m_jpegSize > MaximumStreamSize) {
        photo->m_invalid = true;
    } else if (!photo->takeShared(streams, chain)) {
        qint64 streamLength = 0;
        photo->assembleStream(imageDB, firstUID, &streamLength);
        photo->readTrailer();
        if (!photo->decodeImageLibStream(streamLength, log)) {
            logLine(log, QStringLiteral("Failed loading imaged data for '%1' category '%2' dataSize=%3")
                             .arg(photo->m_imageName, photo->m_category)
                             .arg(photo->m_jpegData ? quint32(photo->m_jpegData->size()) : 0u));
            photo->m_invalid = true;
        } else {
            photo->share(streams, chain);
        }
    }
    return photo;
}

QString imageFileName(const QString &imageName, bool inBackups)
{
    return imageName + (inBackups ? QStringLiteral("_jpg.pdb") : QStringLiteral(".PDB"));
}

std::shared_ptr<CachedPhoto> CachedPhoto::fromZireDefinition(const PalmRecord &definition, const QUrl &url,
                                                             bool inBackups, const PhotoProperties &properties,
                                                             PhotoLog *log, const FolderIndex *images,
                                                             SharedStreams *streams)
{
    const QByteArray &data = definition.data();
    const RecordReader reader(data);
    const std::optional<CatalogueHeader> header = CatalogueHeader::read(reader);
    if (!header)
        throw Failure(QStringLiteral("Invalid image definition record"),
                      QStringLiteral("data length is only %1 bytes").arg(quint32(data.size())));

    std::shared_ptr<CachedPhoto> photo(new CachedPhoto);
    photo->m_store = inBackups ? PhotoStore::PhotosDBInBackups : PhotoStore::PhotosDBInPhotos;
    photo->m_captureTime = qint32(header->captureTime);
    photo->setCategory(definition.category(), properties);

    const std::optional<QString> name = catalogueName(data);
    if (!name) {
        // The name lies outside the record: the photo cannot be identified.
        photo->m_invalid = true;
        return photo;
    }
    photo->setImageName(*name);

    const QString folder = parentPath(localPath(url));
    const QString fileName = imageFileName(photo->m_imageName, inBackups);
    std::optional<FolderIndex> ownIndex;
    if (!images || images->folder() != folder)
        images = &ownIndex.emplace(folder);
    // A name with a slash would reach outside the catalogue's folder: treat it as missing.
    const std::optional<QString> path = isSafePathComponent(photo->m_imageName) ? images->find(fileName) : std::nullopt;
    if (!path) {
        logLine(log, QStringLiteral("Image file not found: %1").arg(fileUrl(childPath(folder, fileName)).toString()));
        photo->m_invalid = true;
        return photo;
    }

    const QString file = streams ? QStringLiteral("file ") + *path : QString();
    if (photo->takeShared(streams, file)) {
        photo->m_sourcePath = *path;
        photo->m_jpegSize = quint32(photo->m_jpegData->size());
    } else {
        photo->readImageFileStream(*PalmDB::dbWithFile(*path), *path, log);
        photo->share(streams, file);
    }
    return photo;
}

// The stream of a Photos database image file as the photo's JPEG bytes. A file without
// stream data leaves the photo without image.
void CachedPhoto::readImageFileStream(const PalmDB &imageFile, const QString &path, PhotoLog *log)
{
    m_sourcePath = path;
    m_jpegData = imageFile.streamData();
    readTrailer();
    if (!m_jpegData)
        return;
    m_jpegSize = quint32(m_jpegData->size());
    const DecodedThumbnail decoded = decodeThumbnail(*m_jpegData);
    if (decoded.ok) {
        setThumbnailFrom(decoded.fullSize, decoded.thumbnail);
    } else {
        logDecodeFailure(log, m_imageName, decoded);
        logLine(log, QStringLiteral("Failed loading image data for (Z) '%1' category '%2' dataSize=%3")
                         .arg(m_imageName, m_category)
                         .arg(m_jpegSize));
        m_invalid = true;
        m_unshownReason = unshownReasonOf(decoded);
    }
}

std::optional<QString> CachedPhoto::zireImageName(const PalmRecord &definition)
{
    if (definition.data().size() < CatalogueHeader::MinimumSize)
        return std::nullopt;
    std::optional<QString> name = catalogueName(definition.data());
    if (name && !isSafePathComponent(*name))
        return std::nullopt;
    return name;
}

std::shared_ptr<CachedPhoto> CachedPhoto::fromLostImageFile(const QString &path, bool inBackups, PhotoLog *log)
{
    std::shared_ptr<CachedPhoto> photo(new CachedPhoto);
    photo->m_store = inBackups ? PhotoStore::PhotosDBInBackups : PhotoStore::PhotosDBInPhotos;
    photo->setImageName(lostImageName(displayName(lastPathComponent(path))));
    photo->m_category = unfiledCategoryText();
    const std::shared_ptr<PalmDB> imageFile = PalmDB::dbWithFile(path);
    photo->m_captureTime = qint32(imageFile->creationDate());
    // A database that never had its creation date set leaves the photo undated.
    photo->m_hasCaptureTime = photo->m_captureTime != 0;
    photo->readImageFileStream(*imageFile, path, log);
    // Only a stream that starts as a JPEG makes a lost image file a photo.
    if (!photo->m_jpegData)
        photo->m_invalid = true;
    return photo;
}

CachedPhoto::~CachedPhoto()
{
    if (m_hasImage && m_image.isNull())
        RecentImages::remove(this);
}

QImage CachedPhoto::image() const
{
    if (m_kind == PhotoKind::Video) {
        const QImage frame = m_imageSize.isEmpty() ? QImage() : readFirstVideoFrame(m_imageFilePath).image;
        return frame.isNull() ? videoPlaceholder(320, 240) : frame;
    }
    if (!m_image.isNull())
        return m_image;
    if (m_hasImage && m_jpegData) {
        QImage decoded = RecentImages::find(this);
        if (decoded.isNull()) {
            decoded = decodeImage(*m_jpegData);
            RecentImages::insert(this, decoded);
        }
        if (!decoded.isNull())
            return decoded;
    }
    if (!m_imageFilePath.isEmpty()) {
        try {
            const QImage decoded = decodeImageFile(m_imageFilePath);
            if (!decoded.isNull())
                return decoded;
        } catch (...) {
        }
    }
    return grayImage(320, 240);
}

std::optional<QDateTime> CachedPhoto::clockReading() const
{
    if (m_fileCaptureTime != 0)
        return QDateTime::fromSecsSinceEpoch(m_fileCaptureTime - PalmEpochOffset, QTimeZone::utc());
    if (!m_hasCaptureTime)
        return std::nullopt;
    return dateWithPalmSeconds(captureTime());
}

qint64 CachedPhoto::dateOrderKey() const
{
    // Capture times compare as signed 32-bit numbers, so every time from 1972 on is negative.
    // A plain file's date past 32 bits (after 2040-02-06 06:28:15, whose signed time is -1)
    // goes between that second and 0: the keys are the signed times in the upper half,
    // leaving room below -1 for the later seconds. 0 stays 0, the key of no date.
    constexpr qint64 Unit = qint64(1) << 32;
    if (m_fileCaptureTime < Unit)
        return qint64(m_captureTime) * Unit;
    return -Unit + std::min(m_fileCaptureTime - Unit + 1, Unit - 1);
}

QImage CachedPhoto::thumbnail() const
{
    if (!m_thumbnail.isNull())
        return m_thumbnail;
    return grayImage(ThumbnailSize.width(), ThumbnailSize.height());
}

std::optional<QByteArray> CachedPhoto::unshownStream() const
{
    if (!cannotBeShown() || m_store == PhotoStore::File || !m_jpegData || m_jpegData->isEmpty())
        return std::nullopt;
    return m_jpegData;
}

std::optional<QByteArray> CachedPhoto::storedJpegStream() const
{
    if (m_store == PhotoStore::File || !m_hasImage || isRawBitmap())
        return std::nullopt;
    return m_jpegData;
}

std::optional<QByteArray> CachedPhoto::jpegData()
{
    if (!m_rebuildJPEGFromImage)
        return m_jpegData;
    m_jpegData.reset();
    try {
        QByteArray encoded = jpegDataFromImage(m_image);
        m_jpegSize = quint32(encoded.size());
        m_rebuildJPEGFromImage = false;
        m_jpegData = std::move(encoded);
        return m_jpegData;
    } catch (const Failure &failure) {
        qCWarning(lcPictarn).noquote() << QStringLiteral("Exception while trying to obtain jpeg data: %1")
                                              .arg(failure.description());
        return std::nullopt;
    }
}

void CachedPhoto::setImageName(QString name)
{
    m_imageName = std::move(name);
    // Folded once: sorting a long list by name compares each name many times.
    m_foldedName = m_imageName.toCaseFolded();
}

void CachedPhoto::readTrailer()
{
    if (m_jpegData)
        m_note = noteFromStream(*m_jpegData);
}

QString CachedPhoto::description() const
{
    QString imageText;
    if (m_image.isNull()) {
        imageText = QStringLiteral("(null)");
    } else {
        QDebug(&imageText).nospace() << m_image;
    }
    return QStringLiteral("{CachedPhoto %1: image=%2 (%3), imageName='%4'}")
        .arg(QStringLiteral("0x%1").arg(quintptr(this), 0, 16),
             m_image.isNull() ? QStringLiteral("0x0") : QStringLiteral("0x%1").arg(quintptr(&m_image), 0, 16),
             imageText, m_imageName);
}

} // namespace pictarn
