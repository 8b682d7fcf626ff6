#pragma once

#include <QApplication>
#include <QTest>

#include <unistd.h>

// A test main for tests that start the web engine.
#define WEBENGINE_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        /* Chromium refuses to run as root with its sandbox on; only tests turn it off. */                             \
        if (geteuid() == 0)                                                                                            \
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");                                                               \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
