// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A HotSync users root for window tests, and the settings cleared before each test.

#include "tests/testutils/testutils.h"
#include "tools/sampledata/SampleData.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>

namespace pictarn::testing {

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
