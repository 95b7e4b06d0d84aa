// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/PalmDB.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace pictarn {

// Which photo store a record was read from.
enum class PhotoStore { ImageLib, PhotosDBInPhotos, PhotosDBInBackups, File };

// A still photo, or a video clip listed beside the photos.
enum class PhotoKind { Photo, Video };

// What the handheld initialisers are handed: the category names by record category number.
struct PhotoProperties {
    QStringList categoryNames;
};

// Where the lines an initialiser logs go. Null logs them at once; a list collects them
// so that a caller decoding photos out of order can log them in order.
using PhotoLog = QStringList;

// One photo as the browser holds it.
class FolderIndex;
class SharedStreams;
struct ImageChain;

class CachedPhoto
{
public:
    // A plain image file. The result is invalid when the file gives no image.
    static std::shared_ptr<CachedPhoto> fromImageFile(const QString &path, const QString &category,
                                                      PhotoLog *log = nullptr);
    // A definition record of the image library, with the opened image database.
    // Raises a Failure for a record shorter than 68 bytes.
    // With `streams`, a chain that another definition of the same load named is taken from
    // there instead of read and decoded again.
    static std::shared_ptr<CachedPhoto> fromDefinition(const PalmRecord &definition, const PalmDB &imageDB,
                                                       const PhotoProperties &properties,
                                                       PhotoLog *log = nullptr, SharedStreams *streams = nullptr);
    // A catalogue record of a Photos database; `url` is the catalogue file's URL.
    // Raises a Failure for a record shorter than 40 bytes, or when the image file cannot be read.
    // `images` finds the image files of the catalogue's folder; without it each call lists
    // the folder on its own when the exact name is missing.
    static std::shared_ptr<CachedPhoto> fromZireDefinition(const PalmRecord &definition, const QUrl &url,
                                                           bool inBackups, const PhotoProperties &properties,
                                                           PhotoLog *log = nullptr, const FolderIndex *images = nullptr,
                                                           SharedStreams *streams = nullptr);

    // An image file of a Photos database that no sound catalogue record names: named after
    // its file, unfiled, dated by its database's creation date. Raises a Failure when the
    // file cannot be read.
    static std::shared_ptr<CachedPhoto> fromLostImageFile(const QString &path, bool inBackups,
                                                          PhotoLog *log = nullptr);
    // A chain of the image database that no definition names, as "Recovered photo N":
    // its category from `properties` by its first record's category number, dated by its
    // EXIF only. Invalid when the stream gives no image.
    static std::shared_ptr<CachedPhoto> fromRecoveredChain(const ImageChain &chain, int number,
                                                           const PhotoProperties &properties,
                                                           const QString &imageDBPath, PhotoLog *log = nullptr);
    // A video clip: a placeholder thumbnail with a film-strip mark, dated and timed by its
    // movie header when it has one. Never invalid: a clip is copied, not decoded.
    static std::shared_ptr<CachedPhoto> fromVideoFile(const QString &path, const QString &category);

    // The photo name a catalogue record gives when it is sound enough to name an image
    // file (long enough, its name inside it and usable as a file name), else nothing.
    static std::optional<QString> zireImageName(const PalmRecord &definition);

    ~CachedPhoto();
    CachedPhoto(const CachedPhoto &) = delete;
    CachedPhoto &operator=(const CachedPhoto &) = delete;

    bool invalid() const { return m_invalid; }
    // An invalid photo whose bytes are all there but give no image: never listed, yet an
    // "Original" export writes its bytes as they were stored (a plain file's, or the
    // handheld stream whole). `unshownReason` says why they cannot be shown.
    bool cannotBeShown() const { return m_invalid && !m_unshownReason.isNull(); }
    const QString &unshownReason() const { return m_unshownReason; }
    // The stream of a handheld photo that cannot be shown, as it was stored.
    std::optional<QByteArray> unshownStream() const;

    PhotoKind kind() const { return m_kind; }
    bool isVideo() const { return m_kind == PhotoKind::Video; }
    // A video's length; nothing for photos and clips that do not say.
    std::optional<qint64> durationMilliseconds() const { return m_duration; }
    // The voice caption recorded for the photo: its file, empty when it has none, and its
    // length when the file gives it.
    const QString &captionPath() const { return m_captionPath; }
    std::optional<qint64> captionDurationMilliseconds() const { return m_captionDuration; }
    // Set by the store loader while the photo is its own, before anyone else holds it.
    void attachCaption(const QString &path, std::optional<qint64> durationMilliseconds);
    // Dates a photo its own file left undated (a card's album database, a file name).
    void setCaptureTimeIfUndated(quint32 palmSeconds);

    // The decoded photo, or a 320 x 240 placeholder. Handheld photos decode their
    // stream on request (the last few stay decoded); plain files are read again on
    // every request.
    QImage image() const;
    // The 48 x 36 thumbnail, or a placeholder.
    QImage thumbnail() const;
    // The photo's JPEG bytes; a raw bitmap is encoded as JPEG at the first request.
    std::optional<QByteArray> jpegData();

    // A handheld JPEG photo's stream as it was stored (the JPEG data and whatever follows
    // it); nothing for plain files, raw bitmaps and photos without an image.
    std::optional<QByteArray> storedJpegStream() const;
    // A handheld photo stored as a raw bitmap instead of a JPEG.
    bool isRawBitmap() const { return !m_image.isNull(); }

    quint32 jpegSize() const { return m_jpegSize; }
    const QString &imageName() const { return m_imageName; }
    // False for a plain file whose camera wrote no capture time, and for an image file the
    // catalogue lost whose database has no creation date: its list row shows no date.
    bool hasCaptureTime() const { return m_hasCaptureTime; }
    const QString &imageFilePath() const { return m_imageFilePath; }
    const QString &category() const { return m_category; }
    // The file the photo's bytes come from: the image library's image database, the Photos
    // database photo's image file, or the plain image file.
    const QString &sourcePath() const { return m_sourcePath; }
    // The note typed for the photo on the handheld; null when it has none.
    const QString &note() const { return m_note; }
    quint32 captureTime() const { return quint32(m_captureTime); }
    PhotoStore store() const { return m_store; }
    // The size of the photo's image; empty when it has none.
    QSize imageSize() const { return m_imageSize; }
    bool hasImage() const { return m_hasImage; }
    bool rebuildJPEGFromImage() const { return m_rebuildJPEGFromImage; }

    // The signed capture time the date order uses.
    qint32 signedCaptureTime() const { return m_captureTime; }
    // The capture time as the clock read it (its date and time fields; no time zone): a
    // handheld photo's always, a plain file's when its EXIF data gave one (past 2040 too).
    std::optional<QDateTime> clockReading() const;
    // What the date order sorts by: the signed capture time, and a plain file's date past
    // 32 bits after every handheld time.
    qint64 dateOrderKey() const;
    // The name case-folded, for the name order.
    const QString &foldedName() const { return m_foldedName; }
    // The photo's place among the photos of its cache in name order (ignoring case):
    // equal names share a rank. Set once a cache is built, read by list sorting.
    quint32 nameRank() const { return m_nameRank.load(std::memory_order_relaxed); }
    void setNameRank(quint32 rank) const { m_nameRank.store(rank, std::memory_order_relaxed); }

    QString description() const;

private:
    CachedPhoto() = default;
    void setCategory(quint8 number, const PhotoProperties &properties);
    void setThumbnailFrom(const QSize &fullSize, const QImage &thumbnail);
    bool decodeImageLibStream(qint64 streamLength, PhotoLog *log);
    void readImageFileStream(const PalmDB &imageFile, const QString &path, PhotoLog *log);
    void assembleStream(const PalmDB &imageDB, quint32 firstUID, qint64 *streamLength);
    void setImageName(QString name);
    void readTrailer();
    bool takeShared(SharedStreams *streams, const QString &key);
    void share(SharedStreams *streams, const QString &key) const;

    // The decoded image, kept only for raw bitmaps; JPEG streams decode on request.
    QImage m_image;
    bool m_hasImage = false;
    QImage m_thumbnail;
    QString m_imageName;
    QString m_imageFilePath;
    QString m_category;
    QString m_note;
    QString m_sourcePath;
    std::optional<QByteArray> m_jpegData;
    quint32 m_jpegSize = 0;
    qint32 m_captureTime = 0;
    bool m_hasCaptureTime = true;
    qint64 m_fileCaptureTime = 0; // a plain file's EXIF date in handheld seconds, not cut to 32 bits
    bool m_rebuildJPEGFromImage = false;
    bool m_invalid = false;
    QString m_unshownReason;
    PhotoStore m_store = PhotoStore::File;
    PhotoKind m_kind = PhotoKind::Photo;
    std::optional<qint64> m_duration;
    QString m_captionPath;
    std::optional<qint64> m_captionDuration;
    QSize m_imageSize;
    QString m_foldedName; // the name case-folded, for the name comparisons
    mutable std::atomic<quint32> m_nameRank{0};
};

using CachedPhotoPtr = std::shared_ptr<CachedPhoto>;
using PhotoList = std::vector<CachedPhotoPtr>;

// The raw 160 x 120 bitmap some handhelds store instead of a JPEG: RGB565, big-endian,
// after a 24-byte header. `streamLength` is the length the stream stands for; bytes it
// promises beyond the stored ones read as zero. A null image when that length is too short
// for the pixels.
QImage imageFromRawBitmap(const QByteArray &stream, qint64 streamLength);
QImage imageFromRawBitmap(const QByteArray &stream);

// The image file of a Photos database photo beside its catalogue.
QString imageFileName(const QString &imageName, bool inBackups);
inline constexpr int RawBitmapWidth = 160;
inline constexpr int RawBitmapHeight = 120;
inline constexpr int RawBitmapHeaderSize = 24;
inline constexpr int RawBitmapStreamSize = RawBitmapHeaderSize + RawBitmapWidth * RawBitmapHeight * 2;

// The text for photos without a category name.
QString unfiledCategoryText();

} // namespace pictarn
