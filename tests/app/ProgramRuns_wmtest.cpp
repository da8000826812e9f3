// The program itself, started from its command line as a user starts it, on
// the test's private X server with openbox: what it said is read from its
// prompt log (TESSIK_PROMPT_LOG), its windows by their titles, and its boxes
// are answered and its windows given keys through the X server (xdotool).
#include "ScratchFolder.h"
#include "WindowManagerDisplay.h"
#include "settings/RegData.h"
#include "support/Needs.h"
#include "support/InterruptedSave.h"
#include "support/PeerProcess.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

const char* const kCaption = "Zolt Tessik";

// What a shell command prints (xdotool's answers).
std::string Output(const std::string& command)
{
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

// The X window ids of the windows on the screen whose title matches `pattern`
// (a regular expression, as xdotool takes it).
std::vector<std::string> Windows(const std::string& pattern)
{
    return Lines(Output("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null"));
}

// The titles of the windows on the screen, sorted.
std::vector<std::string> Titles()
{
    std::vector<std::string> titles;
    for (const std::string& id : Windows("."))
        for (const std::string& t : Lines(Output("xdotool getwindowname " + id + " 2>/dev/null")))
            titles.push_back(t);
    std::sort(titles.begin(), titles.end());
    return titles;
}

// A prompt as the log holds it: its kind ("message"...), then its fields
// (for a message: icon, caption, text).
using Prompt = std::vector<std::string>;

Prompt Fields(const std::string& line)
{
    Prompt out(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            out.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char e = line[++i];
            out.back() += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string ReadAll(const std::string& file)
{
    std::string bytes;
    platform::AtomicFile::Read(file, bytes);
    return bytes;
}

void Idle() { std::this_thread::sleep_for(testwait::ms(20)); }

// One start of the program in `dir` (its own settings are the test's): the
// arguments follow "-fx" (its own editor, never one already running);
// `wrapper` runs it (prlimit with a limit).
class Program {
public:
    Program(const std::string& dir, const std::string& log, const std::vector<std::string>& args,
            const std::vector<std::string>& wrapper = {})
        : log_(log), process_(Command(log, args, wrapper), dir)
    {
    }

    bool Started() const { return process_.Started(); }
    pid_t Pid() const { return process_.Pid(); }
    int WaitExit() { return process_.WaitExit(); }

    std::vector<Prompt> Prompts() const
    {
        std::vector<Prompt> out;
        for (const std::string& line : Lines(ReadAll(log_)))
            out.push_back(Fields(line));
        return out;
    }
    // Waits until the program has shown `count` prompts and a box of the
    // program is on the screen.
    bool WaitForBox(size_t count)
    {
        return WaitFor([&] { return Prompts().size() >= count && !Windows(Exactly(kCaption)).empty(); });
    }
    // Presses `keys` in the box on the screen (the window manager gives it
    // the keys first) and waits until it is gone.
    bool Answer(const std::string& keys) const
    {
        const std::vector<std::string> boxes = Windows(Exactly(kCaption));
        if (boxes.size() != 1)
            return false;
        const std::string box = boxes.front();
        if (std::system(("xdotool windowactivate --sync " + box + " key --delay 30 " + keys).c_str()) != 0)
            return false;
        return testwait::Until(
            [&] {
                const auto now = Windows(Exactly(kCaption));
                return std::find(now.begin(), now.end(), box) == now.end();
            },
            Idle);
    }
    // Waits until the program has ended or shown a prompt.
    bool WaitForEndOrPrompt()
    {
        return testwait::Until([&] { return !process_.Running() || !Prompts().empty(); }, Idle);
    }
    // Waits until the frame's title is `title`.
    bool WaitForTitle(const std::string& title)
    {
        return WaitFor([&] { return !Windows(Exactly(title)).empty(); });
    }
    // Presses `keys` in the frame (the window manager gives it the keys first).
    bool FrameKeys(const std::string& keys) const
    {
        const std::vector<std::string> frames = Windows("^tessik");
        return frames.size() == 1 &&
               std::system(("xdotool windowactivate --sync " + frames.front() + " key --delay 30 " + keys).c_str()) ==
                   0;
    }

    // Whether it runs or how it ended, the windows on the screen and what it
    // said: for a failure's message.
    std::string Seen()
    {
        const std::string state =
            process_.Running() ? "running" : "ended with status " + std::to_string(process_.WaitExit());
        return state + ", windows " + testing::PrintToString(Titles()) + ", prompts " +
               testing::PrintToString(Prompts());
    }

private:
    // Waits until `done` holds; false at once when the program ends first.
    template <class Done>
    bool WaitFor(Done&& done)
    {
        return testwait::Until([&] { return done() || !process_.Running(); }, Idle) && done();
    }
    static std::string Exactly(const std::string& title)
    {
        std::string out = "^";
        for (char c : title) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
        return out + "$";
    }
    static std::vector<std::string> Command(const std::string& log, const std::vector<std::string>& args,
                                            std::vector<std::string> wrapper)
    {
        std::remove(log.c_str());
        ::setenv("TESSIK_PROMPT_LOG", log.c_str(), 1);
        wrapper.push_back(TESSIK_BIN_DIR "/tessik10_5");
        wrapper.push_back("-fx");
        wrapper.insert(wrapper.end(), args.begin(), args.end());
        return wrapper;
    }

    std::string log_;
    testpeer::PeerProcess process_;
};

class ProgramRuns : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
        ASSERT_TRUE(testneeds::Program("xdotool"));
        std::string tmpl = (std::filesystem::temp_directory_path() / "promptsXXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        logDir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(logDir, ec);
        ScratchFolderTest::TearDown();
    }
    std::string log() const { return logDir + "/prompts"; }
    // The names in the test's folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string logDir;
};

// An 800 KB program under a 700 KB file-size limit: a character typed and
// Ctrl+S. The program lives on (no SIGXFSZ), says why the save failed under
// its caption, leaves the file as it was byte for byte with no temporary file
// beside it, and keeps the edit in its window: once the limit is lifted the
// next Ctrl+S saves the typed character and the whole text.
TEST_F(ProgramRuns, ASaveOverTheFileSizeLimitIsRefusedAndTheWindowKeepsItsText)
{
    ASSERT_TRUE(testneeds::Program("prlimit", "util-linux"));
    std::string old;
    for (int n = 10; old.size() < 800 * 1024; n += 10) {
        char block[64];
        std::snprintf(block, sizeof block, "N%d G1 X%d.25 Y-%d.5 F500\r\n", n, n % 997, n % 89);
        old += block;
    }
    const std::string big = path("big.nc");
    put(big, old);
    // The soft limit only: the test may lift it again.
    Program program(dir, log(), {"big.nc"}, {"prlimit", "--fsize=716800:unlimited"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForTitle("tessik - [big.nc]")) << program.Seen();
    ASSERT_TRUE(program.FrameKeys("Z ctrl+s"));
    ASSERT_TRUE(program.WaitForBox(1)) << program.Seen();
    // The box names the program's file, not the temporary that was removed.
    EXPECT_EQ(program.Prompts(), (std::vector<Prompt>{{"message", "error", kCaption,
                                           "Unable to save " + big + "\nIt would be " +
                                               std::to_string(old.size() + 1) +
                                               " bytes, more than the file-size limit of 716800 bytes set for "
                                               "this program."}}));
    EXPECT_EQ(get(big), old);
    EXPECT_EQ(names(), std::vector<std::string>{"big.nc"});
    ASSERT_TRUE(program.Answer("Return"));
    EXPECT_TRUE(program.WaitForTitle("tessik - [big.nc *]")) << program.Seen();

    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(program.Pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    ASSERT_TRUE(program.FrameKeys("ctrl+s"));
    ASSERT_TRUE(program.WaitForTitle("tessik - [big.nc]")) << program.Seen();
    EXPECT_EQ(get(big), "Z" + old);
    EXPECT_EQ(names(), std::vector<std::string>{"big.nc"});
    EXPECT_EQ(program.Prompts().size(), 1u);
    ASSERT_TRUE(program.FrameKeys("alt+F4"));
    EXPECT_EQ(program.WaitExit(), 0);
}

// Start-up modes and command lines, each as the program is started: what it
// says (every box answered with Enter unless the row says otherwise), then
// either its end with status 1, or the window it leaves; keys given to that
// window; its end through the window manager's close; and the recent files it
// left in the settings.
TEST_F(ProgramRuns, CommandLinesEndOrLeaveTheirWindow)
{
    constexpr int kRuns = -1;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<Prompt> prompts; // "{dir}" stands for the test's folder
        int status;                  // kRuns: it keeps a window until closed
        std::string title = {};           // the frame's title while it runs
        std::string keys = {};            // given to the frame before it is closed
        std::vector<Prompt> closing = {}; // asked at the close, each answered with "n"
        std::vector<std::string> recent = {};
    };
    const std::string found = "File not found: {dir}/gone.nc";
    const Case cases[] = {
        {"editCompareWithoutItsSecondFile", {"-ec", "a.nc", "gone.nc"}, {{"message", "warning", kCaption, found}}, 1},
        {"twoWindowsWithoutTheSecondFile", {"-2", "a.nc", "gone.nc"}, {{"message", "warning", kCaption, found}}, 1},
        {"viewWithoutAFile", {"-v"}, {{"message", "error", kCaption, "No filename provided"}}, 1},
        {"restrictedWithoutAFile", {"-m"}, {{"message", "error", kCaption, "No filename provided"}}, 1},
        {"incompatibleOptions",
         {"-v", "-c", "a.nc"},
         {{"message", "error", kCaption, "Incompatible Command Line Options."}},
         1},
        {"editCompareWithOneFile",
         {"-ec", "a.nc"},
         {{"message", "error", kCaption, "Error in command line. Two filenames required."}},
         1},
        {"aFolder",
         {"dir.nc"},
         {{"message", "error", kCaption, "Unable to read file {dir}/dir.nc\nIs a directory"}},
         kRuns,
         "tessik - [Untitled:1]"},
        {"aFifo",
         {"pipe.nc"},
         {{"message", "error", kCaption, "Unable to read file {dir}/pipe.nc\nnot a regular file"}},
         kRuns,
         "tessik - [Untitled:1]"},
        {"aMissingFile", {"gone.nc"}, {{"message", "warning", kCaption, found}}, kRuns, "tessik - [Untitled:1]"},
        // Every box of a compare of missing files names its file.
        {"compareMissingFiles",
         {"-c", "gone.nc", "gone2.nc"},
         {{"message", "warning", kCaption, "File not found: {dir}/gone2.nc"},
          {"message", "warning", kCaption, "File not found: {dir}/gone2.nc"},
          {"message", "warning", kCaption, found},
          {"message", "warning", kCaption, "Unable to read file {dir}/gone2.nc\nNo such file or directory"}},
         kRuns,
         "tessik - [Untitled:1]"},
        {"aFile", {"a.nc"}, {}, kRuns, "tessik - [a.nc]", "", {}, {"{dir}/a.nc"}},
        // A viewer makes no document, opens none and keeps its own; typing
        // changes nothing.
        {"view", {"-v", "a.nc"}, {}, kRuns, "tessik - [a.nc  - View Mode]", "ctrl+w ctrl+n ctrl+o x"},
        // Restricted mode edits its file, and makes, opens or closes no other
        // one: the question at the close is about that file.
        {"restricted",
         {"-m", "a.nc"},
         {},
         kRuns,
         "tessik - [a.nc]",
         "ctrl+w ctrl+n ctrl+o x",
         {{"message", "warning", kCaption, "{dir}/a.nc\n\nFile has been changed. Do you want to save it?"}}},
    };
    put(path("a.nc"), "N10 G0 X0\r\n");
    ASSERT_EQ(::mkdir(path("dir.nc").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(path("pipe.nc").c_str(), 0644), 0);
    auto inFolder = [&](std::string s) {
        for (size_t at; (at = s.find("{dir}")) != std::string::npos;)
            s.replace(at, 5, dir);
        return s;
    };
    auto withFolder = [&](std::vector<Prompt> prompts) {
        for (Prompt& p : prompts)
            for (std::string& f : p)
                f = inFolder(f);
        return prompts;
    };
    const std::string settings = std::string(std::getenv("XDG_CONFIG_HOME")) + "/tessik";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        std::filesystem::remove_all(settings, ec);
        Program program(dir, log(), c.args);
        ASSERT_TRUE(program.Started());
        const std::vector<Prompt> expected = withFolder(c.prompts);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(program.WaitForBox(i + 1)) << program.Seen();
            ASSERT_TRUE(program.Answer("Return"));
        }
        if (c.status != kRuns) {
            EXPECT_EQ(program.WaitExit(), c.status);
            EXPECT_EQ(program.Prompts(), expected);
            continue;
        }
        ASSERT_TRUE(program.WaitForTitle(c.title)) << program.Seen();
        EXPECT_EQ(program.Prompts(), expected);
        if (!c.keys.empty()) {
            ASSERT_TRUE(program.FrameKeys(c.keys));
        }
        ASSERT_TRUE(program.FrameKeys("alt+F4"));
        std::vector<Prompt> all = expected;
        for (const Prompt& p : withFolder(c.closing)) {
            all.push_back(p);
            ASSERT_TRUE(program.WaitForBox(all.size())) << program.Seen();
            ASSERT_TRUE(program.Answer("n"));
        }
        EXPECT_EQ(program.WaitExit(), 0);
        EXPECT_EQ(program.Prompts(), all);
        EXPECT_EQ(get(path("a.nc")), "N10 G0 X0\r\n");
        RegData stored;
        stored.Load();
        std::vector<std::string> recent;
        for (const std::string& r : c.recent)
            recent.push_back(inFolder(r));
        EXPECT_EQ(stored.GetRecentFiles(), recent);
    }
}

// A file whose in-place save was killed: a viewer says what is beside it and
// shows the file as it is, touching neither; printing from the command line
// asks nothing (no printer here: it ends with status 1 without a word).
TEST_F(ProgramRuns, AViewerTellsOfALeftoverAndPrintingAsksNothing)
{
    const std::string p = path("job.nc");
    put(p, std::string(2 << 20, 'o') + "\r\n");
    ASSERT_EQ(::link(p.c_str(), path("job-second.nc").c_str()), 0);
    // A kill that came after the save finished is tried again.
    for (int attempt = 0; attempt < 20 && platform::AtomicFile::Leftovers(p).empty(); ++attempt) {
        put(p, std::string(2 << 20, 'o') + "\r\n");
        ASSERT_TRUE(testsave::KillSaveAt(p, std::string(3 << 20, 'n') + "\r\n", testsave::KillPoint::TargetWritten));
    }
    const auto left = platform::AtomicFile::Leftovers(p);
    ASSERT_EQ(left.size(), 1u);
    const std::string copy = left.front().path, torn = get(p), earlier = get(copy);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    std::tm local {};
    ASSERT_NE(::localtime_r(&st.st_mtime, &local), nullptr);
    char stopped[32];
    std::strftime(stopped, sizeof stopped, "%Y-%m-%d %H:%M", &local);

    {
        Program viewer(dir, log(), {"-v", "job.nc"});
        ASSERT_TRUE(viewer.Started());
        ASSERT_TRUE(viewer.WaitForBox(1)) << viewer.Seen();
        EXPECT_EQ(viewer.Prompts(), (std::vector<Prompt>{{"message", "information", kCaption,
                                                          p + "\n\nA save of this file did not finish. Beside it are:\n" +
                                                              copy + ": the file's earlier text, whole (the file may "
                                                                     "be torn), left by a save that stopped on " +
                                                              stopped + ".\n\nThe file is shown as it is."}}));
        ASSERT_TRUE(viewer.Answer("Return"));
        ASSERT_TRUE(viewer.WaitForTitle("tessik - [job.nc  - View Mode]")) << viewer.Seen();
        ASSERT_TRUE(viewer.FrameKeys("alt+F4"));
        EXPECT_EQ(viewer.WaitExit(), 0);
    }
    EXPECT_EQ(get(p), torn);
    EXPECT_EQ(get(copy), earlier);

    Program printing(dir, log(), {"-p", "job.nc"});
    ASSERT_TRUE(printing.Started());
    ASSERT_TRUE(printing.WaitForEndOrPrompt());
    EXPECT_EQ(printing.Prompts(), std::vector<Prompt>{}) << printing.Seen();
    EXPECT_EQ(printing.WaitExit(), 1);
    EXPECT_EQ(get(p), torn);
    EXPECT_EQ(get(copy), earlier);
}

}  // namespace
