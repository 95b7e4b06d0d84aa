// SPDX-License-Identifier: GPL-3.0-or-later

#include "browser/BrowserWindow.h"
#include "browser/MessageBar.h"
#include "session/PhotoSession.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/ProgressSheet.h"
#include "browser/UserDefaults.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotosTableView.h"
#include "hotsync/HSManager.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/WindowParts.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Reads the titles in popup order, so one comparison checks the order, the wording and the counts
// together; a popup without items gives an empty list.
QStringList itemTitles(const QComboBox *combo)
{
    QStringList titles;
    for (int i = 0; i < combo->count(); ++i)
        titles.append(combo->itemText(i));
    return titles;
}

// Items are disabled through the popup's QStandardItemModel. With any other kind of model the cast
// gives null and the answer is false, so a test that expects false should also expect true for
// some other row. The index must be an existing row.
bool itemEnabled(const QComboBox *combo, int index)
{
    const auto *model = qobject_cast<const QStandardItemModel *>(combo->model());
    return model && model->item(index)->isEnabled();
}

// Takes the names from the model row by row, so the result shows both the category filter and the
// sort order now in force.
QStringList rowNames(BrowserWindow &controller)
{
    QStringList names;
    const int rows = partsOf(controller).model()->rowCount();
    for (int row = 0; row < rows; ++row)
        names.append(partsOf(controller).model()->photoAt(row)->imageName());
    return names;
}

// Looks the name up among the users the shared HSManager holds at the time of the call. The first
// match wins, and 0 means that no user has the name.
quint32 idOf(const QString &name)
{
    const HSManager &manager = HSManager::sharedManager();
    for (int i = 0; i < manager.countUsers(); ++i)
        if (manager.getUserNameByID(manager.getUserID(i)) == name)
            return manager.getUserID(i);
    return 0;
}

// Selects exactly the given rows; the last one in the list also becomes the current row, which is
// the one the preview shows. So {2, 4} and {4, 2} select the same photos but show different ones.
void selectRows(BrowserWindow &controller, const QList<int> &rows)
{
    QItemSelectionModel *selection = controller.photosList()->selectionModel();
    // The flags used below only add to the selection, so rows left from an earlier call would stay
    // selected without this.
    selection->clearSelection();
    for (const int row : rows)
        selection->setCurrentIndex(controller.photosList()->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Adds nothing to BrowserTest; it only groups the tests below under the name Window.
class Window : public BrowserTest {};

TEST_F(Window, NoUsersLeavesBothPopupsEmptyAndDisabled)
{
    BrowserWindow controller;
    controller.readUsers();
    // Photos can still be loading when readUsers() returns, so the checks wait for the loads to
    // end.
    EXPECT_TRUE(waitForLoads());
    EXPECT_EQ(partsOf(controller).usersList()->count(), 0);
    EXPECT_FALSE(partsOf(controller).usersList()->isEnabled());
    EXPECT_EQ(partsOf(controller).categoryList()->count(), 0);
    EXPECT_FALSE(partsOf(controller).categoryList()->isEnabled());
    EXPECT_EQ(controller.photosList()->model()->rowCount(), 0);
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Pictarn"));
    EXPECT_EQ(controller.windowTitle(), QStringLiteral("Pictarn"));
    // With nobody chosen the session holds an id with all 32 bits set, not 0.
    EXPECT_EQ(partsOf(controller).session()->currentUserID(), 0xFFFFFFFFu);
    // Without a user there is no cache at all, which is different from a cache with no photos in
    // it.
    EXPECT_FALSE(partsOf(controller).cachedPhotos().has_value());
}

// A window without users says where it looked and offers to open another folder, instead
// of an empty grey box; a window with users shows no such text.
TEST_F(Window, NoUsersSaysWhereItLookedAndOffersToOpenAFolder)
{
    BrowserWindow controller;
    // isVisible() is true only if the windows around a widget are shown too, so the panel check
    // below needs the window on screen.
    controller.show();
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    EXPECT_FALSE(controller.hasUsers());
    QWidget *panel = partsOf(controller).noUsersPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(partsOf(controller).splitView()->isVisible());
    const auto *text = panel->findChild<QLabel *>(QStringLiteral("noUsersText"));
    ASSERT_TRUE(text);
    // The folder is compared in the platform's own notation, since on Windows the text has
    // backslashes where path() has slashes.
    EXPECT_TRUE(text->text().contains(QDir::toNativeSeparators(root.path()))) << qPrintable(text->text());
    EXPECT_FALSE(text->text().contains(QStringLiteral("NoUsersText")));
    auto *open = panel->findChild<QPushButton *>(QStringLiteral("openHotSyncFolderButton"));
    ASSERT_TRUE(open);
    // The button opens nothing by itself here: the window sends a signal and leaves the rest to
    // whoever is connected. The spy must exist before the click to count it.
    QSignalSpy asked(&controller, &BrowserWindow::openFolderRequested);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);

    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("b1")});
    BrowserWindow withUsers;
    withUsers.readUsers();
    EXPECT_TRUE(waitForLoads());
    EXPECT_TRUE(withUsers.hasUsers());
    // With users the panel is not just hidden: the pointer is null, so callers must test it before
    // use.
    EXPECT_FALSE(partsOf(withUsers).noUsersPanel());
}

TEST_F(Window, UsersPopupTitlesCountsAndTheRememberedUser)
{
    // Anna gets a folder but no image library, which makes her the user without photos: her title
    // has no count and her item is disabled.
    root.userFolder(QStringLiteral("Anna"));
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("b1")});
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QStringLiteral("c%1").arg(i));
    addLibraryUser(QStringLiteral("Carl"), twelve);
    // The choice is remembered by user id, not by popup row, and has to be stored before
    // readUsers(), which picks the user to show.
    UserDefaults::setValue(UserDefaults::SelectedHotsyncUser, idOf(QStringLiteral("Carl")));

    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    EXPECT_EQ(itemTitles(partsOf(controller).usersList()),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Ben (1)"), QStringLiteral("Carl (12)")}));
    EXPECT_FALSE(itemEnabled(partsOf(controller).usersList(), 0));
    EXPECT_TRUE(itemEnabled(partsOf(controller).usersList(), 1));
    // The rows are Anna 0, Ben 1 and Carl 2, so the remembered user wins over Ben, the first one
    // that could be chosen.
    EXPECT_EQ(partsOf(controller).usersList()->currentIndex(), 2);
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Carl (12) - Pictarn"));
    EXPECT_EQ(partsOf(controller).cachedPhotos()->size(), 12u);
    EXPECT_EQ(UserDefaults::value(UserDefaults::SelectedHotsyncUser).toUInt(), idOf(QStringLiteral("Carl")));
}

TEST_F(Window, ARememberedUserThatIsGoneChoosesTheFirst)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("b1")});
    addLibraryUser(QStringLiteral("Dora"), {QStringLiteral("d1")});
    // This id is meant to match neither Ben nor Dora.
    UserDefaults::setValue(UserDefaults::SelectedHotsyncUser, 12345u);
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    EXPECT_EQ(partsOf(controller).usersList()->currentIndex(), 0);
    // The fallback is stored too, so the id that matched nobody is replaced by Ben's.
    EXPECT_EQ(UserDefaults::value(UserDefaults::SelectedHotsyncUser).toUInt(), idOf(QStringLiteral("Ben")));
}

TEST_F(Window, CategoryPopupSkipsEmptyNamesAndCountsTheCache)
{
    // Category 0 has no name (it becomes the unfiled text); 1 Family, 2 Work.
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                   {QString(), QStringLiteral("Family"), QStringLiteral("Work")}, {1, 1, 0});
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    QComboBox *categories = partsOf(controller).categoryList();
    // The last list above gives each photo its category: a and b are in 1, c is in 0. That makes
    // Family (2) and Unfiled (1), while Work has no photo and so shows its bare name.
    EXPECT_EQ(itemTitles(categories), (QStringList{QStringLiteral("All Categories"), QStringLiteral("Unfiled (1)"),
                                                   QStringLiteral("Family (2)"), QStringLiteral("Work")}));
    // Each item carries its category number as data, because rows and numbers differ: row 0 is All
    // Categories with 255, and row 2 is Family with category 1.
    EXPECT_EQ(categories->itemData(0).toInt(), 255);
    EXPECT_EQ(categories->itemData(2).toInt(), 1);
    EXPECT_EQ(categories->itemData(3).toInt(), 2);
    EXPECT_EQ(categories->currentIndex(), 0);

    // chooseCategory() takes a popup row, not a category number, so 2 means Family here and not
    // Work.
    partsOf(controller).chooseCategory(2);
    // Later photos in the list given to addLibraryUser() are newer, so newest first puts b before
    // a.
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    partsOf(controller).chooseCategory(0);
    EXPECT_EQ(controller.photosList()->model()->rowCount(), 3);
}

TEST_F(Window, SortKeyDirectionAndIndicator)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("mango")});
    BrowserWindow controller;
    // The tester checks the model at every change it signals and aborts the test on a broken rule.
    // It is attached before readUsers() so that it also watches the rows come in.
    QAbstractItemModelTester tester(controller.photosList()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    QHeaderView *header = controller.photosList()->horizontalHeader();
    // The order at the start is by date, newest first. The photos were added as zebra, Apple,
    // mango, so the last one added leads.
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("mango"), QStringLiteral("Apple"), QStringLiteral("zebra")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    partsOf(controller).clickSortHeader();
    // The direction is stored as 1 for ascending and 0 for descending.
    EXPECT_EQ(UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("mango")}));
    partsOf(controller).clickSortHeader();
    EXPECT_EQ(UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection), 0);

    // A new key keeps the direction in force. The second click went back to descending, so the
    // names now run from Z to A.
    partsOf(controller).sortBy(SortKey::Name);
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("zebra"), QStringLiteral("mango"), QStringLiteral("Apple")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // A change of category keeps the order the session holds, whatever the settings say.
    UserDefaults::setValue(UserDefaults::PhotoSortOrder, 0);
    // The settings now say date and ascending, the opposite of the session's name and descending,
    // so a list that read them again would show another order.
    UserDefaults::setValue(UserDefaults::PhotoSortOrderDirection, 1);
    // Choosing the row already shown is enough to build the list again.
    partsOf(controller).chooseCategory(partsOf(controller).categoryList()->currentIndex());
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("zebra"), QStringLiteral("mango"), QStringLiteral("Apple")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // An order set on the session re-sorts the list and is no choice to remember.
    partsOf(controller).session()->setSortOrder(SortKey::Name, Qt::AscendingOrder);
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("Apple"), QStringLiteral("mango"), QStringLiteral("zebra")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The session now sorts by name, yet the stored key is still the 0 written above: only a
    // choice made through the window is saved.
    EXPECT_EQ(UserDefaults::integerForKey(UserDefaults::PhotoSortOrder), 0);
}

// A new window takes the remembered order: any key but 0 sorts by name, any direction but 0
// is ascending, and a click on the header turns it into 0.
TEST_F(Window, ANewWindowTakesTheRememberedOrder)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("mango")});
    struct Case {
        qint64 key, direction;
        SortKey sortKey;
        Qt::SortOrder sortDirection;
    };
    // The last two rows use values the window never stores itself: 5 and -1 still mean name, and 7
    // still means ascending.
    const Case cases[] = {{0, 0, SortKey::CaptureDate, Qt::DescendingOrder},
                          {1, 1, SortKey::Name, Qt::AscendingOrder},
                          {5, 0, SortKey::Name, Qt::DescendingOrder},
                          {-1, 7, SortKey::Name, Qt::AscendingOrder}};
    for (const Case &c : cases) {
        // Adds the key and direction to any failure message, as all cases share the same checks.
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " direction " << c.direction);
        // The settings come before the window, because an open window keeps the order it has.
        UserDefaults::setValue(UserDefaults::PhotoSortOrder, c.key);
        UserDefaults::setValue(UserDefaults::PhotoSortOrderDirection, c.direction);
        BrowserWindow controller;
        controller.readUsers();
        EXPECT_TRUE(waitForLoads());
        EXPECT_EQ(partsOf(controller).session()->order().key, c.sortKey);
        EXPECT_EQ(partsOf(controller).session()->order().direction, c.sortDirection);
        EXPECT_EQ(controller.photosList()->horizontalHeader()->sortIndicatorOrder(), c.sortDirection);
        // The order is held by the session and by the list model and shown by the header arrow;
        // the three must agree, or the arrow would point against the rows.
        EXPECT_EQ(partsOf(controller).model()->order().key, c.sortKey);
        EXPECT_EQ(partsOf(controller).model()->order().direction, c.sortDirection);
    }
    // The loop leaves key -1 and direction 7 in the settings, so this window starts by name,
    // ascending. One click must turn the 7 into a plain 0.
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("Apple"), QStringLiteral("mango"), QStringLiteral("zebra")}));
    partsOf(controller).clickSortHeader();
    EXPECT_EQ(UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection), 0);
    EXPECT_EQ(rowNames(controller), (QStringList{QStringLiteral("zebra"), QStringLiteral("mango"), QStringLiteral("Apple")}));
}

// Each window keeps its own order: a sort chosen in one re-sorts no other, not even at its
// next change of category or user.
TEST_F(Window, ASortChosenInOneWindowLeavesTheOtherInItsOrder)
{
    // All three photos are in Trip, so choosing it removes no row and only a change of order could
    // alter the list.
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("zebra"), QStringLiteral("Apple"), QStringLiteral("mango")},
                   {QString(), QStringLiteral("Trip")}, {1, 1, 1});
    BrowserWindow first;
    BrowserWindow second;
    first.readUsers();
    second.readUsers();
    EXPECT_TRUE(waitForLoads());
    partsOf(first).sortBy(SortKey::Name);
    // sortBy() keeps descending, so this click is what turns the first window to A to Z. Both
    // choices go to the settings the two windows share, which is what could leak into the second
    // one.
    partsOf(first).clickSortHeader();
    EXPECT_EQ(rowNames(first), (QStringList{QStringLiteral("Apple"), QStringLiteral("mango"), QStringLiteral("zebra")}));
    const QStringList newestFirst = {QStringLiteral("mango"), QStringLiteral("Apple"), QStringLiteral("zebra")};
    const int trip = partsOf(second).categoryList()->findText(QStringLiteral("Trip (3)"));
    // findText() gives -1 when the title is not there, and row 0 is All Categories, so a real
    // category is above 0.
    ASSERT_GT(trip, 0);
    partsOf(second).chooseCategory(trip);
    EXPECT_EQ(rowNames(second), newestFirst);
    partsOf(second).chooseCategory(0);
    EXPECT_EQ(rowNames(second), newestFirst);
    EXPECT_EQ(partsOf(second).session()->order().key, SortKey::CaptureDate);
    EXPECT_EQ(partsOf(second).photosList()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// The selection stays on its photos through a re-sort and a change of category, so the
// highlighted rows always hold the photo the preview shows.
TEST_F(Window, AResortOrACategoryChangeKeepsTheSelectedPhotos)
{
    // p0, p2 and p4 are in Even; p1 and p3 stay in category 0.
    addLibraryUser(QStringLiteral("Ben"),
                   {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4")},
                   {QString(), QStringLiteral("Even")}, {1, 0, 1, 0, 1});
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    // Lists the selected photos in row order, not in the order they were picked, so the result
    // turns round when the sort does.
    const auto names = [&] {
        QStringList list;
        for (const CachedPhotoPtr &photo : partsOf(controller).selection()->selectedPhotos())
            list.append(photo->imageName());
        return list;
    };
    selectRows(controller, {0, 3}); // newest first: p4 and p1, p1 current
    ASSERT_EQ(names(), (QStringList{QStringLiteral("p4"), QStringLiteral("p1")}));
    // Later checks compare with this same photo object and not just its name, so the preview must
    // keep the photo and not load another copy.
    const CachedPhotoPtr shown = partsOf(controller).imageView()->photo();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->imageName(), QStringLiteral("p1"));
    const QString label = partsOf(controller).numPhotosLabel()->text();

    partsOf(controller).clickSortHeader(); // oldest first
    // Oldest first puts p0 to p4 in rows 0 to 4, so p1 moves from row 3 to row 1 and p4 from row 0
    // to row 4. The selection follows the photos, not the row numbers.
    EXPECT_EQ(partsOf(controller).selection()->selectedRows(), (QList<int>{1, 4}));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("p1"), QStringLiteral("p4")}));
    EXPECT_EQ(partsOf(controller).selection()->currentPhoto(), shown);
    EXPECT_EQ(partsOf(controller).imageView()->photo(), shown);
    EXPECT_EQ(partsOf(controller).numPhotosLabel()->text(), label);

    partsOf(controller).sortBy(SortKey::Name); // names A to Z
    EXPECT_EQ(names(), (QStringList{QStringLiteral("p1"), QStringLiteral("p4")}));
    EXPECT_EQ(partsOf(controller).selection()->currentPhoto(), shown);

    // The "Even" category holds p0, p2 and p4: p4 stays selected, p1 drops out.
    const int even = partsOf(controller).categoryList()->findText(QStringLiteral("Even (3)"));
    ASSERT_GT(even, 0);
    // Setting the index from code does not send the activated signal a user's pick would, so
    // chooseCategory() is called by hand afterwards.
    partsOf(controller).categoryList()->setCurrentIndex(even);
    partsOf(controller).chooseCategory(partsOf(controller).categoryList()->currentIndex());
    EXPECT_EQ(names(), QStringList{QStringLiteral("p4")});
    // The photo in the preview, p1, has just left the list, so the preview must move to the one
    // still selected and not go on showing a photo without a row.
    EXPECT_EQ(partsOf(controller).imageView()->photo(), partsOf(controller).selection()->currentPhoto());
    EXPECT_EQ(partsOf(controller).imageView()->photo()->imageName(), QStringLiteral("p4"));
    // Back to all of them: p4 is still the one.
    partsOf(controller).categoryList()->setCurrentIndex(0);
    partsOf(controller).chooseCategory(partsOf(controller).categoryList()->currentIndex());
    // p1 is in the list again but not selected: a photo dropped by a filter is forgotten.
    EXPECT_EQ(names(), QStringList{QStringLiteral("p4")});
    EXPECT_EQ(partsOf(controller).imageView()->photo()->imageName(), QStringLiteral("p4"));
}

TEST_F(Window, PreviewInfoLineAndSaveSelectionFollowTheSelection)
{
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2"),
                                           QStringLiteral("p3"), QStringLiteral("p4")});
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    // A finished load selects nothing, so there is nothing to save and the preview is empty.
    EXPECT_FALSE(controller.validateSaveSelection());
    EXPECT_TRUE(partsOf(controller).imageView()->image().isNull());
    EXPECT_TRUE(partsOf(controller).numPhotosLabel()->text().startsWith(QStringLiteral("5 photos, ")));
    EXPECT_TRUE(partsOf(controller).numPhotosLabel()->text().contains(QStringLiteral("Last backup ")));

    selectRows(controller, {2, 4});
    EXPECT_TRUE(controller.validateSaveSelection());
    // Row 4 was set last, so it is the current one and fills the preview, while selectedPhotos()
    // still begins with row 2.
    EXPECT_EQ(partsOf(controller).selection()->currentRow(), 4);
    EXPECT_EQ(partsOf(controller).imageView()->photo(), partsOf(controller).model()->photoAt(4));
    EXPECT_FALSE(partsOf(controller).imageView()->image().isNull());
    EXPECT_TRUE(partsOf(controller).numPhotosLabel()->text().startsWith(QStringLiteral("5 photos, 2 selected, ")));
    EXPECT_EQ(partsOf(controller).selection()->selectedPhotos().size(), 2u);
    EXPECT_EQ(partsOf(controller).selection()->selectedPhotos().front(), partsOf(controller).model()->photoAt(2));
}

TEST_F(Window, ProgressSheetBeginsOnceAndEnds)
{
    QMainWindow window;
    window.show();
    // The window is the sheet's parent and deletes it, so the test does not.
    ProgressSheet *sheet = new ProgressSheet(&window);
    // A total of 0 means the number is not known yet: the text names no figures, and a maximum of
    // 0 makes Qt draw a busy bar.
    sheet->setProgress(0, 0, false);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->text(), QStringLiteral("Loading photos…"));
    EXPECT_EQ(sheet->bar()->maximum(), 0);
    sheet->setProgress(1, 10, false);
    sheet->setProgress(2, 10, false);
    EXPECT_EQ(sheet->text(), QStringLiteral("Loading photo 2 of 10…"));
    EXPECT_EQ(sheet->bar()->maximum(), 10);
    EXPECT_EQ(sheet->bar()->value(), 2);
    // The last argument chooses the wording, true for saving and false for loading; the sheet may
    // switch while it is open.
    sheet->setProgress(3, 7, true);
    EXPECT_EQ(sheet->text(), QStringLiteral("Saving photo 3 of 7…"));
    sheet->hideProgress();
    EXPECT_FALSE(sheet->isVisible());
    // Hiding twice must do no harm, so callers need not track whether the sheet is up.
    sheet->hideProgress();
    EXPECT_FALSE(sheet->isVisible());
}

// Work that can stop gets a Cancel button, which the sheet's close button and Escape stand
// for; the work reads the answer between its steps and hides the sheet itself. The sheet of
// other work cannot be closed at all.
TEST_F(Window, ProgressSheetCancelsOnlyWorkThatCanStop)
{
    QMainWindow window;
    window.show();
    // Declared after its parent, so it is destroyed first. The other way round the window would
    // try to delete an object that lives on the stack.
    ProgressSheet sheet(&window);
    sheet.setProgress(1, 10, false);
    EXPECT_FALSE(sheet.cancelButton()->isVisible());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    // Nobody called setCancellable(), so closing and Escape are both refused and leave no answer
    // behind.
    sheet.close();
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(sheet.wasCancelled());
    sheet.hideProgress();

    // The three ways a user can cancel; each must give the same result in the loop below.
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton); },
        [&] { sheet.close(); },
        [&] { QTest::keyClick(&sheet, Qt::Key_Escape); },
    };
    for (const auto &cancel : ways) {
        // Needed in every round, since hideProgress() takes the permission back.
        sheet.setCancellable(true);
        sheet.setProgress(1, 10, true);
        EXPECT_TRUE(sheet.cancelButton()->isVisible());
        EXPECT_EQ(sheet.cancelButton()->text(), QStringLiteral("Cancel"));
        // From the second round on, this also shows that the answer from the round before was
        // cleared when the new work began.
        EXPECT_FALSE(sheet.wasCancelled());
        cancel();
        EXPECT_TRUE(sheet.wasCancelled());
        EXPECT_TRUE(sheet.isVisible()) << "the work ends before the sheet goes";
        sheet.hideProgress();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(sheet.wasCancelled()) << "the work reads the answer after it stopped";
        EXPECT_FALSE(sheet.isCancellable());
    }
    // The next work starts afresh.
    sheet.setProgress(1, 10, false);
    EXPECT_FALSE(sheet.wasCancelled());
    EXPECT_FALSE(sheet.cancelButton()->isVisible());
    sheet.hideProgress();
}

TEST_F(Window, BuildCorrectsTheCountAndReportsUnreadablePhotos)
{
    // Only the first entry holds a real JPEG; the other two hold bytes that are no picture, so
    // three photos are stored but one can be shown.
    std::vector<tools::SamplePhoto> photos = {
        {QStringLiteral("good"), 3000000000u, 0, makeJpeg(32, 24)},
        {QStringLiteral("bad"), 3000000001u, 0, QByteArray(500, 'x')},
        {QStringLiteral("worse"), 3000000002u, 0, QByteArray(600, 'y')}};
    ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(QStringLiteral("Ben")) + QStringLiteral("/Backups"), {}, photos));
    BrowserWindow controller;
    controller.window()->show();
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    // The count, the popup title and the window title all follow the photos that could be read, 1
    // and not 3.
    EXPECT_EQ(partsOf(controller).hotsyncUsers().front().photosCount, 1u);
    EXPECT_EQ(partsOf(controller).usersList()->itemText(0), QStringLiteral("Ben (1)"));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Ben (1) - Pictarn"));
    // A band in the window, never a dialog.
    EXPECT_FALSE(QApplication::activeModalWidget());
    ASSERT_TRUE(partsOf(controller).messageBar()->isVisible());
    EXPECT_EQ(partsOf(controller).messageBar()->text(), QStringLiteral("2 photos could not be read and are not shown."));
    EXPECT_FALSE(controller.findChild<QWidget *>(QStringLiteral("loadStatus"))->isVisible());

    // Picking the shown user again changes nothing: no new load, the selection stays, and a
    // band closed stays closed.
    controller.photosList()->selectRow(0);
    partsOf(controller).messageBar()->closeButton()->click();
    // Created after the first load, so it counts only what the next pick starts.
    QSignalSpy loads(partsOf(controller).session(), &PhotoSession::loadStarted);
    // Qt sends activated even when the user picks the item already shown, so the window itself has
    // to notice that nothing changed.
    emit partsOf(controller).usersList()->activated(partsOf(controller).usersList()->currentIndex());
    EXPECT_EQ(loads.count(), 0);
    EXPECT_FALSE(partsOf(controller).messageBar()->isVisible());
    EXPECT_EQ(partsOf(controller).selection()->selectedRows(), QList<int>{0});
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// A user whose only store cannot be read has no photo to count, yet stays choosable, and the
// load's band says in words what was lost, with the technical line under Details.
TEST_F(Window, AStoreThatCannotBeReadIsNamedInTheBand)
{
    root.writeFile(QStringLiteral("Cy/Backups/ImageLib_imageDB.pdb"), QByteArray(100, '\0'));
    // A folder under the database's name makes reading fail without touching file permissions.
    root.makeFolder(QStringLiteral("Cy/Backups/ImageLib_mainDB.pdb")); // a folder where the database belongs
    BrowserWindow controller;
    controller.window()->show();
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    ASSERT_EQ(partsOf(controller).hotsyncUsers().size(), 1);
    // This flag tells Cy from a user who simply has no photos, whose item would be disabled.
    EXPECT_TRUE(partsOf(controller).hotsyncUsers().front().unreadable);
    const auto *model = qobject_cast<const QStandardItemModel *>(partsOf(controller).usersList()->model());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->item(0)->isEnabled());
    MessageBar *band = partsOf(controller).messageBar();
    ASSERT_TRUE(band->isVisible());
    EXPECT_EQ(band->text(), QStringLiteral("The image library of Cy could not be read: it is not a file. Its photos are missing."));
    EXPECT_TRUE(band->details().startsWith(QStringLiteral("Database \""))) << band->details().toStdString();
    // The path between the two checked parts depends on the temporary folder, so only the start
    // and the end of the line are compared.
    EXPECT_TRUE(band->details().contains(QStringLiteral("ImageLib_mainDB.pdb\": is not a regular file")))
        << band->details().toStdString();
    EXPECT_FALSE(band->detailsShown());
    band->detailsButton()->click();
    EXPECT_TRUE(band->detailsShown());
}

TEST_F(Window, SplitViewLimits)
{
    BrowserWindow controller;
    // 900 leaves room for both minimums, 200 and 250, so neither has to give way to the other.
    controller.window()->resize(900, 600);
    controller.window()->show();
    // The list keeps 200 points and the preview 250, wherever the divider is put.
    const int width = partsOf(controller).splitView()->width();
    // Asks for 50 on the left; the splitter must raise it to at least 200.
    partsOf(controller).splitView()->setSizes({50, width - 50});
    EXPECT_GE(partsOf(controller).splitView()->sizes().first(), 200);
    partsOf(controller).splitView()->setSizes({width - 10, 10});
    EXPECT_GE(partsOf(controller).splitView()->sizes().last(), 250);
    // 300 is within both limits, so it is taken as it is.
    partsOf(controller).splitView()->setSizes({300, width - 300});
    EXPECT_EQ(partsOf(controller).splitView()->sizes().first(), 300);
}

} // namespace

namespace {

// A user of many photos, large enough that a load takes a while.
void addLargeUser(TempHotSyncRoot &root, const QString &user, int count)
{
    // All photos share this one JPEG. Its size matters: decoding 1280 by 960 pixels for each photo
    // is what makes the load last.
    const QByteArray jpeg = makeJpeg(1280, 960);
    std::vector<tools::SamplePhoto> photos;
    // Numbers are padded to four digits and each time value is 60 above the last, so p0599 is the
    // newest of 600 and names sort like times. The highest value, 3000035940, still fits in 32
    // bits.
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')), 3000000000u + quint32(i) * 60, 0, jpeg});
    // A failed ASSERT leaves only this function, so the calling test would go on.
    ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(user) + QStringLiteral("/Backups"), {QStringLiteral("Unfiled")}, photos));
}

} // namespace

// The window answers while the photos load: the status line shows the load with its Stop
// button, rows come in before the end, in order, and Escape stops the load, keeping the rows.
TEST_F(Window, ALoadRunsBesideTheWindowAndEscapeStopsIt)
{
    addLargeUser(root, QStringLiteral("Ben"), 600);
    BrowserWindow controller;
    controller.window()->show();
    // One job keeps the load slow enough to be caught running, and it has to be set before
    // readUsers() starts the load.
    controller.findChild<PhotoSession *>()->setJobs(1);
    controller.readUsers();
    auto *status = controller.findChild<QWidget *>(QStringLiteral("loadStatus"));
    auto *bar = controller.findChild<QProgressBar *>(QStringLiteral("loadProgress"));
    auto *stop = controller.findChild<QPushButton *>(QStringLiteral("cancelLoadButton"));
    ASSERT_TRUE(status && bar && stop);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(stop->isVisible());
    // The total is known from the start, before any row has come in.
    EXPECT_EQ(bar->maximum(), 600);
    auto *list = controller.findChild<QAbstractItemView *>(QStringLiteral("photosList"));
    ASSERT_TRUE(list);
    // qWaitFor() runs the event loop while it waits, so rows can arrive, and gives up after 10
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() > 0; }, 10000));
    EXPECT_TRUE(status->isVisible()) << "the load ended before its first rows showed";
    // The File menu opens while the photos load.
    QMenu *file = controller.menuBar()->actions().value(0) ? controller.menuBar()->actions().value(0)->menu() : nullptr;
    ASSERT_TRUE(file);
    // popup() returns at once, where exec() would hold the test until the menu closed.
    file->popup(controller.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 1000));
    EXPECT_TRUE(status->isVisible()) << "the load ended before the menu opened";
    file->close();
    QTest::keyClick(list, Qt::Key_Escape);
    // Escape only asks the load to stop. The rows are counted after it has ended, as the number
    // could still grow before that.
    EXPECT_TRUE(waitForLoads());
    EXPECT_FALSE(status->isVisible());
    const int rows = list->model()->rowCount();
    EXPECT_GT(rows, 0);
    // Fewer than 600 rows shows that Escape ended the load and that it did not just finish.
    EXPECT_LT(rows, 600);
    // Newest first, as loaded so far.
    EXPECT_EQ(partsOf(controller).model()->photoAt(0)->imageName(), QStringLiteral("p%1").arg(rows - 1, 4, 10, QLatin1Char('0')));
    const QString info = controller.findChild<QLabel *>(QStringLiteral("numPhotosLabel"))->text();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Loading stopped: %1 of 600 photos.").arg(rows))) << qPrintable(info);
    // A load stopped by the user is no failure, so the info line tells of it and no band appears.
    EXPECT_FALSE(partsOf(controller).messageBar()->isVisible());
}
