// SPDX-License-Identifier: GPL-3.0-or-later

// `pictarn [FOLDER]`: the command line and the first window it opens.

#include "browser/AppController.h"
#include "browser/CommandLine.h"
#include "tests/browser/BrowserFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QMainWindow>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

class Launch : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        addLibraryUser(QStringLiteral("Ben"), {QStringLiteral("a")});
        const std::vector<tools::SamplePhoto> photos = {{QStringLiteral("elsewhere"), 3000000000u, 0, makeJpeg(32, 24)}};
        ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Dora")) + QStringLiteral("/Backups"), {}, photos));
        ASSERT_TRUE(tools::writeImageLibrary(other.userFolder(QStringLiteral("Emil")) + QStringLiteral("/Backups"), {}, photos));
    }

    static LaunchRequest parse(QStringList arguments)
    {
        QCommandLineParser parser;
        describeCommandLine(parser);
        arguments.prepend(QStringLiteral("pictarn"));
        EXPECT_TRUE(parser.parse(arguments)) << parser.errorText().toStdString();
        return launchRequest(parser);
    }

    // The browser window on screen and the entries of its users pop-up.
    struct Shown {
        QString title;
        QStringList users;
    };
    static Shown shownWindow()
    {
        Shown shown;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<QMainWindow *>(widget);
            if (!window || !window->isVisible())
                continue;
            shown.title = window->windowTitle();
            if (const auto *users = window->findChild<QComboBox *>(QStringLiteral("usersList")))
                for (int i = 0; i < users->count(); ++i)
                    shown.users.append(users->itemText(i));
        }
        return shown;
    }

    TempHotSyncRoot other;
};

TEST_F(Launch, ReadsTheFolderAndTheScreenshotFromTheCommandLine)
{
    const QString file = other.writeFile(QStringLiteral("Dora/notes.txt"), "not a folder");
    struct Case {
        QStringList arguments;
        QString folder;
        QString screenshot;
        bool wrong;
    };
    const QString users = other.path();
    const QString dora = other.userFolder(QStringLiteral("Dora"));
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
    ASSERT_EQ(app.documents().size(), 1u);
    const Shown shown = shownWindow();
    EXPECT_EQ(shown.title, QStringLiteral("Dora (1) - Pictarn"));
    EXPECT_EQ(shown.users, (QStringList{QStringLiteral("Dora (1)"), QStringLiteral("Emil (1)")}));
}

TEST_F(Launch, OpensOneUsersFolderGivenOnTheCommandLine)
{
    AppController app;
    ASSERT_TRUE(openLaunchWindow(app, parse({other.userFolder(QStringLiteral("Emil"))})));
    const Shown shown = shownWindow();
    EXPECT_EQ(shown.title, QStringLiteral("Emil (1) - Pictarn"));
    EXPECT_EQ(shown.users, QStringList{QStringLiteral("Emil (1)")});
}

TEST_F(Launch, OpensTheDefaultUsersRootWithoutAFolder)
{
    AppController app;
    ASSERT_TRUE(openLaunchWindow(app, parse({})));
    const Shown shown = shownWindow();
    EXPECT_EQ(shown.title, QStringLiteral("Ben (1) - Pictarn"));
    EXPECT_EQ(shown.users, QStringList{QStringLiteral("Ben (1)")});
}

} // namespace
