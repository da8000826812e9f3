#include "platform/TempFile.h"

#include "platform/Folders.h"

#include <cerrno>
#include <cstdlib>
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
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemps(buf.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return std::string(buf.data());
}

bool removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace platform
