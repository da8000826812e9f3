// Test entry for tests that need a QApplication. Without a display (and with no
// platform chosen) the tests run on Qt's offscreen platform, so they work both
// under plain ctest and on a real X server under xvfb-run.
#include <QApplication>
#include "platform/qt/GlFormat.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetCompatibilityGlFormat();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
