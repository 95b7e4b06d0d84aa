// SPDX-License-Identifier: GPL-3.0-or-later

// A test main with an application object, for tests of the core.
#include "tests/testutils/TestMain.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return pictarn::testing::runTestsIn<QGuiApplication>(argc, argv, QStringLiteral("pictarn-tests"));
}
