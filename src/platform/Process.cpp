/*
 * Starts child programs with posix_spawn and searches /proc for running ones. startDetached and
 * runAndWait both build a SpawnParts, which finds the program through resolveProgram and prepares
 * arguments, signals and file actions before the spawn. They differ in who collects the child: a
 * detached thread, or the polling loop of the call itself. isProgramRunning resolves its name by
 * the same search and compares it with the user's processes, turning to processRunsFile for
 * scripts.
 */
#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

bool splitCommandLine(std::string_view command, std::vector<std::string>& words)
{
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    size_t i = 0;
    const size_t n = command.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < n) {
        const char c = command[i];
        if (blank(c)) {
            // clear() is needed because a moved-from string holds an unspecified value.
            if (inWord)
                out.push_back(std::move(word)), word.clear(), inWord = false;
            ++i;
            continue;
        }
        // Set before any quote is looked at, so a pair of quotes with nothing inside still yields
        // an empty word.
        inWord = true;
        if (c == '\'') {
            const size_t close = command.find('\'', i + 1);
            if (close == std::string_view::npos)
                return false;
            word.append(command.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char d = command[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // "a\$b" gives a$b, while in "C:\dir" the backslash stays, as d is not in the
                // list.
                if (d == '\\' && i + 1 < n && std::strchr("\\\"$`", command[i + 1])) {
                    word += command[i + 1];
                    i += 2;
                    continue;
                }
                word += d;
                ++i;
            }
            if (!closed)
                return false;
        } else if (c == '\\' && i + 1 < n) {
            word += command[i + 1];
            i += 2;
        } else {
            // Also takes a backslash that ends the command: with nothing after it to escape, it is
            // kept as text.
            word += c;
            ++i;
        }
    }
    if (inWord)
        out.push_back(std::move(word));
    words = std::move(out);
    return true;
}

namespace {

// The S_ISREG test keeps folders out, since access with X_OK also succeeds on a folder that may be
// searched.
bool isExecutableFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string currentDir()
{
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The path with symbolic links and "." / ".." resolved; as given when it cannot be.
std::string canonical(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// readlink writes no terminator, so the string is built from the returned length. Empty when the
// link cannot be read.
std::string readLink(const std::string& path)
{
    char buf[PATH_MAX];
    const ssize_t len = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return len > 0 ? std::string(buf, static_cast<size_t>(len)) : std::string();
}

// Reads on until the end, an error or the limit instead of asking for the size, because files in
// /proc report a size of 0. The limit is tested before each read, so the result can exceed 65536
// by up to 4095 bytes.
std::string readSmallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string out;
    char buf[4096];
    ssize_t got;
    while (out.size() < 65536 && (got = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(got));
    ::close(fd);
    return out;
}

// Everything a spawn needs, built before it: the child runs no code of ours.
struct SpawnParts {
    std::string path;
    // Owns the text argv points into, so it must not change once argv is filled.
    std::vector<std::string> argStore;
    std::vector<char*> argv;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool ready = false;

    SpawnParts(const ProcessSpec& spec, short extraFlags)
    {
        path = resolveProgram(spec.program);
        // The child sees the name as the caller wrote it as its argument 0, not the resolved path.
        argStore.push_back(spec.program);
        argStore.insert(argStore.end(), spec.arguments.begin(), spec.arguments.end());
        // Pointers are taken only after the last insert: a growing vector would move its strings,
        // and short strings hold their text inside themselves.
        for (std::string& a : argStore)
            argv.push_back(a.data());
        // The null pointer marks the end of the argument list for posix_spawn.
        argv.push_back(nullptr);
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
        ready = true;
        // No open file of this program reaches the child.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
        // Changes the folder in the child alone. A relative program name is not affected, since
        // path was made absolute against the caller's folder above.
        if (!spec.workingDir.empty())
            posix_spawn_file_actions_addchdir_np(&actions, spec.workingDir.c_str());
        // Default signal handling and no blocked signal, whatever this program set.
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        // The two signal sets above take effect only with their flags; extraFlags adds the new
        // session or the process group.
        posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | extraFlags));
    }
    ~SpawnParts()
    {
        if (ready) {
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attr);
        }
    }
    // A copy would destroy actions and attr twice, and its argv would point into the other
    // object's strings.
    SpawnParts(const SpawnParts&) = delete;
    SpawnParts& operator=(const SpawnParts&) = delete;

    // 0 and the child's pid, or the error number.
    int spawn(pid_t& pid)
    {
        // The PATH search found nothing; callers get the same kind of error number as from
        // posix_spawn.
        if (path.empty())
            return ENOENT;
        return posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    }
};

std::string startError(const ProcessSpec& spec, int error)
{
    return std::string(std::strerror(error)) + ": " + spec.program;
}

} // namespace

std::string resolveProgram(const std::string& program)
{
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos) {
        return program.front() == '/' ? program : currentDir() + "/" + program;
    }
    const char* env = std::getenv("PATH");
    // The fallback serves only when PATH is not set. A PATH set to "" gives one empty entry
    // instead, the current folder.
    std::string_view list = env ? env : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = list.find(':');
        std::string dir(list.substr(0, colon));
        // An empty entry, as in "/bin::/usr/bin" or after a final colon, stands for the current
        // folder.
        if (dir.empty())
            dir = currentDir();
        std::string candidate = dir + "/" + program;
        // A relative entry such as "tools" gives a relative candidate, which is made absolute so
        // that a later change of folder in the child cannot misdirect it.
        if (isExecutableFile(candidate))
            return candidate.front() == '/' ? candidate : currentDir() + "/" + candidate;
        if (colon == std::string_view::npos)
            return {};
        list.remove_prefix(colon + 1);
    }
}

StartResult startDetached(const ProcessSpec& spec)
{
    StartResult result;
    SpawnParts parts(spec, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    if (int e = parts.spawn(pid)) {
        result.error = startError(spec, e);
        return result;
    }
    result.started = true;
    result.pid = pid;
    // Collects the program's end whenever it comes.
    std::thread([pid] {
        int status = 0;
        // Waits again after an interrupting signal; stopping there would leave the child
        // uncollected.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return result;
}

RunResult runAndWait(const ProcessSpec& spec, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    RunResult result;
    SpawnParts parts(spec, POSIX_SPAWN_SETPGROUP); // a process group of its own (pgroup 0 = its pid)
    pid_t pid = 0;
    if (int e = parts.spawn(pid)) {
        result.error = startError(spec, e);
        return result;
    }
    using Clock = std::chrono::steady_clock;
    // A steady clock, so setting the system time neither shortens nor extends the limit.
    const auto start = Clock::now();
    int status = 0;
    // Does not block: waitpid returns 0 while the child runs. The call that returns pid fills
    // status and also collects the child, so the pid must not be signalled or waited for after
    // that.
    auto ended = [&] {
        pid_t r;
        while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        return r == pid || r < 0;
    };
    while (!ended()) {
        const bool overTime = timeoutMs > 0 && Clock::now() - start >= std::chrono::milliseconds(timeoutMs);
        // keepWaiting is not asked once the time is up, so a run past its limit ends as TimedOut
        // and not as Cancelled.
        const bool cancelled = !overTime && keepWaiting && !keepWaiting();
        // The negative pid addresses the whole process group, which the child leads because of
        // POSIX_SPAWN_SETPGROUP. Programs it started are reached too, unless they moved to another
        // group.
        if (overTime || cancelled) {
            ::kill(-pid, SIGTERM);
            // Two seconds to end on its own. Polling goes on meanwhile, so a program that obeys
            // SIGTERM sooner does not cost the full time.
            const auto grace = Clock::now() + std::chrono::seconds(2);
            while (!ended()) {
                if (Clock::now() >= grace) {
                    ::kill(-pid, SIGKILL);
                    // This wait may block, as SIGKILL can be neither caught nor ignored.
                    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                    }
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            result.status = overTime ? RunResult::Status::TimedOut : RunResult::Status::Cancelled;
            return result;
        }
        // The pause sets how late an end, a timeout or a cancel is noticed, and how often
        // keepWaiting runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        result.status = RunResult::Status::Exited;
        // Only the low 8 bits of the exit value arrive: a program that exits with 256 gives 0.
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.status = RunResult::Status::Crashed;
        result.exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
    return result;
}

namespace {

// The arguments of a process (empty when it is gone or not readable).
std::vector<std::string> processArguments(const std::string& procDir)
{
    // Each argument ends with a null byte. Two in a row give an empty argument, which is kept so
    // that later arguments hold their positions; text without a final null becomes the last
    // argument.
    const std::string cmdline = readSmallFile(procDir + "/cmdline");
    std::vector<std::string> args;
    for (size_t p = 0; p < cmdline.size();) {
        const size_t end = cmdline.find('\0', p);
        args.push_back(cmdline.substr(p, end == std::string::npos ? std::string::npos : end - p));
        if (end == std::string::npos)
            break;
        p = end + 1;
    }
    return args;
}

} // namespace

bool processRunsFile(int pid, const std::string& path)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    // The exe link names the file with symbolic links resolved, so path has to be resolved as well
    // before the two can match.
    const std::string want = canonical(path);
    const std::string exe = readLink(proc + "/exe");
    if (exe.empty())
        return false;
    if (exe == want || exe == path)
        return true;
    // A script: the interpreter's first words name the file it runs
    // ("/usr/bin/python3 /x/run.py", "/bin/sh -e /x/run.sh").
    const std::vector<std::string> args = processArguments(proc);
    // Looks at two words after the interpreter's name, which leaves room for one option: in
    // "/bin/sh -e /x/run.sh", i = 1 is passed over and i = 2 is compared.
    for (size_t i = 1; i < args.size() && i <= 2; ++i)
        if (!args[i].empty() && args[i].front() != '-' && (args[i] == path || canonical(args[i]) == want))
            return true;
    return false;
}

bool isProgramRunning(const std::string& program)
{
    const std::string resolved = resolveProgram(program);
    // With nothing found on PATH the given name is still compared, so a running program whose
    // folder is not on PATH can be found.
    const std::string name = baseName(resolved.empty() ? program : resolved);
    if (name.empty())
        return false;
    const uid_t me = ::geteuid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool running = false;
    while (dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Only entries named by a number are processes: "self" and "meminfo" parse to 0 and are
        // passed over.
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        // Only the user's own processes count.
        struct stat owner {};
        if (::stat(dir.c_str(), &owner) != 0 || owner.st_uid != me)
            continue;
        // A process that ended and was not yet collected runs nothing.
        const std::string stat = readSmallFile(dir + "/stat");
        // The state letter stands two places after the parenthesis that closes the program's name.
        // The name may hold ")" itself, hence the search from the end: in "7 (a) b) Z 1" it finds
        // the one before " Z". A process already gone gives empty text and is passed over.
        const size_t paren = stat.rfind(')');
        if (paren == std::string::npos || (paren + 2 < stat.size() && stat[paren + 2] == 'Z'))
            continue;
        // Its program's whole name: of its executable (one replaced on disk
        // since it started is marked " (deleted)"), or its first argument.
        std::string exe = readLink(dir + "/exe");
        static const std::string kDeleted = " (deleted)";
        if (exe.size() > kDeleted.size() && exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
            exe.resize(exe.size() - kDeleted.size());
        const std::vector<std::string> args = processArguments(dir);
        // The name comparisons come first because processRunsFile reads the link and arguments
        // again and resolves paths; it runs only when both names differ.
        running = (!exe.empty() && baseName(exe) == name) || (!args.empty() && baseName(args[0]) == name) ||
                  (!resolved.empty() && processRunsFile(static_cast<int>(pid), resolved));
        if (running)
            break;
    }
    ::closedir(proc);
    return running;
}

} // namespace platform
