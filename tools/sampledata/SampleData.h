// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace pictarn::tools {

// A photo-like picture (sky, sun, hills, trees, noise) that varies with the seed, so
// that its JPEG costs what a real photo costs to decode.
QImage samplePicture(int width, int height, quint32 seed);
QByteArray encodeJpeg(const QImage &image, int quality = 85);
// The raw 160 x 120 bitmap stream of a handheld: header, then RGB565 big-endian pixels.
QByteArray rawBitmapStream(const QImage &image);

// The note trailer the handheld's Photos application appends to a photo's JPEG data:
// "NOTE", 8 bytes, the text (Windows-1252), zero padding to at least `padding` bytes of
// text and zeros, "ARCPHOTOBASE" and 8 final bytes.
QByteArray noteTrailer(const QString &text, int padding = 256);

// Handheld seconds (since 1904-01-01) of a wall-clock reading.
quint32 palmSeconds(const QDateTime &wallClock);

struct SamplePhoto {
    QString name;          // for a Photos database, with its extension (Photo_001.jpg)
    quint32 captureTime = 0;
    quint8 category = 0;
    QByteArray stream;     // JPEG, a raw bitmap, or anything
};

// An image library definition record (120 bytes, little-endian fields).
QByteArray imageLibDefinition(const QByteArray &name, quint32 firstUID, quint32 captureTime, quint32 size);
// A Photos database catalogue record: 40 bytes of fields, then the name.
QByteArray photosCatalogueRecord(const QByteArray &name, quint32 captureTime);

// Writes ImageLib_mainDB.pdb and ImageLib_imageDB.pdb into `folder`, each stream split
// over chained data records of at most `pieceSize` bytes. Returns false on a write error.
bool writeImageLibrary(const QString &folder, const QStringList &categories,
                       const std::vector<SamplePhoto> &photos, int pieceSize = 4000);
// Writes PhotosDB-Foto.pdb into `folder` and each photo's image file beside it
// (NAME.PDB, or NAME_jpg.pdb for a catalogue in the Backups folder).
bool writePhotosDatabase(const QString &folder, bool inBackups, const QStringList &categories,
                         const std::vector<SamplePhoto> &photos);

} // namespace pictarn::tools
