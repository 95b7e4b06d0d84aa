// SPDX-License-Identifier: GPL-3.0-or-later

// The window's parts are named for assistive technology, and its commands carry the
// platform's standard shortcuts.

#include "browser/BrowserWindow.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/PhotoImageView.h"
#include "browser/PhotosTableView.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/browser/WindowParts.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Every command of the menu bar, submenus included.
QList<QAction *> menuCommands(const QList<QAction *> &actions)
{
    // A submenu's own action is left out and its commands are put in its place by recursion, so
    // the result is one flat list in menu order. A menu holding New, a separator and a submenu
    // with A and B yields New, A, B.
    QList<QAction *> commands;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            commands += menuCommands(action->menu()->actions());
        else
            commands.append(action);
    }
    return commands;
}

// The title must equal the action's text exactly, and the first match in menu order is returned.
// The result is null when nothing matches, so a caller has to assert on it before using it.
QAction *commandTitled(const BrowserWindow &controller, const QString &title)
{
    for (QAction *action : menuCommands(controller.menuBar()->actions()))
        if (action->text() == title)
            return action;
    return nullptr;
}

class BrowserAccessibility : public BrowserTest {};

// The text an assistive tool reads for the label of `accessible`, empty without one.
QString labelOf(QAccessibleInterface *accessible)
{
    // The filter keeps the relations in which another element labels this one; the label's own
    // name is then read from the first pair. `accessible` must not be null.
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

TEST_F(BrowserAccessibility, ThePartsOfTheWindowHaveNames)
{
    // With one user in the library the window has lists and a preview to show instead of the panel
    // for no users.
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")});
    BrowserWindow controller;
    controller.readUsers();
    EXPECT_TRUE(waitForLoads());
    // A pop-up's accessible name on Linux is its current item; its label tells what it is.
    struct Part {
        QWidget *widget;
        QString name;
        // Left empty for a part without a label of its own; the loop then compares the accessible
        // name instead.
        QString label;
    };
    const Part parts[] = {
        {partsOf(controller).usersList(), QStringLiteral("HotSync user"), QStringLiteral("User:")},
        {partsOf(controller).categoryList(), QStringLiteral("Photo category"), QStringLiteral("Category:")},
        {controller.photosList(), QStringLiteral("Photos of the chosen category"), {}},
        {partsOf(controller).imageView(), QStringLiteral("Preview of the selected photo"), {}},
        {partsOf(controller).numPhotosLabel(), QStringLiteral("Photo count, selection size and last backup"), {}},
    };
    for (const Part &part : parts) {
        EXPECT_EQ(part.widget->accessibleName(), part.name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(part.widget);
        // Stops the test here on null, because both branches below dereference the interface.
        ASSERT_TRUE(accessible) << qPrintable(part.name);
        if (part.label.isEmpty())
            EXPECT_EQ(accessible->text(QAccessible::Name), part.name);
        else
            EXPECT_EQ(labelOf(accessible), part.label) << qPrintable(part.name);
    }
}

TEST_F(BrowserAccessibility, CommandsHaveTheStandardShortcuts)
{
    BrowserWindow controller;
    // The platform's first binding; Quit has Ctrl+Q where the platform binds nothing to it.
    const std::tuple<const char *, QKeySequence::StandardKey, QKeySequence> commands[] = {
        {"NewWindow", QKeySequence::New, {}},
        {"OpenHotSyncFolder", QKeySequence::Open, {}},
        {"SaveSelection", QKeySequence::Save, {}},
        {"PrintPhoto", QKeySequence::Print, {}},
        {"CloseWindow", QKeySequence::Close, {}},
        {"QuitApp", QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"CopyPhoto", QKeySequence::Copy, {}},
        {"SelectAll", QKeySequence::SelectAll, {}},
    };
    // The key is a translation id, so the title looked up follows whatever language is loaded.
    for (const auto &[key, standard, fallback] : commands) {
        const QAction *action = commandTitled(controller, qtTrId(key));
        ASSERT_TRUE(action) << key;
        EXPECT_FALSE(action->shortcut().isEmpty()) << key;
        // `value(0, fallback)` yields the first binding, or the fallback when the platform's list
        // is empty. An empty fallback cannot make a missing shortcut pass, since the check above
        // already rejects an action without one.
        EXPECT_EQ(action->shortcut(), QKeySequence::keyBindings(standard).value(0, fallback)) << key;
    }
}

TEST_F(BrowserAccessibility, NoTwoCommandsShareAShortcut)
{
    BrowserWindow controller;
    QList<QKeySequence> seen;
    for (const QAction *action : menuCommands(controller.menuBar()->actions())) {
        // Looks at the alternative shortcuts as well as the primary one. An action that sits in
        // two menus is listed twice by `menuCommands`, so its shortcut would be reported here too.
        for (const QKeySequence &shortcut : action->shortcuts()) {
            EXPECT_FALSE(seen.contains(shortcut)) << qPrintable(shortcut.toString()) << " again on "
                                                  << qPrintable(action->text());
            seen.append(shortcut);
        }
    }
}

} // namespace
