#pragma once
// Unique temporary files, created exclusively (never a fixed name in a shared
// folder): <dir>/<prefix>XXXXXX<suffix>, mode 0600. Work files use the prefix
// "vxk", received text "vxm".
#include <string>
#include <utility>

namespace platform {

// Creates the file and returns its path; "" on failure (errno set). dir ""
// means tempDir(). The caller deletes the file when done.
std::string createTempFile(const std::string& prefix, const std::string& suffix = ".tmp",
                           const std::string& dir = {});

// Deletes the file at path when it exists; true when it is gone.
bool removeFile(const std::string& path);

// Removes the file when the guard ends (unless released).
class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    ~TempFileGuard() { if (!path_.empty()) removeFile(path_); }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    const std::string& path() const { return path_; }
    std::string release() { return std::exchange(path_, std::string()); }
private:
    std::string path_;
};

} // namespace platform
