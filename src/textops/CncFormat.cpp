#include "textops/CncFormat.h"

#include "ncwords/WordTests.h"
#include "textops/Reseq.h"
#include "textops/TextLines.h"

namespace textops {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Membership table of a starter set.
std::array<bool, 256> ByteSet(std::string_view chars) {
  std::array<bool, 256> set{};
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
    if (!active_ || (++lines_ & 4095) != 0) return !steps_.stopped();
    return steps_.Step(done);
  }
  bool At(size_t done) { return !active_ || steps_.Step(done); }

 private:
  platform::ProgressSteps steps_;
  bool active_;
  unsigned lines_ = 0;
};

FormatResult Stopped() {
  FormatResult r;
  r.stopped = true;
  return r;
}

}  // namespace

FormatResult FormatEndOfBlock(std::string_view text, char eob, EobMode mode, platform::ProgressSink* progress) {
  FormatResult r;
  std::string& out = r.text;
  out.reserve(text.size() + (mode == EobMode::Remove ? 0 : text.size() / 8 + 16));
  LineProgress steps(progress, text.size());
  LineCursor lines(text);
  TextLine line;
  if (mode == EobMode::Remove || mode == EobMode::Add) {
    bool endedWithBreak = text.empty();
    while (lines.Next(line)) {
      for (char c : line.text)
        if (c != eob) out.push_back(c);
        else ++r.removed;
      if (mode == EobMode::Add) out.push_back(eob);
      out.append(line.end);
      endedWithBreak = !line.end.empty();
      if (!steps.Line(lines.Offset())) return Stopped();
    }
    // The empty line after a final break (or of an empty text) ends with one too.
    if (mode == EobMode::Add && endedWithBreak) out.push_back(eob);
    return r;
  }
  const std::string_view lineEnd = FirstLineEnd(text);
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    if ((i & 0xffff) == 0 && !steps.At(i)) return Stopped();
    const char c = text[i];
    out.push_back(c);
    if (c != eob || i + 3 >= n) continue;
    const char next = text[i + 1];
    if (next != '\r' && next != '\n') out.append(lineEnd);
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
    bool comment = false;
    bool seen = false;  // a digit or '.' since the line start or the last inserted space
    for (size_t i = 0; i < line.text.size(); ++i) {
      const char c = line.text[i];
      if (!comment && starter[static_cast<unsigned char>(c)]) comment = true;
      if (comment) {
        out.push_back(c);
        continue;
      }
      if (!insert) {
        if (c != ' ') out.push_back(c);
        continue;
      }
      if (IsAsciiLetter(c) && i > 0 && seen) {
        out.push_back(' ');
        seen = false;
      }
      out.push_back(c);
      if (IsDigit(c) || c == '.') seen = true;
    }
    out.append(line.end);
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
  std::string starterText(conversational ? std::string_view(";") : starters);
  if ((options & kCommentsTab) && !conversational) starterText.push_back('\t');
  const std::array<bool, 256> starter = ByteSet(starterText);
  const ProgramKind kind = conversational ? ProgramKind::Conversational : ProgramKind::GCode;

  std::string& out = r.text;
  out.reserve(text.size());
  LineProgress steps(progress, text.size());
  LineCursor lines(text);
  TextLine line;
  for (int number = 1; lines.Next(line); ++number) {
    if (number < firstLine || number > lastLine) {
      out.append(line.text);
      out.append(line.end);
      if (!steps.Line(lines.Offset())) return Stopped();
      continue;
    }
    const std::string_view s = line.text;
    bool commentOnly = !s.empty() && IsCommentOnlyLine(s, kind, conversational ? std::string_view() : starterText);
    bool strip = (options & kCommentsStrip) != 0;
    // A numbered block may be a jump target: it keeps its number.
    if (commentOnly && !conversational && FindExistingSeqno(s, starterText, false).len > 0) {
      commentOnly = false;
      strip = true;
    }
    if (commentOnly && (options & kCommentsDropLines)) {
      ++r.removed;
    } else {
      if (strip) {
        for (size_t i = 0; i < s.size(); ++i) {
          const char c = s[i];
          if (!starter[static_cast<unsigned char>(c)]) {
            out.push_back(c);
            continue;
          }
          if (conversational || c != '(') break;
          const size_t close = s.find(')', i + 1);
          if (close == std::string_view::npos) break;
          i = close;
        }
      } else {
        out.append(s);
      }
      out.append(line.end);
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
      out.append(line.end);
    }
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
  if (tabs) set['\t'] = true;
  return set;
}

FormatResult RemoveSpecialBytes(std::string_view text, const SpecialBytes& bytes) {
  FormatResult r;
  const std::array<bool, 256> set = bytes.Set();
  r.text.reserve(text.size());
  for (char c : text)
    if (!set[static_cast<unsigned char>(c)]) r.text.push_back(c);
  r.removed = static_cast<int>(text.size() - r.text.size());
  return r;
}

std::string UpperCaseLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace textops
