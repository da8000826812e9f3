/*
 * Keeps an ini file in memory as ordered sections of ordered entries, with an index from
 * lower-case section name to position. Reload and SetText fill it, the Read and Write methods work
 * on memory alone, and UpdateFile puts the result on disk, so changes are lost without that call.
 * Names are normalised the same way when stored and when looked up, and the index must be rebuilt
 * whenever positions shift.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

// Folds ASCII letters only, independent of the locale; SameText folds the same way, so section and
// key names follow one rule.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Trims blanks and control characters (codes 0 to 32) at both ends.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Line breaks and NULs become blanks, so that a written name or value cannot spill into further
// lines of the file.
std::string OneLine(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return r;
}

// A section or key name as it reads back from the text: one line, trimmed.
std::string NameAsWritten(std::string_view s) { return std::string(Trim(OneLine(s))); }

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) { Reload(); }

bool IniFile::Reload() {
  Clear();
  std::string bytes;
  bool missing = false;
  // A missing file counts as success with no sections; any other read failure returns false, and
  // the contents are empty then too.
  if (!AtomicFile::Read(path_, bytes, &missing)) return missing;
  SetText(bytes);
  return true;
}

// Replaces the contents. Blank lines, ";" comments and lines before the first section are not
// kept, so Text() does not give them back. Repeated section headers merge into the first, while
// repeated keys all stay as entries.
void IniFile::SetText(std::string_view text) {
  Clear();
  Section* cur = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end;
    // Taking one CR and then one LF treats CR LF, a lone CR and a lone LF each as one line end.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (line.empty() || line[0] == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // FindOrAdd may move the sections in memory, but cur is set anew at each header and no
      // section is added between, so the pointer stays valid.
      cur = &FindOrAdd(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    if (!cur) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      // A line without "=" is kept so that Text() can write it back, but hasEquals hides it from
      // key lookups.
      cur->entries.push_back({std::string(line), {}, false});
    } else {
      // Only the first "=" separates: "a = b=c" gives key "a" and value "b=c".
      cur->entries.push_back({NameAsWritten(line.substr(0, eq)), std::string(Trim(line.substr(eq + 1))), true});
    }
  }
}

std::string IniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const Entry& e : s.entries) {
      out += e.key;
      // Tells a key with an empty value, written "key=", from a line that had no "=" at all.
      if (e.hasEquals) {
        out += '=';
        out += e.value;
      }
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
  auto it = index_.find(Lower(NameAsWritten(section)));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

// The returned reference is good only until a section is added or erased, as the vector may then
// move its elements.
IniFile::Section& IniFile::FindOrAdd(std::string_view section) {
  // Indexed under the name it is written with, so that what Text() writes
  // reads back to the same sections.
  std::string name = NameAsWritten(section);
  std::string lower = Lower(name);
  auto it = index_.find(lower);
  if (it != index_.end()) return sections_[it->second];
  // The size before the push is the position the new section will get, so the index entry has to
  // come first.
  index_.emplace(std::move(lower), sections_.size());
  sections_.push_back({std::move(name), {}});
  return sections_.back();
}

// Searches in file order, so the first of several equal keys wins.
const IniFile::Entry* IniFile::FindEntry(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return nullptr;
  const std::string name = NameAsWritten(key);
  for (const Entry& e : s->entries)
    if (e.hasEquals && SameText(e.key, name)) return &e;
  return nullptr;
}

// Needed after an erase, which shifts the later sections down by one and leaves their stored
// positions wrong.
void IniFile::Reindex() {
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) index_.emplace(Lower(sections_[i].name), i);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Entry* e = FindEntry(section, key);
  return e ? e->value : std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const Entry* e = FindEntry(section, key);
  int32_t v = def;
  // Text that is not wholly a number in range gives def, just as a missing key does.
  return e && ParseInteger(e->value, v) ? v : def;
}

// Accepts an optional sign, then decimal digits or hexadecimal ones after "$", "0x" or "0X":
// "-$10" gives -16. value is written only on success.
bool IniFile::ParseInteger(std::string_view s, int32_t& value) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.starts_with("$")) {
    base = 16;
    s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  }
  // from_chars takes a minus of its own, so without this check "--5" would pass as 5.
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  if (base == 16) {
    // Up to eight hexadecimal digits give the 32-bit pattern ("$FFFFFFFF" is -1).
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size() || v > 0xFFFFFFFFull) return false;
    auto r = static_cast<int32_t>(static_cast<uint32_t>(v));
    // Negating as unsigned avoids signed overflow for the pattern 0x80000000, which has no
    // positive counterpart in 32 bits.
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(r)) : r;
    return true;
  }
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  // Requiring p at the end refuses trailing text such as "12mm".
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  if (negative) v = -v;
  // Checked after the sign is applied in 64 bits, so that "-2147483648" is accepted while
  // "2147483648" is not.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any nonzero integer is true; words such as "yes" do not parse and give def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const Entry* e = FindEntry(section, key);
  if (!e) return def;
  std::string_view s = e->value;
  // from_chars does not accept a leading plus, so it is removed first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The parse ignores the locale, so "1,5" stops at the comma and gives def. "inf" and "nan" do
  // parse and are refused by isfinite.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return def;
  return v;
}

// Overwrites the first entry with this key, the one FindEntry would return, and keeps its place
// and spelling; otherwise the entry goes to the end of its section, which is created when missing.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = FindOrAdd(section);
  std::string name = NameAsWritten(key);
  for (Entry& e : s.entries)
    if (e.hasEquals && SameText(e.key, name)) {
      e.value = OneLine(value);
      return;
    }
  s.entries.push_back({std::move(name), OneLine(value), true});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  char buf[64];
  // Gives the shortest text that reads back as exactly the same double, always with a "." whatever
  // the locale.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  WriteString(section, key, ec == std::errc() ? std::string_view(buf, p - buf) : "0");
}

bool IniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries)
      if (e.hasEquals) keys.push_back(e.key);
  return keys;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> values;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries)
      if (e.hasEquals) values.emplace_back(e.key, e.value);
  return values;
}

void IniFile::EraseSection(std::string_view section) {
  auto it = index_.find(Lower(NameAsWritten(section)));
  if (it == index_.end()) return;
  // Closes the gap in the vector, so Reindex must follow before the next lookup.
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  Reindex();
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  auto it = index_.find(Lower(NameAsWritten(section)));
  if (it == index_.end()) return;
  auto& entries = sections_[it->second].entries;
  for (auto e = entries.begin(); e != entries.end(); ++e)
    if (e->hasEquals && SameText(e->key, NameAsWritten(key))) {
      // erase invalidates the loop's iterator, so the method returns at once; only the first
      // matching entry goes.
      entries.erase(e);
      return;
    }
}

// Sections and index are emptied together, as stored positions mean nothing without their
// sections; path_ stays for a later Reload or UpdateFile.
void IniFile::Clear() {
  sections_.clear();
  index_.clear();
}

bool IniFile::UpdateFile(std::string* error) const {
  // An object without a path can still be filled through SetText and read through Text(), but it
  // has nowhere to be saved.
  if (path_.empty()) {
    if (error) *error = "the ini file has no name";
    return false;
  }
  return AtomicFile::Write(path_, Text(), 0666, error);
}

}  // namespace platform
