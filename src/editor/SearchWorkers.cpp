/*
 * Runs the find window's searches on a SearchView and collects the lines and highlights for its
 * list of all hits. The Find functions share one loop: Save notes the place, SearchStep moves to
 * the next textual hit, hits in comments are passed over if asked, and a miss puts the view back.
 * The numeric searches look for the letters only and then compare the number at the hit.
 * CollectShowAll drives a search supplied by the caller, while ShowAllHighlights works on plain
 * lines without a view.
 */
#include "editor/SearchWorkers.h"

#include <limits>

#include "ncwords/CharClass.h"
#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"

namespace {

// The document type numbers must agree with the values of ProgramKind, as they are cast unchecked.
ProgramKind KindOf(int documentType) { return static_cast<ProgramKind>(documentType); }

struct SavedPlace {
  TextPos caret;
  int top;
};

SavedPlace Save(SearchView& view, bool up)
{
  // The caret is noted before it is moved to the selection's start, so a miss returns the user to
  // where the search began.
  SavedPlace saved{view.Caret(), view.TopLine()};
  if (up && view.HasSelection()) {
    // Start before the hit selected last time, so it is not found again.
    const TextPos start = view.SelectionStart();
    view.SetCaret(start);
  }
  return saved;
}

void RestoreAfterMiss(SearchView& view, const SavedPlace& saved)
{
  // The empty range clears the selection but does not move the caret, hence the separate SetCaret.
  // The top line is set last so that it overrides any scrolling the caret move caused.
  view.SelectRange(saved.caret, saved.caret);
  view.SetCaret(saved.caret);
  view.SetTopLine(saved.top);
}

// One search; false at the end of the document. A search that lands on the
// same place twice is treated as the end, so no loop can run forever.
bool SearchStep(SearchView& view, std::string_view text, bool up, TextPos& last, bool& first)
{
  if (!view.FindOnce(text, up, false))
    return false;
  const TextPos at = view.Caret();
  if (!first && at == last)
    return false;
  first = false;
  last = at;
  return true;
}

bool HitInComment(SearchView& view, bool up, std::string_view starters, int documentType)
{
  const TextPos caret = view.Caret();
  // IsPosInComment counts positions from 1. For a one-letter hit at byte column 4, searching up
  // leaves the caret at 4 and gives 4 + 1 = 5; searching down leaves it at 5, which is already the
  // position of the last byte.
  const int p = caret.column + (up ? 1 : 0);
  return IsPosInComment(starters, view.LineText(caret.line), p, KindOf(documentType));
}

}  // namespace

// Returns the line of the hit, counted from 0, or kFindNothing or kFindNotAccepted. On a hit the
// whole word is selected, not just its letter.
int FindNumericWord(SearchView& view, std::string_view findText, bool up, bool ignoreComments,
                    int documentType, std::string_view starters, const NcWordContext& context)
{
  if (documentType == 3)
    return FindNumericWordConv(view, findText, up, ignoreComments, documentType);
  parseBlockEx find;
  TokenizeBlock(find, findText, 0, context);
  // The find text must be exactly one word with a letter, and only document type 0 passes. This is
  // tested before the view is touched, so a refusal leaves caret and selection alone.
  if (find.count != 1 || find.text[1].empty() || find.letter[1] == kLetterLeadingNumber ||
      (find.flags[1] & (kWordMinusAfter | 0x40 | kWordSequence)) || documentType != 0)
    return kFindNotAccepted;

  const SavedPlace saved = Save(view, up);
  // Only the letter is searched for; the number is compared by value afterwards, so its spelling
  // in the program does not have to match.
  const std::string letter(1, static_cast<char>(find.letter[1]));
  TextPos last;
  bool first = true;
  parseBlockEx hit;
  while (true) {
    if (!SearchStep(view, letter, up, last, first)) {
      RestoreAfterMiss(view, saved);
      return kFindNothing;
    }
    if (ignoreComments && HitInComment(view, up, starters, documentType))
      continue;
    const TextPos caret = view.Caret();
    // The column of the letter, from 0: the caret stands before it after a search up and one past
    // it after a search down. Tokenizing from here makes the word found number 1 of the block.
    const int s = up ? caret.column : caret.column - 1;
    const std::string line = view.LineText(caret.line);
    TokenizeBlock(hit, line, s, context);
    if (hit.count >= 1 && hit.value[1] == find.value[1]) {
      view.SelectRange({caret.line, s}, {caret.line, s + hit.len[1]});
      return caret.line;
    }
    // Wrong number: the selection is dropped and the scroll position put back, but the caret stays
    // at the rejected hit, so the next step goes on from there instead of from the start.
    view.SelectRange(saved.caret, saved.caret);
    view.SetTopLine(saved.top);
  }
}

int FindNumericWordConv(SearchView& view, std::string_view findText, bool up, bool ignoreComments,
                        int documentType)
{
  if (documentType != 3)
    return kFindNotAccepted;
  std::string upper(findText);
  for (char& c : upper)
    c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  double value = 0;
  char letter = 0;
  bool hasPoint = false, incremental = false, polar = false;
  if (!SplitWordLettersNumber(upper, value, letter, hasPoint, incremental, polar))
    return kFindNotAccepted;

  const SavedPlace saved = Save(view, up);
  std::string text = letter == '*' ? "PA" : letter == '&' ? "PR" : std::string(1, letter);
  if (incremental)
    text = "I" + text;
  TextPos last;
  bool first = true;
  while (true) {
    if (!SearchStep(view, text, up, last, first)) {
      RestoreAfterMiss(view, saved);
      return kFindNothing;
    }
    if (ignoreComments && HitInComment(view, up, "", 3))
      continue;
    const TextPos caret = view.Caret();
    // The start of the hit. Searching down for the two letters IX with the caret at column 7 gives
    // 5.
    const int s = up ? caret.column : caret.column - static_cast<int>(text.size());
    const std::string line = view.LineText(caret.line);
    const size_t from = static_cast<size_t>(std::max(0, s));
    // Here a word runs to the next space or the end of the line.
    size_t end = line.find(' ', from);
    if (end == std::string::npos)
      end = line.size();
    const std::string word = line.substr(from, end - from);
    double v = 0;
    char l = 0;
    bool p = false, inc = false, pol = false;
    // A word that cannot be split gets a value no ordinary find text has, so the comparison below
    // rejects it.
    if (!SplitWordLettersNumber(word, v, l, p, inc, pol))
      v = std::numeric_limits<double>::max();
    if (v == value && inc == incremental && pol == polar) {
      view.SelectRange({caret.line, s}, {caret.line, s + static_cast<int>(word.size())});
      return caret.line;
    }
    view.SelectRange(saved.caret, saved.caret);
    view.SetTopLine(saved.top);
  }
}

bool FindPlainText(SearchView& view, std::string_view findText, bool up, bool ignoreComments,
                   int documentType, std::string_view starters)
{
  const SavedPlace saved = Save(view, up);
  const int length = static_cast<int>(findText.size());
  TextPos last;
  bool first = true;
  while (true) {
    if (!SearchStep(view, findText, up, last, first)) {
      RestoreAfterMiss(view, saved);
      return false;
    }
    if (ignoreComments && HitInComment(view, up, starters, documentType))
      continue;
    const TextPos caret = view.Caret();
    // The range is given end first when searching up, so the caret stays at the start of the hit
    // and the next search up goes on before it.
    if (up)
      view.SelectRange({caret.line, caret.column + length}, caret);
    else
      view.SelectRange({caret.line, caret.column - length}, caret);
    return true;
  }
}

// Searches the whole document from its top, whatever the caret position, and lists each line once.
// Afterwards the top line and caret are put back, but an earlier selection is not.
ShowAllListing CollectShowAll(SearchView& view, const std::function<bool()>& searchOnce)
{
  ShowAllListing out;
  const int top = view.TopLine();
  const TextPos caret = view.Caret();
  view.SetCaret({0, 0});
  int previous = -1;
  while (searchOnce()) {
    const int line = view.Caret().line;
    if (line <= previous)
      break;  // the search has wrapped or stands still
    out.lineNumbers.push_back(std::to_string(line + 1));
    out.lines.push_back(view.LineText(line));
    // The test follows the push, so the list can hold kShowAllLimit + 1 found lines before the
    // marker ends it. The marker also gets a number, which keeps both lists the same length.
    if (static_cast<int>(out.lines.size()) > kShowAllLimit) {
      out.lines.push_back(kShowAllMarker);
      out.lineNumbers.push_back(std::to_string(line + 1));
      break;
    }
    previous = line;
    // A listed line is done: go on at the next one, so further hits on it
    // (and an empty match, which would not move the caret) are not searched.
    if (line + 1 >= view.LineCount())
      break;
    view.SetCaret({line + 1, 0});
  }
  view.SetTopLine(top);
  view.SetCaret(caret);
  return out;
}

std::vector<HitRange> ShowAllHighlights(const std::vector<std::string>& lines, std::string_view findText,
                                        int documentType, bool numeric, bool ignoreComments,
                                        std::string_view starters, const NcWordContext& context)
{
  std::vector<HitRange> hits;
  parseBlockEx find, words;
  if (numeric)
    TokenizeBlock(find, findText, 0, context);
  std::string upperFind(findText);
  for (char& c : upperFind)
    c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));

  for (size_t r = 0; r < lines.size(); ++r) {
    // Comments are blanked as the search sees them: each position is tested
    // on the line as it is, so text after a closed comment stays.
    const std::string& original = lines[r];
    std::string text = original;
    // Blanking replaces byte for byte, so the columns of the remaining hits still fit the original
    // line.
    if (ignoreComments)
      for (size_t p = 1; p <= text.size(); ++p)
        if (IsPosInComment(starters, original, static_cast<int>(p), KindOf(documentType)))
          text[p - 1] = ' ';
    if (numeric) {
      TokenizeBlock(words, text, 0, context);
      // Every word of the find text is compared with every word of the line, by letter and value,
      // so a find text of several words marks each of them wherever it occurs.
      for (int i = 1; i <= find.count; ++i)
        for (int j = 1; j <= words.count; ++j)
          if (words.letter[j] == find.letter[i] && words.value[j] == find.value[i])
            hits.push_back({static_cast<int>(r), words.pos[j], words.len[j]});
      continue;
    }
    // An empty text would match at the same place without end, as the loop below advances by its
    // length.
    if (upperFind.empty())
      continue;
    for (char& c : text)
      c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    // Hits do not overlap: AA in AAAA is marked at columns 0 and 2.
    size_t at = 0;
    while ((at = text.find(upperFind, at)) != std::string::npos) {
      hits.push_back({static_cast<int>(r), static_cast<int>(at), static_cast<int>(upperFind.size())});
      for (size_t k = 0; k < upperFind.size(); ++k)
        text[at + k] = ' ';
      at += upperFind.size();
    }
  }
  return hits;
}
