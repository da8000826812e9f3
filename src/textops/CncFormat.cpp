/*
 * Builds a cleaned copy of a CNC text in a FormatResult, without changing the input. Most workers
 * walk the text with LineCursor, write the kept part of each line and then its own line end
 * through AppendLineEnd. Where comments matter, the starter characters become a 256-entry table,
 * so the test for a comment start is one lookup per byte. Workers that take a progress sink ask
 * LineProgress as they go and return Stopped() as soon as it answers false.
 */
#include "textops/CncFormat.h"

#include <cstring>

#include "ncwords/WordTests.h"
#include "textops/Reseq.h"
#include "textops/TextLines.h"

namespace textops {

namespace {

// Plain range tests take any char value, while std::isdigit needs a non-negative one and a byte
// above 127 may be negative here.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Membership table of a starter set.
std::array<bool, 256> ByteSet(std::string_view chars) {
  std::array<bool, 256> set{};
  // Without the cast, a byte above 127 would be a negative index wherever char is signed.
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// Progress by bytes done, checked once every 4096 lines.
class LineProgress {
 public:
  LineProgress(platform::ProgressSink* sink, size_t total) : steps_(sink, total), active_(sink != nullptr) {
    if (active_) steps_.Step(0);
  }
  // False once the sink asked to stop.
  bool Line(size_t done) {
    // With a sink, the counter's low 12 bits are zero at calls 4096, 8192 and so on, and only
    // those reach Step; the calls between just repeat the last known stop state. Without a sink
    // nothing is counted.
    if (!active_ || (++lines_ & 4095) != 0) return !steps_.stopped();
    return steps_.Step(done);
  }

 private:
  platform::ProgressSteps steps_;
  bool active_;
  unsigned lines_ = 0;
};

// Workers return this fresh result instead of their own, so a half-built text never reaches the
// caller.
FormatResult Stopped() {
  FormatResult r;
  r.stopped = true;
  return r;
}

// Appends s without the byte c; returns how many went.
int AppendWithout(std::string& out, std::string_view s, char c) {
  // Copies whole runs between hits instead of single bytes. With ';' as c, "G0;X1;" appends "G0"
  // and "X1" and returns 2.
  int removed = 0;
  while (!s.empty()) {
    const void* hit = std::memchr(s.data(), c, s.size());
    if (!hit) {
      out.append(s);
      break;
    }
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - s.data());
    out.append(s.data(), at);
    s.remove_prefix(at + 1);
    ++removed;
  }
  return removed;
}

}  // namespace

FormatResult FormatEndOfBlock(std::string_view text, char eob, EobMode mode, platform::ProgressSink* progress) {
  FormatResult r;
  std::string& out = r.text;
  out.reserve(text.size() + (mode == EobMode::Remove ? 0 : text.size() / 8 + 16));
  LineProgress steps(progress, text.size());
  if (mode == EobMode::Remove || mode == EobMode::Add) {
    // Nothing follows a final line break: no block of an EOB alone there.
    LineCursor lines(text);
    TextLine line;
    while (lines.Next(line)) {
      // Existing characters go first in both modes, so Add leaves exactly one per line: "G0;X1;"
      // becomes "G0X1;". In Add mode removed still counts the two taken out.
      r.removed += AppendWithout(out, line.text, eob);
      if (mode == EobMode::Add) out.push_back(eob);
      AppendLineEnd(out, line.end);
      if (!steps.Line(lines.Offset())) return Stopped();
    }
    return r;
  }
  const std::string_view lineEnd = FirstLineEnd(text);
  const size_t n = text.size();
  size_t done = 0;  // bytes copied
  while (done < n) {
    const void* hit = std::memchr(text.data() + done, eob, n - done);
    const size_t at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : n;
    if (at == n) {
      out.append(text.substr(done));
      break;
    }
    out.append(text.substr(done, at + 1 - done));
    done = at + 1;
    // The length test comes first and also keeps text[at + 1] inside the text. In "G0;G1;X1" (8
    // bytes) the EOB at 2 gets a break, since 5 < 8; the one at 5 does not, since 8 < 8 fails.
    if (at + 3 < n && text[at + 1] != '\r' && text[at + 1] != '\n') out.append(lineEnd);
    // Progress counts EOB characters here, not lines.
    if (!steps.Line(done)) return Stopped();
  }
  return r;
}

FormatResult FormatSpaces(std::string_view text, bool insert, std::string_view starters,
                          platform::ProgressSink* progress) {
  FormatResult r;
  std::string& out = r.text;
  out.reserve(insert ? text.size() + text.size() / 4 : text.size());
  const std::array<bool, 256> starter = ByteSet(starters);
  LineProgress steps(progress, text.size());
  LineCursor lines(text);
  TextLine line;
  while (lines.Next(line)) {
    const std::string_view s = line.text;
    size_t i = 0;
    if (!insert) {
      // Never longer than the line: written through a pointer.
      const size_t base = out.size();
      // Room for the full line is made first, so w stays valid during the loop; the second resize
      // cuts off what the skipped spaces left unused.
      out.resize(base + s.size());
      char* w = out.data() + base;
      for (; i < s.size() && !starter[static_cast<unsigned char>(s[i])]; ++i)
        if (s[i] != ' ') *w++ = s[i];
      out.resize(static_cast<size_t>(w - out.data()));
    } else {
      bool seen = false;  // a digit or '.' since the line start or the last inserted space
      for (; i < s.size(); ++i) {
        const char c = s[i];
        if (starter[static_cast<unsigned char>(c)]) break;
        // A space already in the text does not clear seen, so "G1 X2" becomes "G1  X2" with two
        // spaces. Letters in a row stay together, because the first one clears seen.
        if (seen && i > 0 && IsAsciiLetter(c)) {
          out.push_back(' ');
          seen = false;
        }
        out.push_back(c);
        if (IsDigit(c) || c == '.') seen = true;
      }
    }
    out.append(s.substr(i));  // the comment runs to the end of the line
    AppendLineEnd(out, line.end);
    if (!steps.Line(lines.Offset())) return Stopped();
  }
  return r;
}

FormatResult RemoveComments(std::string_view text, int options, std::string_view starters, int firstLine,
                            int lastLine, platform::ProgressSink* progress) {
  FormatResult r;
  if (text.size() < 2) {
    r.text = std::string(text);
    return r;
  }
  const bool conversational = (options & kCommentsConversational) != 0;
  // Conversational mode ignores both the caller's starters and kCommentsTab.
  std::string starterText(conversational ? std::string_view(";") : starters);
  if ((options & kCommentsTab) && !conversational) starterText.push_back('\t');
  const std::array<bool, 256> starter = ByteSet(starterText);
  const ProgramKind kind = conversational ? ProgramKind::Conversational : ProgramKind::GCode;

  std::string& out = r.text;
  out.reserve(text.size());
  LineProgress steps(progress, text.size());
  LineCursor lines(text);
  TextLine line;
  // The count advances in the loop header, so lines copied through continue are numbered too.
  for (int number = 1; lines.Next(line); ++number) {
    const std::string_view s = line.text;
    // Lines outside the range stay as they are, and so does a tape mark: it
    // is no comment, whatever the starters say.
    if (number < firstLine || number > lastLine || IsTapeMark(s)) {
      out.append(s);
      AppendLineEnd(out, line.end);
      if (!steps.Line(lines.Offset())) return Stopped();
      continue;
    }
    bool commentOnly = !s.empty() && IsCommentOnlyLine(s, kind, conversational ? std::string_view() : starterText);
    // Set anew for each line, because a numbered comment line turns it on for itself alone, even
    // without kCommentsStrip.
    bool strip = (options & kCommentsStrip) != 0;
    // A numbered block may be a jump target: it keeps its number.
    if (commentOnly && !conversational && FindExistingSeqno(s, starterText, false).len > 0) {
      commentOnly = false;
      strip = true;
    }
    if (commentOnly && (options & kCommentsDropLines)) {
      // The line end goes with the line; a line that is only stripped keeps its end, even when no
      // text is left.
      ++r.removed;
    } else {
      if (strip) {
        for (size_t i = 0; i < s.size(); ++i) {
          const char c = s[i];
          if (!starter[static_cast<unsigned char>(c)]) {
            out.push_back(c);
            continue;
          }
          // Only a G-code '(' can close again. "G0 (A) X1" gives "G0  X1", both spaces kept; with
          // no ')' the rest of the line goes.
          if (conversational || c != '(') break;
          const size_t close = s.find(')', i + 1);
          if (close == std::string_view::npos) break;
          i = close;
        }
      } else {
        out.append(s);
      }
      AppendLineEnd(out, line.end);
    }
    if (!steps.Line(lines.Offset())) return Stopped();
  }
  return r;
}

FormatResult RemoveBlankLines(std::string_view text, platform::ProgressSink* progress) {
  FormatResult r;
  std::string& out = r.text;
  out.reserve(text.size());
  LineProgress steps(progress, text.size());
  LineCursor lines(text);
  TextLine line;
  bool endedWithBreak = text.empty();
  while (lines.Next(line)) {
    bool blank = true;
    for (char c : line.text)
      if (c != ' ' && c != '\t' && c != '\v' && c != '\f') {
        blank = false;
        break;
      }
    if (blank) {
      ++r.removed;
    } else {
      out.append(line.text);
      AppendLineEnd(out, line.end);
    }
    // Taken from dropped lines as well, so it describes the input's last line, not the output's.
    // "A", an empty line and "B", each with a break, count 2: the empty line and the piece after
    // the last break.
    endedWithBreak = !line.end.empty();
    if (!steps.Line(lines.Offset())) return Stopped();
  }
  if (endedWithBreak) ++r.removed;  // the empty piece after the final break
  return r;
}

std::array<bool, 256> SpecialBytes::Set() const {
  std::array<bool, 256> set{};
  if (nulls) {
    set[0] = true;
    set[nulSubstitute] = true;
  }
  if (control)
    for (int c = 0; c < 32; ++c) set[c] = c != '\t' && c != '\r' && c != '\n';
  if (above127)
    for (int c = 127; c < 256; ++c) set[c] = true;
  // Must follow the control loop, which writes false for TAB and would undo this choice.
  if (tabs) set['\t'] = true;
  return set;
}

FormatResult RemoveSpecialBytes(std::string_view text, const SpecialBytes& bytes) {
  FormatResult r;
  const std::array<bool, 256> set = bytes.Set();
  r.text.reserve(text.size());
  // Line by line: a line emptied behind a lone CR keeps an end of its own.
  LineCursor lines(text);
  TextLine line;
  while (lines.Next(line)) {
    // Only the line's text is tested against the set; its end is appended separately.
    for (char c : line.text) {
      if (set[static_cast<unsigned char>(c)])
        ++r.removed;
      else
        r.text.push_back(c);
    }
    AppendLineEnd(r.text, line.end);
  }
  return r;
}

std::string UpperCaseLetters(std::string_view text) {
  std::string out(text);
  // Works on ASCII bytes without a locale, so the length stays the same and bytes above 127 pass
  // unchanged.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace textops
