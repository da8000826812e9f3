/*
 * Takes both locks for a serial device that is already open and names the holder when one is
 * refused. Acquire tries flock first and goes on to the lock file only once it has it, so the file
 * is checked and replaced under the flock. The search helpers run only after a refusal and only
 * serve the error message. The returned object remembers the lock file it wrote, and its
 * destructor removes that file.
 */
#include "dnc/PortLock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace dnc {

namespace {

// Signal 0 sends nothing and only checks the pid. EPERM means the process exists but belongs to
// someone else, so it counts as alive.
bool ProcessAlive(int pid) {
  if (pid <= 0) return false;
  return kill(pid, 0) == 0 || errno == EPERM;
}

PortOpenError InUse(const std::string& device, int pid) {
  PortOpenError e;
  e.kind = PortOpenError::Kind::InUse;
  e.device = device;
  e.holderPid = pid;
  e.detail = ProgramOfPid(pid);
  return e;
}

}  // namespace

std::string PortLock::LockFileName(const std::string& resolved) {
  std::string name = resolved;
  // Only a leading "/dev/" is cut; the slashes left over become "_", so that the name stays a
  // single file in the lock folder.
  if (name.rfind("/dev/", 0) == 0) name = name.substr(5);
  for (char& c : name)
    if (c == '/') c = '_';
  return "LCK.." + name;
}

int PortLock::LockFilePid(const std::string& path) {
  std::ifstream in(path);
  long pid = 0;
  // Text that is no number, and values that do not fit a positive int, all give 0, which
  // ProcessAlive treats as dead.
  if (!(in >> pid) || pid <= 0 || pid > 0x7fffffff) return 0;
  return static_cast<int>(pid);
}

int PortLock::FlockHolder(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:123 0 EOF"; waiters carry "->".
    if (line.find("->") != std::string::npos || line.find("FLOCK") == std::string::npos) continue;
    std::istringstream words(line);
    std::string index, type, mode, access, id;
    int pid = 0;
    if (!(words >> index >> type >> mode >> access >> pid >> id)) continue;
    unsigned maj = 0, min = 0;
    unsigned long ino = 0;
    if (std::sscanf(id.c_str(), "%x:%x:%lu", &maj, &min, &ino) != 3) continue;
    // The id holds major and minor in hex and the inode in decimal: "00:05:123" is device 0:5,
    // inode 123. It names the filesystem the node lies on, hence st_dev and not st_rdev.
    if (maj == major(st.st_dev) && min == minor(st.st_dev) && ino == st.st_ino) return pid;
  }
  return 0;
}

int PortLock::ProcessWithOpen(const std::string& resolved) {
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  const int self = getpid();
  int found = 0;
  while (dirent* d = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(d->d_name, &end, 10);
    // Skips entries of /proc that are not wholly a number, such as "self", and our own process,
    // which has the device open too.
    if (*end || pid <= 0 || pid == self) continue;
    std::string fdDir = std::string("/proc/") + d->d_name + "/fd";
    DIR* fds = opendir(fdDir.c_str());
    // The fd folder of another user's process may be closed to us, so a result of 0 does not prove
    // that nobody has the device open.
    if (!fds) continue;
    while (dirent* f = readdir(fds)) {
      char target[4096];
      std::string link = fdDir + "/" + f->d_name;
      ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      // readlink does not end the text with a zero; the buffer kept one byte free for it.
      target[n] = 0;
      if (resolved == target) {
        found = static_cast<int>(pid);
        break;
      }
    }
    closedir(fds);
    if (found) break;
  }
  closedir(proc);
  return found;
}

std::unique_ptr<PortLock> PortLock::Acquire(int fd, const std::string& device,
                                            const std::string& resolved, const std::string& lockDir,
                                            PortOpenError* error) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int pid = FlockHolder(resolved);
    // The flock table is asked first, because it names the lock's holder; a process that merely
    // has the device open is the second choice.
    if (error) *error = InUse(device, pid ? pid : ProcessWithOpen(resolved));
    return nullptr;
  }
  auto lock = std::unique_ptr<PortLock>(new PortLock);
  if (lockDir.empty()) return lock;
  const std::string path = lockDir + "/" + LockFileName(resolved);
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  // The second round is for the retry after a stale file was removed. If another file turns up in
  // between and is stale too, the flock alone is kept.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // O_EXCL makes creating the file the test itself, so two programs cannot both believe they
    // made it.
    int lf = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (lf >= 0) {
      // Ten characters and LF make 11 bytes. A short write or failed close removes the file, so no
      // half-written pid is left behind.
      bool ok = write(lf, text, 11) == 11;
      ok = close(lf) == 0 && ok;
      if (ok) lock->lockFile_ = path;
      else unlink(path.c_str());
      return lock;
    }
    if (errno != EEXIST) return lock;  // the folder is not ours to write: flock alone
    int pid = LockFilePid(path);
    // A file with our own pid is replaced as well: an earlier process may have had the same
    // number.
    if (pid == getpid() || !ProcessAlive(pid)) {
      unlink(path.c_str());  // stale (or an unreadable leftover): replace it
      continue;
    }
    if (error) *error = InUse(device, pid);
    return nullptr;
  }
  return lock;
}

PortLock::~PortLock() {
  // The pid is read again so that a file another program has since put there is left alone.
  if (!lockFile_.empty() && LockFilePid(lockFile_) == getpid()) unlink(lockFile_.c_str());
}

}  // namespace dnc
