/*
 * Keeps one process-wide argument list and answers questions about it, and separately finds the
 * on-disk spelling of a file name. setProgramCommandLine stores the list; before that call the
 * queries see an empty one, so switch tests are false and file arguments are "". The global
 * functions at the end forward to that stored object, except GetLongFileName, which reads a folder
 * and doesn't use the list.
 */
#include "platform/CommandLine.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

namespace platform {

namespace {
// Folds only A to Z, so bytes from 0x80 up must match exactly and the locale plays no part.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Built on the first call, so it is ready even while other static objects are being initialised.
CommandLine& current()
{
    static CommandLine cl;
    return cl;
}

// Names in dir that match (pattern, or the plain name without regard to case), sorted.
std::vector<std::string> matchesIn(const std::string& dir, const std::string& name, bool wildcard)
{
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        // FNM_PERIOD makes a leading dot match only a literal dot: "*" passes over ".profile".
        bool ok = wildcard ? ::fnmatch(name.c_str(), n.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0
                           : equalsNoCase(n, name);
        if (ok)
            out.push_back(n);
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting by bytes makes the first match that longFileName takes
    // repeatable.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

CommandLine::CommandLine(int argc, char** argv)
{
    // A null entry becomes "" so that later arguments keep their index.
    for (int i = 0; i < argc; ++i)
        args_.emplace_back(argv[i] ? argv[i] : "");
}

bool CommandLine::hasSwitch(std::string_view sw) const
{
    for (size_t i = 1; i < args_.size(); ++i)
        if (equalsNoCase(args_[i], sw))
            return true;
    return false;
}

bool CommandLine::hasExact(std::string_view arg) const
{
    for (size_t i = 1; i < args_.size(); ++i)
        if (args_[i] == arg)
            return true;
    return false;
}

std::vector<std::string> CommandLine::fileArgs() const
{
    std::vector<std::string> out;
    for (size_t i = 1; i < args_.size(); ++i)
        if (isFileArg(args_[i]))
            out.push_back(args_[i]);
    return out;
}

std::string CommandLine::fileArg(int index) const
{
    // Switches don't count: with "-v a.nc b.nc", index 1 gives "b.nc".
    auto files = fileArgs();
    return index >= 0 && index < static_cast<int>(files.size()) ? files[static_cast<size_t>(index)] : std::string();
}

void setProgramCommandLine(CommandLine cl)
{
    current() = std::move(cl);
}

const CommandLine& programCommandLine()
{
    return current();
}

std::string longFileName(const std::string& name)
{
    if (name.empty())
        return name;
    auto slash = name.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty())
        return name;
    bool wildcard = base.find_first_of("*?[") != std::string::npos;
    if (!wildcard) {
        struct stat st;
        // An exact name wins over its case variants, and lstat lets a dangling symbolic link count
        // as existing.
        if (::lstat(name.c_str(), &st) == 0)
            return name;
    }
    auto found = matchesIn(folder, base, wildcard);
    // Only the last part is corrected: "Sub/PART.nc" may become "Sub/part.nc", while "Sub/" stays
    // as typed.
    return found.empty() ? name : folder + found.front();
}

} // namespace platform

bool HasCmdSwitch(std::string_view sw)
{
    return platform::programCommandLine().hasSwitch(sw);
}

std::string GetCmdFileArg(int index)
{
    return platform::programCommandLine().fileArg(index);
}

int GetCmdFileArgs(std::vector<std::string>& list)
{
    for (auto& f : platform::programCommandLine().fileArgs())
        list.push_back(f);
    return platform::programCommandLine().count();
}

std::string GetLongFileName(const std::string& name)
{
    return platform::longFileName(name);
}
