// SPDX-License-Identifier: GPL-3.0-or-later
// A folder dragged onto the window from another program on a real X server, as from a
// file manager that offers to move it: the window opens it in a window of its own and
// takes it as a copy.

#include "browser/AppController.h"
#include "browser/BrowserWindow.h"
#include "tests/browser/BrowserFixture.h"
#include "tests/testutils/TreeSnapshot.h"
#include "tests/testutils/X11Session.h"
#include "tests/browser/WindowParts.h"

#include <QAbstractItemView>
#include <QMainWindow>
#include <QProcess>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

class DropIn : public BrowserTest {};

TEST_F(DropIn, AFolderFromAFileManagerOpensInANewWindowAsACopy)
{
    PICTARN_SKIP_WITHOUT_X_SERVER();
    addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")});
    TempHotSyncRoot other;
    const std::vector<tools::SamplePhoto> photos = {{QStringLiteral("elsewhere"), 3000000000u, 0, makeJpeg(32, 24)}};
    ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Dora")) + QStringLiteral("/Backups"), {}, photos));
    const QStringList before = treeSnapshot(other.path());

    AppController app;
    app.openWindow();
EXPECT_TRUE(waitForLoads());
    QMainWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<QMainWindow *>(widget); found && found->isVisible())
            window = found;
    ASSERT_TRUE(window);
    window->move(0, 0);
    window->resize(700, 500);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Onto the photo list, which only drags out: the window takes what lands there.
    const auto *list = window->findChild<QAbstractItemView *>();
    ASSERT_TRUE(list);
    const QPoint at = list->viewport()->mapToGlobal(list->viewport()->rect().center());

    QProcess source;
    source.start(QStringLiteral(PICTARN_DRAG_SOURCE), {other.path(), QString::number(at.x()), QString::number(at.y())});
    QString done;
    const bool ended = QTest::qWaitFor([&] {
        while (source.canReadLine()) {
            const QString line = QString::fromUtf8(source.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("done ")))
                done = line;
        }
        return !done.isEmpty() || source.state() == QProcess::NotRunning;
    }, 30000);
    EXPECT_TRUE(ended) << "the drag never ended";
    EXPECT_EQ(done, QStringLiteral("done copy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.windows().size() == 2; }, 5000));
    source.waitForFinished(10000);
    EXPECT_EQ(app.frontWindow()->windowTitle(), QStringLiteral("Dora (1) - Pictarn"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ben (1) - Pictarn"));
    EXPECT_EQ(snapshotDifference(before, treeSnapshot(other.path())), QString()) << "the dropped folder changed";
}

} // namespace
