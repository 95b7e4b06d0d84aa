// SPDX-License-Identifier: GPL-3.0-or-later

// Raw 160 x 120 bitmaps: the input straight into the converter, and as an image library
// stream that begins with the bitmap header, so that the photo goes through the JPEG
// decoder first and through the bitmap on its failure.

#include "fuzz/FuzzSupport.h"
#include "records/CachedPhoto.h"
#include "records/PalmDB.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"

using namespace pictarn;

namespace {

constexpr int PieceSize = 4000;
const QByteArray BitmapHeader = QByteArrayLiteral("\xA0\x00\x78\x00");

// The pixel at (x, y) as the handheld stores it, RGB565 big-endian, turned into RGBA.
QRgb expectedPixel(const QByteArray &stream, int x, int y)
{
    const qsizetype at = RawBitmapHeaderSize + (qsizetype(y) * RawBitmapWidth + x) * 2;
    const quint16 v = quint16((quint8(stream.at(at)) << 8) | quint8(stream.at(at + 1)));
    return qRgba(((v >> 11) & 0x1F) << 3, ((v >> 5) & 0x3F) << 2, (v & 0x1F) << 3, 255);
}

void checkConverter(const QByteArray &stream)
{
    const QImage image = imageFromRawBitmap(stream);
    if (stream.size() < RawBitmapStreamSize) {
        FUZZ_CHECK(image.isNull());
        return;
    }
    FUZZ_CHECK(image.size() == QSize(RawBitmapWidth, RawBitmapHeight));
    for (const QPoint p : {QPoint(0, 0), QPoint(RawBitmapWidth - 1, 0), QPoint(17, 59),
                           QPoint(RawBitmapWidth - 1, RawBitmapHeight - 1)})
        FUZZ_CHECK(image.pixel(p) == expectedPixel(stream, p.x(), p.y()));
}

void checkImageLibraryPhoto(const QByteArray &input)
{
    const QByteArray stream = BitmapHeader + input.mid(BitmapHeader.size());
    tools::PdbWriter imageDB;
    const int pieces = int((stream.size() + PieceSize - 1) / PieceSize);
    for (int i = 0; i < pieces; ++i) {
        QByteArray record(4, '\0');
        tools::putLE32(record, 0, i + 1 < pieces ? quint32(i + 2) : 0);
        record.append(stream.mid(qsizetype(i) * PieceSize, PieceSize));
        imageDB.addRecord(record, 0, quint32(i + 1));
    }
    const std::shared_ptr<PalmDB> db = PalmDB::dbWithBytes(imageDB.toBytes(), QStringLiteral("ImageLib_imageDB.pdb"));
    const PalmRecord definition(tools::imageLibDefinition("Raw", 1, 3000000000u, quint32(stream.size())), 0, 1);
    PhotoLog log;
    const std::shared_ptr<CachedPhoto> photo = CachedPhoto::fromDefinition(definition, *db, {}, &log);
    FUZZ_CHECK(photo);
    // A whole bitmap always gives a photo, whether or not another decoder took the stream first.
    if (stream.size() >= RawBitmapStreamSize)
        FUZZ_CHECK(!photo->invalid());
    if (photo->rebuildJPEGFromImage())
        FUZZ_CHECK(photo->image().size() == QSize(RawBitmapWidth, RawBitmapHeight));
    fuzz::exercisePhoto(*photo);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    checkConverter(input);
    checkImageLibraryPhoto(input);
    return 0;
}
