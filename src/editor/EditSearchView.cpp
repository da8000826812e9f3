/*
 * Translates between the line and column pairs the search code works with and the flat positions
 * of the editor document. Searches, replacements and caret moves take one of two routes, chosen by
 * the scrolling flag: through the view, which may scroll, or directly on the document, with the
 * selection then set by raw editor messages. Both routes must leave the same selection and caret
 * direction, because the callers continue their next search from there.
 */
#include "editor/EditSearchView.h"

#include <QRegularExpression>
#include <algorithm>

#include "syntaxedit/EditView.h"

namespace {

TextPos PosOf(const EditDocument& doc, long position)
{
  TextPos p;
  doc.LineColumn(position, p.line, p.column);
  return p;
}

long PositionOf(const EditDocument& doc, TextPos p) { return doc.Position(p.line, p.column); }

}  // namespace

TextPos EditSearchView::Caret() const { return PosOf(*view_.Document(), view_.CaretPosition()); }

void EditSearchView::Place(long anchor, long caret)
{
  if (scroll_) {
    view_.SetSelectionPositions(anchor, caret);
    return;
  }
  // Setting the current position and the anchor separately changes the selection without bringing
  // the caret into view. Both are clamped to the document, so a position beyond a shortened text
  // lands at its end.
  const long length = view_.Document()->Length();
  view_.SendScintilla(QsciScintillaBase::SCI_SETCURRENTPOS, std::clamp(caret, 0L, length));
  view_.SendScintilla(QsciScintillaBase::SCI_SETANCHOR, std::clamp(anchor, 0L, length));
}

void EditSearchView::SetCaret(TextPos pos)
{
  if (scroll_) {
    view_.SetCaret(pos.line, pos.column);
    return;
  }
  const long at = PositionOf(*view_.Document(), pos);
  Place(at, at);
}

bool EditSearchView::HasSelection() const { return view_.HasSelection(); }

TextPos EditSearchView::SelectionStart() const
{
  long start, end;
  view_.GetSelectionPositions(start, end);
  return PosOf(*view_.Document(), start);
}

TextPos EditSearchView::SelectionEnd() const
{
  long start, end;
  view_.GetSelectionPositions(start, end);
  return PosOf(*view_.Document(), end);
}

void EditSearchView::SelectRange(TextPos a, TextPos b)
{
  const EditDocument& doc = *view_.Document();
  // An empty range only drops the selection: the caret stays where it is and does not move to the
  // given position.
  if (a == b) {
    const long caret = view_.CaretPosition();
    Place(caret, caret);
    return;
  }
  Place(PositionOf(doc, a), PositionOf(doc, b));
}

int EditSearchView::TopLine() const { return view_.TopLine(); }

void EditSearchView::SetTopLine(int line) { view_.SetTopLine(line); }

int EditSearchView::LineCount() const { return view_.Document()->LineCount(); }

std::string EditSearchView::LineText(int line) const { return view_.Document()->Line(line); }

bool EditSearchView::FindOnce(std::string_view text, bool up, bool regex)
{
  FindOptions options;
  options.regex = regex;
  options.backward = up;
  if (scroll_) {
    if (!view_.Find(text, options))
      return false;
    // The hit is selected again with its ends swapped, which puts the caret at the start so that
    // the next upward search goes on before it.
    if (up) {
      long start, end;
      view_.GetSelectionPositions(start, end);
      view_.SetSelectionPositions(end, start);
    }
    return true;
  }
  long start, end;
  view_.GetSelectionPositions(start, end);
  // An upward search starts at the selection's start, a downward one at the caret. For a hit at 10
  // of length 3, searching down leaves anchor 10 and caret 13, searching up anchor 13 and caret
  // 10, so neither direction meets the same hit again.
  const FoundRange hit = view_.Document()->Find(text, options, up ? start : view_.CaretPosition());
  if (!hit.found())
    return false;
  if (up)
    Place(hit.position + hit.length, hit.position);
  else
    Place(hit.position, hit.position + hit.length);
  return true;
}

void EditSearchView::ReplaceSelection(std::string_view text)
{
  if (scroll_) {
    view_.ReplaceSelection(text);
    return;
  }
  long start, end;
  view_.GetSelectionPositions(start, end);
  EditDocument& doc = *view_.Document();
  doc.BeginUndoAction();
  doc.ReplaceRange(start, end - start, text);
  doc.EndUndoAction();
  // The caret ends up behind the new text whatever the search direction; a caller working upwards
  // must move it back to the start itself.
  const long after = start + static_cast<long>(text.size());
  Place(after, after);
}

int EditSearchView::ReplaceAllIn(std::string_view what, std::string_view with, bool regex, TextPos from, TextPos to)
{
  EditDocument& doc = *view_.Document();
  FindOptions options;
  options.regex = regex;
  long endOfLast = -1;
  const int count = doc.ReplaceAll(what, with, options, PositionOf(doc, from), PositionOf(doc, to), &endOfLast);
  // Without a replacement the caret and selection stay untouched, as there is no end of a last one
  // to go to.
  if (count > 0)
    Place(endOfLast, endOfLast);
  return count;
}

void EditSearchView::BeginUndoGroup() { view_.Document()->BeginUndoAction(); }

void EditSearchView::EndUndoGroup() { view_.Document()->EndUndoAction(); }

std::string EditSearchView::RegexError(std::string_view pattern)
{
  const QRegularExpression re(QString::fromLatin1(pattern.data(), static_cast<qsizetype>(pattern.size())));
  if (re.isValid())
    return {};
  return re.errorString().toStdString() + " at offset " + std::to_string(re.patternErrorOffset());
}

std::vector<HitRange> EditSearchView::RegexMatches(const std::vector<std::string>& lines, std::string_view pattern)
{
  std::vector<HitRange> hits;
  // Latin-1 turns each byte into exactly one QString character, so the match offsets can be used
  // directly as byte columns in the line.
  const QRegularExpression re(QString::fromLatin1(pattern.data(), static_cast<qsizetype>(pattern.size())),
                              QRegularExpression::CaseInsensitiveOption);
  // An invalid pattern gives no hits; RegexError supplies the reason.
  if (!re.isValid())
    return hits;
  for (size_t r = 0; r < lines.size(); ++r) {
    const QString text = QString::fromLatin1(lines[r].data(), static_cast<qsizetype>(lines[r].size()));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
      const auto m = it.next();
      // A pattern such as "X*" also matches the empty text between characters, which would leave
      // nothing to highlight.
      if (m.capturedLength() > 0)
        hits.push_back({static_cast<int>(r), static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength())});
    }
  }
  return hits;
}
