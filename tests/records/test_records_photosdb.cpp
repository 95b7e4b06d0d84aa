// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "records/CachedPhoto.h"
#include "records/Failure.h"
#include "tests/testutils/PhotoFixtures.h"
#include "tests/testutils/testutils.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// A folder holding a catalogue (its URL is what the initialiser is given) and image files.
struct Catalogue {
    // Members are initialised in the order of declaration, and folder uses root while url uses
    // folder, so the order must stay. The catalogue file named by the URL is never written: the
    // records are handed over directly and the URL serves to find the image files beside it.
    TempHotSyncRoot root;
    QString folder = root.makeFolder(QStringLiteral("user/Photos"));
    QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/PhotosDB-Foto.pdb"));

    // A failed write ends this helper but not the test that called it.
    void addImageFile(const QString &fileName, const QByteArray &stream) const
    {
        ASSERT_TRUE(tools::PdbWriter::fileStream(stream, 1500).writeFile(folder + QLatin1Char('/') + fileName));
    }
    // The category is an index into the two names, so 0 gives Unfiled and 1 gives Holiday.
    CachedPhotoPtr load(const QByteArray &record, bool inBackups, quint8 category = 0) const
    {
        const PhotoProperties names{{QStringLiteral("Unfiled"), QStringLiteral("Holiday")}};
        return CachedPhoto::fromZireDefinition(definitionRecord(record, category), url, inBackups, names);
    }
};

TEST(PhotosCatalogue, ShorterThan40BytesRaises)
{
    Catalogue catalogue;
    try {
        catalogue.load(QByteArray(39, '\0'), false);
        // Reached only when nothing was thrown. FAIL records the failure and returns, so the
        // handler below cannot swallow it.
        FAIL() << "a 39-byte catalogue record must raise";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.name(), QStringLiteral("Invalid image definition record"));
        EXPECT_EQ(failure.reason(), QStringLiteral("data length is only 39 bytes"));
    }
}

TEST(PhotosCatalogue, ImageFileNameFollowsTheFolder)
{
    // Fixes the date format, so the list text below does not depend on the user's locale.
    useIsoDateFormats();
    const QByteArray jpeg = makeJpeg(640, 480);
    for (const bool inBackups : {false, true}) {
        Catalogue catalogue;
        // The two places name the image file differently. In the Photos folder Photo_001.jpg loses
        // its extension and becomes Photo_001.PDB, while in the backups its dot becomes an
        // underscore, giving Photo_001_jpg.pdb.
        catalogue.addImageFile(inBackups ? QStringLiteral("Photo_001_jpg.pdb") : QStringLiteral("Photo_001.PDB"), jpeg);
        auto photo = catalogue.load(tools::photosCatalogueRecord("Photo_001.jpg", 3200000000u), inBackups, 1);
        ASSERT_FALSE(photo->invalid()) << inBackups;
        EXPECT_EQ(photo->imageName(), QStringLiteral("Photo_001"));
        EXPECT_EQ(photo->category(), QStringLiteral("Holiday"));
        EXPECT_EQ(photo->jpegSize(), quint32(jpeg.size()));
        EXPECT_EQ(photo->jpegData(), std::optional<QByteArray>(jpeg));
        EXPECT_EQ(photo->thumbnail().size(), QSize(48, 36));
        EXPECT_EQ(photo->imageSize(), QSize(640, 480));
        // Palm times count seconds from the start of 1904. 3200000000 is 37037 days and 3200
        // seconds, and 3200 seconds is 00:53:20. The time is shown as stored, with no time zone
        // shift.
        EXPECT_EQ(photoListText(*photo, userShortDateTimeFormat()), QStringLiteral("Photo_001\n2005-05-27 00:53:20"));
        EXPECT_EQ(photo->store(), inBackups ? PhotoStore::PhotosDBInBackups : PhotoStore::PhotosDBInPhotos);
    }
}

// The tab is dropped, not replaced by a space. If it were dropped only for display, the lookup
// would ask for a name with a tab and miss the file.
TEST(PhotosCatalogue, ControlCharactersGoBeforeTheFileNameIsFormed)
{
    Catalogue catalogue;
    catalogue.addImageFile(QStringLiteral("TabName.PDB"), makeJpeg(32, 24));
    auto photo = catalogue.load(tools::photosCatalogueRecord("Tab\tName.jpg", 0), false);
    EXPECT_FALSE(photo->invalid());
    EXPECT_EQ(photo->imageName(), QStringLiteral("TabName"));
}

// The record leads to Photo_002.PDB while the disk has photo_002.pdb, so both the stem and the
// extension differ in case.
TEST(PhotosCatalogue, ImageFileNamesMatchIgnoringCase)
{
    Catalogue catalogue;
    catalogue.addImageFile(QStringLiteral("photo_002.pdb"), makeJpeg(32, 24));
    auto photo = catalogue.load(tools::photosCatalogueRecord("Photo_002.jpg", 0), false);
    EXPECT_FALSE(photo->invalid());
}

TEST(PhotosCatalogue, MissingImageFileIsLoggedAndHasNoListName)
{
    // An empty name looks for ".PDB"; a name with a slash must not leave the folder.
    const struct { QByteArray name; QString looked; } cases[] = {
        {QByteArray(), QStringLiteral(".PDB")},
        {"Photo_404.jpg", QStringLiteral("Photo_404.PDB")},
        {"../Photos/Escape.jpg", QStringLiteral("../Photos/Escape.PDB")},
    };
    for (const auto &c : cases) {
        Catalogue catalogue;
        // This file does exist, and ../Photos/Escape.PDB would lead back to it from the folder.
        // The photo staying invalid therefore shows that the name was refused and not followed.
        catalogue.addImageFile(QStringLiteral("Escape.PDB"), makeJpeg(8, 8));
        // Must be in place before load, since the message is written while the photo is being
        // made.
        LogCapture log;
        // Forty zero bytes is the shortest record that is accepted, and its name is empty.
        QByteArray record = c.name.isEmpty() ? QByteArray(40, '\0') : tools::photosCatalogueRecord(c.name, 0);
        auto photo = catalogue.load(record, false);
        EXPECT_TRUE(photo->invalid());
        const QString url = QUrl::fromLocalFile(catalogue.folder + QLatin1Char('/') + c.looked).toString();
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Image file not found: ") + url});
    }
}

// A database without records has no stream to decode, which is not an error: the photo is valid,
// nothing is logged, and the placeholders stand in. A stream that is there but does not decode
// makes the photo invalid instead.
TEST(PhotosCatalogue, ImageFileWithoutStreamIsAValidPhotoWithoutImage)
{
    Catalogue catalogue;
    tools::PdbWriter empty;
    ASSERT_TRUE(empty.writeFile(catalogue.folder + QStringLiteral("/Empty.PDB")));
    LogCapture log;
    auto photo = catalogue.load(tools::photosCatalogueRecord("Empty.jpg", 0), false);
    EXPECT_FALSE(photo->invalid());
    EXPECT_EQ(photo->jpegSize(), 0u);
    EXPECT_FALSE(photo->jpegData().has_value());
    EXPECT_EQ(photo->thumbnail().size(), QSize(48, 36));
    EXPECT_EQ(photo->image().size(), QSize(320, 240));
    EXPECT_TRUE(photo->imageSize().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PhotosCatalogue, UndecodableStreamIsLoggedWithItsSize)
{
    Catalogue catalogue;
    catalogue.addImageFile(QStringLiteral("Junk.PDB"), QByteArray(2500, 'j'));
    LogCapture log;
    auto photo = catalogue.load(tools::photosCatalogueRecord("Junk.jpg", 0), false);
    EXPECT_TRUE(photo->invalid());
    // An invalid photo can still have a list text, so callers must ask invalid() and not test for
    // an empty text.
    EXPECT_FALSE(photoListText(*photo, userShortDateTimeFormat()).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Failed loading image data for (Z) 'Junk' category 'Unfiled' dataSize=2500")});
}

TEST(PhotosCatalogue, NameOutsideTheRecordIsInvalid)
{
    Catalogue catalogue;
    // With a length of 200, 0xFFFFFFF0 + 200 would wrap in 32 bits to 184, a small number that
    // could pass a careless bounds check. The small positions start low and run past the end.
    for (const quint32 position : {0u, 1u, 0xFFFFFFF0u}) {
        QByteArray record = tools::photosCatalogueRecord("Photo_001.jpg", 0);
        record[22] = char(200); // longer than what follows
        tools::putBE32(record, 36, position);
        auto photo = catalogue.load(record, false);
        EXPECT_TRUE(photo->invalid()) << position;
    }
}

// A file that is not in the expected format throws, unlike a missing file or an undecodable
// stream, which give an invalid photo. Callers of load need to be ready for both.
TEST(PhotosCatalogue, ImageFilesThatAreNoFileStreamsRaise)
{
    Catalogue catalogue;
    catalogue.root.writeFile(QStringLiteral("user/Photos/Zero.PDB"), QByteArray());
    EXPECT_THROW(catalogue.load(tools::photosCatalogueRecord("Zero.jpg", 0), false), Failure);

    tools::PdbWriter plain; // records without the "DBLK" block header
    plain.addRecord(makeJpeg(8, 8));
    ASSERT_TRUE(plain.writeFile(catalogue.folder + QStringLiteral("/Plain.PDB")));
    EXPECT_THROW(catalogue.load(tools::photosCatalogueRecord("Plain.jpg", 0), false), Failure);
}

TEST(PhotosCatalogue, TruncatedStreamStillShowsWhatDecodes)
{
    Catalogue catalogue;
    const QByteArray jpeg = makeJpeg(320, 240);
    // The multiplication comes first, because 2 / 3 in integers is 0 and would leave an empty
    // stream. The dimensions stand near the start of a JPEG, so the full 320 by 240 is still known
    // after the cut.
    catalogue.addImageFile(QStringLiteral("Cut.PDB"), jpeg.left(jpeg.size() * 2 / 3));
    auto photo = catalogue.load(tools::photosCatalogueRecord("Cut.jpg", 0), false);
    EXPECT_FALSE(photo->invalid());
    EXPECT_EQ(photo->imageSize(), QSize(320, 240));
}

} // namespace
