/*
 * Builds the list of ranges a plot can be replayed over and the steps it can stop at. A build
 * calls Reset, then AddToolChange and AddOpStop as the records come, and AddCursorEntries last,
 * because AddToolChange closes whatever entry is at the back of the list.
 */
#include "backplot/PlotToolList.h"

#include <cstdio>

namespace backplot {

void PlotToolList::Reset(const interp::ReaderTexts& texts) {
  entries_.clear();
  opStops_.clear();
  opStopBlocks_.clear();
  stopAtCursor_ = startAtCursor_ = showSelected_ = -1;
  entries_.push_back({texts.Get(964, "Show All"), 0, 0, 0, 0});
}

void PlotToolList::AddToolChange(char letter, int number, double tValue, int blockNo, int pointCount,
                                 const interp::ReaderTexts& texts) {
  if (Count() >= kMaxToolEntries) return;
  std::string caption = letter ? std::string(1, letter) : std::string();
  if (number == -1) {
    char buf[400];  // "%.0f" of the largest double has 309 digits
    std::snprintf(buf, sizeof buf, "%-8.0f", tValue);
    caption += buf;
  } else {
    caption += std::to_string(number);
  }
  caption += texts.Get(806, " (block ") + std::to_string(blockNo) + ")";
  // From the second change on, the entry at the back is a tool's; "Show All" at index 0 keeps its
  // open end. A change at point 40 ends the previous tool's range at point 39.
  if (Count() >= 2) {
    entries_.back().LastBlock = blockNo - 1;
    entries_.back().LastPoint = pointCount - 1;
  }
  entries_.push_back({std::move(caption), blockNo, 0, pointCount, 0});
}

void PlotToolList::AddOpStop(int stepNo, int blockNo) {
  if (OpStopCount() >= kMaxOpStops) return;
  opStops_.push_back(stepNo);
  opStopBlocks_.push_back(blockNo);
}

void PlotToolList::AddCursorEntries(const Cursor& c, const interp::ReaderTexts& texts) {
  if (c.caretStep > 3) {
    stopAtCursor_ = Count();
    entries_.push_back({texts.Get(973, "Stop at cursor"), c.cursorBlock, c.caretPoint, 0, 0});
  }
  if (c.caretStep != 0) {
    startAtCursor_ = Count();
    entries_.push_back({texts.Get(972, "Start at cursor"), 0, 0, c.caretPoint > 0 ? c.caretPoint - 1 : 0, 0});
  }
  // Steps 5 and 6 give no entry, steps 5 and 7 do.
  if (c.selLastStep - c.selFirstStep > 1) {
    showSelected_ = Count();
    entries_.push_back({texts.Get(974, "Show selected"), c.cursorBlock, c.selLastPoint,
                        c.selFirstPoint > 0 ? c.selFirstPoint - 1 : 0, 0});
  }
}

}  // namespace backplot
