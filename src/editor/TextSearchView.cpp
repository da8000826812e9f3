#include "editor/TextSearchView.h"

#include "ncwords/CharClass.h"

namespace {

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
