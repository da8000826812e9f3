#pragma once
// Replay of a plot block by block: the replay position (the highest step
// drawn, 0 = the whole plot), the first point drawn and the section of the
// tool list that limits the display, and the moves between positions: one
// block forward or back, the replay tick, rewind, the next tool change, the
// next optional stop, the next breakpoint and the choice of a tool-list
// entry. Each move changes the state and says which point's data to show and
// where the editor's caret goes; the window shows them. Also the read-back of
// how far the scene gets for a position (shared with the scene's frame plan),
// the status lights of a point and the texts of the information panels.
// Qt-free.

#include <array>
#include <string>
#include <vector>

#include "backplot/PlotData.h"

namespace backplot {

// How far the scene's walk gets for a replay position: the walk takes the
// moves from `first` on (move k runs from point k to k + 1) and ends at the
// first move whose end point's step lies past the position.
struct ReplayReach {
  bool stopped = false;     // the walk ended at a move past the position
  long long cut = 0;        // that move (its start point); the walk's end otherwise
  int lastDrawnPoint = -1;  // start point of the last move drawn (cut - 1 when stopped)
  int drawnStep = 0;        // end point step of the last move reached (the one past, when stopped)
};

// The walk that finds the reach, told the end point steps of count moves
// from `first` in order, a run at a time: Moves(move, step) says that the
// moves from `move` on (up to the next call's) end on step `step`, and
// answers whether the walk goes on past them. Nothing is reached for a
// position of 0 (everything is drawn) or no moves: Walks() is false then.
class ReplayReachWalk {
 public:
  ReplayReachWalk(long long first, long long count, int replayPos) : first_(first), count_(count), pos_(replayPos) {
    r_.cut = first + (count > 0 ? count : 0);
  }
  bool Walks() const { return pos_ > 0 && count_ > 0; }
  bool Moves(long long move, int step) {
    r_.drawnStep = step;
    if (step <= pos_) return true;
    r_.stopped = true;
    r_.cut = move;
    r_.lastDrawnPoint = static_cast<int>(move - 1);
    return false;
  }
  ReplayReach Result() const {
    ReplayReach r = r_;
    if (Walks() && !r.stopped) r.lastDrawnPoint = static_cast<int>(first_ + count_ - 1);
    return r;
  }

 private:
  long long first_, count_;
  int pos_;
  ReplayReach r_;
};

// count moves from `first`; stepOfMove(k) is the end point step of move first + k.
template <class StepOfMove>
ReplayReach ReplayReachOf(long long first, long long count, int replayPos, StepOfMove stepOfMove) {
  ReplayReachWalk walk(first, count, replayPos);
  for (long long k = 0; walk.Walks() && k < count; ++k)
    if (!walk.Moves(first + k, stepOfMove(k))) break;
  return walk.Result();
}

// The same over a point list, its moves from point `first` on.
ReplayReach ReplayReachOf(const PointList& points, long long first, int replayPos);

// The status lights in the order they are set: light number (1 "G91 Mode",
// 7 "Macro/Sub", 2 "Cycle", 6 "Radius Comp", 5 "Opstop") and whether it is lit.
std::array<std::pair<int, bool>, 5> LightsOf(uint32_t flags);

// Locale-free "%-<width>.<decimals>f": fixed notation, padded on the right.
std::string LeftFixed(double v, int decimals, int width);
// The coordinate display: "X: %-5.4f,  Y: %-5.4f  Z: %-5.4f".
std::string CoordinatesText(double x, double y, double z);

// Where the editor view scrolls to show block n (from 1) whose line is n - 1:
// with top its first visible line and visible its number of lines, a block
// in the top four rows comes to the third row, one in the bottom five rows
// to the fifth row from the bottom. -1: no scrolling.
int CaretScrollTop(int n, int top, int visible);

struct ReplayState {
  int replayPos = 0;        // highest step drawn; 0 = no limit
  int firstDrawnPoint = 0;  // first point the scene draws
  int selectedSection = 0;  // tool-list entry limiting the display; 0 = none
  int markIndex = kNoInt;   // breakpoint reached last; kNoInt = none
};

// What a move asks the window to show.
struct ReplayMove {
  bool done = false;       // false: nothing changed (the end of a section was reached)
  long long point = -1;    // the point whose data to show; -1 none
  bool endReached = false; // the end marker was reached: a running replay stops
  int caretBlock = -1;     // block for the editor's caret (0 switches the highlight off); -1 leaves it
  int captionEntry = -1;   // tool-list entry whose caption the information line shows
  bool clearPanels = false;  // empty the feed, speed and tool panels
};

class ReplayStepper {
 public:
  ReplayStepper(const PlotData& data, ReplayState& state) : data_(data), s_(state) {}

  // A position or display start left over from an earlier (longer) plot is
  // brought within this one.
  void Limit();

  // One block forward: the data shown is the last point of the first step
  // at or past the new position (the end of the block). In a section, the
  // position stays within it.
  ReplayMove Forward();
  // One block back: the data shown is the first point past the new position
  // (the block no longer drawn).
  ReplayMove Back();
  // Rewind: to the first step (of the section, when one is selected).
  ReplayMove Rewind();
  // The display ends where the next tool's section ends.
  ReplayMove NextToolChange();
  // The display ends just before the next optional stop; a second call passes it.
  ReplayMove NextOptionalStop();
  // marks: document lines (from 0) carrying a breakpoint. The position goes
  // to the next step past it, in the order the program runs, that reaches a
  // mark: one on its block, or one the run passed over on its way there
  // (each pass of a loop stops again). After the last such step the whole
  // plot is shown again.
  ReplayMove NextBreakpoint(const std::vector<int>& marks);
  // Entry i of the tool list chosen.
  ReplayMove ChooseEntry(int i);

  // The step of point i (limited to the list); 0 for an empty list.
  int StepOf(long long i) const;
  // The first step drawn and the last step of the selected section.
  int SectionFirstStep() const;
  int SectionLastStep() const;
  bool SectionSelected() const;

 private:
  // The first run of points (index in the step list) whose step is pos or
  // more; -1 for an empty step list.
  long long FirstRunOf(int pos) const;
  // From point `from` on, the first point whose step is pos or more (past:
  // more than pos); -1 none, also for a position of 0.
  long long Scan(long long from, int pos, bool past) const;
  long long FindAtOrPast(int pos) const;  // from the last point of FirstRunOf(pos)
  long long FindPast(int pos) const;      // first point with step > pos
  const ToolListEntry* Entry(int i) const;
  bool IsToolEntry(int i) const;

  const PlotData& data_;
  ReplayState& s_;
};

}  // namespace backplot
