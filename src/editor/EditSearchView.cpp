#include "editor/EditSearchView.h"

#include <QRegularExpression>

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

void EditSearchView::SetCaret(TextPos pos) { view_.SetCaret(pos.line, pos.column); }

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
  if (a == b) {
    const long caret = view_.CaretPosition();
    view_.SetSelectionPositions(caret, caret);
    return;
  }
  view_.SetSelection(a.line, a.column, b.line, b.column);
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
  if (!view_.Find(text, options))
    return false;
  if (up) {
    long start, end;
    view_.GetSelectionPositions(start, end);
    view_.SetSelectionPositions(end, start);
  }
  return true;
}

void EditSearchView::ReplaceSelection(std::string_view text) { view_.ReplaceSelection(text); }

int EditSearchView::ReplaceAllIn(std::string_view what, std::string_view with, bool regex, TextPos from, TextPos to)
{
  EditDocument& doc = *view_.Document();
  FindOptions options;
  options.regex = regex;
  long endOfLast = -1;
  const int count = doc.ReplaceAll(what, with, options, PositionOf(doc, from), PositionOf(doc, to), &endOfLast);
  if (count > 0)
    view_.SetCaretPosition(endOfLast);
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
