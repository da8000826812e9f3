/*
 * Makes uniquely named files and folders with mkstemps and mkdtemp, and removes them again. The
 * creators report failure as an empty path; the removers count a path that is already gone as
 * success.
 */
#include "platform/TempFile.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string createTempFile(const std::string& prefix, const std::string& suffix,
                           const std::string& dir)
{
    if (prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) {
        errno = EINVAL;
        return {};
    }
    std::string tmpl = joinPath(dir.empty() ? tempDir() : dir, prefix + "XXXXXX" + suffix);
    // mkstemps writes the final name over the X characters, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // The suffix length shows where the X characters end: 4 for ".tmp" in "vxkXXXXXX.tmp".
    int fd = ::mkstemps(buf.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return std::string(buf.data());
}

std::string createTempDir(const std::string& prefix, const std::string& dir)
{
    if (prefix.find('/') != std::string::npos) {
        errno = EINVAL;
        return {};
    }
    std::string tmpl = joinPath(dir.empty() ? tempDir() : dir, prefix + "XXXXXX");
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        return {};
    return std::string(buf.data());
}

bool removeTempDir(const std::string& path)
{
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // unlink does not remove a subfolder, so one left inside makes the rmdir below fail.
            if (name != "." && name != "..")
                ::unlink(joinPath(path, name).c_str());
        }
        ::closedir(d);
    }
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

bool removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace platform
