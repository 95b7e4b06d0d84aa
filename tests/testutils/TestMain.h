// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The body of the test mains: an application object of the given kind on the offscreen
// platform, settings of the process's own in test mode, the program's English texts.

#include "presentation/Translations.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pictarn::testing {

template <typename Application>
int runTestsIn(int argc, char **argv, const QString &applicationName)
{
    // Test discovery runs the binary without the test environment: never ask for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PictarnTests"));
    QCoreApplication::setApplicationName(applicationName);
    installTranslations(QLocale(QLocale::English));
    // Each test process has settings of its own, so tests run in parallel never share them.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace pictarn::testing
