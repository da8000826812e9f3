/*
 * Reads a file's times through one open descriptor; a failed open or statx leaves them unset.
 */
#include "analysis/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace analysis {

FileTimes ReadFileTimes(const std::string& path) {
  FileTimes t;
  if (path.empty()) return t;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return t;
  t.opened = true;
  struct statx sx {};
  // With AT_EMPTY_PATH the empty name means fd itself.
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    // The mask tells which fields were really filled.
    if (sx.stx_mask & STATX_BTIME) t.created = sx.stx_btime.tv_sec;
    if (sx.stx_mask & STATX_MTIME) t.modified = sx.stx_mtime.tv_sec;
  }
  ::close(fd);
  return t;
}

}  // namespace analysis
