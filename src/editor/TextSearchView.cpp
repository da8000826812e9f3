/*
 * Searches and edits lines held in memory, ignoring letter case, with the selection as shared
 * state. A hit is stored as a selection whose caret lies at its far end in the search direction,
 * so repeated FindOnce calls walk from hit to hit without wrapping.
 */
#include "editor/TextSearchView.h"

#include "ncwords/CharClass.h"

namespace {

// Does no bounds check: the caller must ensure that at + text.size() does not pass the end of
// line.
bool EqualNoCase(std::string_view line, size_t at, std::string_view text)
{
  for (size_t i = 0; i < text.size(); ++i)
    if (UpperByte(static_cast<unsigned char>(line[at + i])) != UpperByte(static_cast<unsigned char>(text[i])))
      return false;
  return true;
}

}  // namespace

void TextSearchView::SelectRange(TextPos a, TextPos b)
{
  // An empty range only drops the selection; the caret stays where it is and does not move to a.
  if (a == b) {
    anchor_ = caret_;
    return;
  }
  anchor_ = a;
  caret_ = b;
}

std::string TextSearchView::SelectedText() const
{
  const TextPos s = SelectionStart();
  const TextPos e = Less(anchor_, caret_) ? caret_ : anchor_;
  if (s.line != e.line)
    return {};
  return lines_[static_cast<size_t>(s.line)].substr(static_cast<size_t>(s.column),
                                                    static_cast<size_t>(e.column - s.column));
}

bool TextSearchView::FindOnce(std::string_view text, bool up, bool)
{
  if (text.empty())
    return false;
  if (!up) {
    for (int l = caret_.line; l < LineCount(); ++l) {
      const std::string& s = lines_[static_cast<size_t>(l)];
      for (size_t c = (l == caret_.line ? static_cast<size_t>(caret_.column) : 0); c + text.size() <= s.size(); ++c)
        if (EqualNoCase(s, c, text)) {
          anchor_ = {l, static_cast<int>(c)};
          caret_ = {l, static_cast<int>(c + text.size())};
          return true;
        }
    }
    return false;
  }
  const TextPos from = HasSelection() ? SelectionStart() : caret_;
  for (int l = from.line; l >= 0; --l) {
    const std::string& s = lines_[static_cast<size_t>(l)];
    // An upward hit must end at or before the start column: in "abcabc" from column 6, "abc" is
    // found at 3, and the next call finds 0. The value is signed because a line shorter than the
    // text makes it negative, which skips the loop.
    long last = (l == from.line ? from.column : static_cast<long>(s.size())) - static_cast<long>(text.size());
    for (long c = last; c >= 0; --c)
      if (EqualNoCase(s, static_cast<size_t>(c), text)) {
        anchor_ = {l, static_cast<int>(c + static_cast<long>(text.size()))};
        caret_ = {l, static_cast<int>(c)};
        return true;
      }
  }
  return false;
}

void TextSearchView::ReplaceSelection(std::string_view text)
{
  const TextPos s = SelectionStart(), e = SelectionEnd();
  std::string& first = lines_[static_cast<size_t>(s.line)];
  // Copied before the first line is rewritten, since both ends may lie in the same line.
  const std::string tail = lines_[static_cast<size_t>(e.line)].substr(static_cast<size_t>(e.column));
  first = first.substr(0, static_cast<size_t>(s.column)) + std::string(text) + tail;
  lines_.erase(lines_.begin() + s.line + 1, lines_.begin() + e.line + 1);
  caret_ = anchor_ = {s.line, s.column + static_cast<int>(text.size())};
}

int TextSearchView::ReplaceAllIn(std::string_view what, std::string_view with, bool, TextPos from, TextPos to)
{
  if (what.empty())
    return 0;
  int count = 0;
  for (int l = from.line; l <= to.line && l < LineCount(); ++l) {
    std::string& s = lines_[static_cast<size_t>(l)];
    size_t c = l == from.line ? static_cast<size_t>(from.column) : 0;
    size_t end = l == to.line ? static_cast<size_t>(to.column) : s.size();
    while (c + what.size() <= end) {
      if (!EqualNoCase(s, c, what)) {
        ++c;
        continue;
      }
      s.replace(c, what.size(), with);
      // The limit follows the changed length: replacing "ab" by "x" in "abab" up to column 4 moves
      // it to 3, then 2. The search goes on behind the inserted text, so replacing "a" by "aa"
      // still ends.
      end = end + with.size() - what.size();
      c += with.size();
      ++count;
      caret_ = anchor_ = {l, static_cast<int>(c)};
    }
  }
  return count;
}
