#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string AtomicFile::DirName(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool AtomicFile::MakeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = DirName(dir);
  if (parent != dir && parent != "." && parent != "/" && !MakeDirs(parent)) return false;
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Writes `bytes` to a new temporary file beside `path` (flushed to disk when
// `flush`), with the target's permission bits or `mode` less the umask.
// Returns the temporary file's name, or "" after removing it.
std::string WriteTemp(const std::string& path, std::string_view bytes, mode_t mode, bool flush, std::string* error) {
  std::string tmpl = path + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    SetError(error, "cannot create a temporary file beside " + path);
    return {};
  }
  // Keep the permission of an existing target; a new file gets `mode` less the umask.
  struct stat st {};
  mode_t perm;
  if (::stat(path.c_str(), &st) == 0) {
    perm = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    perm = mode & ~mask;
  }
  (void)::fchmod(fd, perm);  // a file system without modes is no failure
  bool ok = WriteAll(fd, bytes);
  if (!ok) SetError(error, "cannot write " + std::string(name.data()));
  if (ok && flush && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + std::string(name.data()));
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + std::string(name.data()));
    ok = false;
  }
  if (!ok) {
    ::unlink(name.data());
    return {};
  }
  return name.data();
}

void SyncFolder(const std::string& path) {
  int dfd = ::open(AtomicFile::DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, mode_t mode, std::string* error) {
  const std::string temp = WriteTemp(path, bytes, mode, true, error);
  if (temp.empty()) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot replace " + path);
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  SyncFolder(path);
  return true;
}

AtomicFileSet::~AtomicFileSet() {
  for (const auto& [temp, target] : staged_) ::unlink(temp.c_str());
}

bool AtomicFileSet::Stage(const std::string& path, std::string_view bytes, mode_t mode, std::string* error) {
  std::string temp = WriteTemp(path, bytes, mode, false, error);
  if (temp.empty()) return false;
  staged_.emplace_back(std::move(temp), path);
  return true;
}

bool AtomicFileSet::Commit(std::string* failedPath, std::string* error) {
  // One flush for all of them: the file system's data, then the renames.
  if (!staged_.empty()) {
    int fd = ::open(staged_.front().first.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      const int rc = ::syncfs(fd);
      ::close(fd);
      if (rc != 0) {
        if (failedPath) *failedPath = staged_.front().second;
        SetError(error, "cannot flush the files");
        return false;
      }
    }
  }
  size_t done = 0;
  bool ok = true;
  for (; done < staged_.size(); ++done) {
    const auto& [temp, target] = staged_[done];
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      if (failedPath) *failedPath = target;
      SetError(error, "cannot replace " + target);
      ok = false;
      break;
    }
  }
  if (done > 0) SyncFolder(staged_.front().second);
  staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(done));
  return ok;
}

bool AtomicFile::Read(const std::string& path, std::string& bytes, bool* missing) {
  if (missing) *missing = false;
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing && errno == ENOENT) *missing = true;
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
