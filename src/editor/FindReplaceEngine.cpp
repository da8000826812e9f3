/*
 * Chooses how a find text is to be searched, runs single searches and carries out Replace All. The
 * find, replace and list commands each have their own rule for the kind, since a numeric search
 * suits only some texts; the chosen kind is then passed on to the search or the replace run. State
 * between steps lives in the view's caret and selection, so each search must start from where the
 * last hit or replacement left them.
 */
#include "editor/FindReplaceEngine.h"

#include "editor/SearchWorkers.h"
#include "ncwords/BlockWordGlobals.h"
#include "ncwords/CharClass.h"
#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"

namespace {

bool HasDigit(std::string_view text)
{
  for (char c : text)
    if (IsDigitByte(static_cast<unsigned char>(c)))
      return true;
  return false;
}

bool IsAlphabetic(int32_t code)
{
  // From C0 to FF the accented letters count, leaving out D7 and F7, which are signs and not
  // letters in Latin-1.
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
         (code >= 0xC0 && code <= 0xFF && code != 0xD7 && code != 0xF7);
}

// Every word has a letter as its letter code; firstHasNumber also asks for
// number characters after the first word's letter.
bool WordsAreAddressWords(std::string_view text, const NcWordContext& context, bool firstHasNumber)
{
  BlockWordRecord record;
  TokenizeBlockToRecord(record, text, 0, context);
  if (record.count < 1)
    return false;
  if (firstHasNumber && record.text[1][0] == 0)
    return false;
  // The record's words are numbered from 1, so the last one is at index count.
  for (int i = 1; i <= record.count; ++i)
    if (!IsAlphabetic(record.letter[i]))
      return false;
  return true;
}

bool NumericReplaceApplies(const FindSettings& s, bool firstHasNumber)
{
  // A one-character text or one without a digit is replaced as plain text even with the numeric
  // option on.
  return s.numeric && s.findText.size() != 1 && HasDigit(s.findText) &&
         WordsAreAddressWords(s.findText, s.context, firstHasNumber);
}

TextPos DocumentEnd(const SearchView& view)
{
  // Needs at least one line; ReplaceAllHits returns early for a view without lines.
  const int last = view.LineCount() - 1;
  return {last, static_cast<int>(view.LineText(last).size())};
}

}  // namespace

bool IsSingleNumericWord(std::string_view text, int documentType, const NcWordContext& context)
{
  if (documentType == 0) {
    parseBlockEx table;
    TokenizeBlock(table, text, 0, context);
    return table.count == 1 && !table.text[1].empty() && table.letter[1] != kLetterLeadingNumber;
  }
  if (documentType == 3) {
    double value = 0;
    char letter = 0;
    bool point = false, incremental = false, polar = false;
    return SplitWordLettersNumber(text, value, letter, point, incremental, polar);
  }
  return false;
}

SearchKind FindNextKind(const FindSettings& s)
{
  if (s.regex)
    return SearchKind::Regex;
  // Looser than the replace rules: "ABC" with the numeric option on is searched numerically here,
  // but as plain text by ReplaceFindKind, for want of a digit.
  if (s.numeric && s.findText.size() != 1)
    return SearchKind::Numeric;
  return SearchKind::Plain;
}

SearchKind ReplaceFindKind(const FindSettings& s)
{
  if (s.regex)
    return SearchKind::Regex;
  return NumericReplaceApplies(s, false) ? SearchKind::Numeric : SearchKind::Plain;
}

SearchKind ReplaceAllKind(const FindSettings& s)
{
  if (s.regex)
    return SearchKind::Regex;
  // Stricter than a single replace, as the first word must also carry a number. Plain text with
  // comments ignored gets a kind of its own, which sends ReplaceAllHits through its step-by-step
  // loop.
  if (NumericReplaceApplies(s, true))
    return SearchKind::Numeric;
  return s.ignoreComments ? SearchKind::PlainSkipComments : SearchKind::Plain;
}

SearchKind ShowAllKind(const FindSettings& s)
{
  if (s.regex)
    return SearchKind::Regex;
  return s.numeric ? SearchKind::Numeric : SearchKind::Plain;
}

int SearchOnce(SearchView& view, const FindSettings& s, SearchKind kind)
{
  switch (kind) {
  case SearchKind::Regex:
    return view.FindOnce(s.findText, s.up, true) ? kSearchHit : kSearchMiss;
  case SearchKind::Numeric: {
    const int r = FindNumericWord(view, s.findText, s.up, s.ignoreComments, s.documentType, s.starters, s.context);
    // A refused text is kept apart from a miss, so that SelectionStillMatches can try again as
    // plain text.
    return r >= 0 ? kSearchHit : r == kFindNotAccepted ? kSearchNotAccepted : kSearchMiss;
  }
  case SearchKind::PlainSkipComments:
  case SearchKind::Plain:
    break;
  }
  return FindPlainText(view, s.findText, s.up, s.ignoreComments, s.documentType, s.starters) ? kSearchHit
                                                                                             : kSearchMiss;
}

// Tests the selection by searching down from its start and asking for exactly the same range: with
// columns 4 to 7 selected, a hit from 4 to 9 does not count. The search moves the caret, so the
// selection, its direction and the top line are put back before returning.
bool SelectionStillMatches(SearchView& view, const FindSettings& s, SearchKind kind)
{
  if (!view.HasSelection() || s.findText.empty())
    return false;
  const TextPos a = view.SelectionStart(), b = view.SelectionEnd();
  const TextPos caret = view.Caret();
  // The anchor is whichever end the caret is not on, which preserves the direction of the
  // selection.
  const TextPos anchor = caret == a ? b : a;
  const int top = view.TopLine();
  FindSettings down = s;
  down.up = false;
  view.SetCaret(a);
  int r = SearchOnce(view, down, kind);
  if (r == kSearchNotAccepted) {
    view.SetCaret(a);
    r = SearchOnce(view, down, SearchKind::Plain);
  }
  const bool same = r == kSearchHit && view.HasSelection() && view.SelectionStart() == a && view.SelectionEnd() == b;
  view.SetCaret(anchor);
  view.SelectRange(anchor, caret);
  view.SetTopLine(top);
  return same;
}

int ReplaceAllHits(SearchView& view, const FindSettings& s, SearchKind kind, std::string_view replaceText,
                   bool fromCursor)
{
  if (s.findText.empty() || view.LineCount() < 1)
    return 0;
  const int top = view.TopLine();

  // These kinds need no check per hit, so the view replaces the whole range in one call.
  if (kind == SearchKind::Regex || kind == SearchKind::Plain) {
    TextPos from{0, 0}, to = DocumentEnd(view);
    if (fromCursor) {
      const TextPos caret = view.Caret();
      if (kind == SearchKind::Regex) {
        // The selected hit is the first one replaced.
        const TextPos start = view.HasSelection() ? view.SelectionStart() : caret;
        const TextPos end = view.HasSelection() ? view.SelectionEnd() : caret;
        if (s.up)
          to = end;
        else
          from = start;
      } else if (s.up) {
        to = {caret.line, static_cast<int>(view.LineText(caret.line).size())};
      } else {
        from = {caret.line, 0};
      }
    }
    const int count = view.ReplaceAllIn(s.findText, replaceText, kind == SearchKind::Regex, from, to);
    // After a plain run the caret goes to the line that was at the top; after a regex run it stays
    // where ReplaceAllIn left it.
    if (kind == SearchKind::Plain) {
      view.SetCaret({top, 0});
      view.SetTopLine(top);
    }
    return count;
  }

  // Numeric and comment-skipping kinds: search, replace the selection, go on.
  int count = 0;
  // Groups the replacements of the loop into one undo step.
  view.BeginUndoGroup();
  int r = kSearchMiss;
  // A hit already selected is replaced first; searching at once would start beyond it and skip it.
  if (fromCursor && SelectionStillMatches(view, s, kind)) {
    r = kSearchHit;
  } else {
    if (!fromCursor)
      view.SetCaret(s.up ? DocumentEnd(view) : TextPos{0, 0});
    r = SearchOnce(view, s, kind);
  }
  // Going down relies on ReplaceSelection leaving the caret behind the new text, so that replacing
  // "X1" with "X11" does not find its own result. A miss or a refused text ends the loop, and the
  // count so far is returned.
  while (r == kSearchHit) {
    const TextPos start = view.SelectionStart();
    view.ReplaceSelection(replaceText);
    ++count;
    if (s.up)
      view.SetCaret(start);  // go on before the inserted text
    r = SearchOnce(view, s, kind);
  }
  view.EndUndoGroup();
  view.SetCaret({top, 0});
  view.SetTopLine(top);
  return count;
}
