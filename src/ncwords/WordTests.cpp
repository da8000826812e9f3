/*
 * Answers questions about a single block of an NC program: whether it is a comment, whether a spot
 * in it lies in a comment or in brackets, and whether it holds a tool change, feed or speed word.
 * The block tests first discard comment blocks, then search for a word, and finally check the spot
 * where it was found. What counts as a comment depends on the program kind in the window context
 * or argument. Two ways of counting meet here: an index starts at 0, a position at 1. The last
 * functions take number texts and single words apart. Nothing is kept between calls.
 */
#include "ncwords/WordTests.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ncwords/CharClass.h"
#include "ncwords/NcNumber.h"

namespace {

// One of these ahead of any comment starter marks the G-code block as program content, even
// without an address letter, as in "#1=5 (A)".
constexpr std::string_view kProgramChars = "#=+-*[]";
// Stands in when IsCommentOnlyLine is given " " as starters; IsCommentBlock uses the window's own
// set in that case.
constexpr std::string_view kFixedStarters = "(%;:@";

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }
inline bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
inline bool IsNLetter(char c) { return c == 'N' || c == 'n'; }

// Converts byte by byte, so the length stays the same and an index found in the copy is valid in
// the original block.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(UpperByte(U(c)));
  return u;
}

// Index of the first what in s, -1 when none.
int Find(std::string_view s, std::string_view what, std::size_t from = 0) {
  std::size_t at = s.find(what, from);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The comment walk shared by the G-code and conversational comment-block test.
bool CommentWalk(std::string_view block, std::string_view starters, bool gcode) {
  for (char c : block) {
    if (In(starters, c)) return true;
    if (IsLetterByte(U(c)) && !IsNLetter(c)) return false;
    if (gcode && In(kProgramChars, c)) return false;
  }
  return false;
}

}  // namespace

// A starters value of " " means the window's set. Conversational blocks ignore the argument and
// know only ';'.
bool IsCommentBlock(std::string_view block, std::string_view starters, const NcWordContext& window) {
  switch (window.kind) {
    case ProgramKind::GCode:
      return CommentWalk(block, starters == " " ? std::string_view(window.comments) : starters, true);
    case ProgramKind::Conversational:
      return CommentWalk(block, ";", false);
    default:
      return false;
  }
}

bool StartsWithCommentChar(std::string_view text, std::string_view starters) {
  for (char c : text) {
    if (In(starters, c)) return true;
    if (c != ' ') return false;
  }
  return false;
}

// Unlike IsCommentBlock, this reads on after a closed parenthesis: "(A) X1" is false because of
// the X, "(A) N10" is true. In G-code a line with no program content, even an empty one, also
// gives true; a conversational line needs a ';'.
bool IsCommentOnlyLine(std::string_view line, ProgramKind kind, std::string_view starters) {
  if (kind == ProgramKind::GCode) {
    if (starters == " ") starters = kFixedStarters;
    if (!line.empty() && line.front() == '\r') return false;
    bool inComment = false;
    bool paren = false;
    for (char c : line) {
      if (inComment) {
        if (paren && c == ')') inComment = false;
        continue;
      }
      if (In(starters, c)) {
        inComment = true;
        // Only '(' can be closed again; after any other starter the rest of the line is comment.
        paren = c == '(';
        continue;
      }
      if ((IsLetterByte(U(c)) && !IsNLetter(c)) || In(kProgramChars, c)) return false;
    }
    return true;
  }
  if (kind == ProgramKind::Conversational) {
    for (char c : line) {
      if (c == ';') return true;
      if (IsLetterByte(U(c)) && !IsNLetter(c)) return false;
    }
    return false;
  }
  return false;
}

// Looks at the characters before index only. A ')' does not end the comment here, so in "(A) T5"
// the T still counts as after a start.
bool IsAfterCommentStart(std::string_view block, int index, const NcWordContext& window) {
  std::string_view starters;
  if (window.kind == ProgramKind::GCode)
    starters = window.comments;
  else if (window.kind == ProgramKind::Conversational)
    starters = ";";
  else
    return false;
  const int n = std::min<int>(index, static_cast<int>(block.size()));
  for (int i = 0; i < n; ++i)
    if (In(starters, block[i])) return true;
  return false;
}

bool IsPosInComment(std::string_view starters, std::string_view block, int position, ProgramKind kind) {
  const int size = static_cast<int>(block.size());
  // The 0-based index of the character just before position, held inside the block. In "(A) T5"
  // the T has position 5, so the walk back begins at index 3, meets ')' and gives false.
  const int firstIndex = std::min(position - 2, size - 1);
  switch (kind) {
    case ProgramKind::GCode: {
      const bool skipParens = firstIndex >= 0 && block[firstIndex] == ')';
      for (int i = firstIndex; i >= 0; --i) {
        if (In(starters, block[i])) return true;
        if (block[i] == ')' && !skipParens) return false;
      }
      return false;
    }
    case ProgramKind::AptCl: {
      const std::string u = Upper(block);
      int at = Find(u, "PPRINT");
      if (at < 0) at = Find(u, "$$");
      if (at < 0) at = Find(u, "REMARK");
      // Here at + 1 is the 1-based position of the remark word, which must lie before the asked
      // position.
      return at >= 0 && at + 1 < position;
    }
    case ProgramKind::Conversational:
      for (int i = firstIndex; i >= 0; --i)
        if (block[i] == ';') return true;
      return false;
    default:
      return false;
  }
}

// Compares the counts of '[' and ']' before position; the character at position itself is not
// counted.
bool IsInsideBrackets(std::string_view block, int position) {
  const int n = std::clamp(position - 1, 0, static_cast<int>(block.size()));
  int open = 0;
  int close = 0;
  for (int i = 0; i < n; ++i) {
    if (block[i] == '[') ++open;
    else if (block[i] == ']') ++close;
  }
  return open != close;
}

// Expects the position of the tool letter. A negative toolNumber accepts any number; otherwise the
// full run of digits must equal it, so T12 does not match 1, but T05 matches 5.
bool IsToolChangeWordAt(std::string_view block, int position, const NcWordContext& window) {
  if (position < 1) return false;
  const std::size_t next = static_cast<std::size_t>(position);  // index after the letter
  if (window.toolNumber < 0) return next < block.size() && IsDigitByte(U(block[next]));
  std::size_t e = next;
  long long number = 0;
  while (e < block.size() && IsDigitByte(U(block[e]))) {
    // Stops accumulating once above INT32_MAX, so a long run of digits cannot overflow the sum.
    if (number <= INT32_MAX) number = number * 10 + (block[e] - '0');
    ++e;
  }
  return e > next && number == window.toolNumber;
}

bool IsToolChangeLine(const NcWordContext& window, std::string_view block) {
  if (IsCommentBlock(block, " ", window)) return false;
  if (window.kind == ProgramKind::GCode) {
    if (window.toolLetter == 0) return false;
    // Only the first tool letter is examined, in the exact case given; IsToolChangeBlock tries
    // each one in either case.
    const int at = Find(block, std::string_view(&window.toolLetter, 1));
    if (at < 0 || IsAfterCommentStart(block, at, window)) return false;
    return IsToolChangeWordAt(block, at + 1, window);
  }
  if (window.kind == ProgramKind::Conversational) {
    const std::string u = Upper(block);
    const int tool = Find(u, "TOOL");
    if (tool < 0 || IsAfterCommentStart(u, tool, window)) return false;
    // Starts at the last L of TOOL, which keeps substr within the text. With ten characters to
    // search, CALL may follow TOOL after a gap of at most five.
    const std::size_t from = static_cast<std::size_t>(tool) + 3;
    const int call = Find(std::string_view(u).substr(from, 10), "CALL");
    if (call < 0) return false;
    return !IsAfterCommentStart(u, static_cast<int>(from) + call, window);
  }
  return false;
}

bool IsToolChangeBlock(std::string_view block, const NcWordContext& window) {
  switch (window.kind) {
    case ProgramKind::GCode: {
      if (window.toolLetter == 0) return false;
      const char letter = window.toolLetter;
      // Most blocks hold no tool letter at all: say so before the closer look.
      bool holdsLetter = false;
      if (letter >= 'A' && letter <= 'Z') {
        holdsLetter = block.find(letter) != std::string_view::npos ||
                      block.find(static_cast<char>(letter + 32)) != std::string_view::npos;
      } else {
        for (char c : block)
          if (UpperByte(U(c)) == U(letter)) {
            holdsLetter = true;
            break;
          }
      }
      if (!holdsLetter) return false;
      if (IsCommentOnlyLine(block, ProgramKind::GCode, " ")) return false;
      const std::string u = Upper(block);
      int at = Find(u, std::string_view(&letter, 1));
      if (at < 0) return false;
      int macroCall = Find(u, "G65");
      if (macroCall < 0) macroCall = Find(u, "G66");
      // In "G65 P9001 T5" the T is an argument of the macro call, not a tool change.
      if (macroCall >= 0 && macroCall < at) return false;
      // A tool letter in a comment, in brackets or without a fitting number does not end the
      // search; the next one is tried.
      for (; at >= 0; at = Find(u, std::string_view(&letter, 1), static_cast<std::size_t>(at) + 1)) {
        const int position = at + 1;
        if (!IsPosInComment(window.comments, block, position, ProgramKind::GCode) &&
            !IsInsideBrackets(block, position) && IsToolChangeWordAt(block, position, window))
          return true;
      }
      return false;
    }
    case ProgramKind::AptCl: {
      const int at = Find(Upper(block), "LOADTL");
      if (at < 0) return false;
      return !IsPosInComment(window.comments, block, at + 1 - 1, ProgramKind::AptCl);
    }
    case ProgramKind::Conversational: {
      if (IsCommentOnlyLine(block, ProgramKind::Conversational, " ")) return false;
      const std::string u = Upper(block);
      // Exactly one blank is required here, whereas IsToolChangeLine allows a gap.
      const int at = Find(u, "TOOL CALL");
      return at >= 0 && !IsAfterCommentStart(u, at, window);
    }
    default:
      return false;
  }
}

// The F must follow a blank. It counts with MAX close behind, as in "FMAX", or with a digit, '.'
// or '+' directly after it, so "F#101" does not count.
bool BlockHasFeedWord(const NcWordContext& window, std::string_view block) {
  if (IsCommentBlock(block, " ", window)) return false;
  const std::string u = Upper(block);
  const int first = Find(u, " F");
  if (first >= 0) {
    // If the first F lies behind a comment starter, so do the later ones, and the search can end.
    if (IsAfterCommentStart(u, first, window)) return false;
    const std::size_t f = static_cast<std::size_t>(first) + 1;
    const int max = Find(std::string_view(u).substr(f, 10), "MAX");
    if (max >= 0 && !IsAfterCommentStart(u, static_cast<int>(f) + max, window)) return true;
  }
  for (int at = first; at >= 0; at = Find(u, " F", static_cast<std::size_t>(at) + 1)) {
    const std::size_t n = static_cast<std::size_t>(at) + 2;
    if (n < u.size() && (IsDigitByte(U(u[n])) || u[n] == '.' || u[n] == '+')) return true;
  }
  return false;
}

bool BlockHasSpeedWord(const NcWordContext& window, std::string_view block) {
  if (IsCommentBlock(block, " ", window)) return false;
  const std::string u = Upper(block);
  const int first = Find(u, " S");
  if (first < 0 || IsAfterCommentStart(u, first, window)) return false;
  for (int at = first; at >= 0; at = Find(u, " S", static_cast<std::size_t>(at) + 1)) {
    const std::size_t n = static_cast<std::size_t>(at) + 2;
    // The first S with a number settles the answer: its index must be at least caretColumn - 3.
    // With the caret at 10, an S at index 7 passes and one at 6 does not.
    if (n < u.size() && (IsDigitByte(U(u[n])) || u[n] == '.' || u[n] == '+'))
      return at + 1 >= window.caretColumn - 3;
  }
  return false;
}

// Matches all upper or all lower case only, not "Cycl".
bool HasCycleKeyword(std::string_view text) {
  return Find(text, "CYCL") >= 0 || Find(text, "cycl") >= 0;
}

// Start and result are positions, with 0 for not found: looking for "B" in "ABCB" from 3 gives 4.
// A start below 1 is taken as 1.
int FindTextFrom(int start, std::string_view text, std::string_view sub) {
  if (start < 1) start = 1;
  if (start >= static_cast<int>(text.size())) return 0;
  const int at = Find(text, sub, static_cast<std::size_t>(start - 1));
  return at < 0 ? 0 : at + 1;
}

// Counts whatever follows the last separator, digits or not: "12.340" gives 3.
int CountDecimals(std::string_view text, char separator) {
  const std::size_t at = text.rfind(separator);
  return at == std::string_view::npos ? 0 : static_cast<int>(text.size() - at - 1);
}

bool IsFloatDot(std::string_view text) {
  double v = 0.0;
  return ParseWholeNumber(text, v);
}

bool ParseFloatDot(std::string_view text, double& value) { return ParseWholeNumber(text, value); }

bool SplitDottedNumber(std::string_view text, int& first, int& second) {
  // The shortest valid text is three characters, such as "1.2".
  if (text.size() <= 2) return false;
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  // first may already be written when the second part then fails, so use both only on true.
  if (!ParseWholeInt(text.substr(0, dot), first)) return false;
  return ParseWholeInt(text.substr(dot + 1), second);
}

// Collects digits, signs and points into the number and the rest, upper-cased, into the letters:
// "ix+10.5" gives X, 10.5, incremental and hasPoint. On false, letter and value need not be set.
bool SplitWordLettersNumber(std::string_view word, double& value, char& letter, bool& hasPoint,
                            bool& incremental, bool& polar) {
  hasPoint = incremental = polar = false;
  std::string number;
  std::string letters;
  for (char c : word) {
    if (IsDigitByte(U(c)) || c == '+' || c == '-' || c == '.')
      number.push_back(c);
    else
      letters.push_back(static_cast<char>(UpperByte(U(c))));
  }
  if (letters.size() > 1) {
    if (letters.front() == 'I') {
      incremental = true;
      letters.erase(0, 1);
    }
    if (letters == "PA") {
      letters = "*";
      polar = true;
    } else if (letters == "PR") {
      letters = "&";
    }
  }
  if (number.empty() || letters.empty()) return false;
  hasPoint = number.find('.') != std::string::npos;
  letter = letters.front();
  return ParseFloatDot(number, value);
}
