// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Photo stores written by the project's PDB writer, with a hook to damage each file
// before it lands on disk.

#include "tests/testutils/testutils.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

#include <functional>
#include <utility>
#include <vector>

namespace pictarn::testing {

using Damage = std::function<void(QByteArray &)>;

constexpr quint32 FirstCapture = 3000000000u;

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray damaged(QByteArray bytes, const Damage &damage)
{
    if (damage)
        damage(bytes);
    return bytes;
}

// Where record `index` of a database written by the writer begins.
inline quint32 recordOffset(const QByteArray &bytes, int index)
{
    return qFromBigEndian<quint32>(bytes.constData() + tools::PdbWriter::entryOffset(index));
}

inline QByteArray goodJpeg(int seed = 0)
{
    return makeJpeg(32 + seed, 24);
}

// A small JPEG whose frame header claims `width` x `height` pixels.
inline QByteArray jpegDeclaring(int width, int height)
{
    QByteArray bytes = makeJpeg(16, 12);
    const qsizetype frame = bytes.indexOf(QByteArrayLiteral("\xFF\xC0"));
    if (frame < 0)
        qFatal("no baseline frame header in the test JPEG");
    tools::putBE16(bytes, int(frame + 5), quint16(height));
    tools::putBE16(bytes, int(frame + 7), quint16(width));
    return bytes;
}

// An image library: definition records in the main database, chained pieces in the image database.
struct Library {
    tools::PdbWriter mainDB;
    tools::PdbWriter imageDB;
    quint32 nextUID = 1;

    Library()
    {
        mainDB.name = "ImageLib_mainDB";
        imageDB.name = "ImageLib_imageDB";
    }

    // One data record: the next record's unique ID (little-endian), then the piece.
    void addPiece(quint32 uniqueID, quint32 next, const QByteArray &piece)
    {
        QByteArray record(4, '\0');
        tools::putLE32(record, 0, next);
        imageDB.addRecord(record + piece, 0, uniqueID);
    }

    // A photo whose stream is split over chained records; the declared size defaults to the stream's.
    void addPhoto(const QByteArray &name, const QByteArray &stream, int pieceSize = 4000, qint64 declaredSize = -1)
    {
        const int pieces = int((stream.size() + pieceSize - 1) / pieceSize);
        const quint32 first = pieces ? nextUID : 0;
        for (int i = 0; i < pieces; ++i) {
            const quint32 uid = nextUID++;
            addPiece(uid, i + 1 < pieces ? uid + 1 : 0, stream.mid(qsizetype(i) * pieceSize, pieceSize));
        }
        addDefinition(name, first, declaredSize < 0 ? quint32(stream.size()) : quint32(declaredSize));
    }

    void addDefinition(const QByteArray &name, quint32 firstUID, quint32 declaredSize)
    {
        mainDB.addRecord(tools::imageLibDefinition(name, firstUID, FirstCapture + quint32(mainDB.records.size()),
                                                   declaredSize));
    }

    void write(const QString &userFolder, const Damage &mainDamage = {}, const Damage &imageDamage = {}) const
    {
        const QString backups = userFolder + QStringLiteral("/Backups/");
        writeBytes(backups + QStringLiteral("ImageLib_imageDB.pdb"), damaged(imageDB.toBytes(), imageDamage));
        writeBytes(backups + QStringLiteral("ImageLib_mainDB.pdb"), damaged(mainDB.toBytes(), mainDamage));
    }
};

// A Photos database: the catalogue and one file-stream database per photo beside it.
struct Catalogue {
    tools::PdbWriter catalogue;
    std::vector<std::pair<QString, QByteArray>> files;
    bool inBackups = false;

    Catalogue() { catalogue.name = "PhotosDB-Foto"; }

    QString imageFileName(const QString &stem) const
    {
        return stem + (inBackups ? QStringLiteral("_jpg.pdb") : QStringLiteral(".PDB"));
    }

    // A catalogue record named `name` + ".jpg" and its image file holding `stream`.
    void addPhoto(const QByteArray &name, const QByteArray &stream)
    {
        addRecord(tools::photosCatalogueRecord(name + ".jpg", FirstCapture + quint32(catalogue.records.size())));
        setFile(imageFileName(QString::fromLatin1(name)), tools::PdbWriter::fileStream(stream).toBytes());
    }
    void addRecord(const QByteArray &record) { catalogue.addRecord(record); }
    void setFile(const QString &fileName, const QByteArray &bytes)
    {
        for (auto &file : files) {
            if (file.first == fileName) {
                file.second = bytes;
                return;
            }
        }
        files.emplace_back(fileName, bytes);
    }
    QByteArray &file(const QString &fileName)
    {
        for (auto &entry : files)
            if (entry.first == fileName)
                return entry.second;
        qFatal("no image file %s", qPrintable(fileName));
    }

    QString folder(const QString &userFolder) const
    {
        return userFolder + (inBackups ? QStringLiteral("/Backups") : QStringLiteral("/Photos"));
    }

    void write(const QString &userFolder, const Damage &catalogueDamage = {}) const
    {
        const QString at = folder(userFolder) + QLatin1Char('/');
        for (const auto &[name, bytes] : files)
            writeBytes(at + name, bytes);
        writeBytes(at + QStringLiteral("PhotosDB-Foto.pdb"), damaged(catalogue.toBytes(), catalogueDamage));
    }
};

} // namespace pictarn::testing
