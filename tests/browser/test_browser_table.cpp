// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/PhotoListText.h"
#include "presentation/DateText.h"
#include "browser/UserDefaults.h"
#include "browser/ViewerActions.h"
#include "browser/PhotoImageView.h"
#include "browser/SavePanel.h"
#include "presentation/PhotoRoles.h"
#include "tests/browser/ExportFixture.h"
#include "tests/browser/WindowParts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Checks how the photo table turns right clicks, keys and drags into selections, menus and drag
// data. Tests that need the whole window call the fixture's open, which writes a library, shows
// the window and loads it; they then compare the table with the shared selection, the preview, the
// clipboard and the stored sort settings. Two tests use a bare PhotosTableView on a small model
// instead, to watch its signal or its drag alone. Menus are compared as lists of titles with "-"
// for a separator, so one comparison covers both wording and order, and later lookups by index
// count the separators too.
QStringList titles(const QMenu &menu)
{
    QStringList list;
    for (const QAction *action : menu.actions())
        list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

// A model that hands out a drag of its own and records the rows it was asked for.
class DragModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    // Records the rows before deciding whether to return data, so a refused drag still shows what
    // was asked for. The caller owns the object returned.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        dragRows.clear();
        for (const QModelIndex &index : indexes)
            dragRows.append(index.row());
        // Rows arrive in the order the view reports them, which may follow the order of selection;
        // sorting lets the test compare against a fixed list.
        std::sort(dragRows.begin(), dragRows.end());
        if (!drags)
            return nullptr;
        auto *data = new QMimeData;
        data->setText(QStringLiteral("rows"));
        return data;
    }
    // Mutable because mimeData is const and still has to record its rows.
    mutable QList<int> dragRows;
    // Set to false, the model returns no data, which is how a model tells the view that there is
    // nothing to drag.
    bool drags = true;
};

// A table that records the drag it would run.
class RecordingTable : public PhotosTableView
{
public:
    using PhotosTableView::startDrag;
    int drags = 0;
    Qt::DropActions actions;
    QStringList formats;

protected:
    // Takes the place of running the drag, which would otherwise wait for a drop that never comes.
    // It notes what was offered and answers as if the receiver had made a copy.
    Qt::DropAction runDrag(QDrag *drag, Qt::DropActions allowed) override
    {
        ++drags;
        actions = allowed;
        // The formats are copied out now because the mime data belongs to the QDrag and goes with
        // it.
        formats = drag->mimeData()->formats();
        return Qt::CopyAction;
    }
};

class Table : public ExportTest
{
protected:
    // Builds a library of photos named p0, p1 and so on, and loads it into a visible window. The
    // library is written before readUsers, which is what picks it up.
    void open(int photos)
    {
        QStringList names;
        for (int i = 0; i < photos; ++i)
            names.append(QStringLiteral("p%1").arg(i));
        addLibraryUser(QStringLiteral("Ben"), names);
        controller.window()->resize(900, 600);
        controller.window()->show();
        // Clicks are aimed at row positions, so the table has to be laid out first. A failed
        // ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
        controller.readUsers();
        EXPECT_TRUE(waitForLoads());
    }
    PhotosTableView *table() { return controller.photosList(); }
    // Reads the table's own selection model and not the window's PhotoSelection, so a test can
    // check the two separately. The result is sorted because the selection model promises no
    // order.
    QList<int> selectedRowsOf()
    {
        QList<int> rows;
        for (const QModelIndex &index : table()->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The point is in viewport coordinates, as the simulated mouse and menu events expect.
    QPoint centreOf(int row) { return table()->visualRect(table()->model()->index(row, 0)).center(); }
    // Asks the table for the menu without showing it, so nothing blocks. The result is null where
    // the table offers no menu; otherwise the test owns the menu and deletes it.
    std::unique_ptr<QMenu> rightClick(const QPoint &where)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, where, table()->viewport()->mapToGlobal(where));
        return std::unique_ptr<QMenu>(table()->menuForEvent(&event));
    }

    BrowserWindow controller;
};

TEST_F(Table, ContextualMenuItemsAndSortMarks)
{
    open(2);
    struct Case {
        SortKey sortOrder;
        Qt::SortOrder direction;
        // What By Date and Ascending should show; By Name and Descending are expected to show the
        // opposite.
        bool dateMarked, ascendingMarked;
    };
    // One key and one direction are marked, the session's.
    const std::vector<Case> cases = {{SortKey::CaptureDate, Qt::DescendingOrder, true, false},
                                     {SortKey::Name, Qt::AscendingOrder, false, true},
                                     {SortKey::Name, Qt::DescendingOrder, false, false},
                                     {SortKey::CaptureDate, Qt::AscendingOrder, true, true}};
    for (const Case &c : cases) {
        // The order is set on the session and not through a menu item, so the marks have to follow
        // the session by themselves.
        partsOf(controller).session()->setSortOrder(c.sortOrder, c.direction);
        const std::unique_ptr<QMenu> menu = rightClick(centreOf(0));
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QStringLiteral("Contextual"));
        EXPECT_EQ(titles(*menu), (QStringList{QStringLiteral("Copy"), QStringLiteral("Save As…"), QStringLiteral("-"),
                                              QStringLiteral("Sort By")}));
        for (QAction *action : menu->actions()) {
            EXPECT_TRUE(action->isEnabled()); // even with nothing selected
            EXPECT_TRUE(action->shortcut().isEmpty());
        }
        // Index 3 is Sort By, because the separator before it counts as an action.
        QMenu *sort = menu->actions().at(3)->menu();
        ASSERT_TRUE(sort);
        EXPECT_EQ(sort->objectName(), QStringLiteral("SortOrder"));
        EXPECT_EQ(titles(*sort), (QStringList{QStringLiteral("By &Date"), QStringLiteral("By &Name"), QStringLiteral("-"),
                                              QStringLiteral("A&scending"), QStringLiteral("D&escending")}));
        // In the submenu the separator is index 2, so Ascending and Descending are at 3 and 4.
        const QList<QAction *> items = sort->actions();
        EXPECT_EQ(items.at(0)->isChecked(), c.dateMarked) << int(c.sortOrder);
        EXPECT_EQ(items.at(1)->isChecked(), !c.dateMarked) << int(c.sortOrder);
        EXPECT_EQ(items.at(3)->isChecked(), c.ascendingMarked) << int(c.direction);
        EXPECT_EQ(items.at(4)->isChecked(), !c.ascendingMarked) << int(c.direction);
        // The contextual menu and the View menu hold the same actions.
        EXPECT_EQ(items.at(1), partsOf(controller).viewerActions()->sortByNameAction());
    }
}

TEST_F(Table, SortItemsChangeTheSortKeyAndTheHeaderNamesIt)
{
    open(3);
    const std::unique_ptr<QMenu> menu = rightClick(centreOf(0));
    ASSERT_TRUE(menu);
    // Item 3 is Sort By, and item 1 inside it is By Name.
    menu->actions().at(3)->menu()->actions().at(1)->trigger();
    EXPECT_EQ(UserDefaults::integerForKey(UserDefaults::PhotoSortOrder), 1);
    // Changing the key leaves the direction alone: it is still descending, so three photos run p2,
    // p1, p0.
    EXPECT_EQ(partsOf(controller).model()->photoAt(0)->imageName(), QStringLiteral("p2")); // Z to A
    EXPECT_EQ(table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Photos by name"));
    EXPECT_FALSE(partsOf(controller).viewerActions()->sortByDateAction()->isChecked()) << "the keys are exclusive";

    partsOf(controller).viewerActions()->ascendingAction()->trigger();
    // Ascending is stored as 1, while Qt::AscendingOrder has the value 0, so the stored number
    // cannot simply be cast to Qt::SortOrder.
    EXPECT_EQ(UserDefaults::integerForKey(UserDefaults::PhotoSortOrderDirection), 1);
    EXPECT_EQ(partsOf(controller).model()->photoAt(0)->imageName(), QStringLiteral("p0"));
    // The arrow in the header has to turn along with the rows.
    EXPECT_EQ(table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_FALSE(partsOf(controller).viewerActions()->descendingAction()->isChecked());
}

TEST_F(Table, RightClickOnAnUnselectedRowSelectsItAlone)
{
    open(4);
    selectRows(controller, {0, 1});
    QTest::mousePress(table()->viewport(), Qt::RightButton, {}, centreOf(3));
    EXPECT_EQ(partsOf(controller).selection()->selectedRows(), (QList<int>{0, 1})); // the menu decides, not the press
    const std::unique_ptr<QMenu> menu = rightClick(centreOf(3));
    ASSERT_TRUE(menu);
    // Asking for the menu replaced rows 0 and 1 with the row under the pointer, so the menu's
    // commands apply to what was clicked.
    EXPECT_EQ(partsOf(controller).selection()->selectedRows(), QList<int>{3});
    EXPECT_EQ(partsOf(controller).imageView()->photo(), partsOf(controller).model()->photoAt(3));

    // Copy then acts on that row.
    menu->actions().at(0)->trigger();
    // The copied image is recognised by its pixel size after decoding, since the clipboard holds
    // TIFF data and not the photo object.
    EXPECT_EQ(decode(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/tiff"))).size(),
              partsOf(controller).model()->photoAt(3)->imageSize());
}

TEST_F(Table, RightClickOnASelectedRowKeepsTheSelectionAndSaveAsExportsIt)
{
    open(4);
    selectRows(controller, {0, 2, 3});
    // Row 2 is part of the selection, so the click must not reduce the selection to that row.
    const std::unique_ptr<QMenu> menu = rightClick(centreOf(2));
    ASSERT_TRUE(menu);
    EXPECT_EQ(partsOf(controller).selection()->selectedRows(), (QList<int>{0, 2, 3}));
    menu->actions().at(1)->trigger();
    ASSERT_TRUE(controller.saveController()->currentSavePanel());
    // Several photos cannot share one file name, so the panel asks for a folder.
    EXPECT_EQ(controller.saveController()->currentSavePanel()->kind(), SavePanel::ChooseFolder);
    // Ends the panel without choosing a folder, so it is not left open when the window is
    // destroyed.
    controller.saveController()->currentSavePanel()->reject();
}

TEST_F(Table, RightClickBesideTheRowsShowsNoMenu)
{
    open(2);
    selectRows(controller, {1});
    // Two rows leave most of a 600 pixel high window empty, so a point 3 pixels above the bottom
    // edge lies below the last row.
    const QPoint below(20, table()->viewport()->height() - 3);
    // rowAt gives -1 where there is no row. If the rows ever reached this point, the test would
    // stop here and not report a misleading failure.
    ASSERT_LT(table()->rowAt(below.y()), 0);
    QTest::mousePress(table()->viewport(), Qt::RightButton, {}, below);
    EXPECT_FALSE(rightClick(below));
    EXPECT_EQ(partsOf(controller).selection()->selectedRows(), QList<int>{1});
}

TEST_F(Table, EveryKeyAndSelectAllReportTheSelection)
{
    QStandardItemModel model(4, 1);
    PhotosTableView view;
    view.setModel(&model);
    // The spy is in place before the current row is set below. As the first key must bring the
    // count to exactly 1, this also shows that setting the row from code reports nothing.
    QSignalSpy reports(&view, &PhotosTableView::selectionReported);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setCurrentIndex(model.index(0, 0));
    // The list mixes keys that move the selection with keys that do not, such as Escape and
    // Ctrl+C; each must add one report.
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_A, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier}};
    int expected = 0;
    for (const auto &[key, modifiers] : keys) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // sendEvent returns after the key has been handled, so the count can be checked at once.
        QApplication::sendEvent(&view, &press);
        EXPECT_EQ(reports.count(), ++expected) << key;
        if (key == Qt::Key_Down) {
            EXPECT_EQ(view.currentIndex().row(), 1); // the table handled the key first
        }
    }
    // Selecting all involves no key press, so it needs a report of its own, and exactly one for
    // all four rows.
    view.selectAll();
    EXPECT_EQ(reports.count(), ++expected);
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 4);
}

// A key that moves the selection refreshes the preview and the info line once, not once for
// the selection's change and again for the table's report.
TEST_F(Table, OneKeyReportsTheSelectionOnce)
{
    open(3);
    selectRows(controller, {0});
    // Created after the first selection, so that only changes caused by the keys are counted.
    QSignalSpy changes(partsOf(controller).selection(), &PhotoSelection::selectionChanged);
    QTest::keyClick(table(), Qt::Key_Down);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(partsOf(controller).imageView()->photo(), partsOf(controller).model()->photoAt(1));
    // A key that changes nothing still reports once.
    QTest::keyClick(table(), Qt::Key_Escape);
    EXPECT_EQ(changes.count(), 2);
}

// Home and End select the first and the last row, with Ctrl as without, as in other list
// views; with Shift they extend the selection from the row where it started. The preview
// follows.
TEST_F(Table, HomeAndEndSelectTheFirstAndTheLastRow)
{
    open(5);
    struct Case {
        const char *name;
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> selected;
        int current;
    };
    // Five rows are numbered 0 to 4. Shift+Home from row 2, for example, selects 0, 1 and 2 and
    // makes row 0 current.
    const Case cases[] = {
        {"End", 1, Qt::Key_End, Qt::NoModifier, {4}, 4},
        {"Home", 3, Qt::Key_Home, Qt::NoModifier, {0}, 0},
        {"Ctrl+End", 1, Qt::Key_End, Qt::ControlModifier, {4}, 4},
        {"Ctrl+Home", 3, Qt::Key_Home, Qt::ControlModifier, {0}, 0},
        {"Shift+End", 2, Qt::Key_End, Qt::ShiftModifier, {2, 3, 4}, 4},
        {"Shift+Home", 2, Qt::Key_Home, Qt::ShiftModifier, {0, 1, 2}, 0},
        {"Ctrl+Shift+End", 2, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, {2, 3, 4}, 4},
    };
    for (const Case &c : cases) {
        // A plain click reduces the selection to one row and sets the point that Shift extends
        // from, so no case depends on the one before it.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(c.from));
        ASSERT_EQ(selectedRowsOf(), QList<int>{c.from}) << c.name;
        QTest::keyClick(table(), c.key, c.modifiers);
        EXPECT_EQ(selectedRowsOf(), c.selected) << c.name;
        EXPECT_EQ(table()->currentIndex().row(), c.current) << c.name;
        // The expected photo is read through the table's own model at the current row, which ties
        // the preview to the row the user sees.
        EXPECT_EQ(partsOf(controller).imageView()->photo(), table()->model()->index(c.current, 0).data(PhotoRole).value<CachedPhotoPtr>())
            << c.name;
    }
}

TEST_F(Table, CopyKeyInTheTableCopiesThePhotoNotItsText)
{
    open(2);
    selectRows(controller, {1});
    // The clipboard is shared by the whole process; known content put there first means that a
    // matching image can only come from the key press.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Keyboard shortcuts reach only the active window, so the window is activated and the table
    // focused before the key is sent.
    QApplication::setActiveWindow(controller.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Qt's item views answer the copy key by putting the current cell's text on the clipboard.
    // This makes sure the program's own Copy wins.
    EXPECT_NE(data->text(), partsOf(controller).model()->listText(*partsOf(controller).model()->photoAt(1)));
    EXPECT_EQ(decode(data->data(QStringLiteral("image/tiff"))).size(), partsOf(controller).model()->photoAt(1)->imageSize());
}

TEST_F(Table, RowDragsLeaveTheProgramAsCopiesOnly)
{
    DragModel model(3, 1);
    RecordingTable view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(view.dragEnabled());
    // The argument says whether the drop target is inside this program. Outside, only copying is
    // allowed; inside, the model decides.
    EXPECT_EQ(view.draggingSourceOperationMaskForLocal(false), Qt::CopyAction);
    EXPECT_EQ(view.draggingSourceOperationMaskForLocal(true), model.supportedDragActions());

    // Rows are selected in the order 2, 0, so the selection holds two separate rows and not one
    // range.
    view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Moving is offered here on purpose; the check below expects it to be taken out before the
    // drag runs.
    view.startDrag(Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(model.dragRows, (QList<int>{0, 2}));
    EXPECT_EQ(view.drags, 1);
    EXPECT_EQ(view.actions, Qt::CopyAction);
    EXPECT_EQ(view.formats, QStringList{QStringLiteral("text/plain")});

    model.drags = false;
    // The count stays at 1 because the view stops when the model returns null, before it reaches
    // runDrag.
    view.startDrag(Qt::CopyAction);
    EXPECT_EQ(view.drags, 1); // no data, no drag
}

} // namespace
