// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sampledata/SampleData.h"

#include "tools/pdbwriter/PdbWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include "records/PalmText.h"

#include <QHash>

namespace pictarn::tools {

namespace {

// Interpolates each channel linearly: t = 0 gives a, t = 1 gives b. Callers keep t within 0 to 1.
// Alpha is not carried over, so the result is opaque.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Handheld text is Windows-1252: invert the reader's table.
QByteArray toPalmBytes(const QString &text)
{
    // Built once, on the first call, by decoding every byte but 0 on its own and storing the
    // character found as the key. A byte that does not decode to exactly one UTF-16 unit gets no
    // entry.
    static const QHash<QChar, char> table = [] {
        QHash<QChar, char> t;
        for (int b = 1; b < 256; ++b) {
            const char byte = char(b);
            const QString decoded = pictarn::stringWithPalmBytes(QByteArrayView(&byte, 1));
            if (decoded.size() == 1)
                t.insert(decoded.at(0), byte);
        }
        return t;
    }();
    QByteArray bytes;
    // One byte comes out per UTF-16 unit, so a character outside the basic plane, held as two
    // surrogates, turns into two question marks.
    for (const QChar c : text)
        bytes.append(table.value(c, '?'));
    return bytes;
}

QString stemOf(const QString &name)
{
    // Only the last extension goes: "a.b.jpg" gives "a.b". A name whose only dot comes first, such
    // as ".jpg", is kept whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

QImage samplePicture(int width, int height, quint32 seed)
{
    // Every random value below is drawn from this one generator, so the same size and seed repeat
    // the picture. Adding, removing or reordering a draw changes everything drawn after it.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double dusk = random.bounded(1.0);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, mix(QColor(40, 90, 170), QColor(60, 30, 90), dusk));
    sky.setColorAt(1, mix(QColor(170, 210, 240), QColor(250, 150, 80), dusk));
    painter.fillRect(image.rect(), sky);

    const double sunX = width * (0.15 + random.bounded(0.7));
    const double sunY = height * (0.1 + random.bounded(0.3));
    const double sunR = height * (0.05 + random.bounded(0.06));
    QRadialGradient sun(sunX, sunY, sunR * 3);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(0.3, QColor(255, 230, 150, 200));
    // The outer stop is fully transparent, so the glow fades into the sky without an edge.
    sun.setColorAt(1, QColor(255, 230, 150, 0));
    painter.fillRect(image.rect(), sun);

    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        // Bases lie at 0.50, 0.62 and 0.74 of the height. Lower layers are painted later and so
        // cover the ones behind.
        const double base = height * (0.5 + 0.12 * layer);
        hills.moveTo(0, height);
        hills.lineTo(0, base);
        // The minimum step of 4 keeps the loop advancing when width is below 40, where width / 40
        // is 0.
        for (int x = 0; x <= width; x += std::max(4, width / 40))
            hills.lineTo(x, base - height * 0.08 * (1 + random.bounded(1.0)) * (layer == 0 ? 1.5 : 1.0));
        hills.lineTo(width, height);
        hills.closeSubpath();
        const QColor green = mix(QColor(60, 110, 60), QColor(30, 70, 30), layer / 2.0);
        painter.fillPath(hills, mix(green, QColor(120, 90, 70), random.bounded(0.4)));
    }
    for (int i = 0; i < 12; ++i) {
        const double x = random.bounded(double(width));
        const double y = height * (0.65 + random.bounded(0.3));
        const double h = height * (0.05 + random.bounded(0.12));
        // The trunk rises 0.3 h from y. The crown below spans 0.15 h to 0.95 h above y, so the two
        // overlap.
        painter.fillRect(QRectF(x - h * 0.05, y - h * 0.3, h * 0.1, h * 0.3), QColor(80, 50, 30));
        painter.setBrush(mix(QColor(20, 90, 30), QColor(90, 140, 40), random.bounded(1.0)));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x, y - h * 0.55), h * 0.3, h * 0.4);
    }
    // The painter must release the image before its pixels are written directly.
    painter.end();
    // Sensor-like noise, so that the picture compresses like a photo.
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Gives -6 to 6. The same n goes to all three channels, which shifts brightness rather
            // than hue; the clamp stops a channel from spilling into its neighbour.
            const int n = int(random.bounded(13)) - 6;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

QByteArray rawBitmapStream(const QImage &source)
{
    // Stretches to exactly 160 x 120 without keeping the aspect ratio, and RGB32 lets the loop
    // read each pixel as a QRgb.
    const QImage image = source.scaled(160, 120).convertToFormat(QImage::Format_RGB32);
    // 24 header bytes and 38400 pixel bytes. Only width and height are set in the header,
    // little-endian unlike the pixels; the rest stays zero.
    QByteArray stream(24 + 160 * 120 * 2, '\0');
    putLE16(stream, 0, 160);
    putLE16(stream, 2, 120);
    int offset = 24;
    for (int y = 0; y < 120; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < 160; ++x, offset += 2) {
            // Keeps the top 5, 6 and 5 bits: (255, 128, 8) becomes 31, 32 and 1, packed as 0xFC01.
            const quint16 v = quint16(((qRed(line[x]) >> 3) << 11) | ((qGreen(line[x]) >> 2) << 5) | (qBlue(line[x]) >> 3));
            putBE16(stream, offset, v);
        }
    }
    return stream;
}

quint32 palmSeconds(const QDateTime &wallClock)
{
    QDateTime utc = wallClock;
    // Relabels the reading as UTC without shifting it, so 12:00 in any zone counts as 12:00.
    // Converting with toUTC() would move the clock time.
    utc.setTimeSpec(Qt::UTC);
    // The constant is the seconds from 1904 to 1970. The sum fits 32 bits until early February
    // 2040, then wraps.
    return quint32(utc.toSecsSinceEpoch() + 2082844800LL);
}

QByteArray imageLibDefinition(const QByteArray &name, quint32 firstUID, quint32 captureTime, quint32 size)
{
    QByteArray record(120, '\0');
    // Replaces as many bytes as it inserts, so the record stays 120 bytes and later offsets hold.
    // The cap of 39 leaves a zero before the field at 40.
    record.replace(0, std::min<qsizetype>(name.size(), 39), name.left(39));
    putLE32(record, 40, firstUID);
    putLE32(record, 56, captureTime);
    putLE32(record, 60, size);
    return record;
}

QByteArray noteTrailer(const QString &text, int padding)
{
    QByteArray trailer = QByteArrayLiteral("NOTE");
    // What the 8 bytes after each tag hold is not read; they are filled so that no reader
    // can depend on them being zero.
    trailer.append("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    QByteArray body = toPalmBytes(text);
    body.append('\0');
    // The padding counts the terminating zero: "Hi" with 256 gets 253 more zeros. Longer text is
    // not cut.
    if (body.size() < padding)
        body.append(QByteArray(padding - body.size(), '\0'));
    trailer.append(body);
    trailer.append("ARCPHOTOBASE");
    trailer.append("\x11\x12\x13\x14\x15\x16\x17\x18", 8);
    return trailer;
}

QByteArray photosCatalogueRecord(const QByteArray &name, quint32 captureTime)
{
    QByteArray record(40, '\0');
    putBE32(record, 8, captureTime);
    // The length byte and the name appended below share the cap of 255, so they agree. Fields here
    // are big-endian, unlike those of imageLibDefinition.
    record[22] = char(std::min<qsizetype>(name.size(), 255));
    putBE32(record, 36, 0);
    record.append(name.left(255));
    return record;
}

bool writeImageLibrary(const QString &folder, const QStringList &categories,
                       const std::vector<SamplePhoto> &photos, int pieceSize)
{
    QDir().mkpath(folder);
    PdbWriter mainDB;
    mainDB.name = "ImageLib_mainDB";
    mainDB.creator = 0x496d4c62; // 'ImLb'
    mainDB.setCategories(categories);
    PdbWriter imageDB;
    imageDB.name = "ImageLib_imageDB";
    imageDB.creator = 0x496d4c62;
    // Starts at 1 because 0 means "no data" in a definition and "last piece" in a chain.
    quint32 nextUID = 1;
    for (const SamplePhoto &photo : photos) {
        // Rounds up: 9000 bytes at 4000 make 3 pieces. pieceSize must be above zero. An empty
        // stream adds no data records but still gets a definition.
        const int pieces = photo.stream.isEmpty() ? 0 : int((photo.stream.size() + pieceSize - 1) / pieceSize);
        const quint32 firstUID = pieces ? nextUID : 0;
        for (int i = 0; i < pieces; ++i) {
            const quint32 uid = nextUID++;
            QByteArray record(4, '\0');
            // Each record opens with the UID of the next one, so three pieces from UID 1 link 2,
            // 3, 0. These 4 bytes come on top of pieceSize.
            putLE32(record, 0, i + 1 < pieces ? uid + 1 : 0);
            record.append(photo.stream.mid(qsizetype(i) * pieceSize, pieceSize));
            imageDB.addRecord(record, photo.category, uid);
        }
        const QByteArray name = toPalmBytes(photo.name);
        mainDB.addRecord(imageLibDefinition(name, firstUID, photo.captureTime, quint32(photo.stream.size())),
                         photo.category, quint32(mainDB.records.size()) + 1);
    }
    // The data goes first; if it fails, the definitions pointing into it are not written.
    return imageDB.writeFile(folder + QStringLiteral("/ImageLib_imageDB.pdb"))
        && mainDB.writeFile(folder + QStringLiteral("/ImageLib_mainDB.pdb"));
}

bool writePhotosDatabase(const QString &folder, bool inBackups, const QStringList &categories,
                         const std::vector<SamplePhoto> &photos)
{
    QDir().mkpath(folder);
    PdbWriter catalogue;
    catalogue.name = "PhotosDB-Foto";
    catalogue.creator = 0x466f746f; // 'Foto'
    catalogue.setCategories(categories);
    bool ok = true;
    for (const SamplePhoto &photo : photos) {
        const QByteArray name = toPalmBytes(photo.name);
        catalogue.addRecord(photosCatalogueRecord(name, photo.captureTime), photo.category,
                            quint32(catalogue.records.size()) + 1);
        PdbWriter imageFile = PdbWriter::fileStream(photo.stream);
        imageFile.name = toPalmBytes(stemOf(photo.name)).left(31);
        imageFile.type = 0x7374726d;    // 'strm'
        imageFile.creator = 0x466f746f; // 'Foto'
        // "Photo_001.jpg" becomes "Photo_001_jpg.pdb" or "Photo_001.PDB". Photos with equal stems
        // get the same path, so stems must differ within a call.
        const QString fileName = stemOf(photo.name) + (inBackups ? QStringLiteral("_jpg.pdb") : QStringLiteral(".PDB"));
        // The write stands before ok, so one failure does not skip the remaining photos, yet the
        // result stays false.
        ok = imageFile.writeFile(folder + QLatin1Char('/') + fileName) && ok;
    }
    // The catalogue is likewise written even after a photo failed.
    return catalogue.writeFile(folder + QStringLiteral("/PhotosDB-Foto.pdb")) && ok;
}

} // namespace pictarn::tools
