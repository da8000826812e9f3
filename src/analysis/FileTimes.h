#pragma once
// The creation (birth) and last-write times of a file, where the file system
// keeps them. A missing birth time stays unset: a change or write time is
// never passed off as the creation time.

#include <cstdint>
#include <optional>
#include <string>

namespace analysis {

struct FileTimes {
  bool opened = false;                 // the file could be opened for reading
  std::optional<int64_t> created;      // seconds since the epoch
  std::optional<int64_t> modified;
};

FileTimes ReadFileTimes(const std::string& path);

}  // namespace analysis
