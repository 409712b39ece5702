#pragma once

// The main() of a Qt test that needs a real X server: an Xvfb of the test's
// own, started before the QApplication connects to it and stopped after.

#include "tests/support/xvfb_server.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace test_support {

template <typename Test>
int execOnOwnXvfb(int argc, char* argv[])
{
    XvfbServer server;
    if (server.display().empty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace test_support
