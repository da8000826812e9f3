#include "platform/AtomicFile.h"

#include "platform/UnfinishedSaves.h"

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kSuffixLength = 6;
// Tags between a file's name and the random suffix of the files a save puts
// beside it: the new text on its way (".tmp"), the copy of the earlier text
// being made before a file is rewritten in place (".cpy") and that copy once
// it is whole (".old"). All of the same length.
constexpr char kTempTag[] = ".tmp";
constexpr char kCopyTag[] = ".cpy";
constexpr char kEarlierTag[] = ".old";
constexpr size_t kTagLength = sizeof kTempTag - 1;

const char* TagOf(LeftoverKind kind) {
  switch (kind) {
  case LeftoverKind::EarlierPart: return kCopyTag;
  case LeftoverKind::EarlierText: return kEarlierTag;
  default: return kTempTag;
  }
}

// Creates a new file "<path><tag>XXXXXX" exclusively, with `mode` less the
// process's umask (no process-wide setting is touched); its name goes to `name`.
// The file is locked for as long as it is open, so that a look for leftovers
// of interrupted saves passes over the files of a save still running. A
// recorded save names the suffix in its record before the file is made.
int CreateBeside(const std::string& path, mode_t mode, std::string& name, LeftoverKind kind = LeftoverKind::NewText,
                 SaveRecord* record = nullptr) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kSuffixLength];
    if (::getentropy(random, sizeof random) != 0) return -1;
    std::string suffix;
    for (unsigned char r : random) suffix += kLetters[r % (sizeof kLetters - 1)];
    if (record) record->Name(suffix);
    name = AtomicFile::LeftoverName(path, kind, suffix);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) (void)::flock(fd, LOCK_EX | LOCK_NB);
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
// file's name, or "" after removing it. With `keepOpen` the written file stays
// open (and locked) and its descriptor goes there; the caller closes it.
std::string WriteTemp(const std::string& path, std::string_view bytes, mode_t mode, bool flush, std::string* error,
                      bool* lost = nullptr, int* keepOpen = nullptr, SaveRecord* record = nullptr,
                      LeftoverKind kind = LeftoverKind::NewText) {
  struct stat st {};
  const bool existing = ::stat(path.c_str(), &st) == 0;
  std::string name;
  // Private until its attributes are set.
  const int fd = CreateBeside(path, existing ? 0600 : mode, name, kind, record);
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
  // Errors name the file being saved: the temporary is gone when the user reads them.
  bool ok = WriteAllAt(fd, bytes, 0);
  if (!ok) SetError(error, "cannot write " + path);
  if (ok && flush && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + path);
    ok = false;
  }
  if (ok && keepOpen) {
    *keepOpen = fd;
    return name;
  }
  if (::close(fd) != 0 && ok) {
    SetError(error, "cannot close " + path);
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

// The name a whole copy of the earlier text takes: the copy's own name with
// the earlier-text tag in place of the copy's.
std::string EarlierTextName(const std::string& copy) {
  return copy.substr(0, copy.size() - kSuffixLength - kTagLength) + kEarlierTag +
         copy.substr(copy.size() - kSuffixLength);
}

// Renames `from` to `to` unless `to` exists.
bool RenameNew(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Rewrites the file in place (it keeps its inode, so its other links, owner,
// group, ACLs and attributes): its old content is first copied to a file
// beside it, flushed and only then given its earlier-text name (so a file
// under that name is always whole), and the room for the new content is
// reserved; a write that fails puts the old content back. The copy goes once
// the file is written and flushed; a save that is killed before that leaves
// it for the next open to offer (AtomicFile::Leftovers).
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string* error, SaveRecord* record) {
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
  int backupFd = -1;
  const std::string temp =
      WriteTemp(path, old, 0600, true, &backupError, nullptr, &backupFd, record, LeftoverKind::EarlierPart);
  if (temp.empty()) {
    if (error) *error = backupError;
    ::close(fd);
    return false;
  }
  const std::string backup = EarlierTextName(temp);
  if (!RenameNew(temp, backup)) {
    SetError(error, "cannot keep the earlier text of " + path + " beside it");
    ::unlink(temp.c_str());
    ::close(backupFd);
    ::close(fd);
    return false;
  }
  SyncFolder(path);
  // Unlocked (closed) only once the file is whole again or the copy is gone.
  struct CloseAtEnd {
    int fd;
    ~CloseAtEnd() { ::close(fd); }
  } keepLocked{backupFd};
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

bool AtomicFile::Write(const std::string& path, std::string_view bytes, mode_t mode, std::string* error,
                       bool recorded) {
  std::optional<SaveRecord> record;
  if (recorded) record.emplace(path);
  SaveRecord* const keep = record ? &*record : nullptr;
  // A file with other names is rewritten in place, so that every name sees
  // the new text; so is one whose owner, group, mode or attributes a new file
  // could not take over.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
    return WriteInPlace(path, bytes, error, keep);
  bool lost = false;
  int fd = -1;
  const std::string temp = WriteTemp(path, bytes, mode, true, error, &lost, &fd, keep);
  if (lost) return WriteInPlace(path, bytes, error, keep);
  if (temp.empty()) return false;
  const bool renamed = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!renamed) {
    SetError(error, "cannot replace " + path);
    ::unlink(temp.c_str());
  }
  ::close(fd);  // flushed already: what close could report was reported by fsync
  if (!renamed) return false;
  // Make the rename itself durable.
  SyncFolder(path);
  return true;
}

std::string AtomicFile::LeftoverName(const std::string& path, LeftoverKind kind, const std::string& suffix) {
  return path + TagOf(kind) + suffix;
}

std::vector<AtomicFile::Leftover> AtomicFile::Leftovers(const std::string& path) {
  std::vector<Leftover> out;
  const std::string dir = DirName(path);
  const std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    const size_t tag = kTagLength;
    if (name.size() != base.size() + tag + kSuffixLength || name.substr(0, base.size()) != base) continue;
    const std::string_view kindTag = name.substr(base.size(), tag);
    LeftoverKind kind;
    if (kindTag == kTempTag)
      kind = LeftoverKind::NewText;
    else if (kindTag == kCopyTag)
      kind = LeftoverKind::EarlierPart;
    else if (kindTag == kEarlierTag)
      kind = LeftoverKind::EarlierText;
    else
      continue;
    const std::string_view suffix = name.substr(base.size() + tag);
    if (suffix.find_first_not_of(kLetters) != std::string_view::npos) continue;
    const std::string full = (dir == "." && path.find('/') == std::string::npos ? std::string() : dir + "/") + std::string(name);
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A save still running holds a lock on its files.
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (!busy) out.push_back({full, kind, std::string(suffix)});
  }
  ::closedir(d);
  // Earlier texts first, then parts of them, then new texts.
  std::sort(out.begin(), out.end(), [](const Leftover& a, const Leftover& b) {
    return a.kind != b.kind ? a.kind > b.kind : a.path < b.path;
  });
  return out;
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
