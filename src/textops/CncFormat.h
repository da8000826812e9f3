#pragma once
// The text clean-up workers of the CNC Program Formatting window: end-of-block
// characters, spaces between words, comments, blank lines, special bytes and
// upper case. Each takes a text (the whole document or the selected part) and
// gives back the complete new text; the window puts it into the document as
// one undo step. Every line keeps its own line end (CR LF, LF or CR); lines
// have no length limit.
//
// A worker given a progress sink reports while it runs and stops when the sink
// asks; a stopped result has stopped set and an empty text.
#include <array>
#include <string>
#include <vector>
#include <string_view>

#include "platform/Progress.h"

namespace textops {

struct FormatResult {
  std::string text;
  int removed = 0;       // lines dropped (RemoveComments, RemoveBlankLines) or bytes removed
  bool stopped = false;
  std::vector<int> pastLimit;  // 0-based changed lines past a limit of the reader before or after (FormatWords)
};

enum class EobMode {
  Remove = 0,      // drop every EOB character, also inside comments
  Add = 1,         // every line ends with one EOB character (existing ones go first)
  BreakAfter = 2,  // a line break after every EOB character not already followed by one
};

// Add puts the character behind every line, an empty one too; a text that
// ends with a line break thus gets a last line holding the character alone.
// BreakAfter leaves an EOB character among the last three bytes of the text
// alone; the break it inserts is the text's first line end (CR LF when none).
FormatResult FormatEndOfBlock(std::string_view text, char eob, EobMode mode,
                              platform::ProgressSink* progress = nullptr);

// Comments run from a starter character to the end of the line here.
// Remove: every space outside comments goes. Insert: a space goes before a
// letter outside comments that is not the first of its line, once a digit or
// '.' was seen outside comments since the line start or the last inserted
// space ("N120X2.2Z5.0F50." -> "N120 X2.2 Z5.0 F50."). Spaces already there
// do not count.
FormatResult FormatSpaces(std::string_view text, bool insert, std::string_view starters,
                          platform::ProgressSink* progress = nullptr);

// Option bits of RemoveComments.
inline constexpr int kCommentsStrip = 1;           // comment text goes from lines
inline constexpr int kCommentsDropLines = 2;       // comment-only lines go
inline constexpr int kCommentsTab = 4;             // TAB starts a comment as well
inline constexpr int kCommentsConversational = 0x80;  // ';' comments only

// Treats lines firstLine to lastLine (counted from 1) of the whole text; the
// others are copied. A comment-only line (no program word outside comments,
// blank lines included) is dropped with kCommentsDropLines; a truly empty
// line stays. In G-code a '(' comment ends at the next ')', the other starters
// run to the end of the line; a line that carries an N word is never dropped:
// its comment goes and the number stays. removed counts the dropped lines. A
// text of fewer than two bytes gives an empty, unstopped result with the text
// unchanged (text holds it).
FormatResult RemoveComments(std::string_view text, int options, std::string_view starters, int firstLine,
                            int lastLine, platform::ProgressSink* progress = nullptr);

// Drops the lines that are empty or hold only white space (space, TAB, VT,
// FF). removed counts them, the empty piece after a final line break
// included (it is dropped too: the text keeps its final line break).
FormatResult RemoveBlankLines(std::string_view text, platform::ProgressSink* progress = nullptr);

// The bytes of the Remove Special Characters boxes.
struct SpecialBytes {
  bool nulls = false;     // NUL and the byte that stands for it in the editor
  bool control = false;   // 1-8, 11, 12, 14-31 (never TAB, CR, LF)
  bool above127 = false;  // 127-255
  bool tabs = false;
  unsigned char nulSubstitute = 172;

  bool any() const { return nulls || control || above127 || tabs; }
  std::array<bool, 256> Set() const;
};

// The text without the chosen bytes; removed counts them.
FormatResult RemoveSpecialBytes(std::string_view text, const SpecialBytes& bytes);

// a to z become A to Z; every other byte stays.
std::string UpperCaseLetters(std::string_view text);

}  // namespace textops
