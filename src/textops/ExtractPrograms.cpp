/*
 * Finds the single programs in a text that holds several, names them and builds the text of each,
 * along with checks on program numbers. DocumentLines cuts the text into views that the other
 * functions work on, so the text has to outlive them. NameProgramList gives each program a name
 * and a start line, ProgramRange turns the start lines into inclusive bounds, and ProgramFileBytes
 * joins the lines between them. Nothing here opens a file or keeps state between calls; the
 * tokenizer's words count from 1.
 */
#include "textops/ExtractPrograms.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "ncwords/Tokenizer.h"
#include "textops/TextLines.h"

namespace extract {

namespace {

char Upper(int c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); }

bool IsStartWord(const parseBlockEx& t, int i) {
  const char c = Upper(t.letter[i]);
  return c == 'O' || c == ':';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The first comment word of the line that can name a file.
std::optional<std::string> FirstUsableComment(const parseBlockEx& t) {
  for (int i = 1; i <= t.count; ++i)
    if (t.flags[i] & kWordComment)
      if (auto c = UsableComment(t.text[i])) return c;
  return std::nullopt;
}

}  // namespace

// CR LF, a lone CR and a lone LF each end a line. The rest after the last break is a line too,
// even when empty: "A\r\nB" gives two lines, "A\r\n" gives "A" and "", and an empty text gives one
// empty line.
std::vector<std::string_view> DocumentLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 24 + 1);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

int ExtractOptions::Bits() const {
  return (bracketPercents ? 1 : 0) | (removeFromOriginal ? 2 : 0) | (useComment ? 4 : 0) | (replaceColons ? 8 : 0) |
         (overwrite ? 16 : 0) | (closeOnSave ? 32 : 0);
}

void ExtractOptions::SetBits(int bits) {
  bracketPercents = bits & 1;
  removeFromOriginal = bits & 2;
  useComment = bits & 4;
  replaceColons = bits & 8;
  overwrite = bits & 16;
  closeOnSave = bits & 32;
}

std::vector<std::string> StartWords(std::string_view line, const NcWordContext& words) {
  parseBlockEx t;
  TokenizeBlock(t, line, 0, words);
  std::vector<std::string> out;
  if (t.hasSlash) return out;
  for (int i = 1; i <= t.count; ++i)
    if (IsStartWord(t, i)) out.push_back(t.text[i]);
  return out;
}

// Only the ten characters after the start letter count, so ":1000" and "O1000" are one program,
// and so are "O12345678901" and "O12345678902". The test for an empty word keeps substr(1) from
// throwing; an empty entry is clamped in the loop for the same reason.
bool IsNewProgramName(std::string_view word, const std::vector<std::string>& entries) {
  if (word.empty()) return false;
  const std::string_view name = word.substr(1, 10);
  for (const std::string& e : entries)
    if (std::string_view(e).substr(std::min<size_t>(1, e.size()), 10) == name) return false;
  return true;
}

OpeningList ListPrograms(const std::vector<std::string_view>& lines, const NcWordContext& words,
                         const std::string& mainLabel) {
  OpeningList list;
  parseBlockEx t;
  for (size_t i = 0; i < lines.size(); ++i) {
    TokenizeBlock(t, lines[i], 0, words);
    if (t.hasSlash) continue;
    for (int w = 1; w <= t.count; ++w) {
      if (IsStartWord(t, w)) {
        // A line starts one program: a second start word ("O2O0") is none.
        if (!IsNewProgramName(t.text[w], list.entries)) list.duplicate = true;
        list.entries.push_back(t.text[w]);
        break;
      } else if (i > 2 && list.entries.empty()) {
        // From the fourth line on, a word met before any start word shows a program without a name
        // word; an empty entry holds its place.
        list.entries.emplace_back();
      }
    }
  }
  // The label is added last, so that it takes no part in the name comparison above.
  if (!list.entries.empty()) list.entries[0] += mainLabel;
  return list;
}

NamedList NameProgramList(const std::vector<std::string_view>& lines, const NcWordContext& words,
                          const std::string& entry0, const ExtractOptions& o, std::string& extension) {
  NamedList list;
  list.entries.push_back(entry0);
  list.startLines.push_back(0);
  // Cleaning comes before the test for uniqueness because it can make names equal: "A/B" and "A:B"
  // both become "A B", and the second is listed as "A B_[1]".
  auto add = [&list](const std::string& name, int line) {
    list.entries.push_back(MakeUniqueName(CleanFileName(name), list.entries));
    list.startLines.push_back(line);
  };
  parseBlockEx t, next;
  const int count = static_cast<int>(lines.size());
  for (int l = 3; l < count; ++l) {
    TokenizeBlock(t, lines[l], 0, words);
    if (t.hasSlash) continue;
    // The line's first start word starts its program; a second one ("O2O0")
    // starts none, so no program has an empty range.
    for (int j = 1; j <= t.count; ++j) {
      if (!IsStartWord(t, j)) continue;
      if (o.useComment && j < t.count && (t.flags[j + 1] & kWordComment)) {
        if (auto c = UsableComment(t.text[j + 1])) {
          add(*c, l);
          break;
        }
      }
      if (o.useComment && l + 1 < count) {
        // The next line has a block of its own, since t is still needed for the start word when
        // that line has no usable comment.
        TokenizeBlock(next, lines[l + 1], 0, words);
        if (auto c = FirstUsableComment(next)) {
          add(*c, l);
          break;
        }
      }
      std::string name = t.text[j];
      // For ":1234", naming 0 gives "O1234", 1 gives "1234" and 2 puts 1234 into the mask; any
      // other value keeps the word, whose colon CleanFileName then blanks.
      if (o.naming == 1) {
        name.erase(0, 1);
      } else if (o.naming == 0) {
        if (!name.empty() && name[0] == ':') name[0] = 'O';
      } else if (o.naming == 2) {
        name = ApplyNameMask(o.mask, name);
      }
      extension = std::string(TrimBlanks(extension));
      // An emptied field gives names without an extension.
      if (!extension.empty() && extension[0] != '.') extension.insert(0, ".");
      add(name + extension, l);
      break;
    }
  }
  return list;
}

// Parentheses are dropped wherever they stand, and what is left needs at least two characters
// before the blanks are trimmed: "(A)" gives nothing, "(A )" gives "A".
std::optional<std::string> UsableComment(std::string_view comment) {
  std::string s;
  for (char c : comment)
    if (c != '(' && c != ')') s += c;
  if (s.size() <= 1) return std::nullopt;
  const std::string_view trimmed = TrimBlanks(s);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string CleanFileName(std::string name) {
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      c = ' ';
  }
  return name;
}

// The mask "P#.NC" with "O1234" gives "P1234.NC". Only the first "#" is replaced; a mask without
// one is put behind the number.
std::string ApplyNameMask(std::string_view mask, std::string_view word) {
  const std::string_view number = word.empty() ? word : word.substr(1);
  const size_t hash = mask.find('#');
  if (hash == std::string_view::npos) return std::string(number) + std::string(mask);
  return std::string(mask.substr(0, hash)) + std::string(number) + std::string(mask.substr(hash + 1));
}

std::string MakeUniqueName(const std::string& name, const std::vector<std::string>& entries) {
  auto listed = [&entries](const std::string& n) {
    for (const std::string& e : entries)
      if (e == n) return true;
    return false;
  };
  std::string candidate = name;
  for (int n = 1; listed(candidate); ++n) candidate = name + "_[" + std::to_string(n) + "]";
  return candidate;
}

// The name has to be one entry of the folder, so ".", ".." and a "/" are refused; a NUL would cut
// the path short in C calls. The length limit counts bytes. Slashes at the folder's end are
// reduced: "/nc//" and "O1" give "/nc/O1", while the root keeps its one slash.
std::optional<std::string> SafePathInFolder(const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return std::nullopt;
  for (char c : name)
    if (c == '/' || c == '\0') return std::nullopt;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return std::nullopt;
  if (path != "/") path += '/';
  return path + name;
}

// A closing tape mark ends the programs: with 10 lines, the last two blank and a mark at index 7,
// the answer is 7. Without a mark the blank lines count too and the answer is 10.
int ProgramLineCount(const std::vector<std::string_view>& lines) {
  int n = static_cast<int>(lines.size());
  while (n > 0 && lines[n - 1].find_first_not_of(" \t") == std::string_view::npos) --n;
  return n > 0 && textops::IsTapeMark(lines[n - 1]) ? n - 1 : static_cast<int>(lines.size());
}

void ProgramRange(const std::vector<int>& startLines, size_t k, int lineCount, int& first, int& last) {
  first = startLines[k];
  last = k + 1 < startLines.size() ? startLines[k + 1] - 1 : lineCount - 1;
}

std::string ReplaceFirstColon(std::string line) {
  const size_t colon = line.find(':');
  if (colon != std::string::npos) line[colon] = 'O';
  return line;
}

void BracketWithPercents(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  // Closing marks are stripped from the end, empty lines in between being passed over and kept.
  // The first line is never looked at, which also keeps the unsigned index from running below 0.
  for (size_t i = lines.size() - 1; i >= 1; --i) {
    const std::string_view trimmed = TrimBlanks(lines[i]);
    if (trimmed == "%") {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (lines[i].empty()) continue;
    break;
  }
  lines.insert(lines.begin(), "%");
  lines.push_back("%");
  lines.emplace_back();
}

std::string ProgramFileBytes(const std::vector<std::string_view>& lines, int first, int last, bool replaceColons,
                             bool bracketPercents) {
  std::string out;
  if (first > last) return out;
  size_t size = 8;
  for (int i = first; i <= last; ++i) size += lines[i].size() + 2;
  out.reserve(size);
  // The program's first and last lines that hold anything: a "%" there
  // (with empty lines after it) brackets it already.
  int top = first, bottom = last;
  while (top < last && lines[top].find_first_not_of(" \t") == std::string_view::npos) ++top;
  while (bottom > top && lines[bottom].find_first_not_of(" \t") == std::string_view::npos) --bottom;
  const bool percentBefore = bracketPercents && lines[top].find('%') == std::string_view::npos;
  const bool percentAfter = bracketPercents && lines[bottom].find('%') == std::string_view::npos;
  if (percentBefore) out += "%\r\n";
  for (int i = first; i <= last; ++i) {
    if (i == first && replaceColons)
      out += ReplaceFirstColon(std::string(lines[i]));
    else
      out += lines[i];
    out += "\r\n";
  }
  if (percentAfter) out += "%\r\n";
  return out;
}

// Halves round away from zero: 12.5 gives "13". A value such as -0.3 truncates to minus zero,
// which would print as "-0", so zero is put in as a literal.
std::string ProgramNumberText(double value) {
  const double rounded = std::trunc(value > 0 ? value + 0.5 : value - 0.5);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", rounded == 0 ? 0.0 : rounded);
  return buf;
}

// Numbers are compared as text from ProgramNumberText, so P0012 finds O12. Calls are checked after
// the whole text is read, so a program may stand behind its call, and each missing number is
// listed once, in the order of the calls.
std::vector<std::string> MissingSubprograms(const std::vector<std::string_view>& lines,
                                            const NcWordContext& words) {
  parseBlockEx t;
  std::set<std::string> present;
  std::vector<std::pair<size_t, std::string>> calls;
  for (size_t l = 0; l < lines.size(); ++l) {
    TokenizeBlock(t, lines[l], 0, words);
    if (t.hasSlash) continue;
    bool call = false;
    int p = 0;
    for (int i = 1; i <= t.count; ++i) {
      const char c = Upper(t.letter[i]);
      const uint32_t f = t.flags[i];
      if (f & (kWordComment | kWordHashAfter)) continue;
      if (c == 'O') present.insert(ProgramNumberText(t.value[i]));
      if ((c == 'M' && t.value[i] == 98) || (c == 'G' && (t.value[i] == 65 || t.value[i] == 66))) call = true;
      if (c == 'P' && (f & kWordOther) != kWordOther) p = i;
    }
    if (call && p) calls.emplace_back(l, ProgramNumberText(t.value[p]));
  }
  std::vector<std::string> missing;
  std::set<std::string> listed;
  for (const auto& [line, number] : calls)
    if (!present.count(number) && listed.insert(number).second) missing.push_back(number);
  return missing;
}

std::vector<std::string> RepeatedProgramNumbers(const std::vector<std::string_view>& lines,
                                                const NcWordContext& words) {
  parseBlockEx t;
  std::set<std::string> seen;
  std::vector<std::string> repeats;
  for (std::string_view line : lines) {
    TokenizeBlock(t, line, 0, words);
    if (t.hasSlash) continue;
    for (int i = 1; i <= t.count; ++i)
      if (Upper(t.letter[i]) == 'O' && !(t.flags[i] & (kWordComment | kWordHashAfter))) {
        std::string n = ProgramNumberText(t.value[i]);
        // A number is listed for every appearance after the first, so three of them give two
        // entries. insert copies n, which is why it can still be moved.
        if (!seen.insert(n).second) repeats.push_back(std::move(n));
      }
  }
  return repeats;
}

// Looks at up to seven lines from first; the last of them with an O word wins, and first itself is
// the answer when none has one.
int FileNameCommentLine(const std::vector<std::string_view>& lines, int first, const NcWordContext& words) {
  parseBlockEx t;
  int target = first;
  const int last = std::min(first + 6, static_cast<int>(lines.size()) - 1);
  for (int l = first; l <= last; ++l) {
    TokenizeBlock(t, lines[l], 0, words);
    if (t.hasSlash) continue;
    for (int i = 1; i <= t.count; ++i)
      if (Upper(t.letter[i]) == 'O' && !(t.flags[i] & kWordComment)) target = l;
  }
  return target;
}

// No value means the line can stay as it is. Once one "%" is a word of its own, every "%" in the
// line turns into a blank, those inside comments too, so the result can be empty.
std::optional<std::string> WithoutEmbeddedPercents(std::string_view line, const NcWordContext& words) {
  if (words.comments.find('%') == std::string::npos || line.find('%') == std::string_view::npos)
    return std::nullopt;
  parseBlockEx t;
  TokenizeBlock(t, line, 0, words);
  bool percentWord = false;
  for (int i = 1; i <= t.count && !percentWord; ++i) percentWord = t.letter[i] == '%';
  if (!percentWord) return std::nullopt;
  std::string s(line);
  for (char& c : s)
    if (c == '%') c = ' ';
  return std::string(TrimBlanks(s));
}

}  // namespace extract
