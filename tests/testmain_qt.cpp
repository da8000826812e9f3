// Test entry for tests that need a QApplication. Without a display (and with no
// platform chosen) GUI tests run on Qt's offscreen platform, so they work both
// under plain ctest and on a real X server under xvfb-run.
//
// Built with TESSIK_TEST_NEEDS_DISPLAY (the OpenGL tests), the tests draw on
// the X display named by DISPLAY; without a display they fail at once, saying so.
#include <QApplication>
#include "platform/qt/GlFormat.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#ifdef TESSIK_TEST_NEEDS_DISPLAY
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Why the X display cannot be used ("" when it can): DISPLAY unset, or a local
// display (":N") whose server does not answer on its socket. Other forms are
// left to Qt.
std::string DisplayProblem()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "DISPLAY is not set";
    if (display[0] != ':')
        return {};
    const std::string number = std::string(display + 1).substr(0, std::strcspn(display + 1, "."));
    const std::string path = "/tmp/.X11-unix/X" + number;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    const bool reached = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        ::close(fd);
    return reached ? std::string() : "no X server answers on " + path + " (DISPLAY=" + display + ")";
}

} // namespace
#endif

int main(int argc, char** argv)
{
#ifdef TESSIK_TEST_NEEDS_DISPLAY
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "FAILED: this test draws with OpenGL on an X display, and there is none: %s.\n"
                     "Run it under a virtual X server: xvfb-run -a -s \"-screen 0 1280x1024x24\" (the test "
                     "command does; the Debian package is xvfb).\n",
                     problem.c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
#else
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    SetCompatibilityGlFormat();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
