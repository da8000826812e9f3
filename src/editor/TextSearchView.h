/*
 * Keeps a document as a vector of lines with a caret and an anchor, which are the two ends of the
 * selection in either order. The selection is empty when they are equal, and SelectionStart and
 * SelectionEnd sort them by position.
 */
#pragma once
// A SearchView over plain lines, for headless callers and tests. Plain
// searches only (a regular expression is looked for literally); replaced text
// holds no line ends.

#include <vector>

#include "editor/SearchView.h"

class TextSearchView : public SearchView {
public:
  explicit TextSearchView(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  TextPos Caret() const override { return caret_; }
  void SetCaret(TextPos pos) override { caret_ = anchor_ = pos; }
  bool HasSelection() const override { return !(anchor_ == caret_); }
  TextPos SelectionStart() const override { return Less(anchor_, caret_) ? anchor_ : caret_; }
  TextPos SelectionEnd() const override { return Less(anchor_, caret_) ? caret_ : anchor_; }
  void SelectRange(TextPos a, TextPos b) override;
  int TopLine() const override { return top_; }
  void SetTopLine(int line) override { top_ = line; }
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  // A line number out of range throws std::out_of_range here, while the search and replace methods
  // index the lines unchecked.
  std::string LineText(int line) const override { return lines_.at(static_cast<size_t>(line)); }
  bool FindOnce(std::string_view text, bool up, bool regex) override;
  void ReplaceSelection(std::string_view text) override;
  int ReplaceAllIn(std::string_view what, std::string_view with, bool regex, TextPos from, TextPos to) override;
  // Undo groups are only counted, nothing is recorded; balanced calls bring UndoDepth back to 0.
  void BeginUndoGroup() override { ++undoDepth_; }
  void EndUndoGroup() override { --undoDepth_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  int UndoDepth() const { return undoDepth_; }

  TextPos Anchor() const { return anchor_; }
  std::string SelectedText() const;

private:
  // Compares the line first, then the column; equal positions are not less.
  static bool Less(TextPos a, TextPos b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }
  std::vector<std::string> lines_;
  TextPos caret_, anchor_;
  int top_ = 0;
  int undoDepth_ = 0;
};
