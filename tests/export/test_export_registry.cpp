// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/QTGraphicsExportManager.h"
#include "export/TransferTypes.h"
#include "tests/export/TiffInspection.h"
#include "tools/sampledata/SampleData.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>

#include <gtest/gtest.h>

using namespace pictarn;

namespace {

// Checks the list of image exporters: which formats it offers, how it is sorted, how the JPEG
// entry is found and what each exporter writes. Managers made without arguments are compared with
// the formats Qt can write, and their exporters encode sample pictures that are then decoded
// again. The sorting and index tests instead pass in entries built here, so their results don't
// depend on the installed image plugins. Exporters are reached by position in the sorted list or
// by subtype, and both refer to objects owned by the manager, which has to stay alive meanwhile.
QTGraphicsExportComponent entry(const QString &name, const char (&subType)[5], const QString &extension = QStringLiteral("x"))
{
    ComponentDescription description;
    description.componentType = GraphicsExporterType;
    // The parameter is a reference to an array of five characters, so only four-letter literals
    // with their terminating zero compile.
    description.componentSubType = fourCharCode(subType);
    // The writer format is the same for all these entries; what varies is the name, the subtype
    // and the extension.
    return QTGraphicsExportComponent(description, QByteArrayLiteral("png"), name, QString(), extension);
}

QStringList names(const QTGraphicsExportManager &manager)
{
    QStringList list;
    for (const QTGraphicsExportComponent &exporter : manager.exporters())
        list.append(exporter.name());
    return list;
}

// The pointer leads into the manager's list and is good only as long as the manager. It is null
// when no exporter has the subtype, for instance because Qt has no writer for that format, so
// callers assert it first.
const QTGraphicsExportComponent *bySubType(const QTGraphicsExportManager &manager, quint32 subType)
{
    for (const QTGraphicsExportComponent &exporter : manager.exporters())
        if (exporter.componentDescription().componentSubType == subType)
            return &exporter;
    return nullptr;
}

QSize decodedSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader opens the buffer itself and is given no format, so it has to recognise the bytes
    // by their content. Undecodable data gives a null image, whose size of 0 by 0 matches no
    // sample picture.
    QImageReader reader(&buffer);
    return reader.read().size();
}

TEST(ExportRegistry, OneEntryPerWritableFormatWithAliasesFolded)
{
    const QTGraphicsExportManager manager;
    QSet<QByteArray> formats;
    // Qt lists jpg beside jpeg and tif beside tiff. Folding each pair into one name gives the
    // number of entries the manager should have.
    for (const QByteArray &format : QImageWriter::supportedImageFormats())
        formats.insert(format == "jpg" ? QByteArrayLiteral("jpeg") : format == "tif" ? QByteArrayLiteral("tiff") : format);
    ASSERT_EQ(manager.count(), formats.size());
    QSet<QByteArray> components;
    QSet<quint32> subTypes;
    for (const QTGraphicsExportComponent &exporter : manager.exporters()) {
        components.insert(exporter.component());
        subTypes.insert(exporter.componentDescription().componentSubType);
        EXPECT_EQ(exporter.componentDescription().componentType, GraphicsExporterType);
        EXPECT_FALSE(exporter.name().isEmpty());
        EXPECT_FALSE(exporter.info().isEmpty());
        // An extension that equals its own trimmed, lower-case form is already normalised.
        EXPECT_EQ(exporter.extension(), exporter.extension().trimmed().toLower());
        EXPECT_FALSE(exporter.extension().isEmpty());
    }
    EXPECT_EQ(components, formats);
    // A set drops duplicates, so equal sizes mean that no two exporters share a subtype and that a
    // search by subtype has one possible answer.
    EXPECT_EQ(subTypes.size(), manager.count());
}

TEST(ExportRegistry, MachineListIsInCaseInsensitiveNameOrderAndHasJPEG)
{
    const QTGraphicsExportManager &manager = QTGraphicsExportManager::sharedManager();
    const QStringList list = names(manager);
    // Compares neighbours only, which is enough to prove the order of the whole list. Equal names
    // are allowed.
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].compare(list[i], Qt::CaseInsensitive), 0) << list[i - 1].toStdString();
    const int jpeg = manager.jpegFormatIndex();
    ASSERT_GE(jpeg, 0);
    EXPECT_EQ(manager.componentAtIndex(jpeg).componentDescription().componentSubType, JPEGSubType);
    EXPECT_EQ(manager.componentAtIndex(jpeg).extension(), QStringLiteral("jpg"));
    // Two calls must give the same object, not two equal ones.
    EXPECT_EQ(&QTGraphicsExportManager::sharedManager(), &manager);
}

TEST(ExportRegistry, SortsByNameIgnoringCaseAndKeepsEqualNamesInOrder)
{
    // A case-sensitive sort would put BMP and TIFF before apple. TIFF and tiff compare as equal,
    // so they must keep the order in which they were passed in.
    const QTGraphicsExportManager manager({entry(QStringLiteral("png"), "PNGf"), entry(QStringLiteral("TIFF"), "TIFF"),
                                           entry(QStringLiteral("BMP"), "BMPf"), entry(QStringLiteral("tiff"), "TIF2"),
                                           entry(QStringLiteral("apple"), "icns")});
    EXPECT_EQ(names(manager), (QStringList{QStringLiteral("apple"), QStringLiteral("BMP"), QStringLiteral("png"),
                                           QStringLiteral("TIFF"), QStringLiteral("tiff")}));
    // Positions refer to the sorted list: 3 and 4 are TIFF and tiff, 0 is apple, 1 is BMP and 2 is
    // png.
    EXPECT_EQ(manager.componentAtIndex(3).compareComponentName(manager.componentAtIndex(4)), 0);
    EXPECT_EQ(manager.componentAtIndex(0).compareComponentName(manager.componentAtIndex(1)), -1);
    EXPECT_EQ(manager.componentAtIndex(2).compareComponentName(manager.componentAtIndex(1)), 1);
}

TEST(ExportRegistry, JPEGIndexIsTheFirstJPEGSubtypeInNameOrder)
{
    struct Case {
        std::vector<QTGraphicsExportComponent> exporters;
        int expected;
        QString expectedName;
    };
    // The expected index counts in the sorted list, not in the order given here. Zed, PNG, another
    // are sorted to another, PNG, Zed; both another and Zed are JPEG, and the first one gives 0.
    // Without a JPEG entry the index is -1.
    const std::vector<Case> cases = {
        {{}, -1, QString()},
        {{entry(QStringLiteral("PNG"), "PNGf"), entry(QStringLiteral("TIFF"), "TIFF")}, -1, QString()},
        {{entry(QStringLiteral("PNG"), "PNGf"), entry(QStringLiteral("Lossy"), "JPEG")}, 0, QStringLiteral("Lossy")},
        {{entry(QStringLiteral("Zed"), "JPEG"), entry(QStringLiteral("PNG"), "PNGf"), entry(QStringLiteral("another"), "JPEG")},
         0, QStringLiteral("another")},
        // Only the subtype counts, not the name.
        {{entry(QStringLiteral("JPEG"), "JPEf"), entry(QStringLiteral("Lossy"), "JPEG")}, 1, QStringLiteral("Lossy")},
        {{entry(QStringLiteral("BMP"), "BMPf"), entry(QStringLiteral("TIFF"), "TIFF"), entry(QStringLiteral("Lossy"), "JPEG")},
         1, QStringLiteral("Lossy")},
    };
    for (const Case &c : cases) {
        const QTGraphicsExportManager manager(c.exporters);
        const int index = manager.jpegFormatIndex();
        EXPECT_EQ(index, c.expected) << names(manager).join(QLatin1Char(',')).toStdString();
        // An index of -1 refers to no component, so the name is compared only when one was found.
        if (index >= 0) {
            EXPECT_EQ(manager.componentAtIndex(index).name(), c.expectedName);
        }
    }
}

TEST(ExportRegistry, ExtensionsAreTrimmedAndLowerCase)
{
    // Extensions may come as codes padded with blanks to four characters, such as "jpg ". Blanks
    // on either side go, and a code made of blanks alone leaves an empty extension.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("jpg "), QStringLiteral("jpg")}, {QStringLiteral(" TIF "), QStringLiteral("tif")},
        {QStringLiteral("PNG"), QStringLiteral("png")},  {QStringLiteral("    "), QString()},
        {QStringLiteral("webp"), QStringLiteral("webp")},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(entry(QStringLiteral("X"), "XXXX", code).extension(), expected) << code.toStdString();
}

TEST(ExportRegistry, DescriptionLine)
{
    ComponentDescription description;
    description.componentType = GraphicsExporterType;
    description.componentSubType = JPEGSubType;
    description.componentManufacturer = fourCharCode("qimw");
    description.componentFlags = 0x1234;
    description.componentFlagsMask = 1;
    const QTGraphicsExportComponent exporter(description, QByteArrayLiteral("jpeg"), QStringLiteral("JPEG"),
                                             QStringLiteral("JPEG image"), QStringLiteral("jpg "));
    // The line contains the object's own address, so the expected text can only be put together
    // once the exporter exists. Flags are padded to eight hex digits, 0x1234 becoming 0x00001234,
    // and the extension appears without its padding blank.
    const QString expected = QStringLiteral("{QTGraphicsExportComponent 0x%1 name='JPEG' extension='jpg' info='JPEG image' "
                                            "type='grex' subType='JPEG' manufacturer='qimw' flags=0x00001234 "
                                            "flagMask=0x00000001}")
                                 .arg(quintptr(&exporter), 0, 16);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(exporter.description().toStdString(), expected.toStdString());
}

TEST(ExportRegistry, TIFFExporterWritesLosslesslyCompressedTIFF)
{
    const QTGraphicsExportManager manager;
    const QTGraphicsExportComponent *tiff = bySubType(manager, TIFFSubType);
    ASSERT_TRUE(tiff);
    const QImage image = tools::samplePicture(160, 120, 5);
    const std::optional<QByteArray> bytes = tiff->exportImage(image);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(pictarn::testing::tiffCompression(*bytes), 5); // LZW
    // The same picture without compression is the yardstick: naming a compression scheme isn't
    // enough, the file must really be smaller.
    EXPECT_LT(bytes->size(), uncompressedTIFFData(image).size());
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("tiff"));
    // The decoder may choose another pixel format than the sample's, and images of different
    // formats don't compare as equal. After the conversion, equality shows that no pixel was
    // changed.
    const QImage decoded = reader.read().convertToFormat(image.format());
    EXPECT_EQ(decoded, image);
}

TEST(ExportRegistry, LossyFormatsAreWrittenAtMaximumQuality)
{
    const QTGraphicsExportManager manager;
    // Needs a JPEG exporter in the list, since an index of -1 can't be looked up.
    const QTGraphicsExportComponent &jpeg = manager.componentAtIndex(manager.jpegFormatIndex());
    const QImage image = tools::samplePicture(120, 90, 7);
    const std::optional<QByteArray> bytes = jpeg.exportImage(image);
    ASSERT_TRUE(bytes);
    // Comparing whole files works because the same encoder with the same settings gives the same
    // bytes. The check against quality 75 makes sure that the setting has an effect on this
    // picture at all.
    EXPECT_EQ(*bytes, tools::encodeJpeg(image, 100));
    EXPECT_NE(*bytes, tools::encodeJpeg(image, 75));
}

QByteArray pngAtQuality(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A quality of -1 leaves the choice to the writer, which is what the exporter's output is
    // compared with.
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

TEST(ExportRegistry, PNGIsWrittenAtTheWritersDefaultCompression)
{
    const QTGraphicsExportManager manager;
    const QTGraphicsExportComponent *png = bySubType(manager, fourCharCode("PNGf"));
    ASSERT_TRUE(png);
    // Large enough for the difference between compressed and uncompressed data to outweigh the
    // fixed parts of the file.
    const QImage image = tools::samplePicture(640, 480, 9);
    const std::optional<QByteArray> bytes = png->exportImage(image);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, pngAtQuality(image, -1));
    EXPECT_LT(bytes->size(), pngAtQuality(image, 100).size() / 2); // quality 100 is no compression
    QImage decoded = QImage::fromData(*bytes).convertToFormat(image.format());
    EXPECT_EQ(decoded, image);
}

TEST(ExportRegistry, EveryExporterWritesAFileItsReaderTakes)
{
    const QTGraphicsExportManager manager;
    // Small and square, so that icon formats can hold it as well; ICO, for one, ends at 256 pixels
    // a side.
    const QImage image = tools::samplePicture(32, 32, 3);
    for (const QTGraphicsExportComponent &exporter : manager.exporters()) {
        const std::optional<QByteArray> bytes = exporter.exportImage(image);
        ASSERT_TRUE(bytes) << exporter.name().toStdString();
        EXPECT_EQ(decodedSize(*bytes), image.size()) << exporter.name().toStdString();
        // A null image has nothing to encode and must give no value, not an empty or broken file.
        EXPECT_FALSE(exporter.exportImage(QImage())) << exporter.name().toStdString();
    }
}

} // namespace
