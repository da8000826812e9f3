#pragma once
// A private X server for one test program, for the tests that draw with OpenGL
// or need a window manager. Xvfb picks a free display number itself
// (-displayfd), so test programs starting side by side never race for one (as
// several `xvfb-run -a` on one machine can), and no other program's server or
// cookie comes into play. The server and the helpers started on it end with the
// test program, also when it crashes. For a test main, before the QApplication.
#include "support/Needs.h"
#include "support/Wait.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testdisplay {

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay() { Stop(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts Xvfb with one screen of `screen` ("1280x1024x24") and points
    // DISPLAY at it (and QT_QPA_PLATFORM at xcb). "" when it runs, else why not.
    std::string Start(const std::string& screen)
    {
        if (const auto have = testneeds::Program("Xvfb", "xvfb"); !have)
            return have.message();
        int fds[2];
        if (::pipe(fds) != 0)
            return "no pipe for the X server";
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                        fds[1]);
        ::close(fds[1]);
        const std::string display = server_ > 0 ? ReadDisplay(fds[0]) : std::string();
        ::close(fds[0]);
        if (display.empty())
            return "Xvfb did not start";
        ::setenv("DISPLAY", (":" + display).c_str(), 1);
        ::unsetenv("XAUTHORITY");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return {};
    }
    // Starts a helper program (a window manager) that ends with the display.
    pid_t Run(const std::vector<std::string>& args)
    {
        const pid_t pid = Spawn(args);
        if (pid > 0)
            helpers_.push_back(pid);
        return pid;
    }
    // Ends the helpers, then the server.
    void Stop()
    {
        for (pid_t pid : helpers_)
            End(pid);
        helpers_.clear();
        End(server_);
        server_ = -1;
    }

private:
    // Starts a program with no standard streams that gets SIGTERM when this process ends.
    static pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1)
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
    static void End(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    // The display number Xvfb writes to `fd` once it takes clients ("" when
    // it ends or says nothing within the tests' patience, testwait::kPatience).
    static std::string ReadDisplay(int fd)
    {
        std::string got;
        const auto end = testwait::Clock::now() + testwait::kPatience;
        while (testwait::Clock::now() < end) {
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

    pid_t server_ = -1;
    std::vector<pid_t> helpers_;
};

}  // namespace testdisplay
