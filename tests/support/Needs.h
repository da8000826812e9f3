#pragma once
// What a test needs from the machine, checked first: a program on PATH, a
// pseudo-terminal. A missing piece fails the test at once with a message that
// names it (the test machines have all of them installed; nothing is skipped).
//   ASSERT_TRUE(testneeds::Program("socat"));
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace testneeds {

// Whether `program` can be started from PATH; the failure names it and the
// Debian package that brings it (`package`, when it differs from the name).
inline ::testing::AssertionResult Program(const std::string& program, const std::string& package = {})
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (::access((dir + "/" + program).c_str(), X_OK) == 0) return ::testing::AssertionSuccess();
        start = end + 1;
    }
    return ::testing::AssertionFailure()
           << "this test needs the program " << program << ", which is not on PATH (install the Debian package "
           << (package.empty() ? program : package) << ")";
}

// Whether a pseudo-terminal can be opened here.
inline ::testing::AssertionResult Pty()
{
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "this test needs a pseudo-terminal, and none can be opened here "
                                            "(is /dev/pts mounted?)";
}

}  // namespace testneeds
