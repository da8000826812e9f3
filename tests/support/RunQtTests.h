#pragma once
// The part every Qt test main shares: the QApplication, the C number format
// and the test run.
#include <QApplication>

#include <clocale>
#include <gtest/gtest.h>

namespace testmain {

inline int RunQtTests(int& argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace testmain
