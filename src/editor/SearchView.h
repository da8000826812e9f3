#pragma once
// What the search workers need of an editor view: caret, selection, top line,
// line texts and a single search from the caret. The document window's view
// implements it (EditSearchView); tests use TextSearchView.

#include <string>
#include <string_view>

struct TextPos {
  int line = 0;
  int column = 0;  // byte column, from 0
  bool operator==(const TextPos&) const = default;
};

class SearchView {
public:
  virtual ~SearchView() = default;
  virtual TextPos Caret() const = 0;
  // Moves the caret and clears the selection.
  virtual void SetCaret(TextPos pos) = 0;
  virtual bool HasSelection() const = 0;
  virtual TextPos SelectionStart() const = 0;
  virtual TextPos SelectionEnd() const = 0;
  // A non-empty range is selected with the caret at b; an empty range only
  // clears the selection and leaves the caret where it is.
  virtual void SelectRange(TextPos a, TextPos b) = 0;
  virtual int TopLine() const = 0;
  virtual void SetTopLine(int line) = 0;
  virtual int LineCount() const = 0;
  virtual std::string LineText(int line) const = 0;
  // One search from the caret (searching up: from the selection's start when
  // there is one), without regard to case, no wrap at the document's ends. A
  // hit is selected with the caret at its end (down) or its start (up). No hit:
  // nothing changes.
  virtual bool FindOnce(std::string_view text, bool up, bool regex) = 0;

  // ---- editing (Replace then Find, Replace All)
  // Replaces the selection by text (inserts at the caret when nothing is
  // selected); the caret ends after the inserted text, nothing selected.
  virtual void ReplaceSelection(std::string_view text) = 0;
  // Replaces every match in [from, to) as one undo step: literally without
  // regard to case, or as a regular expression (an empty match is replaced too
  // and the search goes on after it; \1 or $1 in `with` stand for groups).
  // The caret ends after the last replacement. Gives the count.
  virtual int ReplaceAllIn(std::string_view what, std::string_view with, bool regex, TextPos from, TextPos to) = 0;
  // Edits between Begin and End form one undo step (calls may nest).
  virtual void BeginUndoGroup() {}
  virtual void EndUndoGroup() {}
};
