// Replay stepping over real plots: forward and back one block, rewind, the
// jumps to the next tool change, optional stop and breakpoint, the tool-list
// entries, the scene's read-back and the editor scrolling.
#include <gtest/gtest.h>

#include "PlotHelper.h"
#include "backplot/ReplayStepper.h"

using namespace backplot;
using namespace backplot::test;

namespace {

// Points (index: block, step): 0: 1,1 rapid  1: 2,2 T1  2: 3,3  3: 4,4  4: 5,5 M01
// 5: 6,6  6: 8,7 T2  7: 9,8 G91  8: 10,9 G41  9: 11,10  10: end marker, step 12.
// Tool list: "Show All", T1 (points 1-5, blocks 2-7), T2 (from point 6, open).
const char* kProgram =
    "G0 X0 Y0 Z10\r\nT1\r\nG1 Z-1 F100\r\nX10\r\nM01\r\nX20 S500\r\n(comment)\r\nT2\r\nG91 Y10\r\nG90 G41 X30\r\nM30\r\n";

const PlotData& Data() {
  static PlotRun run = [] {
    PlotRun r;
    PlotOptions o;
    o.reader.words.toolLetter = 'T';
    o.reader.words.toolNumber = -1;
    Plot(r, kProgram, o);
    return r;
  }();
  return run.data;
}

enum Op { kForward, kBack, kRewind, kNextTool, kOptStop, kEntry };

struct StepCase {
  const char* name;
  ReplayState in;
  Op op;
  int arg;  // entry index
  ReplayState out;
  bool done;
  long long point;
  bool end;
  int caret;
  int caption;
};

class Stepping : public ::testing::TestWithParam<StepCase> {};

TEST_P(Stepping, MovesThePosition) {
  const StepCase& c = GetParam();
  ASSERT_EQ(Data().lastStepNo, 12);
  ASSERT_EQ(Data().tools.Count(), 3);
  ReplayState s = c.in;
  ReplayStepper st(Data(), s);
  ReplayMove m;
  switch (c.op) {
    case kForward: m = st.Forward(); break;
    case kBack: m = st.Back(); break;
    case kRewind: m = st.Rewind(); break;
    case kNextTool: m = st.NextToolChange(); break;
    case kOptStop: m = st.NextOptionalStop(); break;
    case kEntry: m = st.ChooseEntry(c.arg); break;
  }
  EXPECT_EQ(s.replayPos, c.out.replayPos);
  EXPECT_EQ(s.firstDrawnPoint, c.out.firstDrawnPoint);
  EXPECT_EQ(s.selectedSection, c.out.selectedSection);
  EXPECT_EQ(s.markIndex, c.out.markIndex);
  EXPECT_EQ(m.done, c.done);
  EXPECT_EQ(m.point, c.point);
  EXPECT_EQ(m.endReached, c.end);
  EXPECT_EQ(m.caretBlock, c.caret);
  EXPECT_EQ(m.captionEntry, c.caption);
}

constexpr int N = kNoInt;
INSTANTIATE_TEST_SUITE_P(
    Replay, Stepping,
    ::testing::Values(
        // Forward shows the block reached; the end marker ends the replay.
        StepCase{"ForwardFromWholePlot", {0, 0, 0, N}, kForward, 0, {1, 0, 0, N}, true, 0, false, -1, -1},
        StepCase{"ForwardOneBlock", {3, 0, 0, N}, kForward, 0, {4, 0, 0, N}, true, 3, false, -1, -1},
        StepCase{"ForwardOntoEnd", {10, 0, 0, N}, kForward, 0, {11, 0, 0, N}, true, -1, true, -1, -1},
        StepCase{"ForwardAtEnd", {12, 0, 0, N}, kForward, 0, {12, 0, 0, N}, true, -1, true, -1, -1},
        StepCase{"StalePositionLimited", {40, 90, 7, 3}, kForward, 0, {12, 10, 0, 3}, true, -1, true, -1, -1},
        // Back shows the block no longer drawn, and stops at step 1.
        StepCase{"BackOneBlock", {5, 0, 0, N}, kBack, 0, {4, 0, 0, N}, true, 4, false, -1, -1},
        StepCase{"BackAtFirstStep", {1, 0, 0, N}, kBack, 0, {1, 0, 0, N}, true, 1, false, -1, -1},
        // A section keeps both steps within it; one open to the end runs to the end.
        StepCase{"ForwardAtSectionEnd", {6, 1, 1, N}, kForward, 0, {6, 1, 1, N}, false, -1, false, -1, -1},
        StepCase{"BackAtSectionStart", {7, 6, 2, N}, kBack, 0, {7, 6, 2, N}, false, -1, false, -1, -1},
        StepCase{"ForwardInOpenSection", {9, 6, 2, N}, kForward, 0, {10, 6, 2, N}, true, 9, false, -1, -1},
        StepCase{"ForwardIntoSection", {0, 6, 2, N}, kForward, 0, {7, 6, 2, N}, true, 6, false, -1, -1},
        // Rewind: the first block, or the section's start.
        StepCase{"Rewind", {5, 3, 0, 2}, kRewind, 0, {1, 0, 0, N}, true, 0, false, -1, -1},
        StepCase{"RewindSection", {9, 6, 2, N}, kRewind, 0, {7, 6, 2, 0}, true, -1, false, 8, -1},
        // Next tool change: the end of the next tool's section.
        StepCase{"NextToolFromStart", {0, 0, 0, 1}, kNextTool, 0, {6, 0, 0, N}, true, -1, false, 7, 1},
        StepCase{"NextToolWithinFirst", {3, 0, 0, N}, kNextTool, 0, {6, 0, 0, N}, true, -1, false, 7, 1},
        StepCase{"NextToolLastIsOpen", {6, 0, 0, N}, kNextTool, 0, {0, 0, 0, N}, true, -1, false, 0, 2},
        // Optional stops: just before the stop; a second call passes it.
        StepCase{"OptStop", {0, 0, 0, N}, kOptStop, 0, {4, 0, 0, N}, true, -1, false, 5, -1},
        StepCase{"OptStopPassed", {4, 0, 0, N}, kOptStop, 0, {5, 0, 0, N}, true, -1, false, -1, -1},
        // The tool list.
        StepCase{"EntryTool", {3, 0, 0, N}, kEntry, 1, {6, 1, 1, N}, true, -1, false, 2, -1},
        StepCase{"EntryOpenTool", {3, 0, 0, N}, kEntry, 2, {0, 6, 2, N}, true, -1, false, 8, -1},
        StepCase{"EntryShowAll", {3, 6, 2, N}, kEntry, 0, {0, 0, 0, N}, true, -1, false, -1, -1},
        StepCase{"EntryMissing", {3, 0, 0, N}, kEntry, 9, {3, 0, 0, N}, false, -1, false, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Stepping, BreakpointsWalkTheMarksThenShowAll) {
  ReplayState s;
  s.firstDrawnPoint = 4;
  ReplayStepper st(Data(), s);
  // Line 3 is block 4; line 6, a comment, stops at the next block that moves.
  const std::vector<int> marks = {3, 6};
  ReplayMove m = st.NextBreakpoint(marks);
  EXPECT_EQ(s.replayPos, 4);
  EXPECT_EQ(s.firstDrawnPoint, 0);
  EXPECT_EQ(m.caretBlock, 4);
  m = st.NextBreakpoint(marks);
  EXPECT_EQ(s.replayPos, 7);
  EXPECT_EQ(m.caretBlock, 8);
  m = st.NextBreakpoint(marks);
  EXPECT_EQ(s.replayPos, 0);
  EXPECT_EQ(s.markIndex, kNoInt);
  EXPECT_EQ(m.caretBlock, -1);
  st.NextBreakpoint(marks);
  EXPECT_EQ(s.replayPos, 4);

  // Marks already passed are skipped; past the last one the whole plot shows.
  s = {8, 0, 0, kNoInt};
  st.NextBreakpoint({3, 8});
  EXPECT_EQ(s.replayPos, 0);
  EXPECT_EQ(s.markIndex, kNoInt);
  s = {5, 0, 0, kNoInt};
  m = st.NextBreakpoint({3, 8});
  EXPECT_EQ(s.replayPos, 8);
  EXPECT_EQ(m.caretBlock, 9);

  // No marks: only the display start goes back.
  s = {5, 3, 0, kNoInt};
  m = st.NextBreakpoint({});
  EXPECT_EQ(s.replayPos, 5);
  EXPECT_EQ(s.firstDrawnPoint, 0);
  EXPECT_EQ(m.caretBlock, -1);
}

// Over a plot whose arcs keep their points as parameters: a mark on an arc's
// block stops at the arc, one behind an arc at the block after it, and each
// mark is met once on the way through.
TEST(Stepping, BreakpointsOverArcs) {
  PlotRun run;
  Plot(run, Program({"G0 X0 Y0", "G1 X10 F100", "G2 X20 Y0 R5", "G3 X30 Y0 R5", "(between)", "G1 Y10",
                     "G2 X30 Y-10 I0 J-10", "G0 X0", "M30"}));
  ASSERT_EQ(run.data.points.ArcCount(), 3u);
  ReplayState s;
  ReplayStepper st(run.data, s);
  const std::vector<int> marks = {2, 4, 6, 7};  // blocks 3 (arc), 5 (comment), 7 (arc), 8
  const struct {
    int block, mark;
  } stops[] = {{3, 0}, {6, 1}, {7, 2}, {8, 3}};
  for (const auto& stop : stops) {
    const ReplayMove m = st.NextBreakpoint(marks);
    EXPECT_EQ(m.caretBlock, stop.block);
    EXPECT_EQ(s.markIndex, stop.mark);
    ASSERT_GT(s.replayPos, 0);
    // The position is the step of the block stopped at.
    bool stepOfBlock = false;
    for (const PlotPoint& p : run.data.points) stepOfBlock |= p.BlockNo == stop.block && p.StepNo == s.replayPos;
    EXPECT_TRUE(stepOfBlock) << stop.block;
  }
  st.NextBreakpoint(marks);
  EXPECT_EQ(s.replayPos, 0);
  EXPECT_EQ(s.markIndex, kNoInt);
}

// A plot whose steps skip a number mid-way: the data shown belongs to the
// step drawn, not to the one after it.
TEST(Stepping, SkippedStepShowsTheBlockDrawn) {
  PlotData d;
  const int steps[] = {1, 1, 3, 3, 4, 6};
  for (int i = 0; i < 6; ++i) {
    PlotPoint p;
    p.X = i;
    p.StepNo = steps[i];
    p.BlockNo = steps[i];
    if (i == 5) p.Flags = pf::PenUp | pf::EndMarker;
    d.points.push_back(p);
  }
  d.lastStepNo = 6;
  d.stepEnds.push_back(0);
  for (int e : {1, 3, 4, 5}) d.stepEnds.push_back(e);
  ReplayState s{2, 0, 0, kNoInt};
  ReplayStepper st(d, s);
  EXPECT_EQ(st.Forward().point, 3);  // step 3's end, not step 4's
  EXPECT_EQ(s.replayPos, 3);
  EXPECT_EQ(st.Back().point, 2);  // back to 2: the first point of step 3
  EXPECT_EQ(s.replayPos, 2);
}

TEST(Stepping, EmptyPlotStaysPut) {
  PlotData d;
  ReplayState s{3, 2, 1, 0};
  ReplayStepper st(d, s);
  for (ReplayMove m : {st.Forward(), st.Back(), st.Rewind(), st.NextToolChange(), st.NextOptionalStop(),
                       st.NextBreakpoint({1, 2})}) {
    EXPECT_EQ(m.point, -1);
    EXPECT_EQ(s.replayPos, 0);
    EXPECT_EQ(s.firstDrawnPoint, 0);
  }
}

TEST(ReplayReach, StopsAtTheFirstMovePastThePosition) {
  const PointList& pts = Data().points;
  struct Case {
    long long first;
    int pos;
    bool stopped;
    long long cut;
    int last, drawn;
  };
  for (const Case& c : {Case{0, 3, true, 2, 1, 4}, Case{0, 4, true, 3, 2, 5}, Case{0, 10, true, 9, 8, 12},
                        Case{0, 12, false, 10, 9, 12}, Case{6, 3, true, 6, 5, 8}, Case{0, 0, false, 10, -1, 0}}) {
    const ReplayReach r = ReplayReachOf(pts, c.first, c.pos);
    EXPECT_EQ(r.stopped, c.stopped) << c.first << "/" << c.pos;
    EXPECT_EQ(r.cut, c.cut) << c.first << "/" << c.pos;
    EXPECT_EQ(r.lastDrawnPoint, c.last) << c.first << "/" << c.pos;
    EXPECT_EQ(r.drawnStep, c.drawn) << c.first << "/" << c.pos;
  }
  EXPECT_FALSE(ReplayReachOf(PointList{}, 0, 3).stopped);
}

// Over a plot whose arcs keep their points as parameters, the reach is the
// one found point by point, from any first point (also one inside an arc).
TEST(ReplayReach, OverArcsAsOverEveryPoint) {
  PlotRun run;
  Plot(run, Program({"G0 X0 Y0", "G1 X10 F100", "G2 X20 Y0 R5", "G3 X30 Y0 R5", "G1 Y10", "G2 X30 Y-10 I0 J-10",
                     "G0 X0", "M30"}));
  const PointList& pts = run.data.points;
  ASSERT_GT(pts.ArcCount(), 2u);
  const long long n = static_cast<long long>(pts.size());
  for (long long first = 0; first < n; first += 7)
    for (int pos = 0; pos <= run.data.lastStepNo + 1; ++pos) {
      const ReplayReach a = ReplayReachOf(pts, first, pos);
      const ReplayReach b =
          ReplayReachOf(first, n - 1 - first, pos, [&](long long k) { return pts[static_cast<size_t>(first + k + 1)].StepNo; });
      EXPECT_EQ(a.stopped, b.stopped) << first << "/" << pos;
      EXPECT_EQ(a.cut, b.cut) << first << "/" << pos;
      EXPECT_EQ(a.lastDrawnPoint, b.lastDrawnPoint) << first << "/" << pos;
      EXPECT_EQ(a.drawnStep, b.drawnStep) << first << "/" << pos;
    }
}

TEST(ReplayShow, LightsTextsAndScrolling) {
  using L = std::array<std::pair<int, bool>, 5>;
  EXPECT_EQ(LightsOf(0), (L{{{1, false}, {7, false}, {2, false}, {6, false}, {5, false}}}));
  EXPECT_EQ(LightsOf(0x2 | 0x1000 | 0x4000 | 0x200 | 0x400), (L{{{1, true}, {7, true}, {2, true}, {6, true}, {5, true}}}));
  EXPECT_EQ(LightsOf(0x2000 | 0x100), (L{{{1, false}, {7, false}, {2, true}, {6, true}, {5, false}}}));

  EXPECT_EQ(LeftFixed(100, 4, 5), "100.0000");
  EXPECT_EQ(LeftFixed(12.5, 1, 5), "12.5 ");
  EXPECT_EQ(LeftFixed(7, 0, 8), "7       ");
  EXPECT_EQ(CoordinatesText(1, -2.5, 0), "X: 1.0000,  Y: -2.5000  Z: 0.0000");

  struct Scroll {
    int n, top, visible, want;
  };
  for (const Scroll& c : {Scroll{12, 10, 20, 9}, Scroll{14, 10, 20, -1}, Scroll{15, 10, 20, -1},
                          Scroll{26, 10, 20, -1}, Scroll{27, 10, 20, 12}, Scroll{1, 0, 20, 0}})
    EXPECT_EQ(CaretScrollTop(c.n, c.top, c.visible), c.want) << c.n;
}

}  // namespace
