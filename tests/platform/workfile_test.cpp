/*
 * Checks work files on disk and the thinning out of progress reports. Files are written under
 * fresh names, read back byte for byte and removed. The failing write happens in a forked child,
 * so that its file size limit does not bind the test program, and the outcome returns through a
 * pipe.
 */
#include "platform/Progress.h"
#include "platform/TempFile.h"
#include "platform/WorkFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(WorkFile, WritesTheBytesUnderAFreshVxkNameAndReadsThemBack)
{
    // The length 15 is given because the text has a NUL in the middle.
    std::string bytes("N10 G1 X1\r\n\0\xAC\r\n", 15);
    std::string a = platform::writeWorkFile(bytes);
    std::string b = platform::writeWorkFile("");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.substr(a.rfind('/') + 1, 3), "vxk");
    std::string back;
    ASSERT_TRUE(platform::readWorkFile(a, back));
    EXPECT_EQ(back, bytes);
    ASSERT_TRUE(platform::readWorkFile(b, back));
    EXPECT_TRUE(back.empty());
    platform::removeFile(a);
    platform::removeFile(b);
    std::string err;
    EXPECT_FALSE(platform::readWorkFile(a, back, &err));
    EXPECT_FALSE(err.empty());
}

// A short write (here the file size limit) is a failure: no file is left and
// the system's reason comes back.
TEST(WorkFile, AShortWriteFailsWithTheReasonAndLeavesNoFile)
{
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipefd[0]);
        // Crossing the limit raises SIGXFSZ, which ends a process by default. Ignored, it lets the
        // write fail with an error that can be reported.
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &lim);
        std::string err;
        std::string path = platform::writeWorkFile(std::string(5000, 'X'), &err);
        std::string out = path + "\n" + err;
        (void)!write(pipefd[1], out.data(), out.size());
        // _exit skips the exit handlers and the buffered output that fork copied from the test
        // program.
        _exit(0);
    }
    // With its own write end still open, the parent would never read the end of the pipe.
    close(pipefd[1]);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(got.find('\n'), 0u) << "a path came back: " << got;
    EXPECT_NE(got.find("large"), std::string::npos) << got;
}

struct CountingSink : platform::ProgressSink {
    std::vector<int> seen;
    int stopAt = 1000;
    bool Report(int percent) override
    {
        seen.push_back(percent);
        return percent < stopAt;
    }
};

TEST(ProgressSteps, ReportsZeroThenOnlyGrowthOfMoreThanFivePointsAndStaysStopped)
{
    CountingSink sink;
    platform::ProgressSteps steps(&sink, 100);
    for (int i = 0; i <= 100; ++i)
        EXPECT_TRUE(steps.Step(static_cast<uint64_t>(i)));
    // After 0, a step to 5 is not enough and 6 is reported. After 96, 100 is only four points
    // more, so no final report comes.
    EXPECT_EQ(sink.seen, (std::vector<int>{0, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96}));

    CountingSink stopper;
    stopper.stopAt = 10;
    platform::ProgressSteps s2(&stopper, 100);
    bool go = true;
    int i = 0;
    for (; i <= 100 && go; ++i)
        go = s2.Step(static_cast<uint64_t>(i));
    EXPECT_FALSE(go);
    EXPECT_TRUE(s2.stopped());
    EXPECT_FALSE(s2.Step(100));
    // 6 is below 10 and goes on, 12 stops. The later Step(100) returns false without reaching the
    // sink.
    EXPECT_EQ(stopper.seen.back(), 12);

    platform::ProgressSteps none(nullptr, 0);
    EXPECT_TRUE(none.Step(5));
}

} // namespace
