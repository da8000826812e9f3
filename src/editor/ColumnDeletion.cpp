/*
 * Parses the two column boxes into a range and cuts that range out of one line or of each line of
 * a text. Both cuts rest on DeletedColumns, which fits the range to the line's length.
 */
#include "editor/ColumnDeletion.h"

#include <algorithm>
#include <charconv>

namespace {

bool ParseBox(std::string_view box, int& value)
{
  value = 0;
  if (box.empty())
    return true;
  if (box.size() > 3)
    return false;
  for (char c : box)
    if (c < '0' || c > '9')
      return false;
  std::from_chars(box.data(), box.data() + box.size(), value);
  return true;
}

}  // namespace

bool ParseColumnRange(std::string_view startBox, std::string_view endBox, ColumnRange& range)
{
  int first = 0, last = 0;
  if (!ParseBox(startBox, first) || !ParseBox(endBox, last))
    return false;
  if (last == 0)
    last = first;
  // Boxes "8" and "3" become first 3, count 6; "5" and an empty box become first 5, count 1.
  if (last < first)
    std::swap(first, last);
  range.first = first;
  range.count = last - first + 1;
  return true;
}

ColumnSpan DeletedColumns(size_t length, const ColumnRange& range)
{
  // Also keeps the subtraction below from wrapping. For 5 characters, first 4 and count 6 give
  // offset 3 and count 2.
  if (range.first < 1 || range.count < 1 || length < static_cast<size_t>(range.first))
    return {};
  const size_t offset = static_cast<size_t>(range.first - 1);
  return {offset, std::min(static_cast<size_t>(range.count), length - offset)};
}

std::string DeleteColumnsFromLine(std::string_view line, const ColumnRange& range)
{
  std::string out(line);
  const ColumnSpan span = DeletedColumns(line.size(), range);
  out.erase(span.offset, span.count);
  return out;
}

std::string DeleteColumnsFromText(std::string_view text, const ColumnRange& range)
{
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
      end = text.size();
    // Only the text between line ends is passed on, so columns count afresh on each line.
    out += DeleteColumnsFromLine(text.substr(at, end - at), range);
    if (end == text.size())
      break;
    const size_t eol = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    out.append(text.substr(end, eol));
    at = end + eol;
  }
  return out;
}
