// The program's own start: a message raised while the frame is being built (a
// start-up switch message, a settings file that cannot be read) is shown as a
// box on the screen, not only written to standard error.
#include "support/Needs.h"
#include "support/PeerProcess.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// Whether a top-level window titled exactly `title` is on the display.
bool WindowShown(const char* title)
{
    const std::string command = std::string("xdotool search --name '^") + title + "$' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(StartupBoxes, ASwitchMessageWhileTheFrameIsBuiltIsShown)
{
    ASSERT_TRUE(testneeds::Program("xdotool"));
    // View mode and compare mode together: "Incompatible Command Line Options."
    testpeer::PeerProcess program({TESSIK_BIN_DIR "/tessik10_5", "-fx", "-v", "-c"});
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(testwait::Until([] { return WindowShown("Zolt Tessik"); }, [] {
        std::this_thread::sleep_for(testwait::ms(20));
    })) << "no message box came up";
    program.End();
}

}  // namespace
