#pragma once
// The two locks that keep other programs off an opened serial device: flock on
// the device's descriptor, and the classic lock file "LCK..<name>" in the lock
// folder holding the owner's pid as ten characters and LF. A lock file whose
// pid is dead is stale and replaced; a lock folder we cannot write leaves the
// flock alone in charge. The name comes from the resolved device path, so two
// names of one device (a /dev/serial/by-id link and ttyUSB0) collide. Qt-free.

#include "dnc/PortError.h"

#include <memory>
#include <string>

namespace dnc {

class PortLock {
 public:
  // Locks the device open on `fd` (resolved path `resolved`); on failure
  // returns null and fills `error` (InUse with the holder's pid and program).
  static std::unique_ptr<PortLock> Acquire(int fd, const std::string& device,
                                           const std::string& resolved, const std::string& lockDir,
                                           PortOpenError* error);
  ~PortLock();  // removes our lock file; the flock ends with the descriptor

  // "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3.
  static std::string LockFileName(const std::string& resolved);
  // The pid in a lock file (0 when unreadable); live = the process exists.
  static int LockFilePid(const std::string& path);
  // The process holding an flock on the file `path` (0 when none is found).
  static int FlockHolder(const std::string& path);
  // A process other than us with `resolved` open (0 when none is found).
  static int ProcessWithOpen(const std::string& resolved);

  const std::string& LockFilePath() const { return lockFile_; }

 private:
  std::string lockFile_;  // empty when no lock file was written
};

}  // namespace dnc
