#pragma once
// The search workers' view over a real editor view: searches ignore letter
// case, a hit found searching up leaves the caret at its start, and Replace
// All and the undo groups go to the view's document. While scrolling is off
// (long runs such as Replace All and Show All) caret moves and hits do not
// scroll the view, which saves a text layout per step.

#include <string>

#include <vector>

#include "editor/SearchView.h"
#include "editor/SearchWorkers.h"

class EditView;

class EditSearchView : public SearchView {
public:
  explicit EditSearchView(EditView& view) : view_(view) {}

  TextPos Caret() const override;
  void SetCaret(TextPos pos) override;
  bool HasSelection() const override;
  TextPos SelectionStart() const override;
  TextPos SelectionEnd() const override;
  void SelectRange(TextPos a, TextPos b) override;
  int TopLine() const override;
  void SetTopLine(int line) override;
  int LineCount() const override;
  std::string LineText(int line) const override;
  bool FindOnce(std::string_view text, bool up, bool regex) override;
  void ReplaceSelection(std::string_view text) override;
  int ReplaceAllIn(std::string_view what, std::string_view with, bool regex, TextPos from, TextPos to) override;
  void BeginUndoGroup() override;
  void EndUndoGroup() override;

  // Why a pattern is no valid regular expression ("" when it is one): the
  // reason and the offset where it was found.
  static std::string RegexError(std::string_view pattern);
  // Every non-empty match of a regular expression (letter case ignored, as
  // the search does) in each of the lines, for Show All's highlights.
  static std::vector<HitRange> RegexMatches(const std::vector<std::string>& lines, std::string_view pattern);

  EditView& View() { return view_; }
  void SetScrolling(bool on) { scroll_ = on; }

private:
  // Selects [anchor, caret] (positions), scrolling only while scrolling is on.
  void Place(long anchor, long caret);

  EditView& view_;
  bool scroll_ = true;
};
