// Test entry for tests that need a window manager: a private Xvfb (display
// number chosen by the server) with openbox, then the QApplication on it.
#include "WindowManagerDisplay.h"
#include "support/Needs.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool g_ready = false;

// Starts a helper program that ends with this process, even when a test crashes.
pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        _exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            ::close(fd);
    ::execvp(argv[0], argv.data());
    _exit(127);
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Reads the display number Xvfb writes to `fd` once it accepts clients.
std::string ReadDisplay(int fd, std::chrono::seconds limit)
{
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char buf[32];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
        if (got.find('\n') != std::string::npos)
            return got.substr(0, got.find('\n'));
    }
    return {};
}

} // namespace

bool WindowManagerReady() { return g_ready; }

int main(int argc, char** argv)
{
    pid_t server = -1, wm = -1;
    std::string missing; // what kept the private display with its window manager from coming up
    for (const auto& need : {testneeds::Program("Xvfb", "xvfb"), testneeds::Program("openbox")})
        if (!need && missing.empty())
            missing = need.message();
    char dir[] = "/tmp/tessik-wm-XXXXXX";
    const bool haveDir = missing.empty() && ::mkdtemp(dir) != nullptr;
    int fds[2] = {-1, -1};
    if (haveDir && ::pipe(fds) == 0) {
        server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1366x768x24", "-nolisten",
                        "tcp"},
                       fds[1]);
        ::close(fds[1]);
        const std::string display = server > 0 ? ReadDisplay(fds[0], std::chrono::seconds(60)) : std::string();
        ::close(fds[0]);
        if (display.empty()) {
            missing = "Xvfb did not start";
        } else {
            setenv("DISPLAY", (":" + display).c_str(), 1);
            unsetenv("QT_QPA_PLATFORM");
            // openbox runs the start-up command once it manages the screen.
            const std::string ready = std::string(dir) + "/ready";
            wm = Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready});
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            struct stat st {};
            while (wm > 0 && std::chrono::steady_clock::now() < end && ::stat(ready.c_str(), &st) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            g_ready = wm > 0 && ::stat(ready.c_str(), &st) == 0;
            ::unlink(ready.c_str());
            if (!g_ready)
                missing = "openbox did not come up on the private X server";
        }
    } else if (missing.empty()) {
        missing = "no temporary folder or pipe for the X server";
    }
    if (haveDir)
        ::rmdir(dir);
    if (!g_ready) {
        std::fprintf(stderr, "FAILED: this test needs a private X server with a window manager: %s.\n",
                     missing.c_str());
        Stop(wm);
        Stop(server);
        return 1;
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    Stop(wm);
    Stop(server);
    return rc;
}
