/*
 * Takes a file's identity from a single stat call; when that fails the defaults stay, so two
 * unreadable paths compare equal.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace platform {

FileIdentity FileIdentity::Of(const std::string& path)
{
    FileIdentity id;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return id;
    id.exists = true;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    // 2 s and 5 ns give 2000000005.
    id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

} // namespace platform
