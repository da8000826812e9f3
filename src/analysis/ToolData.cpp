/*
 * Adds machining minutes to a tool's entry and formats an entry as one semicolon-separated line
 * for a list.
 */
#include "analysis/ToolData.h"

#include "analysis/NumberText.h"

namespace analysis {

void AddToolTime(ToolList& tools, int index, double minutes) {
  if (index < 0 || static_cast<size_t>(index) >= tools.size()) return;
  tools[static_cast<size_t>(index)].Minutes += minutes;
}

std::string ToolListLine(ToolData& entry, size_t maxOffsets, char decimalSeparator) {
  if (entry.Offsets.size() > maxOffsets) {
    std::string cut = entry.Offsets.substr(0, maxOffsets);
    // With a limit of 10, "H1,D1,H2,D2" is cut to "H1,D1,H2,D" and ends as "H1,D1,H2,..", so no
    // offset appears half.
    const size_t comma = cut.rfind(',');
    cut = comma == std::string::npos ? std::string() : cut.substr(0, comma + 1);
    entry.Offsets = cut + "..";
  }
  return std::to_string(entry.Block + 1) + ";" + entry.Seqno + ";" + entry.ToolRef + ";" + entry.Offsets + ";" +
         Fixed("%3.1f", entry.Minutes, decimalSeparator);
}

}  // namespace analysis
