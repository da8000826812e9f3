// Test entry for tests that need a QApplication. Without a display (and with no
// platform chosen) GUI tests run on Qt's offscreen platform, so they work both
// under plain ctest and on a real X server under xvfb-run.
//
// Built with TESSIK_TEST_NEEDS_DISPLAY (the OpenGL tests), the tests draw on a
// private X server of their own (support/PrivateDisplay.h); when none can be
// started they fail at once, saying why.
#include "platform/qt/GlFormat.h"
#include "support/RunQtTests.h"

#include <cstdio>
#include <cstdlib>

#ifdef TESSIK_TEST_NEEDS_DISPLAY
#include "support/PrivateDisplay.h"
#endif

int main(int argc, char** argv)
{
#ifdef TESSIK_TEST_NEEDS_DISPLAY
    testdisplay::PrivateDisplay display;
    if (const std::string problem = display.Start("1280x1024x24"); !problem.empty()) {
        std::fprintf(stderr, "FAILED: this test draws with OpenGL on an X display, and none could be started: %s.\n",
                     problem.c_str());
        return 1;
    }
#else
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    SetCompatibilityGlFormat();
    return testmain::RunQtTests(argc, argv);
}
