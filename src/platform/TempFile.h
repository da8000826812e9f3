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

// Creates a private folder <dir>/<prefix>XXXXXX (mode 0700) and returns its
// path; "" on failure (errno set). dir "" means tempDir().
std::string createTempDir(const std::string& prefix, const std::string& dir = {});

// Removes a folder made by createTempDir with the files directly inside it;
// true when it is gone.
bool removeTempDir(const std::string& path);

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

// Removes a private folder and its files when the guard ends.
class TempDirGuard {
public:
    explicit TempDirGuard(std::string path) : path_(std::move(path)) {}
    ~TempDirGuard() { if (!path_.empty()) removeTempDir(path_); }
    TempDirGuard(const TempDirGuard&) = delete;
    TempDirGuard& operator=(const TempDirGuard&) = delete;
    const std::string& path() const { return path_; }
private:
    std::string path_;
};

} // namespace platform
