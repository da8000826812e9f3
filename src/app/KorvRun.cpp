/*
 * Prepares one run of the korv program: finds its configurations, builds the marked work file and
 * names the result; starting the program is left to the caller. A RunFolder is made first,
 * WriteWork stores the text from WorkFileText in it, and Arguments combines both paths with a
 * configuration. WriteWork has to succeed before resultPath is asked, because the result's name is
 * derived from the work file's.
 */
#include "app/KorvRun.h"

#include "platform/Folders.h"
#include "platform/TempFile.h"
#include "platform/WorkFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace Korv {

namespace {
constexpr std::string_view kExt = ".cfg";
}

std::string ProgramIn(const std::string& korvFolder)
{
    return platform::joinPath(korvFolder, "korv");
}

std::vector<std::string> PostConfigs(const std::string& korvFolder)
{
    std::vector<std::string> out;
    const std::string posts = platform::joinPath(korvFolder, "posts");
    DIR* d = ::opendir(posts.c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The "<=" also turns away a file named just ".cfg", which would leave a caption of bare
        // dots.
        if (name.size() <= kExt.size() ||
            ::strcasecmp(name.c_str() + name.size() - kExt.size(), kExt.data()) != 0)
            continue;
        // stat follows links, so a link to a regular file is listed while a folder named "x.cfg"
        // is not.
        struct stat st;
        if (::stat(platform::joinPath(posts, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out.push_back(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string ItemCaption(const std::string& config)
{
    return config.substr(0, config.size() >= kExt.size() ? config.size() - kExt.size() : 0) + "...";
}

bool IsDebugConfig(const std::string& config)
{
    return ::strcasecmp(config.c_str(), "DEBUG.CFG") == 0;
}

std::string WorkFileText(int lineCount, const std::function<std::string(int)>& line, const Marks& marks)
{
    std::vector<int> breakpoints = marks.breakpoints;
    std::sort(breakpoints.begin(), breakpoints.end());
    std::string out;
    for (int i = 0; i < lineCount; ++i) {
        const auto range = std::equal_range(breakpoints.begin(), breakpoints.end(), i);
        out.append(static_cast<size_t>(range.second - range.first), 'B');
        // A selection within one line has equal ends and gets only "S"; a caret on either end line
        // is not marked.
        if (i == marks.selFirst)
            out += 'S';
        else if (i == marks.selLast)
            out += 'E';
        else if (i == marks.caretLine)
            out += 'C';
        out += ':';
        out += line(i);
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> Arguments(const std::string& work, const std::string& config, const std::string& result)
{
    // The slash is a prefix, not part of the path: "/tmp/k.bpx" is passed as "//tmp/k.bpx".
    return {work, "/" + config, "/" + result};
}

RunFolder::RunFolder() : folder_(platform::createTempDir("korv"))
{
    // Kept at once, since later system calls may overwrite errno before ok is asked for the
    // reason.
    if (folder_.empty())
        error_ = errno;
}

RunFolder::~RunFolder()
{
    if (!folder_.empty())
        platform::removeTempDir(folder_);
}

bool RunFolder::ok(std::string* error) const
{
    if (!folder_.empty())
        return true;
    if (error)
        *error = std::strerror(error_);
    return false;
}

bool RunFolder::WriteWork(std::string_view bytes, std::string* error)
{
    if (!ok(error))
        return false;
    work_ = platform::writeWorkFile(bytes, error, folder_, "korv");
    return !work_.empty();
}

std::string RunFolder::resultPath() const
{
    const size_t dot = work_.rfind('.');
    const size_t slash = work_.rfind('/');
    // A dot before the last slash belongs to a folder, so "/tmp/a.b/work" becomes
    // "/tmp/a.b/work.bpx".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? work_.substr(0, dot) : work_) + ".bpx";
}

} // namespace Korv
