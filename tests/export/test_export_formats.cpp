// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExportFormats.h"
#include "export/TransferTypes.h"
#include "tests/testutils/TiffInspection.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>

#include <gtest/gtest.h>

using namespace pictarn;

namespace {

// Tests the list of export formats and the encoder that writes pictures with it. Registry tests
// check which entries exist, how they are sorted and which one counts as JPEG; several build the
// list from hand-made entries, so that their results do not depend on the image writers installed.
// Encoding tests look up an entry by its writer name, pass it to encodeImage with a sample
// picture, and then decode the bytes or compare them with a reference encoding. A lookup gives -1
// when nothing matches, so an index is checked before it is used to reach an entry.
ExportFormat entry(const QString &name, const QByteArray &writerFormat = QByteArrayLiteral("png"))
{
    return {writerFormat, name, QString(), QStringLiteral("x")};
}

// Keeps the registry's own order, so comparing the result checks the sorting as well as the
// contents.
QStringList names(const ExportFormats &formats)
{
    QStringList list;
    for (const ExportFormat &format : formats.formats())
        list.append(format.name);
    return list;
}

// The reader gets no format and has to recognise it from the bytes. A failed read gives a null
// image, whose size matches no real picture.
QSize decodedSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.read().size();
}

TEST(ExportRegistry, OneEntryPerWritableFormatWithAliasesFolded)
{
    const ExportFormats registry;
    QSet<QByteArray> formats;
    // Qt may list one writer under two names. With jpg, jpeg and png, the set ends up with two
    // members, jpeg and png.
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        formats.insert(format == "jpg" ? QByteArrayLiteral("jpeg") : format == "tif" ? QByteArrayLiteral("tiff") : format);
    ASSERT_EQ(registry.count(), formats.size());
    QSet<QByteArray> writers;
    for (const ExportFormat &format : registry.formats()) {
        writers.insert(format.writerFormat);
        EXPECT_FALSE(format.name.isEmpty());
        EXPECT_FALSE(format.info.isEmpty());
        EXPECT_EQ(format.extension, format.extension.trimmed().toLower());
        EXPECT_FALSE(format.extension.isEmpty());
    }
    // Together with the equal counts above, equal sets rule out two entries for one writer: a
    // duplicate would raise the count without adding to the set.
    EXPECT_EQ(writers, formats);
}

TEST(ExportRegistry, MachineListIsInCaseInsensitiveNameOrderAndHasJPEG)
{
    const ExportFormats &registry = ExportFormats::system();
    const QStringList list = names(registry);
    // Neighbours may compare equal, since names that differ only in case have no order between
    // them.
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].compare(list[i], Qt::CaseInsensitive), 0) << list[i - 1].toStdString();
    const int jpeg = registry.jpegIndex();
    ASSERT_GE(jpeg, 0);
    EXPECT_TRUE(registry.at(jpeg).isJpeg());
    EXPECT_EQ(registry.at(jpeg).extension, QStringLiteral("jpg"));
    EXPECT_EQ(registry.indexOf(QByteArrayLiteral("jpeg")), jpeg);
    EXPECT_EQ(registry.indexOf(QByteArrayLiteral("no-such-writer")), -1);
    // There is one shared registry, so references and indexes taken from one call also fit the
    // next.
    EXPECT_EQ(&ExportFormats::system(), &registry);
}

TEST(ExportRegistry, SortsByNameIgnoringCaseAndKeepsEqualNamesInOrder)
{
    const ExportFormats registry({entry(QStringLiteral("png")), entry(QStringLiteral("TIFF"), QByteArrayLiteral("tiff")),
                                  entry(QStringLiteral("BMP")), entry(QStringLiteral("tiff"), QByteArrayLiteral("tif2")),
                                  entry(QStringLiteral("apple"))});
    EXPECT_EQ(names(registry), (QStringList{QStringLiteral("apple"), QStringLiteral("BMP"), QStringLiteral("png"),
                                            QStringLiteral("TIFF"), QStringLiteral("tiff")}));
    // TIFF and tiff are equal when case is ignored, so they must stay in the order given. The
    // differing writers show which entry is which.
    EXPECT_EQ(registry.at(3).writerFormat, QByteArray("tiff"));
    EXPECT_EQ(registry.at(4).writerFormat, QByteArray("tif2"));
}

TEST(ExportRegistry, JPEGIndexIsTheFirstJPEGWriterInNameOrder)
{
    const QByteArray jpeg = QByteArrayLiteral("jpeg");
    struct Case {
        // Listed in the order given, while the expected index counts in the sorted list. Zed, PNG
        // and another sort to another, PNG, Zed; the JPEG writers are then at 0 and 2, and 0 is
        // expected.
        std::vector<ExportFormat> formats;
        int expected;
        QString expectedName;
    };
    const std::vector<Case> cases = {
        {{}, -1, QString()},
        {{entry(QStringLiteral("PNG")), entry(QStringLiteral("TIFF"), QByteArrayLiteral("tiff"))}, -1, QString()},
        {{entry(QStringLiteral("PNG")), entry(QStringLiteral("Lossy"), jpeg)}, 0, QStringLiteral("Lossy")},
        {{entry(QStringLiteral("Zed"), jpeg), entry(QStringLiteral("PNG")), entry(QStringLiteral("another"), jpeg)},
         0, QStringLiteral("another")},
        // Only the writer counts, not the name.
        {{entry(QStringLiteral("JPEG"), QByteArrayLiteral("jpe")), entry(QStringLiteral("Lossy"), jpeg)}, 1,
         QStringLiteral("Lossy")},
        {{entry(QStringLiteral("BMP")), entry(QStringLiteral("TIFF"), QByteArrayLiteral("tiff")),
          entry(QStringLiteral("Lossy"), jpeg)},
         1, QStringLiteral("Lossy")},
    };
    for (const Case &c : cases) {
        const ExportFormats registry(c.formats);
        const int index = registry.jpegIndex();
        EXPECT_EQ(index, c.expected) << names(registry).join(QLatin1Char(',')).toStdString();
        // With -1 there is no entry whose name could be compared.
        if (index >= 0) {
            EXPECT_EQ(registry.at(index).name, c.expectedName);
        }
    }
}

TEST(ExportRegistry, KnownFormatsHaveTheirOwnTextsOthersTextsMadeFromTheirName)
{
    struct Case {
        QByteArray writer;
        QString name, info, extension;
    };
    // The last case stands for a writer without texts of its own: heic gives the name HEIC, the
    // info "HEIC image" and the extension heic.
    const std::vector<Case> cases = {
        {"jpeg", QStringLiteral("JPEG"), QStringLiteral("JPEG image, written at the highest quality"), QStringLiteral("jpg")},
        {"tiff", QStringLiteral("TIFF"), QStringLiteral("Tagged Image File Format image, compressed without loss"), QStringLiteral("tif")},
        {"webp", QStringLiteral("WebP"), QStringLiteral("WebP image, written at the highest quality"), QStringLiteral("webp")},
        {"heic", QStringLiteral("HEIC"), QStringLiteral("HEIC image"), QStringLiteral("heic")},
    };
    for (const Case &c : cases) {
        const ExportFormat format = ExportFormat::forWriterFormat(c.writer);
        EXPECT_EQ(format.writerFormat, c.writer);
        EXPECT_EQ(format.name, c.name) << c.writer.constData();
        EXPECT_EQ(format.info, c.info) << c.writer.constData();
        EXPECT_EQ(format.extension, c.extension) << c.writer.constData();
    }
}

TEST(ExportRegistry, TIFFIsWrittenLosslesslyCompressed)
{
    const ExportFormats registry;
    const int tiff = registry.indexOf(QByteArrayLiteral("tiff"));
    ASSERT_GE(tiff, 0);
    const QImage image = tools::samplePicture(160, 120, 5);
    const std::optional<QByteArray> bytes = encodeImage(registry.at(tiff), image);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(pictarn::testing::tiffCompression(*bytes), 5); // LZW
    EXPECT_LT(bytes->size(), uncompressedTIFFData(image).size());
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("tiff"));
    // Image equality also compares the pixel format, and the reader may choose another one, so the
    // decoded picture is converted first.
    EXPECT_EQ(reader.read().convertToFormat(image.format()), image);
}

TEST(ExportRegistry, LossyFormatsAreWrittenAtMaximumQuality)
{
    const ExportFormats registry;
    const ExportFormat &jpeg = registry.at(registry.jpegIndex());
    const QImage image = tools::samplePicture(120, 90, 7);
    const std::optional<QByteArray> bytes = encodeImage(jpeg, image);
    ASSERT_TRUE(bytes);
    // Identical bytes show that quality 100 was used. The comparison with 75 shows that quality
    // does change the bytes of this picture, so the match means something.
    EXPECT_EQ(*bytes, tools::encodeJpeg(image, 100));
    EXPECT_NE(*bytes, tools::encodeJpeg(image, 75));
}

// The reference encoding for the PNG test. A quality of -1 leaves the compression to the writer.
QByteArray pngAtQuality(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

TEST(ExportRegistry, PNGIsWrittenAtTheWritersDefaultCompression)
{
    const ExportFormats registry;
    const int png = registry.indexOf(QByteArrayLiteral("png"));
    ASSERT_GE(png, 0);
    const QImage image = tools::samplePicture(640, 480, 9);
    const std::optional<QByteArray> bytes = encodeImage(registry.at(png), image);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, pngAtQuality(image, -1));
    // Less than half the uncompressed size leaves a wide margin, so the check does not hang on
    // small differences in compression.
    EXPECT_LT(bytes->size(), pngAtQuality(image, 100).size() / 2); // quality 100 is no compression
    EXPECT_EQ(QImage::fromData(*bytes).convertToFormat(image.format()), image);
}

TEST(ExportRegistry, EveryExporterWritesAFileItsReaderTakes)
{
    const ExportFormats registry;
    const QImage image = tools::samplePicture(32, 32, 3);
    for (const ExportFormat &format : registry.formats()) {
        const std::optional<QByteArray> bytes = encodeImage(format, image);
        ASSERT_TRUE(bytes) << format.name.toStdString();
        // Only the size is compared, because lossy formats do not give back the same pixels.
        EXPECT_EQ(decodedSize(*bytes), image.size()) << format.name.toStdString();
        // A null image has nothing to encode, and every format must answer it with an empty
        // optional instead of empty bytes.
        EXPECT_FALSE(encodeImage(format, QImage())) << format.name.toStdString();
    }
}

} // namespace
