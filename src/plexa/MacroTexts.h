#pragma once
// The macro processor's language file "plexa.lan": numbered replacement texts
// for its captions, hints and messages; every lookup falls back to the English
// text given by the caller.
//
// File: the encodings of the program's language files (UTF-16 LE/BE or UTF-8
// by their byte-order mark, else Windows-1252). Each line is trimmed of blanks
// and control characters; empty lines and lines beginning with "*" are
// comments. An entry is <number>,<text>: the number is the decimal part before
// the first comma; after the comma leading blanks go, a double quote at the
// start is dropped and the text runs to the next double quote or the line's
// end. Numbers outside 1..kSlots-1, non-numbers and empty texts are skipped.
// Each text lands at its own number whatever the order of the lines; a later
// line for the same number replaces an earlier one.
#include <string>
#include <string_view>
#include <vector>

namespace plexa {

class MacroTexts {
 public:
  static constexpr int kSlots = 1300;
  static constexpr const char* kFileName = "plexa.lan";

  // Reads the file; false when it is missing or unreadable (no slots then).
  bool Load(const std::string& path);
  void LoadBytes(std::string_view bytes);

  // A file was read.
  bool Loaded() const { return !utf8_.empty(); }
  // The file holds a text for the number.
  bool Has(int number) const;
  // The text as UTF-8 (for the window) and as Windows-1252 (for output lines);
  // empty when the file has none.
  const std::string& Utf8(int number) const;
  const std::string& Ansi(int number) const;
  // The file's text, else the English default (UTF-8).
  std::string OrDefault(int number, const char* english) const;

 private:
  std::vector<std::string> utf8_;
  std::vector<std::string> ansi_;
};

}  // namespace plexa
