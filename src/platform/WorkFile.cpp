/*
 * Passes a whole text through a temporary file: one function writes the bytes to a newly created
 * file and returns its path, the other reads such a file back into a string. Both carry on after
 * partial transfers and interrupted calls, and both turn errno into the message. A failure after
 * the file was made removes it.
 */
#include "platform/WorkFile.h"

#include "platform/TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void setError(std::string* error, int err)
{
    if (error)
        *error = std::strerror(err);
}

} // namespace

std::string writeWorkFile(std::string_view bytes, std::string* error, const std::string& dir,
                          const std::string& prefix)
{
    std::string path = createTempFile(prefix, ".tmp", dir);
    if (path.empty()) {
        setError(error, errno);
        return {};
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before removeFile, which may change it.
        int err = errno;
        removeFile(path);
        setError(error, err);
        return {};
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk instead of being
            // tried forever.
            int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            removeFile(path);
            setError(error, err);
            return {};
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // close can still report a delayed write error, so the path is returned only after it
    // succeeds.
    if (::close(fd) != 0) {
        int err = errno;
        removeFile(path);
        setError(error, err);
        return {};
    }
    return path;
}

bool readWorkFile(const std::string& path, std::string& bytes, std::string* error)
{
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    struct stat st {};
    // The size only saves reallocations: the loop reads to the end even when fstat fails or the
    // file has grown.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            bytes.clear();
            setError(error, err);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace platform
