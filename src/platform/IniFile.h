#pragma once
// An ini file held in memory (the option-set file and the DNC machine file).
//
// Reading: lines end in CR LF, LF or CR; each line is trimmed of blanks and
// control characters at both ends; empty lines and lines beginning with ";"
// are skipped; "[name]" opens a section (name trimmed; a repeated section
// continues the first one); lines before the first section are ignored; in a
// line with "=" the text before the first "=" is the key and the rest the
// value, each trimmed; a line without "=" stays in its section, is written back,
// and never matches a key.
// Matching: section names and keys ignore ASCII letter case; the first
// spelling is kept; a key written again keeps its place; new sections and keys
// are appended, so the order of first creation is kept.
// Writing: per section "[name]", its "key=value" lines, one empty line; CR LF
// line ends; the file is replaced atomically.
// Values are bytes, taken as they stand: no quotes removed, nothing unescaped.
//
// All changes go to memory and are visible to the next read at once; only
// UpdateFile writes the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class IniFile {
 public:
  IniFile() = default;
  // Loads `path` when it exists; a missing file gives an empty ini.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }
  void SetFileName(std::string path) { path_ = std::move(path); }

  // Replaces the content with `path` read again. False when the file exists
  // but cannot be read (the content is then empty); a missing file is empty.
  bool Reload();

  // The content from/as text (the file's bytes).
  void SetText(std::string_view text);
  std::string Text() const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal, or hexadecimal after "$", "0x" or "0X" (an optional sign first);
  // a missing, empty or unreadable value gives `def`.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // The number rule of ReadInteger for any text: false when it is no number.
  static bool ParseInteger(std::string_view text, int32_t& value);
  // Read as an integer: any non-zero number is true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // A decimal number with "." as separator; a missing or unreadable value gives `def`.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  // Creates the section and the key when missing. A line break or NUL inside
  // `value` is stored as a blank: a value is one line.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
  void WriteFloat(std::string_view section, std::string_view key, double value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in file order.
  std::vector<std::string> ReadSections() const;
  // Key names of a section in order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Key and value pairs of a section in order.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(
      std::string_view section) const;

  void EraseSection(std::string_view section);  // nothing when missing
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  // Writes the whole content to FileName() atomically. False (with a reason in
  // `error` when given) leaves the file as it was.
  bool UpdateFile(std::string* error = nullptr) const;

 private:
  struct Entry {
    std::string key;  // empty with hasEquals false: a line without "="
    std::string value;
    bool hasEquals = true;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  const Section* Find(std::string_view section) const;
  Section& FindOrAdd(std::string_view section);
  const Entry* FindEntry(std::string_view section, std::string_view key) const;
  void Reindex();

  std::string path_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // lower-case name -> position
};

}  // namespace platform
