#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

void SetError(std::string* error, const std::string& what, int err = errno) {
  if (error) *error = what + ": " + std::strerror(err);
}

bool WriteAllAt(int fd, std::string_view bytes, off_t at) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(fd, p, left, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buf, static_cast<size_t>(n));
  }
}

// Creates a new file "<path>.tmpXXXXXX" exclusively, with `mode` less the
// process's umask (no process-wide setting is touched); its name goes to `name`.
int CreateBeside(const std::string& path, mode_t mode, std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getentropy(random, sizeof random) != 0) return -1;
    name = path + ".tmp";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the new file `fd` the owner, group, permission bits and extended
// attributes (ACLs among them) of the existing file `from`. False when any of
// them cannot be given.
bool TakeOverAttributes(int fd, const std::string& from, const struct stat& st) {
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return false;
  if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) && ::fchown(fd, st.st_uid, st.st_gid) != 0) return false;
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(fd, st.st_mode & 07777) != 0 && errno != EPERM && errno != ENOTSUP) return false;
  if (::fstat(fd, &mine) != 0 || (mine.st_mode & 07777) != (st.st_mode & 07777)) return false;
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return false;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<size_t>(length));
    length = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0 || ::fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0) != 0) return false;
  }
  return true;
}

// Writes `bytes` to a new temporary file beside `path` (flushed to disk when
// `flush`). An existing target's owner, group, permission bits and extended
// attributes go to the new file first; when one of them cannot be given,
// `lost` (when given) is set and no file is made, else they are given where
// they can be. A new target gets `mode` less the umask. Returns the temporary
// file's name, or "" after removing it.
std::string WriteTemp(const std::string& path, std::string_view bytes, mode_t mode, bool flush, std::string* error,
                      bool* lost = nullptr) {
  struct stat st {};
  const bool existing = ::stat(path.c_str(), &st) == 0;
  std::string name;
  // Private until its attributes are set.
  const int fd = CreateBeside(path, existing ? 0600 : mode, name);
  if (fd < 0) {
    SetError(error, "cannot create a temporary file beside " + path);
    return {};
  }
  if (existing && !TakeOverAttributes(fd, path, st)) {
    if (lost) {
      *lost = true;
      ::close(fd);
      ::unlink(name.c_str());
      return {};
    }
    (void)::fchmod(fd, st.st_mode & 07777);  // at least the permission bits
  }
  bool ok = WriteAllAt(fd, bytes, 0);
  if (!ok) SetError(error, "cannot write " + name);
  if (ok && flush && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + name);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + name);
    ok = false;
  }
  if (!ok) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

void SyncFolder(const std::string& path) {
  int dfd = ::open(AtomicFile::DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Rewrites the file in place (it keeps its inode, so its other links, owner,
// group, ACLs and attributes): its old content is first copied to a backup
// file beside it and the room for the new content reserved; a write that
// fails puts the old content back. The backup goes once the file is written.
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open " + path);
    return false;
  }
  std::string old;
  if (!ReadAll(fd, old)) {
    SetError(error, "cannot read " + path);
    ::close(fd);
    return false;
  }
  std::string backupError;
  const std::string backup = WriteTemp(path, old, 0600, true, &backupError);
  if (backup.empty()) {
    if (error) *error = backupError;
    ::close(fd);
    return false;
  }
  // Reserve the blocks first: a full disk then stops the save before the file is touched.
  if (bytes.size() > old.size()) {
    const int rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()));
    if (rc != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
      SetError(error, "cannot write " + path);
      ::close(fd);
      ::unlink(backup.c_str());
      return false;
    }
  }
  if (WriteAllAt(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0) {
    ::close(fd);
    ::unlink(backup.c_str());
    return true;
  }
  const int err = errno;
  const bool restored =
      WriteAllAt(fd, old, 0) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (restored) {
    ::unlink(backup.c_str());
    SetError(error, "cannot write " + path + " (its old content is back in place)", err);
  } else {
    SetError(error, "cannot write " + path + " (its old content is kept in " + backup + ")", err);
  }
  return false;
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

bool AtomicFile::Write(const std::string& path, std::string_view bytes, mode_t mode, std::string* error) {
  // A file with other names is rewritten in place, so that every name sees
  // the new text; so is one whose owner, group, mode or attributes a new file
  // could not take over.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) return WriteInPlace(path, bytes, error);
  bool lost = false;
  const std::string temp = WriteTemp(path, bytes, mode, true, error, &lost);
  if (lost) return WriteInPlace(path, bytes, error);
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
