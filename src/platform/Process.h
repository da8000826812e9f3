#pragma once
// Other programs: started with an argument list, never through a shell, either
// on their own (the caller does not wait) or waited for with a time limit and a
// cancel; and the test whether a program runs, read from /proc.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line into words with the usual quoting rules: blanks, tabs
// and line ends separate words; '...' keeps everything inside as it is; "..."
// keeps blanks, and a backslash in it escapes only \ " $ `; outside quotes a
// backslash escapes any character. Quotes join with adjacent text
// (a"b c"d is one word). False, words untouched, for an unclosed quote.
bool splitCommandLine(std::string_view command, std::vector<std::string>& words);

// The file a start of `program` runs: a name holding "/" taken against the
// current folder (whether or not it exists), any other name looked up on PATH
// (the first executable regular file; "" when there is none).
std::string resolveProgram(const std::string& program);

struct ProcessSpec {
    std::string program;                // a path, or a name looked up on PATH
    std::vector<std::string> arguments; // after the program's own name
    std::string workingDir;             // "" = the caller's current folder
};

struct StartResult {
    bool started = false;
    int pid = 0;
    std::string error; // the system's reason when not started
};

// Starts the program in a session of its own without the caller's open files
// (beyond standard input, output and error) and does not wait for it; its end
// is collected in the background, so it never lingers as a zombie.
StartResult startDetached(const ProcessSpec& spec);

struct RunResult {
    enum class Status { Exited, Crashed, NotStarted, TimedOut, Cancelled };
    Status status = Status::NotStarted;
    int exitCode = -1;  // Exited: the exit status; Crashed: the signal number
    std::string error;  // NotStarted: the system's reason
};

// Runs the program and waits for its end, at most timeoutMs milliseconds
// (0 or less: no limit). keepWaiting (when given) is called every few
// milliseconds while it runs; false cancels. A program that is cancelled or
// over time is ended with its process group (SIGTERM, SIGKILL after a grace
// period) and collected before this returns.
RunResult runAndWait(const ProcessSpec& spec, int timeoutMs, const std::function<bool()>& keepWaiting = {});

// True when some live process of the user runs `program` (a path or a name,
// resolved as resolveProgram does): the whole file name of its executable or
// of its first argument is the program's file name, or it is a script
// interpreter running that file. Other users' processes never count.
bool isProgramRunning(const std::string& program);

// True when process pid runs the file at path: its executable, or the script
// that its interpreter runs. False when the process is gone or not readable.
bool processRunsFile(int pid, const std::string& path);

} // namespace platform
