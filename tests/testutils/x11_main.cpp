// SPDX-License-Identifier: GPL-3.0-or-later
// A test main for tests that need a real X server: the xcb platform when the server of
// $DISPLAY answers, else the offscreen one, on which every test skips with a message.
#include "tests/testutils/TestMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
    return pictarn::testing::runTestsIn<QApplication>(argc, argv, QStringLiteral("pictarn-x11-tests"));
}
