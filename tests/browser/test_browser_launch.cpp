// SPDX-License-Identifier: GPL-3.0-or-later

// What the program is given to open: a folder on its command line (`pictarn [FOLDER]`) or
// one dropped onto its window.

#include "browser/AppController.h"
#include "browser/CommandLine.h"
#include "browser/FolderDrop.h"
#include "browser/RecentFolders.h"
#include "tests/browser/BrowserFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// The fixture keeps two photo libraries apart: the inherited one gets the user Ben, and `other`
// gets Dora and Emil. Since no user name occurs in both, a window's title and users list tell
// which root was opened. The launch tests run their arguments through parse(), give the resulting
// request to openLaunchWindow(), wait for the loads and then read the visible window back with the
// helpers below.
class Launch : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Ben gets a single photo, which is the 1 in the title "Ben (1)" that the default root
        // must show.
        addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")});
        const std::vector<tools::SamplePhoto> photos = {{QStringLiteral("elsewhere"), 3000000000u, 0, makeJpeg(32, 24)}};
        // Dora and Emil get the same one-photo album, so both are listed with the count 1. A fatal
        // failure here keeps the test body from running, so no test works on a half-written
        // library.
        ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Dora")) + QStringLiteral("/Backups"), {}, photos));
        ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Emil")) + QStringLiteral("/Backups"), {}, photos));
    }

    // Uses QCommandLineParser::parse(), which returns on bad input, where process() would end the
    // test program. The list is taken by value because it is changed here.
    static LaunchRequest parse(QStringList arguments)
    {
        QCommandLineParser parser;
        describeCommandLine(parser);
        // The parser takes the first entry for the program's name and skips it. Without this line
        // the folder or option under test would be swallowed.
        arguments.prepend(QStringLiteral("pictarn"));
        EXPECT_TRUE(parser.parse(arguments)) << parser.errorText().toStdString();
        return launchRequest(parser);
    }

    // The browser windows on screen.
    static QList<QMainWindow *> windows()
    {
        QList<QMainWindow *> found;
        // The top-level list also holds hidden windows and widgets of other kinds, such as
        // pop-ups, hence both the cast and the visibility check.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<QMainWindow *>(widget); window && window->isVisible())
                found.append(window);
        return found;
    }
    // The one browser window on screen that is not among `before`.
    static QMainWindow *newWindow(const QList<QMainWindow *> &before)
    {
        QList<QMainWindow *> added = windows();
        added.removeIf([&](QMainWindow *window) { return before.contains(window); });
        // An ASSERT can't be used in a function that returns a value, so a wrong count is only
        // recorded here. With no new window the result is null, and the callers must check it
        // before use.
        EXPECT_EQ(added.size(), 1);
        return added.isEmpty() ? nullptr : added.front();
    }

    // A browser window's title and the entries of its users pop-up.
    struct Shown {
        QString title;
        QStringList users;
    };
    static Shown shown(const QMainWindow *window)
    {
        Shown shown{window->windowTitle(), {}};
        // The pop-up is found by its object name. If there is none, the list stays empty and the
        // caller's comparison fails instead of a null pointer being followed.
        if (const auto *users = window->findChild<QComboBox *>(QStringLiteral("usersList")))
            for (int i = 0; i < users->count(); ++i)
                shown.users.append(users->itemText(i));
        return shown;
    }
    // For tests that expect exactly one window. Any other count is recorded as a failure; with no
    // window at all an empty Shown comes back, so the checks that follow fail without a crash.
    static Shown shownWindow()
    {
        const QList<QMainWindow *> open = windows();
        EXPECT_EQ(open.size(), 1);
        return open.isEmpty() ? Shown{} : shown(open.front());
    }

    // A second root that is reached only when a test names one of its folders.
    TempHotSyncRoot other;
};

TEST_F(Launch, ReadsTheFolderAndTheScreenshotFromTheCommandLine)
{
    // A file that exists inside a user's folder, so that "not a folder" is tested apart from "not
    // there".
    const QString file = other.writeFile(QStringLiteral("Dora/notes.txt"), "not a folder");
    struct Case {
        QStringList arguments;
        QString folder;
        QString screenshot;
        // True where the request must carry an error. Folder and screenshot are then not compared,
        // so their values in such rows have no effect.
        bool wrong;
    };
    const QString users = other.path();
    const QString dora = other.userFolder(QStringLiteral("Dora"));
    // The screenshot option is tried before and after the folder: it takes "out.png" as its value,
    // so just one positional argument remains either way. Two positional arguments are an error
    // even though both folders exist.
    const QList<Case> cases = {
        {{}, {}, {}, false},
        {{users}, users, {}, false},
        {{dora}, dora, {}, false},
        {{QStringLiteral("--screenshot"), QStringLiteral("out.png"), dora}, dora, QStringLiteral("out.png"), false},
        {{dora, QStringLiteral("--screenshot"), QStringLiteral("out.png")}, dora, QStringLiteral("out.png"), false},
        {{users + QStringLiteral("/missing")}, users + QStringLiteral("/missing"), {}, true},
        {{file}, file, {}, true},
        {{users, dora}, {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const LaunchRequest request = parse(c.arguments);
        EXPECT_EQ(request.error.isEmpty(), !c.wrong) << request.error.toStdString();
        if (!c.wrong) {
            EXPECT_EQ(request.folder, c.folder);
            EXPECT_EQ(request.screenshot, c.screenshot);
        }
    }
}

TEST_F(Launch, OpensAUsersRootGivenOnTheCommandLine)
{
    AppController app;
    ASSERT_TRUE(openLaunchWindow(app, parse({other.path()})));
    // The title and the users list carry photo counts, so they are read after the loads have
    // ended.
    EXPECT_TRUE(waitForLoads());
    ASSERT_EQ(app.windows().size(), 1u);
    const Shown shown = shownWindow();
    // Given a root with two users, the window shows the first of them and lists both.
    EXPECT_EQ(shown.title, QStringLiteral("Dora (1) - Pictarn"));
    EXPECT_EQ(shown.users, (QStringList{QStringLiteral("Dora (1)"), QStringLiteral("Emil (1)")}));
}

TEST_F(Launch, OpensOneUsersFolderGivenOnTheCommandLine)
{
    AppController app;
    // Emil's folder lies in the same root as Dora's, yet opening it directly must list Emil alone.
    ASSERT_TRUE(openLaunchWindow(app, parse({other.userFolder(QStringLiteral("Emil"))})));
    EXPECT_TRUE(waitForLoads());
    const Shown shown = shownWindow();
    EXPECT_EQ(shown.title, QStringLiteral("Emil (1) - Pictarn"));
    EXPECT_EQ(shown.users, QStringList{QStringLiteral("Emil (1)")});
}

TEST_F(Launch, OpensTheDefaultUsersRootWithoutAFolder)
{
    AppController app;
    ASSERT_TRUE(openLaunchWindow(app, parse({})));
    EXPECT_TRUE(waitForLoads());
    const Shown shown = shownWindow();
    // Ben exists only in the fixture's own root, so this title proves that an empty command line
    // leads there and not to `other`.
    EXPECT_EQ(shown.title, QStringLiteral("Ben (1) - Pictarn"));
    EXPECT_EQ(shown.users, QStringList{QStringLiteral("Ben (1)")});
}

// A drag onto `window` carrying `data` with the source's `possible` actions: whether the
// window takes it when it enters and when it is dropped, and as what.
struct DragOutcome {
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};
// Sends the two events straight to the widget, without a real drag. sendEvent() returns after the
// handlers have run, so the answer can be read at once. The data stays the caller's to delete.
DragOutcome dragOnto(QWidget *window, QMimeData *data, Qt::DropActions possible)
{
    DragOutcome outcome;
    const QPoint middle = window->rect().center();
    QDragEnterEvent enter(middle, possible, data, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so an accepted event afterwards is the window's own doing.
    enter.setAccepted(false);
    QApplication::sendEvent(window, &enter);
    outcome.entered = enter.isAccepted();
    QDropEvent drop(QPointF(middle), possible, data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(window, &drop);
    outcome.dropped = drop.isAccepted();
    // The event holds a proposed action even if nobody took the drop, so its action counts only
    // once it was accepted.
    outcome.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return outcome;
}

// The caller owns the returned object.
QMimeData *urls(const QStringList &texts)
{
    auto *data = new QMimeData;
    QList<QUrl> list;
    for (const QString &text : texts)
        list.append(text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text));
    data->setUrls(list);
    return data;
}

TEST_F(Launch, TakesOnlyOneLocalFolderDroppedOntoTheWindowAndNeverAsAMove)
{
    const QString users = other.path();
    const QString dora = other.userFolder(QStringLiteral("Dora"));
    const QString file = other.writeFile(QStringLiteral("Dora/notes.txt"), "not a folder");
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    struct Case {
        const char *what;
        QMimeData *data;
        Qt::DropActions possible;
        Qt::DropAction taken; // IgnoreAction: refused
    };
    // Carries the path as plain text with no URL list, which must not count as a folder.
    auto *text = new QMimeData;
    text->setText(users);
    // With all three actions on offer the drop is taken as a copy, and with only a link on offer
    // as a link. An offer of only a move is refused, because a source may remove its data after a
    // move.
    const QList<Case> cases = {
        {"a users root", urls({users}), all, Qt::CopyAction},
        {"a user's folder", urls({dora}), all, Qt::CopyAction},
        {"a folder the source only links", urls({users}), Qt::LinkAction, Qt::LinkAction},
        {"a folder the source only moves", urls({users}), Qt::MoveAction, Qt::IgnoreAction},
        {"a file", urls({file}), all, Qt::IgnoreAction},
        {"a folder that is not there", urls({users + QStringLiteral("/missing")}), all, Qt::IgnoreAction},
        {"two folders", urls({users, dora}), all, Qt::IgnoreAction},
        {"a remote folder", urls({QStringLiteral("sftp://host/Users")}), all, Qt::IgnoreAction},
        {"a folder's path as text", text, all, Qt::IgnoreAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        // Declared after the window it works on, so it is destroyed first.
        FolderDrop drop(&window);
        QSignalSpy dropped(&drop, &FolderDrop::folderDropped);
        const DragOutcome outcome = dragOnto(&window, c.data, c.possible);
        const bool taken = c.taken != Qt::IgnoreAction;
        EXPECT_EQ(outcome.entered, taken);
        EXPECT_EQ(outcome.dropped, taken);
        EXPECT_EQ(outcome.action, c.taken);
        // The folder is handed on after the drop has finished, not during it.
        EXPECT_EQ(dropped.count(), 0);
        // Delivers the queued hand-over. For refused data the count must still be zero afterwards.
        QCoreApplication::processEvents();
        EXPECT_EQ(dropped.count(), taken ? 1 : 0);
        // Only non-fatal checks come before this, so the data of a failed case is freed too.
        delete c.data;
    }
}

TEST_F(Launch, AFolderDroppedOntoTheWindowOpensInANewWindow)
{
    // The last check compares the whole list of recent folders, so entries from earlier must be
    // gone.
    RecentFolders::clear();
    AppController app;
    ASSERT_TRUE(openLaunchWindow(app, parse({})));
    EXPECT_TRUE(waitForLoads());
    QMainWindow *first = windows().front();

    // The data must outlive the drag, which only borrows it.
    std::unique_ptr<QMimeData> root(urls({other.path()}));
    ASSERT_TRUE(dragOnto(first, root.get(), Qt::CopyAction | Qt::MoveAction).dropped);
    // The folder is handed on after the drop, so the second window appears only once the pending
    // events have run.
    QCoreApplication::processEvents();
    ASSERT_EQ(app.windows().size(), 2u);
    QMainWindow *second = newWindow({first});
    ASSERT_TRUE(second);
    EXPECT_EQ(shown(second).title, QStringLiteral("Dora (1) - Pictarn"));
    EXPECT_EQ(shown(second).users, (QStringList{QStringLiteral("Dora (1)"), QStringLiteral("Emil (1)")}));
    // The window it was dropped on keeps what it showed.
    EXPECT_EQ(shown(first).title, QStringLiteral("Ben (1) - Pictarn"));

    // The new window takes drops too: one user's folder, remembered like a folder opened
    // from the menu.
    std::unique_ptr<QMimeData> emil(urls({other.userFolder(QStringLiteral("Emil"))}));
    ASSERT_TRUE(dragOnto(second, emil.get(), Qt::CopyAction).dropped);
    QCoreApplication::processEvents();
    QMainWindow *third = newWindow({first, second});
    ASSERT_TRUE(third);
    EXPECT_EQ(shown(third).title, QStringLiteral("Emil (1) - Pictarn"));
    EXPECT_EQ(shown(third).users, QStringList{QStringLiteral("Emil (1)")});
    // The latest folder comes first. The default root that the first window opened is not in the
    // list.
    EXPECT_EQ(RecentFolders::list(), (QStringList{other.userFolder(QStringLiteral("Emil")), other.path()}));
}

} // namespace
