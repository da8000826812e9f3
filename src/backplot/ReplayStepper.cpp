#include "backplot/ReplayStepper.h"

#include <algorithm>
#include <charconv>

namespace backplot {

ReplayReach ReplayReachOf(const PointList& points, long long first, int replayPos) {
  // A run of points at a time: an arc's points all have its step.
  const long long n = static_cast<long long>(points.size());
  if (first < 0) first = 0;
  ReplayReachWalk walk(first, n - 1 - first, replayPos);
  if (!walk.Walks()) return walk.Result();
  // Move i - 1 ends on point i, from the end point of the first move on.
  const size_t from = static_cast<size_t>(first + 1);
  auto moveTo = [](size_t i) { return static_cast<long long>(i) - 1; };
  points.ForEachRun(
      from,
      [&](size_t index, const PointList::Core* core, size_t k) {
        for (size_t j = index < from ? from - index : 0; j < k; ++j)
          if (!walk.Moves(moveTo(index + j), core[j].StepNo)) return false;
        return true;
      },
      [&](const PointList::Arc& arc) {
        return arc.end() <= from || walk.Moves(moveTo(std::max(arc.start, from)), arc.StepNo);
      });
  return walk.Result();
}

std::array<std::pair<int, bool>, 5> LightsOf(uint32_t flags) {
  return {{{1, (flags & pf::Incremental) != 0},
           {7, (flags & pf::InCall) != 0},
           {2, (flags & (pf::CycleMove | pf::CyclePoint)) != 0},
           {6, (flags & (pf::CompLeft | pf::CompRight)) != 0},
           {5, (flags & pf::OptionalStop) != 0}}};
}

std::string LeftFixed(double v, int decimals, int width) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
  if (static_cast<int>(s.size()) < width) s.append(static_cast<size_t>(width) - s.size(), ' ');
  return s;
}

std::string CoordinatesText(double x, double y, double z) {
  return "X: " + LeftFixed(x, 4, 5) + ",  Y: " + LeftFixed(y, 4, 5) + "  Z: " + LeftFixed(z, 4, 5);
}

int CaretScrollTop(int n, int top, int visible) {
  const long long line = static_cast<long long>(n) - 1;
  if (line < static_cast<long long>(top) + 4) {
    if (static_cast<long long>(n) < static_cast<long long>(top) + 4) return std::max(0, n - 3);
    return -1;
  }
  if (line > static_cast<long long>(top) + visible - 5) return std::max(0, n - visible + 5);
  return -1;
}

int ReplayStepper::StepOf(long long i) const {
  const long long n = static_cast<long long>(data_.points.size());
  if (n == 0) return 0;
  return data_.points.CoreAt(static_cast<size_t>(std::clamp(i, 0LL, n - 1))).StepNo;
}

const ToolListEntry* ReplayStepper::Entry(int i) const {
  const auto& entries = data_.tools.Entries();
  return i >= 0 && i < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(i)] : nullptr;
}

bool ReplayStepper::IsToolEntry(int i) const {
  const PlotToolList& t = data_.tools;
  return i >= 1 && i < t.Count() && i != t.StopAtCursorEntry() && i != t.StartAtCursorEntry() &&
         i != t.ShowSelectedEntry();
}

bool ReplayStepper::SectionSelected() const { return s_.selectedSection > 0 && Entry(s_.selectedSection); }

int ReplayStepper::SectionFirstStep() const {
  const ToolListEntry* e = Entry(s_.selectedSection);
  return e ? StepOf(e->FirstPoint) : 0;
}

int ReplayStepper::SectionLastStep() const {
  // A section open to the program's end (no last point) ends with the plot.
  const ToolListEntry* e = Entry(s_.selectedSection);
  return e && e->LastPoint > 0 ? StepOf(e->LastPoint) : data_.lastStepNo;
}

void ReplayStepper::Limit() {
  s_.replayPos = std::clamp(s_.replayPos, 0, std::max(0, data_.lastStepNo));
  const int lastPoint = std::max(0, static_cast<int>(data_.points.size()) - 1);
  s_.firstDrawnPoint = std::clamp(s_.firstDrawnPoint, 0, lastPoint);
  if (s_.selectedSection < 0 || s_.selectedSection >= data_.tools.Count()) s_.selectedSection = 0;
}

long long ReplayStepper::FirstRunOf(int pos) const {
  const long long runs = static_cast<long long>(data_.stepEnds.size());
  if (runs == 0) return -1;
  // Run k holds step k unless steps were skipped before it; then an earlier
  // run already holds step pos or more.
  long long r = std::clamp(static_cast<long long>(pos), 0LL, runs - 1);
  while (r > 1 && StepOf(data_.stepEnds[static_cast<size_t>(r - 1)]) >= pos) --r;
  return r;
}

long long ReplayStepper::Scan(long long from, int pos, bool past) const {
  if (pos <= 0) return -1;
  const long long n = static_cast<long long>(data_.points.size());
  PointList::Cursor cursor(data_.points);
  for (long long i = std::max(0LL, from); i < n; ++i) {
    const int step = cursor.CoreAt(static_cast<size_t>(i)).StepNo;
    if (past ? step > pos : step >= pos) return i;
  }
  return -1;
}

long long ReplayStepper::FindAtOrPast(int pos) const {
  const long long r = FirstRunOf(pos);
  return Scan(r < 0 ? 0 : data_.stepEnds[static_cast<size_t>(r)], pos, false);
}

long long ReplayStepper::FindPast(int pos) const {
  // From the end of the run before: the points of step pos are passed over.
  const long long r = FirstRunOf(pos);
  return Scan(r < 0 ? 0 : data_.stepEnds[static_cast<size_t>(std::max(0LL, r - 1))], pos, true);
}

ReplayMove ReplayStepper::Forward() {
  Limit();
  ReplayMove m;
  if (SectionSelected()) {
    if (SectionLastStep() <= s_.replayPos) return m;
    // From before the section (or the whole section shown) the first step is its own.
    const int first = SectionFirstStep();
    if (s_.replayPos < first) s_.replayPos = std::max(0, first - 1);
  }
  m.done = true;
  if (s_.replayPos < data_.lastStepNo) ++s_.replayPos;
  const long long p = FindAtOrPast(s_.replayPos);
  if (p >= 0) {
    if (data_.points.CoreAt(static_cast<size_t>(p)).Flags & pf::EndMarker)
      m.endReached = true;
    else
      m.point = p;
  }
  return m;
}

ReplayMove ReplayStepper::Back() {
  Limit();
  ReplayMove m;
  if (SectionSelected() && SectionFirstStep() >= s_.replayPos) return m;
  m.done = true;
  if (s_.replayPos > 1) --s_.replayPos;
  m.point = FindPast(s_.replayPos);
  return m;
}

ReplayMove ReplayStepper::Rewind() {
  Limit();
  if (!SectionSelected()) {
    s_.firstDrawnPoint = 0;
    s_.replayPos = 0;
    s_.markIndex = kNoInt;
    return Forward();
  }
  const ToolListEntry& e = *Entry(s_.selectedSection);
  s_.firstDrawnPoint = e.FirstPoint;
  s_.replayPos = StepOf(e.FirstPoint);
  s_.markIndex = 0;
  Limit();
  ReplayMove m;
  m.done = true;
  m.caretBlock = e.FirstBlock;
  return m;
}

ReplayMove ReplayStepper::NextToolChange() {
  Limit();
  ReplayMove m;
  for (int i = 1; IsToolEntry(i); ++i) {
    const ToolListEntry& e = *Entry(i);
    if (StepOf(e.LastPoint) > s_.replayPos || e.LastBlock == 0) {
      s_.replayPos = e.LastPoint > 0 ? StepOf(e.LastPoint) : 0;
      s_.markIndex = kNoInt;
      m.done = true;
      m.clearPanels = true;
      m.captionEntry = i;
      m.caretBlock = e.LastBlock;
      return m;
    }
  }
  return m;
}

ReplayMove ReplayStepper::NextOptionalStop() {
  Limit();
  ReplayMove m;
  m.done = true;
  // Past the stop the last call reached.
  if (s_.replayPos > 0) s_.replayPos = std::min(s_.replayPos + 1, std::max(0, data_.lastStepNo));
  const std::vector<int>& stops = data_.tools.OpStops();
  const std::vector<int>& blocks = data_.tools.OpStopBlocks();
  for (size_t k = 0; k < stops.size() && k < blocks.size(); ++k) {
    if (stops[k] > s_.replayPos) {
      s_.replayPos = stops[k] - 1;  // the display ends just before the stop's block
      m.clearPanels = true;
      m.caretBlock = blocks[k];
      break;
    }
  }
  return m;
}

ReplayMove ReplayStepper::NextBreakpoint(const std::vector<int>& marks) {
  Limit();
  ReplayMove m;
  m.done = true;
  s_.firstDrawnPoint = 0;
  if (marks.empty()) return m;
  // The plot is walked in the order the machine runs it, so a block passed
  // again (a loop) stops again. A step stops at a mark on its block, or at one
  // on a line the walk passed over since the step before (a comment, a
  // statement that draws nothing).
  // The points but the last; an arc's points all have its step and block,
  // so its first one stands for them.
  const size_t last = data_.points.size() - (data_.points.empty() ? 0 : 1);
  long long prevBlock = 0;
  int prevStep = kNoInt;
  bool stopped = false;
  // The point with this step and block: false when the replay stops there.
  auto see = [&](int step, int32_t blockNo) {
    const bool newStep = step != prevStep;
    const long long from = prevBlock;
    prevStep = step;
    prevBlock = blockNo;
    if (!newStep || step <= s_.replayPos) return true;
    for (size_t k = 0; k < marks.size(); ++k) {
      const long long block = static_cast<long long>(marks[k]) + 1;
      const bool passed = from < blockNo ? from < block && block <= blockNo : block == blockNo;
      if (!passed) continue;
      s_.replayPos = step;
      s_.markIndex = static_cast<int>(k);
      m.caretBlock = blockNo;
      stopped = true;
      return false;
    }
    return true;
  };
  data_.points.ForEachRun(
      0,
      [&](size_t index, const PointList::Core* core, size_t n) {
        for (size_t j = 0; j < n && index + j < last; ++j)
          if (!see(core[j].StepNo, core[j].BlockNo)) return false;
        return index + n < last;
      },
      [&](const PointList::Arc& arc) { return arc.start < last && see(arc.StepNo, arc.BlockNo); });
  if (!stopped) {
    // Past the last mark the whole plot shows again.
    s_.replayPos = 0;
    s_.markIndex = kNoInt;
  }
  return m;
}

ReplayMove ReplayStepper::ChooseEntry(int i) {
  Limit();
  ReplayMove m;
  const PlotToolList& t = data_.tools;
  const ToolListEntry* e = Entry(i);
  if (!e) return m;
  m.done = true;
  if (i == 0) {
    s_.firstDrawnPoint = 0;
    s_.replayPos = 0;
    s_.selectedSection = 0;
  } else if (i == t.StopAtCursorEntry()) {
    s_.firstDrawnPoint = 0;
    s_.replayPos = StepOf(e->LastBlock);
  } else if (i == t.ShowSelectedEntry()) {
    s_.firstDrawnPoint = e->FirstPoint;
    s_.replayPos = StepOf(e->LastBlock);
  } else {
    s_.firstDrawnPoint = e->FirstPoint;
    s_.replayPos = e->LastPoint > 0 ? StepOf(e->LastPoint) : 0;
    s_.selectedSection = i;
    m.caretBlock = e->FirstBlock;
  }
  Limit();
  return m;
}

}  // namespace backplot
