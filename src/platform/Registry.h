#pragma once
// The per-user registry (what HKEY_CURRENT_USER is on Windows), kept in one file.
//
// Keys form a tree addressed by paths such as "\Software\tessik10" ("\" or "/"
// separate the levels; leading, trailing and doubled separators do not count;
// the empty path is the root). Key and value names are compared without regard
// to ASCII letter case and keep the spelling of their first creation. A value
// keeps its kind: reading it as another kind gives "absent".
//
// Every change is written to the file at once: under an exclusive lock on a
// companion lock file the current file is read again, the change is applied to
// that fresh copy, and the result replaces the file atomically (temporary file
// + rename). Two programs sharing the file therefore never lose each other's
// changes; a change is applied to what is on disk, not to an old copy. Reads
// use an in-memory copy that is read again whenever the file was replaced.
//
// Not thread-safe: one object belongs to one thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Registry {
 public:
  enum class Kind { None, Dword, String, ExpandString, Binary };

  // `filePath` is the registry file; its folder is created on the first change.
  explicit Registry(std::string filePath = DefaultFilePath());
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // $XDG_CONFIG_HOME/tessik/registry, else $HOME/.config/tessik/registry.
  static std::string DefaultFilePath();
  const std::string& FilePath() const { return path_; }

  // --- keys ---
  bool KeyExists(std::string_view key) const;
  // Opens a key: true when it exists, or when `canCreate` is set and it could be
  // created (with its missing parents).
  bool OpenKey(std::string_view key, bool canCreate);
  bool CreateKey(std::string_view key);
  // Deletes a key with everything below it; false when it did not exist, for
  // the root, or when saving failed.
  bool DeleteKey(std::string_view key);
  std::vector<std::string> SubKeyNames(std::string_view key) const;
  std::vector<std::string> ValueNames(std::string_view key) const;

  // --- values ---
  bool ValueExists(std::string_view key, std::string_view name) const;
  Kind ValueKind(std::string_view key, std::string_view name) const;  // None when absent
  std::optional<int32_t> ReadDword(std::string_view key, std::string_view name) const;
  // A string or expandable string value (stored bytes, unchanged).
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) const;
  std::optional<std::string> ReadBinary(std::string_view key, std::string_view name) const;

  // Writers need an existing key (create it first, as on Windows); they return
  // false when the key is missing or saving failed.
  bool WriteDword(std::string_view key, std::string_view name, int32_t value);
  bool WriteString(std::string_view key, std::string_view name, std::string_view value);
  bool WriteExpandString(std::string_view key, std::string_view name, std::string_view value);
  bool WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);
  // False when the value did not exist or saving failed.
  bool DeleteValue(std::string_view key, std::string_view name);

  // Why the last change failed to reach the file (empty after a success).
  const std::string& LastError() const { return lastError_; }

  // Collects changes and writes them as one locked, merged, atomic update:
  // a settings save of many values costs one file write, and another program
  // sees all of it or none of it. Each change is applied in order to the file's
  // current content at Commit; one whose key is missing by then is skipped.
  // The destructor commits what is still pending. Reads of the registry do not
  // see pending changes.
  class Batch;

 private:
  // One change, as a batch records it and the file update replays it.
  struct Op {
    enum Type { CreateKey, DeleteKey, SetValue, DeleteValue } type;
    std::string key;
    std::string name;
    Kind kind = Kind::None;
    int32_t dword = 0;
    std::string bytes;
  };

 public:
  class Batch {
   public:
    explicit Batch(Registry& registry) : reg_(registry) {}
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void CreateKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void WriteDword(std::string_view key, std::string_view name, int32_t value);
    void WriteString(std::string_view key, std::string_view name, std::string_view value);
    void WriteExpandString(std::string_view key, std::string_view name, std::string_view value);
    void WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);
    void DeleteValue(std::string_view key, std::string_view name);

    // False when the file could not be written (the file then stays as it was).
    bool Commit();
    // Number of changes that were skipped at the last Commit (missing key,
    // missing value to delete).
    int Skipped() const { return skipped_; }

   private:
    Registry& reg_;
    std::vector<Op> ops_;
    int skipped_ = 0;
  };

  struct Node;

 private:
  // Identity of the file content the cache was read from.
  struct Stamp {
    bool exists = false;
    uint64_t dev = 0, ino = 0;
    int64_t size = 0, mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const Stamp&) const = default;
  };

  const Node& Current() const;
  bool ApplyOne(Op op);
  // Applies `ops` in order to the file's current content under the lock and
  // saves it; `applied` gets how many of them took effect.
  bool Apply(const std::vector<Op>& ops, int* applied);

  std::string path_;
  mutable std::unique_ptr<Node> cache_;
  mutable Stamp stamp_;
  mutable bool loaded_ = false;
  std::string lastError_;
};

}  // namespace platform
