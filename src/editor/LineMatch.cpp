/*
 * Decides whether two program lines say the same by reducing copies of them to a normal form.
 * LinesMatch compares bytes when nothing is to be ignored; otherwise it has words with agreeing
 * values overwritten by spaces in both copies, then builds a normal form of each and compares
 * those. Blanking has to come first, because the tokenizers work on the text before anything is
 * taken out of it.
 */
#include "editor/LineMatch.h"

#include <cmath>
#include <cstring>

#include "editor/CompareText.h"
#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"
#include "platform/TraceCodes.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void BlankSpan(std::string& s, int position1, int length)
{
  s = OverlayText(s, std::string(static_cast<size_t>(std::max(0, length)), ' '), position1);
}

// One direction of the ISO blanking: words of a (in order) against words of b.
void BlankIsoWords(std::string& a, std::string& b, double tolerance, const NcWordContext& ctx)
{
  // Both lines are tokenized once, before the first blanking, so the stored positions hold only
  // while BlankSpan keeps the length.
  parseBlockEx ta, tb;
  TokenizeBlock(ta, a, 0, ctx);
  TokenizeBlock(tb, b, 0, ctx);
  static constexpr std::string_view kTolerant = "XYZABCIJKUVWFR";
  for (int i = 1; i <= ta.count; ++i) {
    const int letter = ta.letter[i];
    if (letter < 'A' || letter > 'Z')
      continue;
    // The search goes on after a hit and ignores word order, so one word of a can blank several
    // equal ones in b.
    for (int j = 1; j <= tb.count; ++j) {
      if (tb.letter[j] != letter)
        continue;
      bool equal;
      // Letters in kTolerant may differ by less than tolerance, the others need the same value. N
      // is not blanked here; sequence numbers are left to NormaliseIso.
      if (kTolerant.find(static_cast<char>(letter)) != std::string_view::npos)
        equal = std::fabs(ta.value[i] - tb.value[j]) < tolerance;
      else if (letter == 'N')
        equal = false;
      else
        equal = ta.value[i] == tb.value[j];
      if (equal) {
        BlankSpan(a, ta.pos[i] + 1, ta.len[i]);
        BlankSpan(b, tb.pos[j] + 1, tb.len[j]);
      }
    }
  }
}

void BlankConversationalWords(std::string& a, std::string& b, double tolerance)
{
  parseBlockHeid ta, tb;
  TokenizeConversationalBlock(ta, a);
  TokenizeConversationalBlock(tb, b);
  for (int i = 1; i <= ta.count; ++i) {
    const int letter = ta.letter[i];
    if (letter != 'X' && letter != 'Y' && letter != 'Z' && letter != 'F')
      continue;
    for (int j = 1; j <= tb.count; ++j) {
      // Words whose flags differ stay in the text even at the same value.
      if (tb.letter[j] != letter || tb.flags[j] != ta.flags[i])
        continue;
      if (std::fabs(ta.value[i] - tb.value[j]) < tolerance) {
        BlankSpan(a, ta.pos[i], ta.len[i]);
        BlankSpan(b, tb.pos[j], tb.len[j]);
      }
    }
  }
}

std::string NormaliseConversational(const std::string& s, int flags)
{
  std::string out;
  out.reserve(s.size());
  bool started = false, cut = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // started turns true with the first character kept, so just a number at the front is dropped:
    // 12 L X+5 becomes L X+5. A leading blank that is kept also counts as a start.
    if (IsDigit(c) && (flags & kCompareIgnoreSequenceNumbers) && !started) {
      while (i + 1 < s.size() && (IsDigit(s[i + 1]) || s[i + 1] == ' '))
        ++i;
      started = true;
      continue;
    }
    if (c == ' ' && (flags & kCompareIgnoreBlanks))
      continue;
    if ((flags & kCompareIgnoreComments) && c == ';') {
      cut = true;
      break;
    }
    out.push_back(c);
    started = true;
  }
  // Blanks left in front of a removed comment would make L X5 ;note differ from L X5.
  if (cut)
    TrimTrailingBlanks(out);
  return out;
}

std::string NormaliseIso(const std::string& s, int flags, std::string_view starters)
{
  std::string out;
  out.reserve(s.size());
  bool started = false, cut = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if ((c == 'N' || c == 'n' || (i == 0 && IsDigit(c))) &&
        (flags & kCompareIgnoreSequenceNumbers) && !started) {
      while (i + 1 < s.size() && (IsDigit(s[i + 1]) || s[i + 1] == ' ' || s[i + 1] == '.'))
        ++i;
      started = true;
      continue;
    }
    if (c == ' ' && (flags & kCompareIgnoreBlanks))
      continue;
    if (flags & kCompareIgnoreComments) {
      // The loop goes on after a comment character, so text behind a closed comment is kept.
      if (IsPosInComment(starters, s, static_cast<int>(i) + 2, ProgramKind::GCode))
        cut = true;
      else
        out.push_back(c);
      continue;
    }
    // The slash and its digits do not set started, so a sequence number behind them is still
    // dropped: /1N20 G0 becomes /1G0 when sequence numbers are ignored.
    if (c == '/') {
      out.push_back('/');
      while (i + 1 < s.size() && IsDigit(s[i + 1]))
        out.push_back(s[++i]);
      continue;
    }
    out.push_back(c);
    started = true;
  }
  if (cut)
    TrimTrailingBlanks(out);
  return out;
}

}  // namespace

void TrimTrailingBlanks(std::string& text)
{
  // strchr also finds the terminating zero of its list, hence the extra test that keeps a NUL byte
  // in the text.
  while (!text.empty() && std::strchr(" \t\n\v\f\r", text.back()) && text.back() != '\0')
    text.pop_back();
}

bool LinesMatch(std::string_view first, std::string_view second, double tolerance, int flags,
                std::string_view commentStarters, const NcWordContext& context)
{
  SetTraceCode(12034);
  // The conversational flag alone names the dialect and asks for nothing to be ignored.
  if (flags == 0 || flags == kCompareConversational) {
    SetTraceCode(12037);
    return first == second;
  }
  std::string a(first), b(second);
  const bool conversational = (flags & kCompareConversational) != 0;
  if (!conversational)
    SetTraceCode(12035);
  if (flags & kCompareNumeric) {
    if (conversational) {
      BlankConversationalWords(a, b, tolerance);
      // Swaps the roles and tokenizes the already blanked texts anew.
      BlankConversationalWords(b, a, tolerance);
    } else {
      BlankIsoWords(a, b, tolerance, context);
      BlankIsoWords(b, a, tolerance, context);
    }
  }
  const bool equal = conversational
                         ? NormaliseConversational(a, flags) == NormaliseConversational(b, flags)
                         : NormaliseIso(a, flags, commentStarters) ==
                               NormaliseIso(b, flags, commentStarters);
  SetTraceCode(12037);
  return equal;
}
