// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PhotoListing.h"

#include "records/PalmText.h"
#include "records/PathUtils.h"

#include <QJsonValue>

#include <algorithm>

namespace pictarn::cli {

namespace {

// Turns users and photos into the texts and JSON objects that the command line prints. Both forms
// of a photo take their time from capturedAt, so a tab-separated line and a JSON object agree on
// whether there is one. A missing time is an empty text in the line and null in the JSON. The
// functions keep no state and can be called in any order.
QJsonValue textOrNull(const QString &text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

QString storeName(PhotoStore store)
{
    // Without a default case, a compiler can warn here when a store is added to the enum and not
    // named.
    switch (store) {
    case PhotoStore::ImageLib: return QStringLiteral("imagelib");
    case PhotoStore::PhotosDBInPhotos: return QStringLiteral("photosdb-photos");
    case PhotoStore::PhotosDBInBackups: return QStringLiteral("photosdb-backups");
    case PhotoStore::File: return QStringLiteral("file");
    }
    return {};
}

std::optional<QDateTime> capturedAt(const CachedPhoto &photo)
{
    // A handheld photo has a time, even 0, unless its store gave none; a plain file only
    // when its EXIF gave one.
    return photo.clockReading();
}

QString captureText(const CachedPhoto &photo)
{
    const std::optional<QDateTime> captured = capturedAt(photo);
    // A photo without a time gives an empty field, so the columns after it keep their places.
    return captured ? captured->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QJsonObject userJson(quint32 id, const QString &name, int count)
{
    // The ID is widened because an unsigned 32-bit value such as 4294967295 does not fit an int.
    return {
        {QStringLiteral("id"), qint64(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("count"), count},
    };
}

QJsonObject photoJson(const CachedPhoto &photo)
{
    const std::optional<QDateTime> captured = capturedAt(photo);
    // A default QSize is -1 by -1; the listing writes such sides as 0.
    const QSize size = photo.imageSize();
    // QJsonObject sorts its keys, so the order here is not the printed order.
    return {
        {QStringLiteral("name"), photo.imageName()},
        {QStringLiteral("category"), photo.category()},
        // The clock reading without an offset: the handheld knew no time zone.
        {QStringLiteral("captured"),
         captured ? QJsonValue(captured->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("size"), qint64(photo.jpegSize())},
        {QStringLiteral("width"), std::max(0, size.width())},
        {QStringLiteral("height"), std::max(0, size.height())},
        {QStringLiteral("store"), storeName(photo.store())},
        {QStringLiteral("note"), textOrNull(photo.note())},
        {QStringLiteral("source"), displayName(photo.sourcePath())},
        {QStringLiteral("kind"), photo.isVideo() ? QStringLiteral("video") : QStringLiteral("photo")},
        {QStringLiteral("caption"), photo.captionPath().isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                  : QJsonValue(displayName(photo.captionPath()))},
    };
}

} // namespace pictarn::cli
