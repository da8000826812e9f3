#pragma once
// The search workers of the find window: a numeric word search that ignores
// number format ('X1.0' finds 'X1.', 'X01.000', 'x1'), its conversational
// variant, a literal search, all able to skip hits inside comments; and the
// Show All listing with its highlights.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SearchView.h"
#include "ncwords/NcWordContext.h"

inline constexpr int kFindNotAccepted = -2;  // the find text is no single numeric word
inline constexpr int kFindNothing = -1;

// The line of the hit (selected), kFindNothing, or kFindNotAccepted.
// documentType: 0 G-code, 1 text, 2 APT CL, 3 conversational.
int FindNumericWord(SearchView& view, std::string_view findText, bool up, bool ignoreComments,
                    int documentType, std::string_view starters, const NcWordContext& context = {});
int FindNumericWordConv(SearchView& view, std::string_view findText, bool up, bool ignoreComments,
                        int documentType);
// Literal search without regard to case; true when a hit was found and selected.
bool FindPlainText(SearchView& view, std::string_view findText, bool up, bool ignoreComments,
                   int documentType, std::string_view starters);

// Lines listed by Show All: lineNumbers[i] is the 1-based number of the
// document line copied into lines[i]. Over 2000 lines the listing stops with a
// marker line.
struct ShowAllListing {
  std::vector<std::string> lineNumbers;
  std::vector<std::string> lines;
};
inline constexpr int kShowAllLimit = 2000;
inline constexpr const char* kShowAllMarker = "--------------^^^^-------------";

// Runs searchOnce (one downward search from the caret that selects its hit)
// from the document start until it fails or wraps, lists the hit's line and
// goes on at the next line's start; the caret and top line are restored
// afterwards. Always ends: every turn moves to a later line.
ShowAllListing CollectShowAll(SearchView& view, const std::function<bool()>& searchOnce);

struct HitRange {
  int line = 0;
  int column = 0;
  int length = 0;
};
// The matches to highlight in the listed lines.
std::vector<HitRange> ShowAllHighlights(const std::vector<std::string>& lines, std::string_view findText,
                                        int documentType, bool numeric, bool ignoreComments,
                                        std::string_view starters, const NcWordContext& context = {});
