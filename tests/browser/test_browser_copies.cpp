// SPDX-License-Identifier: GPL-3.0-or-later

// The temporary copies of drags, the clipboard and the image viewer stay in the private folder,
// whatever the names and planted links, and a copy that cannot be written wholly is not handed on.

#include "tests/browser/IntegrityFixture.h"
#include "export/ExportFormat.h"
#include "export/PhotoExport.h"
#include "tests/browser/WindowParts.h"

using namespace pictarn;
using namespace pictarn::testing;
using namespace pictarn::testing::integrity;

namespace {

// --- Temporary copies ----------------------------------------------------------------------------

enum class Plant { Nothing, ApplicationFolder, UserFolder, Copies, RuntimeFolder };
enum class PointingAt { HotSyncFolder, TemporaryFolder };

struct PlantCase {
    std::string name;
    Plant plant;
    PointingAt target;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of PlantCase; without it a failing row would be printed as raw bytes.
void PrintTo(const PlantCase &row, std::ostream *os)
{
    *os << row.name;
}

// layOutUser has to run before the window reads the users, and plant only after the photos are
// loaded, because the link paths are made from the number of the current user and from the photos
// in the model.
class TemporaryCopies : public IntegrityTest, public ::testing::WithParamInterface<PlantCase>
{
protected:
    // Photos whose names try to leave the folder, and one whose name is as long as a copy's may be.
    void layOutUser()
    {
        const QString user = root.userFolder(QStringLiteral("Nia"));
        std::vector<tools::SamplePhoto> photos;
        int i = 0;
        // The members of a braced list are evaluated from left to right, so i++ takes effect
        // before makeJpeg reads i: the first photo gets Captured + 0 and width 31, the second
        // Captured + 60 and width 32. The differing sizes make the bytes differ, so a copy that
        // ends up with another photo's content is noticed.
        for (const QString &name : {QStringLiteral("../../x"), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("p0")})
            photos.push_back({name, Captured + quint32(60 * i++), 0, makeJpeg(30 + i, 20)});
        ASSERT_TRUE(tools::writeImageLibrary(user + QStringLiteral("/Backups"), {}, photos));
        // 251 letters and ".jpg" make 255 bytes, so a name with anything added to it no longer
        // fits NAME_MAX.
        ASSERT_TRUE(tools::writePhotosDatabase(user + QStringLiteral("/Photos"), false, {},
                                               {{QString(251, QLatin1Char('L')) + QStringLiteral(".jpg"), Captured + 600, 0,
                                                 makeJpeg(44, 33)}}));
    }

    QString applicationFolder() const { return runtime.path() + QLatin1Char('/') + ApplicationIdentifier; }
    QString userFolder(const BrowserWindow &controller) const
    {
        return applicationFolder() + QLatin1Char('/') + QString::number(partsOf(controller).session()->currentUserID());
    }

    // Plants the links the row asks for; returns where they were planted.
    QStringList plant(BrowserWindow &controller, const PlantCase &row)
    {
        // The method returns a value, so it can use only EXPECT macros; an ASSERT needs a void
        // function. A failed mkdir is therefore reported and the planting goes on.
        const QString userHotSync = root.userFolder(QStringLiteral("Nia"));
        const QString folderTarget = row.target == PointingAt::HotSyncFolder ? userHotSync : decoy.path();
        // A link in the place of a copy leads to a file that exists, so that writing through it
        // would change bytes the snapshots cover.
        const QString fileTarget = row.target == PointingAt::HotSyncFolder
            ? userHotSync + QStringLiteral("/Backups/ImageLib_imageDB.pdb")
            : decoy.path() + QStringLiteral("/victim.jpg");
        QStringList planted;
        switch (row.plant) {
        case Plant::Nothing:
            break;
        case Plant::ApplicationFolder:
            planted.append(applicationFolder());
            break;
        case Plant::UserFolder:
            // The parents of a planted link are made as real folders, so that the link is the only
            // odd part of the path. mkdir gives 0 only when the folder was not there yet, so this
            // also checks that loading the photos has not made it.
            EXPECT_EQ(::mkdir(QFile::encodeName(applicationFolder()).constData(), 0700), 0);
            planted.append(userFolder(controller));
            break;
        case Plant::Copies:
            EXPECT_EQ(::mkdir(QFile::encodeName(applicationFolder()).constData(), 0700), 0);
            EXPECT_EQ(::mkdir(QFile::encodeName(userFolder(controller)).constData(), 0700), 0);
            EXPECT_EQ(::mkdir(QFile::encodeName(originalsFolder(userFolder(controller))).constData(), 0700), 0);
            // Both the plain copy and the copy under originalsFolder get a link. Inside the loop
            // this row hides the parameter of the same name.
            for (int row = 0; row < partsOf(controller).model()->rowCount(); ++row) {
                const CachedPhoto &photo = *partsOf(controller).model()->photoAt(row);
                const QString copy = temporaryCopyName(photo);
                const QString original = exportFileName(ExportFormat::original(), photo).fileName();
                // A name of more than NAME_MAX bytes cannot exist on disk, so no link can be
                // planted for it.
                if (QFile::encodeName(copy).size() <= NAME_MAX)
                    planted.append(childPath(userFolder(controller), copy));
                if (QFile::encodeName(original).size() <= NAME_MAX)
                    planted.append(childPath(originalsFolder(userFolder(controller)), original));
            }
            break;
        // Here the link stands for the whole runtime folder and is named in the environment. The
        // empty list keeps the test from expecting that this link is gone afterwards.
        case Plant::RuntimeFolder: {
            const QString link = linkHome.path() + QStringLiteral("/run");
            makeLink(folderTarget, link);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
            return {};
        }
        }
        const bool copies = row.plant == Plant::Copies;
        for (const QString &path : planted)
            makeLink(copies ? fileTarget : folderTarget, path);
        return planted;
    }

    QTemporaryDir decoy;    // stands for anything outside the private folder
    QTemporaryDir linkHome; // holds a runtime folder that is a link
};

TEST_P(TemporaryCopies, StayInThePrivateFolderAndPlantedLinksGo)
{
    const PlantCase &row = GetParam();
    layOutUser();
    writePlainFile(decoy.path() + QStringLiteral("/victim.jpg"), "keep me");
    BrowserWindow controller;
    controller.window()->show();
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    const int rows = partsOf(controller).model()->rowCount();
    ASSERT_EQ(rows, 5);
    const QStringList planted = plant(controller, row);
    // Taken once victim.jpg and the links are in place, so a later difference can only come from
    // the copying below.
    const QStringList hotsyncBefore = treeSnapshot(root.path());
    const QStringList decoyBefore = treeSnapshot(decoy.path());

    controller.photosList()->selectAll();
    const QStringList copies = partsOf(controller).transferController()->copySelectionToTemporaryFolder();
    // Building the mime data is enough, no drop is needed. The caller owns the returned object,
    // hence the delete.
    delete partsOf(controller).model()->mimeData({});
    for (int i = 0; i < rows; ++i) {
        selectRows(controller, {i});
        delete partsOf(controller).imageView()->dragMimeData();
        partsOf(controller).transferController()->openSelectionInImageViewer();
    }

    EXPECT_EQ(treeSnapshot(root.path()), hotsyncBefore) << snapshotDifference(hotsyncBefore, treeSnapshot(root.path())).toStdString();
    EXPECT_EQ(treeSnapshot(decoy.path()), decoyBefore) << snapshotDifference(decoyBefore, treeSnapshot(decoy.path())).toStdString();
    for (const QString &path : planted)
        EXPECT_FALSE(isLink(path)) << path.toStdString();

    const std::optional<QString> folder = createTemporaryPathForUser(partsOf(controller).session()->currentUserID());
    ASSERT_TRUE(folder);
    EXPECT_FALSE(liesInside(*folder, root.path()));
    EXPECT_FALSE(liesInside(*folder, decoy.path()));
    EXPECT_TRUE(linksUnder(QFileInfo(*folder).path()).isEmpty()) << linksUnder(QFileInfo(*folder).path()).join(QLatin1Char(' ')).toStdString();
    // Has to stop the test on a mismatch, since the loop indexes the copies by row: copy i must
    // hold the bytes of photo i.
    ASSERT_EQ(copies.size(), rows);
    for (int i = 0; i < rows; ++i) {
        EXPECT_TRUE(liesInside(copies[i], *folder)) << copies[i].toStdString();
        EXPECT_FALSE(isLink(copies[i])) << copies[i].toStdString();
        EXPECT_EQ(readFile(copies[i]), partsOf(controller).model()->photoAt(i)->jpegData().value()) << copies[i].toStdString();
    }
    for (const QUrl &url : viewer.opened)
        EXPECT_TRUE(liesInside(url.toLocalFile(), *folder)) << url.toLocalFile().toStdString();
    if (row.plant == Plant::RuntimeFolder) {
        EXPECT_TRUE(isLink(qEnvironmentVariable("XDG_RUNTIME_DIR"))); // the desktop's, not ours to remove
    }
}

// noLink plants nothing, so its target has no effect; every other place is tried with both
// targets. The row's name becomes part of the test name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Links, TemporaryCopies,
    ::testing::Values(PlantCase{"noLink", Plant::Nothing, PointingAt::TemporaryFolder},
                      PlantCase{"applicationFolderIntoTheHotSyncFolder", Plant::ApplicationFolder, PointingAt::HotSyncFolder},
                      PlantCase{"applicationFolderAtATemporaryFolder", Plant::ApplicationFolder, PointingAt::TemporaryFolder},
                      PlantCase{"userFolderIntoTheHotSyncFolder", Plant::UserFolder, PointingAt::HotSyncFolder},
                      PlantCase{"userFolderAtATemporaryFolder", Plant::UserFolder, PointingAt::TemporaryFolder},
                      PlantCase{"copiesIntoTheHotSyncFolder", Plant::Copies, PointingAt::HotSyncFolder},
                      PlantCase{"copiesAtATemporaryFile", Plant::Copies, PointingAt::TemporaryFolder},
                      PlantCase{"runtimeFolderIntoTheHotSyncFolder", Plant::RuntimeFolder, PointingAt::HotSyncFolder},
                      PlantCase{"runtimeFolderAtATemporaryFolder", Plant::RuntimeFolder, PointingAt::TemporaryFolder}),
    [](const ::testing::TestParamInfo<PlantCase> &info) { return info.param.name; });

TEST_F(IntegrityTest, ACopyThatCannotBeWrittenWhollyIsNeitherLeftNorHandedOn)
{
    ASSERT_TRUE(tools::writeImageLibrary(
        root.userFolder(QStringLiteral("Eve")) + QStringLiteral("/Backups"), {},
        {tools::SamplePhoto{QStringLiteral("Small"), Captured, 0, makeJpeg(16, 12)},
         tools::SamplePhoto{QStringLiteral("Big"), Captured + 1, 0, tools::encodeJpeg(tools::samplePicture(1600, 1200, 5), 90)}}));
    BrowserWindow controller;
    controller.window()->show();
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    controller.photosList()->selectAll();
    QStringList copies;
    {
        // The limit object lives only in this block, so the checks after it run without the limit.
        const FileSizeLimit limit(ExportSizeLimit);
        copies = partsOf(controller).transferController()->copySelectionToTemporaryFolder();
    }
    const QString folder = userTemporaryFolder(controller);
    // Small fits the limit and Big does not. The returned list and the folder are checked
    // separately, because a partial Big.jpg could be left on disk without being handed on.
    EXPECT_EQ(copies, QStringList{folder + QStringLiteral("/Small.jpg")});
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Small.jpg")});
}

} // namespace
