#pragma once
// The plot's tool list ("Show All", one entry per tool change, then the
// cursor entries "Stop at cursor", "Start at cursor", "Show selected") and its
// optional stops. Filled by the plot builder; choosing an entry and stopping
// at stops belong to replay.

#include <string>
#include <vector>

#include "interp/ReaderTexts.h"

namespace backplot {

struct ToolListEntry {
  std::string Caption;
  // Block where the range starts (the editor goes there when chosen).
  int FirstBlock = 0;
  // Tool entries: block where the range ends, 0 = to the end of the program.
  // "Stop at cursor" and "Show selected": index of the range's last point.
  int LastBlock = 0;
  int FirstPoint = 0;  // index of the range's first point
  int LastPoint = 0;   // index of the range's last point; 0 = to the end
};

class PlotToolList {
 public:
  static constexpr int kMaxToolEntries = 99;  // "Show All" and 98 tool changes
  static constexpr int kMaxOpStops = 1000;

  // Start of a build: "Show All" alone, no stops, no cursor entries.
  void Reset(const interp::ReaderTexts& texts);

  // A record with the tool change word. letter: the change letter (upper
  // case); number -1: the caption shows the record's T value, else this number.
  // pointCount: points made so far. Changes past the 98th are not listed.
  void AddToolChange(char letter, int number, double tValue, int blockNo, int pointCount,
                     const interp::ReaderTexts& texts);

  // M01: the step its points get and its block; stops past 1000 are not kept.
  void AddOpStop(int stepNo, int blockNo);

  // The cursor entries, at the end of a build. The points are the first
  // points of the marked records: "Stop at cursor" draws to the end of the
  // caret's block, "Start at cursor" from its start (the point before), and
  // "Show selected" the selected blocks whole.
  struct Cursor {
    int caretStep = 0, caretPoint = 0, cursorBlock = 0;
    int selFirstStep = 0, selFirstPoint = 0, selLastStep = 0, selLastPoint = 0;
  };
  void AddCursorEntries(const Cursor& c, const interp::ReaderTexts& texts);

  const std::vector<ToolListEntry>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Indices of the cursor entries; -1 when the build made none.
  int StopAtCursorEntry() const { return stopAtCursor_; }
  int StartAtCursorEntry() const { return startAtCursor_; }
  int ShowSelectedEntry() const { return showSelected_; }

  const std::vector<int>& OpStops() const { return opStops_; }          // step numbers
  const std::vector<int>& OpStopBlocks() const { return opStopBlocks_; }  // their blocks
  int OpStopCount() const { return static_cast<int>(opStops_.size()); }
  // "Stop on OpStops" is enabled exactly when there is a stop.
  bool OpStopButtonEnabled() const { return !opStops_.empty(); }

 private:
  std::vector<ToolListEntry> entries_;
  int stopAtCursor_ = -1, startAtCursor_ = -1, showSelected_ = -1;
  std::vector<int> opStops_, opStopBlocks_;
};

}  // namespace backplot
