// Test entry for tests that need a window manager: a private Xvfb (display
// number chosen by the server) with openbox, then the QApplication on it.
#include "WindowManagerDisplay.h"
#include "support/PrivateDisplay.h"
#include "support/RunQtTests.h"
#include "support/Wait.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool g_ready = false;

} // namespace

bool WindowManagerReady() { return g_ready; }

int main(int argc, char** argv)
{
    testdisplay::PrivateDisplay display;
    std::string missing = display.Start("1366x768x24");
    if (missing.empty()) {
        if (const auto have = testneeds::Program("openbox"); !have)
            missing = have.message();
    }
    char dir[] = "/tmp/tessik-wm-XXXXXX";
    if (missing.empty() && !::mkdtemp(dir))
        missing = "no temporary folder for the window manager's start-up mark";
    if (missing.empty()) {
        // openbox runs the start-up command once it manages the screen.
        const std::string ready = std::string(dir) + "/ready";
        const pid_t wm = display.Run({"openbox", "--sm-disable", "--startup", "touch " + ready});
        struct stat st {};
        g_ready = wm > 0 && testwait::Until([&] { return ::stat(ready.c_str(), &st) == 0; });
        ::unlink(ready.c_str());
        ::rmdir(dir);
        if (!g_ready)
            missing = "openbox did not come up on the private X server";
    }
    if (!g_ready) {
        std::fprintf(stderr, "FAILED: this test needs a private X server with a window manager: %s.\n",
                     missing.c_str());
        return 1;
    }
    return testmain::RunQtTests(argc, argv);
}
