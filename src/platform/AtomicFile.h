#pragma once
// Writing a whole file so that readers see either the old or the new content,
// never a mix, and a failed write leaves the old file untouched.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform {

class SaveRecord;

// What a file left beside its target by an interrupted save holds.
enum class LeftoverKind {
  NewText,      // ".tmp": what the save had written of the new text (perhaps not all); the target was not touched
  EarlierPart,  // ".cpy": the start of a copy of the target's earlier text, made before an in-place
                // rewrite; the target was not touched
  EarlierText,  // ".old": a whole copy of the earlier text of a target rewritten in place (it may be torn)
};

class AtomicFile {
 public:
  // Writes `bytes` to a uniquely named temporary file beside `path`, flushes it
  // to disk and renames it over `path`. `mode` is the permission of a new file
  // (less the umask, which stays untouched). An existing target keeps what it
  // is besides its bytes: the new file takes over its owner, group, permission
  // bits and extended attributes (ACLs among them); where one of them cannot
  // be taken over, or the file has other hard links, the file is rewritten in
  // place instead, after a copy of its old bytes beside it that goes once the
  // write succeeded (a failed write puts the old bytes back).
  // Returns false (with a reason in `error` when given) and leaves `path` as it
  // was when any step fails, a full disk included. The folder of `path` must exist.
  // `recorded`: the save keeps a record while it runs (UnfinishedSaves), so
  // that what a kill leaves is found again under any name of the file.
  static bool Write(const std::string& path, std::string_view bytes, mode_t mode = 0666,
                    std::string* error = nullptr, bool recorded = false);

  // Reads a whole file. Returns false when it cannot be opened or read; a missing
  // file sets `missing` (when given) so callers can tell "absent" from "broken".
  static bool Read(const std::string& path, std::string& bytes, bool* missing = nullptr);

  // Creates `dir` and its missing parents (mode 0700 for new levels).
  static bool MakeDirs(const std::string& dir);

  // The folder part of a path ("." when it has none).
  static std::string DirName(const std::string& path);

  // A file that an interrupted save (a crash, a kill) left beside its target.
  struct Leftover {
    std::string path;
    LeftoverKind kind = LeftoverKind::NewText;
    std::string suffix; // the random part of its name, shared by the files of one save
  };
  // The leftovers of interrupted saves beside `path` under its name, earlier
  // texts first, each kind in name order. Files of a save still running are
  // not listed.
  static std::vector<Leftover> Leftovers(const std::string& path);
  // The name of a leftover of `path` of the given kind and suffix.
  static std::string LeftoverName(const std::string& path, LeftoverKind kind, const std::string& suffix);
};

// Many files written with one flush to disk: each is staged in a temporary
// file beside its target; Commit flushes them all at once and renames them
// over their targets in the order staged, stopping at the first that cannot
// be renamed (the files before it are in place). Whatever was not committed
// is removed when the set goes.
class AtomicFileSet {
 public:
  AtomicFileSet() = default;
  AtomicFileSet(const AtomicFileSet&) = delete;
  AtomicFileSet& operator=(const AtomicFileSet&) = delete;
  ~AtomicFileSet();

  bool Stage(const std::string& path, std::string_view bytes, mode_t mode = 0666, std::string* error = nullptr);
  bool Commit(std::string* failedPath = nullptr, std::string* error = nullptr);

 private:
  std::vector<std::pair<std::string, std::string>> staged_;  // temporary file, target
};

}  // namespace platform
