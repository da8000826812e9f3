#pragma once
// Delete by Column: removes a range of character columns (counted from 1; a
// tab is one column) from lines of text.

#include <cstddef>
#include <string>
#include <string_view>

struct ColumnRange {
  int first = 0;  // 0 deletes nothing
  int count = 0;
};

// The range from the dialog's boxes: first = the start box (0 when empty),
// last = the end box, or first when that is empty or 0; swapped when last is
// smaller. False when a box holds something other than up to three digits.
bool ParseColumnRange(std::string_view startBox, std::string_view endBox, ColumnRange& range);

// The characters of a line of `length` characters (without its line end)
// that go: `count` from column `first`, fewer where the line ends first, none
// from a line shorter than `first`.
struct ColumnSpan {
  size_t offset = 0;  // from the line's start
  size_t count = 0;   // 0: the line stays as it is
};
ColumnSpan DeletedColumns(size_t length, const ColumnRange& range);

// One line without its line end, less its DeletedColumns.
std::string DeleteColumnsFromLine(std::string_view line, const ColumnRange& range);

// Every line of text (ended by CR LF, LF or a lone CR, or by the text's end);
// line ends stay exactly as they were.
std::string DeleteColumnsFromText(std::string_view text, const ColumnRange& range);
