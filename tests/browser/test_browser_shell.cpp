// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/AppController.h"
#include "browser/BrowserWindow.h"
#include "browser/PrintHelper.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/RecentFolders.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotosTableView.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/WindowParts.h"

#include <QPointer>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QAction>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QSignalSpy>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Drives the application controller and its windows, then checks titles, which window is in front,
// what prints and which folder each window shows. The window tests write their HotSync folders to
// disk first and only then open windows, because a window reads its users when it opens. Photos
// load in the background, so waitForLoads follows an open before rows are selected or photos are
// read. Windows that close or are replaced are deleted later, so those tests hold a QPointer and
// deliver the deferred deletions themselves. The page geometry test needs no window and calls
// PrintHelper directly.
class Shell : public BrowserTest {};

TEST_F(Shell, LaunchOpensOneWindowTitledAfterTheUser)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a"), QStringLiteral("b")});
    AppController app;
    BrowserWindow *window = app.openWindow();
    EXPECT_TRUE(waitForLoads());
    ASSERT_EQ(app.windows().size(), 1u);
    // The title is made of the user's name, the number of photos and the program name, so photos a
    // and b give "Ben (2)".
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ben (2) - Pictarn"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ben (2) - Pictarn"));
    EXPECT_EQ(AppController::servicesSendTypes(), QStringList{QStringLiteral("image/tiff")});

    // Closing the window asks nothing, and the window goes.
    const QPointer<BrowserWindow> closed = window;
    // close() returns true only if the window accepted the close event, so a question that kept
    // the window open would fail here.
    EXPECT_TRUE(window->close());
    // A deferred deletion waits for an event loop, and the test body runs none. Without this call
    // the QPointer below could still point to the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(app.windows().empty());
}

TEST_F(Shell, SaveSelectionAsksOnlyTheFrontWindow)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a"), QStringLiteral("b")});
    AppController app;
    BrowserWindow *back = app.openWindow();
    EXPECT_TRUE(waitForLoads());
    // With a single window, its selection decides the application's answer.
    back->photosList()->selectRow(0);
    EXPECT_TRUE(app.validateSaveSelection());
    BrowserWindow *front = app.openWindow();
    EXPECT_TRUE(waitForLoads());
    // The checks below mean something only if the second window has really come to the front.
    ASSERT_EQ(app.frontWindow(), front);
    EXPECT_TRUE(back->validateSaveSelection());
    // The front window has nothing selected, so the answer is no although the window behind would
    // say yes.
    EXPECT_FALSE(app.validateSaveSelection());
}

// At "Actual size", a photo that fits the printable area prints at its own size in points;
// one that does not is scaled down to fit, keeping its proportions, centred: it is never cut off.
TEST_F(Shell, PrintsThePreviewAtItsOwnSizeOrScaledToFitThePage)
{
    struct Case {
        const char *name;
        QSize photo;
        QPageLayout::Orientation orientation;
        // True where the photo, at one point per pixel, fits the printable area. A4 is about 595 x
        // 842 points, so 640 x 480 fits in landscape but is too wide in portrait, even before
        // margins are taken off.
        bool ownSize;
    };
    const Case cases[] = {
        {"small photo, A4 portrait", {320, 240}, QPageLayout::Portrait, true},
        {"640 x 480, A4 landscape", {640, 480}, QPageLayout::Landscape, true},
        {"640 x 480, A4 portrait", {640, 480}, QPageLayout::Portrait, false},
        {"tall scan, A4 portrait", {600, 2000}, QPageLayout::Portrait, false},
    };
    for (const Case &c : cases) {
        QImage image(c.photo, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = root.path() + QStringLiteral("/print.pdf");
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(c.orientation);
        // A point is 1/72 inch. At 1200 dots per inch, for example, a point is 16.67 device pixels
        // and a photo 320 pixels wide prints about 5333 device pixels wide.
        const qreal perPoint = printer.resolution() / 72.0;
        // Only the size is taken: printRect counts from the corner of the printable area, so its
        // limits are 0 and this size, not the margins.
        const QSizeF printable = printer.pageLayout().paintRectPixels(printer.resolution()).size();
        const QRectF rect = PrintHelper::printRect(image, printer, PrintScale::ActualSize);
        EXPECT_GE(rect.left(), 0) << c.name;
        EXPECT_GE(rect.top(), 0) << c.name;
        EXPECT_LE(rect.right(), printable.width() + 1e-6) << c.name;
        EXPECT_LE(rect.bottom(), printable.height() + 1e-6) << c.name;
        // The cast makes this a floating-point division; in integers 600 / 2000 would be 0.
        EXPECT_NEAR(rect.width() / rect.height(), double(c.photo.width()) / c.photo.height(), 1e-9) << c.name;
        if (c.ownSize) {
            EXPECT_EQ(rect.topLeft(), QPointF(0, 0)) << c.name;
            EXPECT_DOUBLE_EQ(rect.width(), c.photo.width() * perPoint) << c.name;
            EXPECT_DOUBLE_EQ(rect.height(), c.photo.height() * perPoint) << c.name;
        } else {
            EXPECT_LT(rect.width(), c.photo.width() * perPoint) << c.name;
            // Either side may be the one that limits the size: 640 x 480 in portrait fills the
            // width, while 600 x 2000 fills the height.
            EXPECT_TRUE(qFuzzyCompare(rect.width(), printable.width()) || qFuzzyCompare(rect.height(), printable.height()))
                << c.name << ": not as large as the page allows";
            EXPECT_NEAR(rect.center().x(), printable.width() / 2, 1e-6) << c.name;
            EXPECT_NEAR(rect.center().y(), printable.height() / 2, 1e-6) << c.name;
        }
        // The PDF has to be complete when this returns, since the file is opened and read a few
        // lines below.
        ASSERT_TRUE(PrintHelper::printImage(image, printer, PrintScale::ActualSize)) << c.name;
        // Fitted, the default, the photo fills the page one way, centred.
        const QRectF fitted = PrintHelper::printRect(image, printer);
        EXPECT_TRUE(qFuzzyCompare(fitted.width(), printable.width()) || qFuzzyCompare(fitted.height(), printable.height()))
            << c.name;
        EXPECT_NEAR(fitted.center().x(), printable.width() / 2, 1e-6) << c.name;
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5).startsWith("%PDF-")) << c.name;
    }
}

TEST_F(Shell, PrintNeedsAPhotoInThePreview)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")});
    AppController app;
    BrowserWindow *window = app.openWindow();
    EXPECT_TRUE(waitForLoads());
    BrowserWindow *controller = window;
    // The photos are loaded, but none is selected, so the preview is empty and there is nothing to
    // print.
    EXPECT_FALSE(window->canPrint());
    EXPECT_FALSE(partsOf(*controller).printAction()->isEnabled());
    controller->photosList()->selectRow(0);
    EXPECT_TRUE(window->canPrint());
    EXPECT_TRUE(partsOf(*controller).printAction()->isEnabled());
    EXPECT_TRUE(partsOf(*controller).saveSelectionAction()->isEnabled());

    // Printing to a PDF file needs no real printer and leaves a file whose existence can be
    // checked.
    window->printer()->setOutputFormat(QPrinter::PdfFormat);
    window->printer()->setOutputFileName(root.path() + QStringLiteral("/photo.pdf"));
    EXPECT_TRUE(window->printPreviewedPhoto(false));
    EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("/photo.pdf")));
}

TEST_F(Shell, OpensAnotherHotSyncFolderOrOneUsersFolder)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")});
    TempHotSyncRoot other;
    // Both users get the same single photo, so only the user names tell the two folders apart.
    std::vector<tools::SamplePhoto> photos = {{QStringLiteral("elsewhere"), 3000000000u, 0, makeJpeg(32, 24)}};
    ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Dora")) + QStringLiteral("/Backups"), {}, photos));
    ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Emil")) + QStringLiteral("/Backups"), {}, photos));
    // The list is reached through static calls and not through an AppController, so entries from
    // earlier use could upset the exact comparison at the end.
    RecentFolders::clear();

    AppController app;
    // This local variable hides the fixture's member of the same name for the rest of the test.
    BrowserWindow *root = app.openFolder(other.path());
    EXPECT_TRUE(waitForLoads());
    ASSERT_TRUE(root);
    EXPECT_EQ(partsOf(*root).hotsyncUsers().size(), 2);
    // With two users in the folder, the title shows the first, Dora, and her one photo.
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Dora (1) - Pictarn"));
    EXPECT_EQ(partsOf(*root).model()->photoAt(0)->imageName(), QStringLiteral("elsewhere"));

    // The path names a user's own folder and not the folder above it, so the window lists that
    // user alone.
    BrowserWindow *single = app.openFolder(other.path() + QStringLiteral("/Emil"));
    EXPECT_TRUE(waitForLoads());
    ASSERT_TRUE(single);
    ASSERT_EQ(partsOf(*single).hotsyncUsers().size(), 1);
    EXPECT_EQ(partsOf(*single).hotsyncUsers().front().userName, QStringLiteral("Emil"));

    // The default window still shows the HotSync library's users; folders are remembered.
    EXPECT_EQ(app.openWindow()->windowTitle(), QStringLiteral("Ben (1) - Pictarn"));
    // The newest folder comes first, and the default window just opened adds no entry.
    EXPECT_EQ(RecentFolders::list(), (QStringList{other.path() + QStringLiteral("/Emil"), other.path()}));
    EXPECT_EQ(app.openFolder(other.path() + QStringLiteral("/missing")), nullptr);
}

// A folder opened from a window that found no users takes that window's place; opened again,
// its window comes to the front; New Window shows the front window's folder.
TEST_F(Shell, AFolderOpenedFromAWindowWithoutUsersReplacesIt)
{
    TempHotSyncRoot other;
    std::vector<tools::SamplePhoto> photos = {{QStringLiteral("elsewhere"), 3000000000u, 0, makeJpeg(32, 24)}};
    ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Dora")) + QStringLiteral("/Backups"), {}, photos));
    RecentFolders::clear();

    AppController app;
    // No user was added to the fixture's library, so this window finds none. It is held by a
    // QPointer because it is expected to be deleted during the test.
    const QPointer<BrowserWindow> empty = app.openWindow();
    EXPECT_TRUE(waitForLoads());
    ASSERT_FALSE(empty->hasUsers());
    // The second argument is the window the request comes from; having no users, it gives way to
    // the new one.
    BrowserWindow *opened = app.openFolder(other.path(), empty);
    EXPECT_TRUE(waitForLoads());
    ASSERT_TRUE(opened);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(empty) << "the window without users stayed";
    EXPECT_EQ(app.windows(), std::vector<BrowserWindow *>{opened});

    // The folder a window shows already raises that window, without a second one.
    BrowserWindow *again = app.openFolder(other.path() + QStringLiteral("/"), opened);
    EXPECT_EQ(again, opened);
    EXPECT_EQ(app.windows().size(), 1u);

    // New Window opens the folder the front window shows.
    emit opened->newWindowRequested();
    EXPECT_TRUE(waitForLoads());
    ASSERT_EQ(app.windows().size(), 2u);
    // The new window has come to the front, so it can be told from the first by asking for the
    // front window.
    BrowserWindow *fresh = app.frontWindow();
    EXPECT_NE(fresh, opened);
    EXPECT_EQ(fresh->usersFolder(), opened->usersFolder());
    ASSERT_EQ(partsOf(*fresh).hotsyncUsers().size(), 1);
    EXPECT_EQ(partsOf(*fresh).hotsyncUsers().front().userName, QStringLiteral("Dora"));
    // The folder is removed with this test, so its entry is not left behind in the list.
    RecentFolders::clear();
}

} // namespace
