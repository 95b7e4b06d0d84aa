// SPDX-License-Identifier: GPL-3.0-or-later

// A test main for widget tests: a QApplication.
#include "tests/testutils/TestMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return pictarn::testing::runTestsIn<QApplication>(argc, argv, QStringLiteral("pictarn-widget-tests"));
}
