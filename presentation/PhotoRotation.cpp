// SPDX-License-Identifier: GPL-3.0-or-later
#include "presentation/PhotoRotation.h"

#include "records/Orientation.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QTransform>

namespace pictarn::PhotoRotation {

namespace {

// Keeps a count of quarter turns per photo in QSettings and applies it to images on request,
// leaving the photo itself untouched. A relative turn reads the stored count, adds the delta and
// writes the result back. Counts are reduced here when read, stored or applied to an image, so -1
// becomes 3 and 5 becomes 1.
int normalised(int turns)
{
    return ((turns % 4) + 4) % 4;
}

} // namespace

QString settingsKey(const CachedPhoto &photo)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(photo.sourcePath().toUtf8());
    // The separators keep neighbouring fields apart: "ab" with "c" and "a" with "bc" hash
    // differently.
    hash.addData(QByteArrayView("\n"));
    hash.addData(photo.imageName().toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(photo.captureTime()));
    return QStringLiteral("rotations/") + QString::fromLatin1(hash.result().toHex());
}

int quarterTurns(const CachedPhoto &photo)
{
    return normalised(QSettings().value(settingsKey(photo), 0).toInt());
}

void setQuarterTurns(const CachedPhoto &photo, int turns)
{
    QSettings settings;
    turns = normalised(turns);
    // A missing key reads back as 0, so an upright photo needs no entry.
    if (turns == 0)
        settings.remove(settingsKey(photo));
    else
        settings.setValue(settingsKey(photo), turns);
}

void turn(const CachedPhoto &photo, int delta)
{
    setQuarterTurns(photo, quarterTurns(photo) + delta);
}

QImage turned(const QImage &image, int turns)
{
    turns = normalised(turns);
    if (turns == 0 || image.isNull())
        return image;
    return image.transformed(QTransform().rotate(90.0 * turns));
}

QImage shownImage(const CachedPhoto &photo)
{
    return turned(photo.image(), quarterTurns(photo));
}

int exifOrientation(int orientation, int turns)
{
    return orientationAfterTurns(orientation, turns);
}

} // namespace pictarn::PhotoRotation
