// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/CachedPhoto.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pictarn {

// The modification time of a photo's copy: the instant the local clock showed the handheld's
// capture time, so that the copy's local time reads what the handheld's clock read.
QDateTime copyModificationDate(quint32 captureTime);

// The file name of a photo's JPEG copy: its name with "jpg" as its one extension (copyFileName),
// so a plain file "IMG_0001.jpg" gives "IMG_0001.jpg", never "IMG_0001.jpg.jpg".
QString temporaryCopyName(const CachedPhoto &photo);

// The file name of a copy in another format: the photo's name, made safe as one path
// component, with the one extension `extension`; the extension of an image file's own
// name gives way to it ("Photo.jpg" becomes "Photo.tiff", never "Photo.jpg.tiff").
QString copyFileName(const QString &imageName, const QString &extension);

// The file name of the TIFF copy handed to an image viewer.
QString viewerCopyName(const CachedPhoto &photo);

// Where the copies in the photos' own format go inside a user's temporary folder, apart from
// the JPEG copies of drags, which may carry the same names.
QString originalsFolder(const QString &temporaryFolder);

// Copies of `photos` in their own format (what an Original export writes: a handheld JPEG
// with its dates in EXIF, a plain file byte for byte, a raw bitmap as PNG) in `folder`,
// named as an Original export names them, a repeated name with " (2)". The paths written,
// in order; a photo that gives no file is left out.
// `turns` gives each photo's quarter turns for viewing, as exportContents() applies them.
QStringList writeOriginalCopies(const QString &folder, const PhotoList &photos, const std::vector<int> &turns = {});

// Writes the photo's JPEG bytes into `folder` as its copy, dated with its capture time.
// The copy's path, or nothing when the photo has no JPEG bytes or the write failed.
std::optional<QString> writeTemporaryCopy(const QString &folder, CachedPhoto &photo);

} // namespace pictarn
