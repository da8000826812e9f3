#include "platform/Process.h"

#include "StandinRecord.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::RunResult;

namespace {

struct SplitCase {
    const char* name;
    const char* command;
    std::vector<std::string> words;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheWords)
{
    // The word put in beforehand has to disappear: a successful split replaces the old content,
    // even when the command is blank and gives no words.
    std::vector<std::string> words{"untouched"};
    ASSERT_TRUE(platform::splitCommandLine(GetParam().command, words));
    EXPECT_EQ(words, GetParam().words);
}

// Within double quotes a backslash is dropped before a quote or another backslash but kept before
// n, so "a\"b\\c\n" gives a"b\c\n. Within single quotes it is plain text. Quoted and bare parts
// without a blank between them form one word, and an empty pair of quotes still counts as a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(
        SplitCase{"Blanks", "  viewer \t-a   b  ", {"viewer", "-a", "b"}},
        SplitCase{"Empty", "   ", {}},
        SplitCase{"DoubleQuotes", "\"/opt/my tools/view\" \"a b\"", {"/opt/my tools/view", "a b"}},
        SplitCase{"SingleQuotesKeepAll", "x '$HOME \\ \"q\"'", {"x", "$HOME \\ \"q\""}},
        SplitCase{"EscapesInDoubleQuotes", "x \"a\\\"b\\\\c\\n\"", {"x", "a\"b\\c\\n"}},
        SplitCase{"EscapesOutside", "x a\\ b \\;", {"x", "a b", ";"}},
        SplitCase{"QuotesJoinText", "x --file=\"&fn\"end", {"x", "--file=&fnend"}},
        SplitCase{"EmptyQuotedWord", "x \"\" ''", {"x", "", ""}},
        SplitCase{"ShellCharactersAreText", "x a;b|c `d` $e", {"x", "a;b|c", "`d`", "$e"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitCommandLineErrors, UnclosedQuoteLeavesTheWords)
{
    // In the third command the backslash escapes the last quote, so the word is still open at the
    // end.
    for (const char* bad : {"x \"open", "x 'open", "x \"a\\\""}) {
        std::vector<std::string> words{"kept"};
        EXPECT_FALSE(platform::splitCommandLine(bad, words)) << bad;
        EXPECT_EQ(words, std::vector<std::string>{"kept"});
    }
}

class Process : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps the folders of test programs running at the same time apart.
        std::mt19937 rnd(std::random_device{}());
        dir = fs::temp_directory_path() / ("tessik-proc-" + std::to_string(rnd()));
        fs::create_directories(dir);
        out = (dir / "out").string();
        // Programs started by the test inherit this variable, so it has to be set before the first
        // start.
        setenv("STANDIN_OUT", out.c_str(), 1);
    }
    // The negative pid addresses a whole process group, so a script's child such as its sleep ends
    // as well. The folder goes last, because processRunsFile compares against program files that
    // lie in it.
    void TearDown() override
    {
        // Only groups whose leader still runs our program: the pid of one that
        // ended may belong to another process by now.
        for (const auto& [pid, file] : started)
            if (platform::processRunsFile(pid, file))
                ::kill(-pid, SIGKILL);
        unsetenv("STANDIN_OUT");
        // With an error code remove_all reports a failed removal there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The stand-in under a name no other process has.
    std::string uniqueStandin()
    {
        // The remainder keeps the name at nine characters or fewer: pid 1234567 gives "sti34567x".
        const std::string path = (dir / ("sti" + std::to_string(::getpid() % 100000) + "x")).string();
        fs::copy_file(TESSIK_STANDIN, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // The stand-in's record once it is written: pid, working folder, arguments.
    std::vector<std::string> record()
    {
        // The fields stay empty if the wait runs out, so callers check the size before they use an
        // index.
        std::vector<std::string> fields;
        testwait::Until([&] { return !(fields = standinFields(out)).empty(); });
        return fields;
    }
    // An ended process can still be found for a moment, so this polls instead of asking once.
    static bool gone(const std::string& program)
    {
        return testwait::Until([&] { return !platform::isProgramRunning(program); });
    }

    fs::path dir;
    std::string out;
    std::vector<std::pair<int, std::string>> started; // detached starts: pid, program file
};

TEST_F(Process, DetachedStartPassesEveryArgumentUnchangedInTheFolderAsked)
{
    // Each argument holds something a shell would change or drop: blanks, quotes, a command
    // separator, a variable, a command substitution and an empty word.
    const std::vector<std::string> args{"a b.nc", "it's \"q\"", "x;rm -rf y", "$HOME", "`id`", ""};
    platform::StartResult r = platform::startDetached({TESSIK_STANDIN, args, dir.string()});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_GT(r.pid, 0);
    std::vector<std::string> rec = record();
    ASSERT_EQ(rec.size(), 2 + args.size());
    EXPECT_EQ(rec[0], std::to_string(r.pid));
    // Both paths are resolved first, since the temporary folder may be reached through a symbolic
    // link and then be spelled in two ways.
    EXPECT_EQ(fs::canonical(rec[1]), fs::canonical(dir));
    EXPECT_EQ(std::vector<std::string>(rec.begin() + 2, rec.end()), args);
}

TEST_F(Process, StartFailureGivesTheSystemsReason)
{
    platform::StartResult r = platform::startDetached({(dir / "missing").string(), {}, {}});
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;
    const std::string plain = (dir / "plain").string();
    std::ofstream(plain) << "text";
    r = platform::startDetached({plain, {}, {}});
    EXPECT_FALSE(r.started) << "a file that is not executable";
    RunResult run = platform::runAndWait({"no-such-program-anywhere", {}, {}}, 1000);
    EXPECT_EQ(run.status, RunResult::Status::NotStarted);
    EXPECT_FALSE(run.error.empty());
}

TEST_F(Process, RunningTestFollowsTheProgramByPathNameAndPath)
{
    const std::string program = uniqueStandin();
    const std::string name = fs::path(program).filename().string();
    EXPECT_FALSE(platform::isProgramRunning(program));
    platform::StartResult r = platform::startDetached({program, {"--stay"}, {}});
    ASSERT_TRUE(r.started) << r.error;
    started.push_back({r.pid, program});
    ASSERT_FALSE(record().empty());
    EXPECT_TRUE(platform::isProgramRunning(program));
    EXPECT_TRUE(platform::processRunsFile(r.pid, program));
    // The same program found through PATH.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The bare name can only be found while the test folder is in PATH, so it is put in front for
    // one check and taken out again.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    EXPECT_TRUE(platform::isProgramRunning(name));
    setenv("PATH", oldPath.c_str(), 1);
    ::kill(r.pid, SIGKILL);
    EXPECT_TRUE(gone(program)) << "an ended program (collected in the background) no longer runs";
}

TEST_F(Process, OnlyTheUsersOwnProcessesCount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    // The same program started as user nobody does not count as running.
    const std::string program = uniqueStandin();
    // uniqueStandin gives rights to the owner alone; the other user has to read and execute the
    // file too.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // setpriv changes the user and then replaces itself with the program, so r.pid stays valid for
    // the program.
    platform::StartResult r = platform::startDetached(
        {"/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", program, "--stay"}, {}});
    ASSERT_TRUE(r.started) << r.error;
    started.push_back({r.pid, program});
    bool runsIt = false;
    // Until that replacement the pid still runs setpriv. 500 tries with 10 ms between them give it
    // about five seconds.
    for (int t = 0; t < 500 && !runsIt; ++t) {
        runsIt = platform::processRunsFile(r.pid, program); // root reads every process
        if (!runsIt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Without this the next check could pass merely because the program had not started yet.
    ASSERT_TRUE(runsIt) << "the program runs as user nobody";
    EXPECT_FALSE(platform::isProgramRunning(program));
    ::kill(r.pid, SIGKILL);
}

TEST_F(Process, ScriptCountsThroughItsInterpreter)
{
    const std::string script = (dir / "waits.sh").string();
    std::ofstream(script) << "#!/bin/sh\nsleep 600\n";
    fs::permissions(script, fs::perms::owner_all);
    platform::StartResult r = platform::startDetached({script, {}, {}});
    ASSERT_TRUE(r.started) << r.error;
    started.push_back({r.pid, script});
    // The kernel runs /bin/sh with the script's path as an argument, so the process's own program
    // file is the shell. The script has to be recognised all the same.
    EXPECT_TRUE(testwait::Until([&] { return platform::processRunsFile(r.pid, script); }));
    EXPECT_TRUE(platform::isProgramRunning(script));
    EXPECT_FALSE(platform::processRunsFile(r.pid, TESSIK_STANDIN));
}

TEST_F(Process, RunAndWaitGivesTheExitStatus)
{
    RunResult r = platform::runAndWait({TESSIK_STANDIN, {"x"}, dir.string()}, testwait::kPatienceMs);
    EXPECT_EQ(r.status, RunResult::Status::Exited);
    EXPECT_EQ(r.exitCode, 0);
    r = platform::runAndWait({"false", {}, {}}, testwait::kPatienceMs);
    EXPECT_EQ(r.status, RunResult::Status::Exited);
    EXPECT_EQ(r.exitCode, 1);
}

TEST_F(Process, RunAndWaitEndsAProgramOverTimeOrCancelled)
{
    const std::string program = uniqueStandin();
    RunResult r = platform::runAndWait({program, {"--stay"}, {}}, 200);
    EXPECT_EQ(r.status, RunResult::Status::TimedOut);
    EXPECT_TRUE(gone(program));

    int calls = 0;
    // A limit of 0 sets no time limit here. The callback returns true four times and false on the
    // fifth call, which cancels the run; the count of 5 shows that it is not asked again.
    r = platform::runAndWait({program, {"--stay"}, {}}, 0, [&calls] { return ++calls < 5; });
    EXPECT_EQ(r.status, RunResult::Status::Cancelled);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(gone(program));
}

} // namespace
