/*
 * Keeps a tree of named keys and typed values in one text file and serves reads from a parsed copy
 * of it. Reads go through Current(), which parses again when the file's stat data differs from the
 * remembered stamp, then walk the tree with FindKey or FindValue. Changes travel as Op records,
 * singly through ApplyOne or gathered in a Batch, to Apply, which replays them in order on a fresh
 * parse. Parse and Serialize are the two halves of the text format and must stay in step. cache_,
 * stamp_ and loaded_ belong together and are set as a group.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// File layout (8-bit text, LF line ends):
//   ; tessik registry 1
//   [Software\tessik10]              a key, by its full path ("[]" is the root)
//   "ColorB"=dword:16777215          signed decimal
//   "Font"="Courier New,10,0"        string
//   "Path"=expand:"$HOME/x"          expandable string
//   "Blob"=hex:0a1bff                binary
// Names and texts are quoted; backslash, double quote and bytes below 32 or 127
// are escaped (\\ \" \n \r \t \xHH); other bytes are written as they are.
// Unreadable lines are skipped so that one damaged line costs only itself.

struct Registry::Node {
  // `dword` holds the number of a Dword, `bytes` the content of the other kinds. Kind::None marks
  // a slot that a map lookup has just inserted, which is how Apply tells a new value from an
  // existing one.
  struct Val {
    std::string name;
    Kind kind = Kind::None;
    int32_t dword = 0;
    std::string bytes;
  };
  // The spelling to show and save. The maps are keyed by the folded form, so each lookup, insert
  // or erase has to pass the name through Lower() first.
  std::string name;
  std::map<std::string, Val> values;                    // by lower-case name
  std::map<std::string, std::unique_ptr<Node>> subkeys;  // by lower-case name
};

namespace {

using Node = Registry::Node;

// Folds only A to Z and ignores the locale. "Font" and "FONT" meet in one entry, while bytes above
// 127 pass unchanged, so accented letters that differ in case stay distinct.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Takes an unsigned char because a plain char may be negative for bytes above 127 and would then
// count as below 32.
bool IsControl(unsigned char c) { return c < 32 || c == 127; }

// Splits a key path into its names; nullopt when a name holds a control character.
std::optional<std::vector<std::string>> SplitPath(std::string_view path) {
  // "\Software\\tessik10/" gives {"Software", "tessik10"}; "" and "\" give an empty list, which
  // callers take as the root.
  std::vector<std::string> parts;
  std::string cur;
  for (char ch : path) {
    if (ch == '\\' || ch == '/') {
      if (!cur.empty()) parts.push_back(std::move(cur));
      // A moved-from string has unspecified content, so it is emptied before the next name is
      // collected.
      cur.clear();
    } else if (IsControl(static_cast<unsigned char>(ch))) {
      // Key names are saved without escapes, so a line break inside one would tear its key line in
      // two.
      return std::nullopt;
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

// A refused path and a missing level both end as nullptr, so readers report either as absent. The
// result points into the tree and is valid only as long as that tree.
const Node* FindKey(const Node& root, std::string_view path) {
  auto parts = SplitPath(path);
  if (!parts) return nullptr;
  const Node* n = &root;
  for (const auto& p : *parts) {
    auto it = n->subkeys.find(Lower(p));
    if (it == n->subkeys.end()) return nullptr;
    n = it->second.get();
  }
  return n;
}

Node* FindKey(Node& root, std::string_view path) {
  // The cast is sound because the caller passed a non-const root and the nodes below it are owned
  // as non-const.
  return const_cast<Node*>(FindKey(static_cast<const Node&>(root), path));
}

const Node::Val* FindValue(const Node& root, std::string_view key, std::string_view name) {
  const Node* n = FindKey(root, key);
  if (!n) return nullptr;
  auto it = n->values.find(Lower(name));
  return it == n->values.end() ? nullptr : &it->second;
}

// --- text form ---

const char kHex[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The test uses the unsigned copy, as do the shifts below. Byte 31 becomes \x1f (31 >> 4
        // is 1, 31 & 15 is 15), while byte 233 is written as it is.
        if (IsControl(c)) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// Accepts upper-case digits too, although the writer emits only lower-case ones, so hand-edited
// files still load. -1 marks a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends behind the closing quote.
std::optional<std::string> ReadQuoted(std::string_view s, size_t& pos) {
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string r;
  for (++pos; pos < s.size(); ++pos) {
    char ch = s[pos];
    if (ch == '"') {
      ++pos;
      return r;
    }
    if (ch != '\\') {
      r += ch;
      continue;
    }
    if (++pos >= s.size()) return std::nullopt;
    switch (s[pos]) {
      case '\\': r += '\\'; break;
      case '"': r += '"'; break;
      case 'n': r += '\n'; break;
      case 'r': r += '\r'; break;
      case 't': r += '\t'; break;
      case 'x': {
        // `pos` stands on the 'x', so both digits must lie inside the text before they are read.
        if (pos + 2 >= s.size()) return std::nullopt;
        int hi = HexDigit(s[pos + 1]), lo = HexDigit(s[pos + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        r += static_cast<char>(hi * 16 + lo);
        // Stops on the second digit; the loop's own increment then steps past it.
        pos += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// Writes a key before its subkeys, and a key without values still gets its line, so empty keys
// survive a save. The maps are sorted by folded name, so the same tree gives the same text.
void SerializeNode(const Node& n, const std::string& path, std::string& out) {
  out += '[';
  out += path;
  out += "]\n";
  for (const auto& [lower, v] : n.values) {
    AppendQuoted(out, v.name);
    out += '=';
    switch (v.kind) {
      case Registry::Kind::Dword: out += "dword:" + std::to_string(v.dword); break;
      case Registry::Kind::String: AppendQuoted(out, v.bytes); break;
      case Registry::Kind::ExpandString:
        out += "expand:";
        AppendQuoted(out, v.bytes);
        break;
      case Registry::Kind::Binary:
        out += "hex:";
        for (char ch : v.bytes) {
          auto c = static_cast<unsigned char>(ch);
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
        break;
      case Registry::Kind::None: break;
    }
    out += '\n';
  }
  for (const auto& [lower, sub] : n.subkeys)
    SerializeNode(*sub, path.empty() ? sub->name : path + "\\" + sub->name, out);
}

std::string Serialize(const Node& root) {
  std::string out = "; tessik registry 1\n";
  SerializeNode(root, "", out);
  return out;
}

// Walks down and adds each missing level, so parents come into being with the key. An existing
// level keeps its spelling. `created` is set to true if at least one level was added and is
// otherwise left alone, so the caller must start it at false.
Node& CreatePath(Node& root, const std::vector<std::string>& parts, bool* created = nullptr) {
  Node* n = &root;
  for (const auto& p : parts) {
    auto& slot = n->subkeys[Lower(p)];
    if (!slot) {
      slot = std::make_unique<Node>();
      slot->name = p;
      if (created) *created = true;
    }
    n = slot.get();
  }
  return *n;
}

// Parses one `"name"=data` line. A failure gives nullopt instead of a half-filled value, and Parse
// then drops the line.
std::optional<Node::Val> ParseValue(std::string_view line) {
  size_t pos = 0;
  auto name = ReadQuoted(line, pos);
  if (!name || pos >= line.size() || line[pos] != '=') return std::nullopt;
  ++pos;
  std::string_view rest = line.substr(pos);
  Node::Val v;
  v.name = *name;
  // `at` counts from the start of the line, not of `rest`. The text must reach exactly to the end
  // of the line, so anything behind the closing quote makes the line unreadable.
  auto quotedRest = [&](size_t at) -> bool {
    size_t p = at;
    auto text = ReadQuoted(line, p);
    if (!text || p != line.size()) return false;
    v.bytes = std::move(*text);
    return true;
  };
  if (rest.starts_with("\"")) {
    v.kind = Registry::Kind::String;
    if (!quotedRest(pos)) return std::nullopt;
  } else if (rest.starts_with("expand:")) {
    v.kind = Registry::Kind::ExpandString;
    // 7 is the length of `expand:`. In `"Path"=expand:"$HOME/x"` the data starts at 7, so the
    // opening quote is looked for at 14.
    if (!quotedRest(pos + 7)) return std::nullopt;
  } else if (rest.starts_with("dword:")) {
    v.kind = Registry::Kind::Dword;
    std::string_view num = rest.substr(6);
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v.dword);
    // A number outside int32_t, such as 2147483648, sets `ec`; trailing characters leave `p` short
    // of the end. Either drops the line instead of storing a clipped number.
    if (ec != std::errc() || p != num.data() + num.size()) return std::nullopt;
  } else if (rest.starts_with("hex:")) {
    v.kind = Registry::Kind::Binary;
    std::string_view hex = rest.substr(4);
    // Two digits make one byte: 0a1bff gives 10, 27 and 255. Nothing behind the colon is valid and
    // gives an empty binary value.
    if (hex.size() % 2) return std::nullopt;
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      v.bytes += static_cast<char>(hi * 16 + lo);
    }
  } else {
    return std::nullopt;
  }
  return v;
}

// Builds the tree line by line and always returns a root, so empty text gives an empty registry. A
// key line creates its missing parents, and repeated key lines merge into one node.
std::unique_ptr<Node> Parse(std::string_view text) {
  auto root = std::make_unique<Node>();
  Node* cur = nullptr;  // values before the first key line are dropped
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // On a last line without a line end this moves past the size, which ends the loop.
    start = end + 1;
    // Accepts files saved with CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']' && line.size() >= 2) {
      auto parts = SplitPath(line.substr(1, line.size() - 2));
      // After a refused key path the values that follow are dropped; otherwise they would land in
      // the key before it.
      cur = parts ? &CreatePath(*root, *parts) : nullptr;
      continue;
    }
    if (!cur) continue;
    if (auto v = ParseValue(line)) {
      // The folded name has to be taken before the value is moved away. When a name repeats within
      // a key, the later line wins, spelling included.
      std::string key = Lower(v->name);
      cur->values[key] = std::move(*v);
    }
  }
  return root;
}

// Outcome of one change applied to a tree.
enum class Outcome { Failed, Unchanged, Changed };

}  // namespace

// --- Registry ---

Registry::Registry(std::string filePath) : path_(std::move(filePath)) {}

// Defined here because destroying cache_ needs the complete Node, which the header only declares.
Registry::~Registry() = default;

std::string Registry::DefaultFilePath() {
  return joinPath(joinPath(roamingAppDataDir(), "tessik"), "registry");
}

// Costs one stat call when nothing changed. The reference points into cache_, which a later
// Current() or Apply() may replace, so the public readers copy what they return.
const Registry::Node& Registry::Current() const {
  struct stat st {};
  Stamp now;
  if (::stat(path_.c_str(), &st) == 0) {
    now = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  // A missing file has a stamp too, the default one, so an absent registry is cached as an empty
  // tree.
  if (loaded_ && now == stamp_) return *cache_;
  std::string bytes;
  Stamp got;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // The stamp is taken from the opened descriptor, not from the stat above: if the file is
    // replaced between the two calls, it still describes the bytes read here. If the open fails,
    // `got` stays "not there", so a file that exists but cannot be opened is tried again on the
    // next read.
    if (::fstat(fd, &st) == 0)
      got = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) != 0) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  }
  cache_ = Parse(bytes);
  stamp_ = got;
  loaded_ = true;
  return *cache_;
}

// Errors met before the lock is held return at once and leave the cache as it was. True means that
// the update as a whole went through; single ops may still have failed, which only `applied`
// shows.
bool Registry::Apply(const std::vector<Op>& ops, int* applied) {
  lastError_.clear();
  if (applied) *applied = 0;
  if (!AtomicFile::MakeDirs(AtomicFile::DirName(path_))) {
    lastError_ = "cannot create the folder of " + path_;
    return false;
  }
  // The lock needs its own file: a save renames a new file over path_, and a lock on the old one
  // would no longer hold off a program that opens the new one.
  std::string lockPath = path_ + ".lock";
  int lfd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lfd < 0) {
    lastError_ = "cannot open " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  // A signal can interrupt the wait, so EINTR just waits again.
  while (::flock(lfd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      lastError_ = "cannot lock " + lockPath + ": " + std::strerror(errno);
      ::close(lfd);
      return false;
    }
  }
  // Under the lock: read what is on disk now, so changes of other programs survive.
  std::string bytes;
  bool missing = false;
  bool ok = true;
  // A missing file is no error; the ops then start from an empty tree.
  if (!AtomicFile::Read(path_, bytes, &missing) && !missing) {
    // Never replace a file that exists but cannot be read.
    lastError_ = "cannot read " + path_;
    ok = false;
  }
  if (ok) {
    std::unique_ptr<Node> root = Parse(bytes);
    int done = 0;
    bool changed = false;
    for (const Op& op : ops) {
      // Each op counts as failed until its case proves otherwise, so every early `break` below
      // means "skipped".
      Outcome r = Outcome::Failed;
      auto parts = SplitPath(op.key);
      if (parts) {
        switch (op.type) {
          case Op::CreateKey: {
            bool created = false;
            CreatePath(*root, *parts, &created);
            r = created ? Outcome::Changed : Outcome::Unchanged;
            break;
          }
          case Op::DeleteKey: {
            // The root has no parent to be erased from, so deleting it fails.
            if (parts->empty()) break;
            // For "a\b\c" the walk goes to a, then b, and erases c there. Erasing the owning
            // pointer frees everything below it.
            std::vector<std::string> parentPath(parts->begin(), parts->end() - 1);
            Node* parent = root.get();
            for (const auto& p : parentPath) {
              auto it = parent->subkeys.find(Lower(p));
              parent = it == parent->subkeys.end() ? nullptr : it->second.get();
              if (!parent) break;
            }
            if (parent && parent->subkeys.erase(Lower(parts->back())) > 0) r = Outcome::Changed;
            break;
          }
          case Op::SetValue: {
            Node* n = FindKey(*root, op.key);
            if (!n) break;
            // A new slot starts with Kind::None, so it differs from whatever the writers pass in:
            // a first write of 0 or of an empty string counts as a change and is saved.
            auto& slot = n->values[Lower(op.name)];
            if (slot.kind == op.kind && slot.dword == op.dword && slot.bytes == op.bytes) {
              r = Outcome::Unchanged;
              break;
            }
            // Only a new value takes the spelling of the op; an overwrite keeps the one already
            // stored.
            if (slot.kind == Kind::None) slot.name = op.name;
            slot.kind = op.kind;
            slot.dword = op.dword;
            slot.bytes = op.bytes;
            r = Outcome::Changed;
            break;
          }
          case Op::DeleteValue: {
            Node* n = FindKey(*root, op.key);
            if (n && n->values.erase(Lower(op.name)) > 0) r = Outcome::Changed;
            break;
          }
        }
      }
      // Unchanged counts as done, so creating an existing key or writing an equal value is
      // reported as success.
      if (r != Outcome::Failed) ++done;
      if (r == Outcome::Changed) changed = true;
    }
    // When no op changed the tree, the file is left untouched and keeps its stamp, so other
    // programs need not read it again.
    if (changed && !AtomicFile::Write(path_, Serialize(*root), 0600, &lastError_)) {
      ok = false;
    } else {
      if (applied) *applied = done;
      // The edited tree becomes the cache, which saves a parse on the next read. The stamp is
      // taken while the lock is still held, so no other writer that uses the lock can replace the
      // file in between.
      cache_ = std::move(root);
      struct stat st {};
      stamp_ = {};
      if (::stat(path_.c_str(), &st) == 0)
        stamp_ = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
      loaded_ = true;
    }
  }
  // Makes the next read load from disk, since the state of the file is not known after a failure.
  if (!ok) loaded_ = false;
  ::flock(lfd, LOCK_UN);
  ::close(lfd);
  return ok;
}

// Needs both a successful update and an op that was not skipped. Deleting a missing key therefore
// gives false with an empty LastError().
bool Registry::ApplyOne(Op op) {
  int applied = 0;
  std::vector<Op> ops;
  ops.push_back(std::move(op));
  return Apply(ops, &applied) && applied == 1;
}

bool Registry::KeyExists(std::string_view key) const { return FindKey(Current(), key) != nullptr; }

// Looks first, so opening an existing key takes no lock.
bool Registry::OpenKey(std::string_view key, bool canCreate) {
  if (KeyExists(key)) return true;
  return canCreate && CreateKey(key);
}

bool Registry::CreateKey(std::string_view key) {
  return ApplyOne({Op::CreateKey, std::string(key), {}, Kind::None, 0, {}});
}

bool Registry::DeleteKey(std::string_view key) {
  return ApplyOne({Op::DeleteKey, std::string(key), {}, Kind::None, 0, {}});
}

// Names come in the order of their folded form but in their stored spelling. A missing key gives
// an empty list, just like a key without subkeys.
std::vector<std::string> Registry::SubKeyNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Node* n = FindKey(Current(), key))
    for (const auto& [lower, sub] : n->subkeys) names.push_back(sub->name);
  return names;
}

std::vector<std::string> Registry::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Node* n = FindKey(Current(), key))
    for (const auto& [lower, v] : n->values) names.push_back(v.name);
  return names;
}

bool Registry::ValueExists(std::string_view key, std::string_view name) const {
  return FindValue(Current(), key, name) != nullptr;
}

Registry::Kind Registry::ValueKind(std::string_view key, std::string_view name) const {
  const Node::Val* v = FindValue(Current(), key, name);
  return v ? v->kind : Kind::None;
}

std::optional<int32_t> Registry::ReadDword(std::string_view key, std::string_view name) const {
  const Node::Val* v = FindValue(Current(), key, name);
  if (!v || v->kind != Kind::Dword) return std::nullopt;
  return v->dword;
}

// Variables in an expandable string are not replaced here; ValueKind tells the two kinds apart.
std::optional<std::string> Registry::ReadString(std::string_view key, std::string_view name) const {
  const Node::Val* v = FindValue(Current(), key, name);
  if (!v || (v->kind != Kind::String && v->kind != Kind::ExpandString)) return std::nullopt;
  return v->bytes;
}

std::optional<std::string> Registry::ReadBinary(std::string_view key, std::string_view name) const {
  const Node::Val* v = FindValue(Current(), key, name);
  if (!v || v->kind != Kind::Binary) return std::nullopt;
  return v->bytes;
}

bool Registry::WriteDword(std::string_view key, std::string_view name, int32_t value) {
  return ApplyOne({Op::SetValue, std::string(key), std::string(name), Kind::Dword, value, {}});
}

bool Registry::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  return ApplyOne(
      {Op::SetValue, std::string(key), std::string(name), Kind::String, 0, std::string(value)});
}

bool Registry::WriteExpandString(std::string_view key, std::string_view name,
                                 std::string_view value) {
  return ApplyOne({Op::SetValue, std::string(key), std::string(name), Kind::ExpandString, 0,
                   std::string(value)});
}

bool Registry::WriteBinary(std::string_view key, std::string_view name, std::string_view bytes) {
  return ApplyOne(
      {Op::SetValue, std::string(key), std::string(name), Kind::Binary, 0, std::string(bytes)});
}

bool Registry::DeleteValue(std::string_view key, std::string_view name) {
  return ApplyOne({Op::DeleteValue, std::string(key), std::string(name), Kind::None, 0, {}});
}

// --- Batch ---

Registry::Batch::~Batch() {
  // The result is lost here, so a caller that must know whether saving worked calls Commit()
  // itself. The Registry has to outlive the batch.
  if (!ops_.empty()) Commit();
}

// Only records; names are checked at Commit. A new key must be recorded before the values that go
// into it, because ops are replayed in this order.
void Registry::Batch::CreateKey(std::string_view key) {
  ops_.push_back({Op::CreateKey, std::string(key), {}, Kind::None, 0, {}});
}

void Registry::Batch::DeleteKey(std::string_view key) {
  ops_.push_back({Op::DeleteKey, std::string(key), {}, Kind::None, 0, {}});
}

void Registry::Batch::WriteDword(std::string_view key, std::string_view name, int32_t value) {
  ops_.push_back({Op::SetValue, std::string(key), std::string(name), Kind::Dword, value, {}});
}

// Key, name and text are copied, so the caller's buffers need not last until Commit.
void Registry::Batch::WriteString(std::string_view key, std::string_view name,
                                  std::string_view value) {
  ops_.push_back(
      {Op::SetValue, std::string(key), std::string(name), Kind::String, 0, std::string(value)});
}

void Registry::Batch::WriteExpandString(std::string_view key, std::string_view name,
                                        std::string_view value) {
  ops_.push_back({Op::SetValue, std::string(key), std::string(name), Kind::ExpandString, 0,
                  std::string(value)});
}

void Registry::Batch::WriteBinary(std::string_view key, std::string_view name,
                                  std::string_view bytes) {
  ops_.push_back(
      {Op::SetValue, std::string(key), std::string(name), Kind::Binary, 0, std::string(bytes)});
}

void Registry::Batch::DeleteValue(std::string_view key, std::string_view name) {
  ops_.push_back({Op::DeleteValue, std::string(key), std::string(name), Kind::None, 0, {}});
}

bool Registry::Batch::Commit() {
  int applied = 0;
  bool ok = reg_.Apply(ops_, &applied);
  // With 5 recorded ops of which 4 were applied, 1 is skipped. A failed update reports 0, since
  // nothing was saved.
  skipped_ = ok ? static_cast<int>(ops_.size()) - applied : 0;
  // Emptied after a failure as well, so the destructor does not try again; a retry has to record
  // the changes anew.
  ops_.clear();
  return ok;
}

}  // namespace platform
