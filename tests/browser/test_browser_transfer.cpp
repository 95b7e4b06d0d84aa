// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/AppController.h"
#include "browser/TransferController.h"
#include "export/PhotoCopies.h"
#include "browser/PhotoImageView.h"
#include "export/TransferTypes.h"
#include "records/PalmText.h"
#include "tests/browser/ExportFixture.h"
#include "tests/browser/ViewerStandIn.h"
#include "tests/testutils/OrientedFixtures.h"
#include "tests/testutils/TiffInspection.h"
#include "tests/browser/WindowParts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QFileInfo>
#include <QMainWindow>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Checks the ways photos leave the program: the clipboard, services, an external image viewer, and
// drags from the rows or the preview. Copying several photos and opening them in a viewer write
// files in each photo's own format to the originals folder, under the user's temporary folder.
// Drags put JPEG copies carrying the capture date directly in the temporary folder, and a photo
// that is already a file is dragged by its own path. The fixture's open reads the library from
// disk, so a test writes its users and files before calling it. File URLs meant for a viewer are
// caught by a handler, so no other program starts.
QStringList localPaths(const QMimeData &data)
{
    QStringList paths;
    for (const QUrl &url : data.urls())
        paths.append(url.toLocalFile());
    return paths;
}

// A preview that records the drag it would run.
class RecordingImageView : public PhotoImageView
{
public:
    int drags = 0;
    QStringList formats;
    Qt::DropActions actions;
    // The point of the drag picture that sits under the pointer, measured from the picture's top
    // left corner.
    QPoint hotSpot;
    QSize pixmapSize;

protected:
    // Takes the place of running the drag, so a simulated press returns at once instead of waiting
    // for a drop. Everything is copied out here because the QDrag does not outlive the drag.
    Qt::DropAction runDrag(QDrag *drag, Qt::DropActions allowed) override
    {
        ++drags;
        formats = drag->mimeData()->formats();
        actions = allowed;
        hotSpot = drag->hotSpot();
        pixmapSize = drag->pixmap().size();
        return Qt::CopyAction;
    }
};

class Transfer : public ExportTest
{
protected:
    // Shows the window before reading the users and returns once the photos are loaded, so tests
    // can select rows straight away.
    void open()
    {
        controller.window()->show();
        controller.readUsers();
        EXPECT_TRUE(waitForLoads());
    }
    // Finds a row by name, since the row of a photo depends on the sort order. The loop ends when
    // photoAt returns null past the last row; of two equal names the first is returned, and -1
    // means none.
    int rowNamed(const QString &name)
    {
        for (int row = 0; partsOf(controller).model()->photoAt(row); ++row)
            if (partsOf(controller).model()->photoAt(row)->imageName() == name)
                return row;
        return -1;
    }
    // Where a drag copy is expected. The name has to include the extension, as in "p0.jpg".
    QString copyPath(const QString &name) const { return userTemporaryFolder(controller) + QLatin1Char('/') + name; }

    BrowserWindow controller;
};

TEST_F(Transfer, CopyPutsTheLastSelectedPhotoOnTheClipboardAsTIFF)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")});
    open();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Known text shows whether a copy with nothing selected leaves the clipboard alone.
    clipboard->setText(QStringLiteral("before"));
    partsOf(controller).transferController()->copy();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_FALSE(partsOf(controller).copyAction()->isEnabled());

    // The order matters: row 0 is selected last, so it is the photo that must be copied, although
    // row 2 comes first in the list.
    selectRows(controller, {2, 0});
    EXPECT_TRUE(partsOf(controller).copyAction()->isEnabled());
    partsOf(controller).copyAction()->trigger();
    const QMimeData *data = clipboard->mimeData();
    ASSERT_TRUE(data);
    ASSERT_FALSE(data->formats().isEmpty());
    // A receiver may take the first format it understands, so TIFF has to come before the others.
    EXPECT_EQ(data->formats().first(), TIFFMimeType);
    const QByteArray tiff = data->data(TIFFMimeType);
    // In the TIFF format, compression 1 means uncompressed.
    EXPECT_EQ(tiffCompression(tiff), 1);
    const QImage decoded = decode(tiff);
    EXPECT_EQ(decoded.size(), partsOf(controller).model()->photoAt(0)->imageSize());
    // Shows that the two photos differ in size; otherwise the check above could not tell which one
    // was copied.
    EXPECT_NE(decoded.size(), partsOf(controller).model()->photoAt(2)->imageSize());
    ASSERT_TRUE(data->hasImage());
    // Qt programs read the image through imageData, so it must be the same picture as the TIFF.
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), decoded.size());
}

// A camera file stored turned: the clipboard and the preview hold it upright.
TEST_F(Transfer, CopyAndPreviewOfATurnedCameraFileAreUpright)
{
    // The file is placed in a user's Photos folder and not in an image library, so it keeps its
    // own file name, extension included, in the list.
    root.writeFile(QStringLiteral("Cam/Photos/turned.jpg"), orientedFile("jpg", 6));
    open();
    ASSERT_EQ(rowNamed(QStringLiteral("turned.jpg")), 0);
    selectRows(controller, {0});
    partsOf(controller).copyAction()->trigger();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    const QImage copied = decode(data->data(TIFFMimeType));
    EXPECT_EQ(copied.size(), QSize(UprightWidth, UprightHeight));
    // An image turned upside down would have the right size as well, so its content is checked
    // too.
    EXPECT_TRUE(showsUpright(copied));
    EXPECT_TRUE(showsUpright(partsOf(controller).model()->photoAt(0)->image()));
}

TEST_F(Transfer, ServicesAreOfferedOnlyTIFFWithoutAReturnTypeAndASelection)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1")});
    open();
    // value(0) gives an empty string if the list is empty, where indexing would fail.
    const QString tiff = AppController::servicesSendTypes().value(0);
    EXPECT_EQ(partsOf(controller).transferController()->canSendSelection(tiff, QString()), false);
    EXPECT_FALSE(partsOf(controller).openInImageViewerAction()->isEnabled());
    selectRows(controller, {1});
    EXPECT_EQ(partsOf(controller).transferController()->canSendSelection(tiff, QString()), true);
    // Naming a return type means that the service wants to send something back, and that is
    // refused even for TIFF.
    EXPECT_EQ(partsOf(controller).transferController()->canSendSelection(tiff, tiff), false);
    EXPECT_EQ(partsOf(controller).transferController()->canSendSelection(QStringLiteral("text/plain"), QString()), false);
    EXPECT_TRUE(partsOf(controller).openInImageViewerAction()->isEnabled());

    // The object starts with text in it, to show whether a call touched it.
    QMimeData data;
    data.setText(QStringLiteral("untouched"));
    EXPECT_FALSE(partsOf(controller).transferController()->writeSelectionForService(&data, {QStringLiteral("text/plain")}));
    // A refused request must leave the caller's data exactly as it was.
    EXPECT_EQ(data.formats(), QStringList{QStringLiteral("text/plain")});
    // One supported type among those asked for is enough; the others are passed over.
    EXPECT_TRUE(partsOf(controller).transferController()->writeSelectionForService(&data, {QStringLiteral("text/plain"), tiff}));
    EXPECT_EQ(decode(data.data(tiff)).size(), partsOf(controller).model()->photoAt(1)->imageSize());
    // The earlier text is gone, so the receiver cannot mistake old content for the selection.
    EXPECT_FALSE(data.hasText());
}

TEST_F(Transfer, CopyOfThreePhotosPutsThreeFilesOnTheClipboard)
{
    // Two photos share the name p1, so their files would overwrite each other if they were named
    // after the photo alone.
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p1")});
    addFileUser(QStringLiteral("Ben"), {QStringLiteral("plain.png")});
    open();
    // Three of the four rows are selected, so a copy of the whole list would be noticed.
    selectRows(controller, {0, 1, 3});
    partsOf(controller).copyAction()->trigger();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The previewed photo's image, as before, and a file of every selected photo.
    EXPECT_TRUE(data->hasFormat(TIFFMimeType));
    EXPECT_TRUE(data->hasFormat(FileListMimeType));
    const QStringList paths = localPaths(*data);
    ASSERT_EQ(paths.size(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(QFileInfo(paths[i]).isFile()) << qPrintable(paths[i]);
        // These files belong in the originals folder, apart from the JPEG copies made for drags.
        EXPECT_TRUE(paths[i].startsWith(originalsFolder(userTemporaryFolder(controller)) + QLatin1Char('/')));
        names.append(QFileInfo(paths[i]).fileName());
    }
    // Each in its own format, and no photo replaces another.
    EXPECT_EQ(names.filter(QStringLiteral(".jpg")).size(), names.size() - names.filter(QStringLiteral(".png")).size());
    // A set drops duplicates, so a size of 3 means that the two photos named p1 got different file
    // names.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3);
    // GNOME's file manager reads this format: the operation on the first line, then one file on
    // each line.
    const QByteArray gnome = data->data(QStringLiteral("x-special/gnome-copied-files"));
    EXPECT_TRUE(gnome.startsWith("copy\n"));
    // One line break follows "copy" and two stand between the three files, which makes 3 with none
    // at the end.
    EXPECT_EQ(gnome.count('\n'), 3);
}

// Many files are written off the window's thread; the image is on the clipboard at once.
TEST_F(Transfer, CopyOfManyPhotosWritesTheirFilesOnAWorker)
{
    QStringList many;
    // The <= makes this ManyPhotos + 5 names, clearly past the limit for writing the files at
    // once.
    for (int i = 0; i <= TransferController::ManyPhotos + 4; ++i)
        many.append(QStringLiteral("p%1").arg(i));
    addLibraryUser(QStringLiteral("Ben"), many);
    open();
    controller.photosList()->selectAll();
    // The spy has to exist before the copy starts, or a signal sent early would be missed.
    QSignalSpy copied(partsOf(controller).transferController(), &TransferController::filesCopied);
    partsOf(controller).copyAction()->trigger();
    const QMimeData *first = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->hasFormat(TIFFMimeType));
    // wait runs the event loop, through which the worker's result reaches the window's thread; it
    // gives up after 10 seconds.
    ASSERT_TRUE(copied.wait(10000));
    // The clipboard is read again because its content has been replaced since; the earlier pointer
    // may no longer be valid.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(TIFFMimeType));
    const QStringList paths = localPaths(*data);
    EXPECT_EQ(paths.size(), many.size());
    for (const QString &path : paths)
        EXPECT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);
}

TEST_F(Transfer, OpenInImageViewerHandsOverEveryPhotoInItsOwnFormat)
{
    // The slash in "a/b" cannot be part of a file name; the file is expected as a_b.jpg.
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a/b"), QStringLiteral("c")});
    addFileUser(QStringLiteral("Ben"), {QStringLiteral("Beach.png")});
    open();
    ViewerStandIn viewer;
    // Sends file URLs to the local object and not to the desktop, so the test can list what would
    // have been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    // Nothing is selected yet, so nothing is opened and the call says so.
    EXPECT_FALSE(partsOf(controller).transferController()->openSelectionInImageViewer());
    controller.photosList()->selectAll();
    partsOf(controller).openInImageViewerAction()->trigger();
    // The handler refers to a local object, so it must not stay registered, and the second half of
    // the test needs it gone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(viewer.opened.size(), 3);
    QStringList names;
    for (const QUrl &url : viewer.opened) {
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());
        names.append(QFileInfo(url.toLocalFile()).fileName());
    }
    // Sorted because the test cares about which files were opened, not in what order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Beach.png"), QStringLiteral("a_b.jpg"), QStringLiteral("c.jpg")}));
    const QString jpeg = originalsFolder(userTemporaryFolder(controller)) + QStringLiteral("/c.jpg");
    // A JPEG file starts with the bytes FF D8.
    EXPECT_TRUE(readFile(jpeg).startsWith("\xff\xd8")) << "a JPEG stays a JPEG";
    EXPECT_FALSE(partsOf(controller).noImageViewerAlert());

    // No handler: the platform's opener fails, and an alert says so.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    partsOf(controller).openInImageViewerAction()->trigger();
    QMessageBox *alert = partsOf(controller).noImageViewerAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), qtTrId("NoImageViewerText"));
    // qtTrId returns the identifier itself when no translation is loaded, so this shows that the
    // user sees a real sentence.
    EXPECT_NE(alert->text(), QStringLiteral("NoImageViewerText"));
    alert->close();
}

TEST_F(Transfer, OpenInImageViewerAsksFirstForManyPhotos)
{
    QStringList many;
    // The <= gives ManyPhotos + 1 names, one more than the constant.
    for (int i = 0; i <= TransferController::ManyPhotos; ++i)
        many.append(QStringLiteral("p%1").arg(i));
    addLibraryUser(QStringLiteral("Ben"), many);
    open();
    ViewerStandIn viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    controller.photosList()->selectAll();
    QSignalSpy asked(partsOf(controller).transferController(), &TransferController::openManyRequested);
    // The call returns false because it opens nothing by itself; it sends the number of photos and
    // leaves the decision to whoever receives the signal.
    EXPECT_FALSE(partsOf(controller).transferController()->openSelectionInImageViewer());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.first().first().toInt(), TransferController::ManyPhotos + 1);
    EXPECT_TRUE(viewer.opened.isEmpty()) << "nothing opened before the answer";

    // The window asks, window-modal; Open opens them all, Cancel none.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    // Cancel comes first. The total checked after the loop covers both answers, so files opened
    // after Cancel would push it past ManyPhotos + 1.
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Open}) {
        partsOf(controller).openInImageViewerAction()->trigger();
        // The question does not block: the trigger above returns while it is still open, so it is
        // looked up by object name and answered from here.
        auto *question = controller.findChild<QMessageBox *>(QStringLiteral("openManyQuestion"));
        ASSERT_TRUE(question);
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(question->text().contains(QString::number(TransferController::ManyPhotos + 1)));
        question->button(answer)->click();
        // Without this the answered question could still be a child of the window, and the next
        // pass would find it in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(viewer.opened.size(), TransferController::ManyPhotos + 1);
}

TEST_F(Transfer, RowDragsCarryOwnFilesAndDatedJPEGCopies)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1")});
    addFileUser(QStringLiteral("Ben"), {QStringLiteral("plain.png")});
    open();
    ASSERT_EQ(controller.photosList()->model()->rowCount(), 3);
    controller.photosList()->selectAll();
    // The index list is empty and the data still covers all selected rows: the model goes by the
    // window's selection, not by the indexes passed in. The caller owns the result.
    const std::unique_ptr<QMimeData> data(partsOf(controller).model()->mimeData({}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{FileListMimeType});
    const QStringList paths = localPaths(*data);
    ASSERT_EQ(paths.size(), 3);
    for (int row = 0; row < 3; ++row) {
        const CachedPhotoPtr photo = partsOf(controller).model()->photoAt(row);
        // This photo already is a file, so the drag carries its own path and no copy is made.
        if (photo->imageName() == QStringLiteral("plain.png")) {
            EXPECT_EQ(paths[row], photo->imageFilePath());
            continue;
        }
        const QString copy = copyPath(photo->imageName() + QStringLiteral(".jpg"));
        EXPECT_EQ(paths[row], copy);
        // The copy holds the photo's stored JPEG bytes unchanged, not a newly encoded picture.
        EXPECT_EQ(readFile(copy), photo->jpegData().value());
        // The handheld's clock reading as the copy's local time, by the rules of its own date.
        const QDateTime local = QFileInfo(copy).lastModified().toLocalTime();
        // Date and time are compared separately because comparing two QDateTime values compares
        // instants, which would bring their time zones into the check.
        EXPECT_EQ(local.date(), dateWithPalmSeconds(photo->captureTime()).date());
        EXPECT_EQ(local.time(), dateWithPalmSeconds(photo->captureTime()).time());
    }
    // Nothing was written beside the photos.
    EXPECT_EQ(entriesOf(root.userFolder(QStringLiteral("Ben")) + QStringLiteral("/Photos")),
              QStringList{QStringLiteral("plain.png")});
}

TEST_F(Transfer, SameNamesShareOneCopyAndNoSelectionStartsNoDrag)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("twin"), QStringLiteral("twin")});
    open();
    // Null tells the table that there is nothing to drag.
    EXPECT_EQ(partsOf(controller).model()->mimeData({}), nullptr);
    selectRows(controller, {0, 1});
    const QStringList paths = partsOf(controller).transferController()->copySelectionToTemporaryFolder();
    // Unlike files copied to the clipboard, drag copies are named after the photo alone, so both
    // rows lead to the same path.
    EXPECT_EQ(paths, (QStringList{copyPath(QStringLiteral("twin.jpg")), copyPath(QStringLiteral("twin.jpg"))}));
    // The later row is written over the earlier one, so the file holds the photo of row 1.
    EXPECT_EQ(readFile(paths.first()), partsOf(controller).model()->photoAt(1)->jpegData().value());
}

TEST_F(Transfer, APlantedLinkWhereACopyBelongsIsRemovedNotFollowed)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0")});
    open();
    selectRows(controller, {0});
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("victim.jpg"));
    {
        // The inner block closes the file, so its content is on disk before the link to it is
        // used.
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // The folder is normally made when the first copy is written; here it must exist earlier so
    // that the link can be put in it.
    ASSERT_TRUE(QDir().mkpath(userTemporaryFolder(controller)));
    ASSERT_TRUE(QFile::link(victim, copyPath(QStringLiteral("p0.jpg"))));
    EXPECT_EQ(partsOf(controller).transferController()->copySelectionToTemporaryFolder(), QStringList{copyPath(QStringLiteral("p0.jpg"))});
    // The link itself has been replaced with an ordinary file.
    EXPECT_FALSE(QFileInfo(copyPath(QStringLiteral("p0.jpg"))).isSymLink());
    // Writing through the link would have put the photo's bytes in this file.
    EXPECT_EQ(readFile(victim), QByteArray("keep me"));
    EXPECT_EQ(readFile(copyPath(QStringLiteral("p0.jpg"))), partsOf(controller).model()->photoAt(0)->jpegData().value());
}

TEST_F(Transfer, WithoutAPrivateFolderOnlyOwnFilesAreDragged)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0")});
    addFileUser(QStringLiteral("Ben"), {QStringLiteral("plain.png")});
    open();
    // The environment is changed after the window has loaded, so the folder has to be looked up
    // when the copy is made for this to take effect.
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir homeParent;
    const QString notAFolder = homeParent.filePath(QStringLiteral("file"));
    // Opening the file for writing creates it empty, and the temporary object closes it again at
    // once. With HOME set to an ordinary file, no folder can be made below it.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    qputenv("HOME", QFile::encodeName(notAFolder));
    controller.photosList()->selectAll();
    // p0 needs a copy and is left out, while plain.png needs none, so the result is shorter than
    // the selection.
    EXPECT_EQ(partsOf(controller).transferController()->copySelectionToTemporaryFolder(),
              QStringList{partsOf(controller).model()->photoAt(rowNamed(QStringLiteral("plain.png")))->imageFilePath()});
    selectRows(controller, {rowNamed(QStringLiteral("p0"))});
    // With p0 alone there is no file left to offer, so no drag starts.
    EXPECT_EQ(partsOf(controller).model()->mimeData({}), nullptr);
}

TEST_F(Transfer, PreviewDragCarriesTIFFJPEGAndTheCopyInThisOrder)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1")});
    open();
    PhotoImageView *preview = partsOf(controller).imageView();
    // With nothing previewed there is nothing to drag, and the result is null.
    EXPECT_EQ(preview->dragMimeData(), nullptr);
    selectRows(controller, {1});
    const CachedPhotoPtr photo = partsOf(controller).model()->photoAt(1);
    ASSERT_EQ(preview->photo(), photo);
    const std::unique_ptr<QMimeData> data(preview->dragMimeData());
    ASSERT_TRUE(data);
    // formats() keeps the order in which the data was added, so this fixes the image data ahead of
    // the file.
    EXPECT_EQ(data->formats(), (QStringList{TIFFMimeType, JPEGMimeType, FileListMimeType}));
    EXPECT_EQ(decode(data->data(TIFFMimeType)).size(), photo->imageSize());
    EXPECT_EQ(tiffCompression(data->data(TIFFMimeType)), 1);
    // These are the photo's stored JPEG bytes, the same as in the file copy below.
    EXPECT_EQ(data->data(JPEGMimeType), photo->jpegData().value());
    const QString copy = copyPath(photo->imageName() + QStringLiteral(".jpg"));
    EXPECT_EQ(localPaths(*data), QStringList{copy});
    EXPECT_EQ(readFile(copy), photo->jpegData().value());
    EXPECT_EQ(QFileInfo(copy).lastModified(), copyModificationDate(photo->captureTime()));
    // The preview allows only copying even inside the program, whereas the photo table leaves
    // local drags to its model.
    EXPECT_EQ(PhotoImageView::draggingSourceOperationMaskForLocal(true), Qt::CopyAction);
    EXPECT_EQ(PhotoImageView::draggingSourceOperationMaskForLocal(false), Qt::CopyAction);

    // Without a private folder: the image data and the JPEG bytes, no file.
    qunsetenv("XDG_RUNTIME_DIR");
    // /dev/null is not a folder, so nothing can be created below it.
    qputenv("HOME", "/dev/null");
    const std::unique_ptr<QMimeData> noFile(preview->dragMimeData());
    // Failing to write the copy costs only the file entry; the rest of the drag still goes ahead.
    EXPECT_EQ(noFile->formats(), (QStringList{TIFFMimeType, JPEGMimeType}));
}

TEST_F(Transfer, PreviewDragStartsOnThePressWithTheThumbnailCentred)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0")});
    open();
    RecordingImageView view;
    view.resize(200, 150);
    // The view stands outside the window but uses the window's transfer controller, which supplies
    // the data for the drag.
    view.setTransferController(partsOf(controller).transferController());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(view.drags, 0); // an empty preview does nothing

    const CachedPhotoPtr photo = partsOf(controller).model()->photoAt(0);
    // No window feeds this view, so the test sets both the picture and the photo behind it.
    view.setImage(photo->image());
    view.setPhoto(photo);
    // The press alone must start the drag; no mouse movement is sent.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(view.drags, 1);
    EXPECT_EQ(view.actions, Qt::CopyAction);
    EXPECT_EQ(view.formats, (QStringList{TIFFMimeType, JPEGMimeType, FileListMimeType}));
    EXPECT_EQ(view.pixmapSize, photo->thumbnail().size());
    // Half the width and height puts the thumbnail's centre under the pointer. Integer division
    // rounds down, so a width of 25 would give 12.
    EXPECT_EQ(view.hotSpot, QPoint(photo->thumbnail().width() / 2, photo->thumbnail().height() / 2));
    // Completes the press, so the simulated mouse button is not left held down.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 40));
}

} // namespace

