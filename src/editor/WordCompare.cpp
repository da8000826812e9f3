/*
 * Turns each changed pair of lines into two highlight masks. Both lines are split into words, each
 * word is matched to the first equal word of the other line, and words without a match or out of
 * order are marked. Blanks are looked at only when no word was marked, and other document types
 * are marked whole.
 */
#include "editor/WordCompare.h"

#include "editor/CompareText.h"
#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"
#include "platform/TraceCodes.h"

namespace {

std::vector<pblkstruct> IsoWords(const std::string& line, const NcWordContext& ctx)
{
  // Token arrays are read from index 1, but positions here are 0-based, hence the + 1 for the
  // column. Words are cut from the line as written, so "X1.0" and "X1." count as different.
  parseBlockEx t;
  TokenizeBlock(t, line, 0, ctx);
  std::vector<pblkstruct> words;
  for (int i = 1; i <= t.count; ++i) {
    pblkstruct w;
    if (t.flags[i] & (kWordComment | 0x40))
      w.text = t.text[i];
    else
      w.text = line.substr(std::min<size_t>(static_cast<size_t>(t.pos[i]), line.size()),
                           static_cast<size_t>(t.len[i]));
    w.column = t.pos[i] + 1;
    words.push_back(std::move(w));
  }
  return words;
}

std::vector<pblkstruct> ConversationalWords(const std::string& line)
{
  parseBlockHeid t;
  TokenizeConversationalBlock(t, line);
  std::vector<pblkstruct> words;
  for (int i = 1; i <= t.count; ++i) {
    // A word as it stands in the line (a quoted name with its quotes), from
    // its own 1-based position.
    pblkstruct w;
    if (t.flags[i] & (kHeidComment | 0x40)) {
      w.text = t.text[i];
    } else {
      // Positions are 1-based here, unlike in IsoWords. The clamp keeps substr from throwing when
      // a position lies past the end of the line.
      const size_t from = std::min<size_t>(static_cast<size_t>(std::max(1, t.pos[i]) - 1), line.size());
      w.text = line.substr(from, static_cast<size_t>(t.len[i]));
    }
    w.column = t.pos[i];
    words.push_back(std::move(w));
  }
  return words;
}

void MatchWords(std::vector<pblkstruct>& a, const std::vector<pblkstruct>& b)
{
  for (pblkstruct& w : a) {
    w.match = -1;
    for (size_t j = 0; j < b.size(); ++j)
      if (b[j].text == w.text) {
        w.match = static_cast<int32_t>(j);
        break;
      }
  }
}

void MarkWords(const std::vector<pblkstruct>& words, std::string& mask, int flags)
{
  for (size_t i = 0; i < words.size(); ++i) {
    const pblkstruct& w = words[i];
    const int next = i + 1 < words.size() ? words[i + 1].match : 99999;
    // A word is out of order when its successor matches an earlier word. For "G1 X1 Y2" against
    // "G1 Y2 X1" the matches are 0, 2, 1, so X1 is marked and Y2, being last, is not. A successor
    // without a match says nothing about order.
    const bool different = w.match == -1 || (next != -1 && next < w.match);
    if (!different)
      continue;
    if ((flags & 0x4) && i == 0 && IsNWord(w.text))
      continue;
    if ((flags & 0x1) && IsCommentText(w.text, ProgramKind::GCode, " "))
      continue;
    mask = OverlayText(mask, std::string(w.text.size(), 'N'), w.column);
  }
}

void MarkBlanks(const std::string& l1, const std::string& l2, std::string& m1)
{
  // For "G1 X1" against "G1  X1" only the second blank of the longer line is marked, as the other
  // line has X there.
  for (size_t c = 0; c < l1.size(); ++c)
    if (l1[c] == ' ' && (c >= l2.size() || l2[c] != l1[c]))
      m1[c] = 'N';
}

}  // namespace

bool MaskHasDifference(const std::string& mask)
{
  return mask.find('N') != std::string::npos;
}

void MarkChangedWords(std::vector<CompColorMapEntry>& rows, ProgramKind docType, int flags,
                      const std::function<std::string(int, int)>& lineAt, const NcWordContext& ctx)
{
  SetTraceCode(12010);
  for (CompColorMapEntry& row : rows) {
    // Rows taken out stay in the vector with this line number, so they must be passed over before
    // lineAt is called.
    if (row.line == kCompareRowSkipped)
      continue;
    const std::string l1 = lineAt(0, row.line);
    const std::string l2 = lineAt(1, row.line);
    if (IsCommentOnlyLine(l1, ProgramKind::GCode, " ") || IsCommentOnlyLine(l2, ProgramKind::GCode, " "))
      continue;
    std::string m1(l1.size(), ' '), m2(l2.size(), ' ');
    if (docType == ProgramKind::GCode || docType == ProgramKind::Conversational) {
      std::vector<pblkstruct> w1, w2;
      if (docType == ProgramKind::GCode) {
        SetTraceCode(12011);
        w1 = IsoWords(l1, ctx);
        SetTraceCode(12012);
        w2 = IsoWords(l2, ctx);
        SetTraceCode(12013);
      } else {
        w1 = ConversationalWords(l1);
        SetTraceCode(12012);
        w2 = ConversationalWords(l2);
      }
      SetTraceCode(12014);
      // Matching runs in both directions, because each word's match is an index into the other
      // line's words.
      MatchWords(w1, w2);
      SetTraceCode(12015);
      MatchWords(w2, w1);
      SetTraceCode(12016);
      MarkWords(w1, m1, flags);
      MarkWords(w2, m2, flags);
      if (!(flags & 0x2) && !MaskHasDifference(m1) && !MaskHasDifference(m2) && l1.size() != l2.size()) {
        MarkBlanks(l1, l2, m1);
        MarkBlanks(l2, l1, m2);
      }
    } else {
      m1.assign(l1.size(), 'N');
      m2.assign(l2.size(), 'N');
    }
    if (!MaskHasDifference(m1) && !MaskHasDifference(m2) && m1.size() == m2.size()) {
      row.line = kCompareRowSkipped;
      m1.clear();
      m2.clear();
    }
    row.mask1 = std::move(m1);
    row.mask2 = std::move(m2);
  }
}
