#pragma once
// One tool change or tool pre-select of an analysed program, and the list the
// analysis passes build and the time estimate fills.

#include <deque>
#include <string>

namespace analysis {

struct ToolData {
  int Block = 0;        // line index (from 0) of the block holding the tool word
  std::string Seqno;    // "N" + the block's sequence number text, empty without one
  std::string ToolRef;  // the tool word as listed: T12, or the configured change word such as M6
  std::string Offsets;  // H and D words used while the tool was active, comma separated
  double Minutes = 0;   // machining time with this tool
};

using ToolList = std::deque<ToolData>;

// "No current tool".
inline constexpr int kNoTool = 2147483647;

// Adds minutes to the entry at index; kNoTool, or an index beyond the list,
// changes nothing.
void AddToolTime(ToolList& tools, int index, double minutes);

// The list box line of an entry: Block + 1, Seqno, ToolRef, Offsets cut to
// maxOffsets characters (then back to its last comma, with ".." appended) and
// "%3.1f" of Minutes, separated by ';'. The cut Offsets text is stored back.
std::string ToolListLine(ToolData& entry, size_t maxOffsets, char decimalSeparator);

}  // namespace analysis
