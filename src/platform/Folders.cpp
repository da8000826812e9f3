/*
 * Finds the program's folders from the environment, the password database and the path of the
 * running executable, and offers small path helpers. The user folders share xdgDir, which falls
 * back to the home folder; the shared data folder is derived from programDir. Nothing is cached,
 * so a changed environment shows at the next call.
 */
#include "platform/Folders.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {
bool isDir(const std::string& p)
{
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/usr/bin" gives "/usr", "/usr" gives "/", and a bare name gives ".".
std::string parentOf(const std::string& p)
{
    auto pos = p.find_last_of('/');
    if (pos == std::string::npos)
        return ".";
    if (pos == 0)
        return "/";
    return p.substr(0, pos);
}

std::string homeDir()
{
    const char* h = std::getenv("HOME");
    if (h && *h)
        return h;
    if (const passwd* pw = ::getpwuid(::getuid()))
        return pw->pw_dir ? pw->pw_dir : "";
    return {};
}

std::string stripSlash(std::string p)
{
    // The size check keeps the root "/" from becoming empty.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// The folder the variable names when it is an absolute path, else `inHome`
// below the home folder.
std::string xdgDir(const char* variable, const char* inHome)
{
    const char* x = std::getenv(variable);
    // A relative value is ignored, as it would depend on the working directory.
    if (x && x[0] == '/')
        return stripSlash(x);
    std::string h = homeDir();
    return h.empty() ? std::string() : joinPath(h, inHome);
}
} // namespace

std::string programPath()
{
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        // readlink cuts a long path without an error and adds no NUL, so a completely filled
        // buffer may be incomplete and is doubled for another try.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string programDir()
{
    std::string p = programPath();
    return p.empty() ? std::string(".") : parentOf(p);
}

std::string roamingAppDataDir()
{
    return xdgDir("XDG_CONFIG_HOME", ".config");
}

std::string userDataDir()
{
    return xdgDir("XDG_DATA_HOME", ".local/share");
}

std::string commonAppDataDir()
{
    // With the program in /opt/x/bin this gives /opt/x/share.
    return joinPath(parentOf(programDir()), "share");
}

std::string tempDir()
{
    const char* t = std::getenv("TMPDIR");
    if (t && t[0] == '/' && isDir(t))
        return stripSlash(t);
    return "/tmp";
}

std::string joinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (a.back() == '/')
        return b.empty() || b.front() != '/' ? a + b : a + b.substr(1);
    return b.empty() || b.front() != '/' ? a + "/" + b : a + b;
}

bool ensureDir(const std::string& dir, unsigned mode)
{
    if (isDir(dir))
        return true;
    if (dir.empty())
        return false;
    // EEXIST is let through, since another process may have just made the folder; the isDir below
    // still refuses a plain file of that name.
    if (::mkdir(dir.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    return isDir(dir);
}

std::vector<std::string> nonUtf8FileNames(const std::string& folder)
{
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // readableUtf8 changes a name only where it is not valid UTF-8, so any difference marks
        // one to list. This also passes over "." and "..".
        if (readableUtf8(name) == name)
            continue;
        struct stat st {};
        // Uses the raw bytes of the name, as the readable form would not find the file.
        if (::stat(joinPath(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out.push_back(name);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string userName()
{
    if (const passwd* pw = ::getpwuid(::getuid()))
        if (pw->pw_name)
            return pw->pw_name;
    const char* u = std::getenv("USER");
    return u ? u : "";
}

std::string hostName()
{
    char buf[256] = {};
    // The spared last byte stays zero, so a cut name is still terminated.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return buf;
}

} // namespace platform
