// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A HotSync users root for window tests, and the settings cleared before each test.

#include "session/PhotoSession.h"
#include "tests/testutils/testutils.h"
#include "tools/sampledata/SampleData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace pictarn::testing {

// Lets the event loop run until no window's session is loading and the reports of the last
// load have arrived; false after `msecs`.
inline bool waitForLoads(int msecs = 30000)
{
    const QDeadlineTimer deadline(msecs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        bool loading = false;
        for (QWidget *window : QApplication::topLevelWidgets())
            for (const PhotoSession *session : window->findChildren<PhotoSession *>())
                loading = loading || session->isLoading();
        if (!loading) {
            QCoreApplication::sendPostedEvents();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
}

class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        QSettings settings;
        settings.setValue(QStringLiteral("shortDateFormat"), QStringLiteral("%Y-%m-%d"));
        settings.setValue(QStringLiteral("timeFormat"), QStringLiteral("%H:%M"));
        ::setenv("PICTARN_HOTSYNC_ROOT", qPrintable(root.path()), 1);
    }
    void TearDown() override { ::unsetenv("PICTARN_HOTSYNC_ROOT"); }

    // A user whose image library holds photos named by `names` with captures one hour apart.
    void addLibraryUser(const QString &user, const QStringList &names, const QStringList &categories = {},
                        const std::vector<quint8> &categoryOfPhoto = {})
    {
        std::vector<tools::SamplePhoto> photos;
        for (int i = 0; i < names.size(); ++i)
            photos.push_back({names[i], 3000000000u + quint32(i) * 3600,
                              i < int(categoryOfPhoto.size()) ? categoryOfPhoto[size_t(i)] : quint8(0),
                              makeJpeg(64 + i, 48)});
        ASSERT_TRUE(tools::writeImageLibrary(root.userFolder(user) + QStringLiteral("/Backups"), categories, photos));
    }

    TempHotSyncRoot root;
};

} // namespace pictarn::testing
