// The plot builder: points, flags, step numbers and step list of whole programs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "PlotHelper.h"
#include "backplot/PlotBuilder.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"

using namespace backplot;
using namespace backplot::test;

namespace {

std::vector<int> StepEnds(const PlotData& d) { return {d.stepEnds.begin(), d.stepEnds.end()}; }

TEST(PlotBuilder, WorkedExamplePointForPoint) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z10", "G1 Z-1 F100", "G2 X10 Y0 I5 J0", "M30"}));
  ASSERT_EQ(r.result, BuildResult::Built);
  const PointList& p = r.data.points;
  ASSERT_EQ(p.size(), 63u);

  EXPECT_EQ(p[0].Flags, 0x80000001u);
  EXPECT_EQ(p[0].StepNo, 1);
  EXPECT_EQ(p[0].BlockNo, 1);
  EXPECT_DOUBLE_EQ(p[0].X, 0);
  EXPECT_DOUBLE_EQ(p[0].Y, 0);
  EXPECT_DOUBLE_EQ(p[0].Z, 10);

  EXPECT_EQ(p[1].Flags, 0x10u);
  EXPECT_EQ(p[1].StepNo, 2);
  EXPECT_DOUBLE_EQ(p[1].Feed, 100);
  EXPECT_DOUBLE_EQ(p[1].Z, -1);

  for (int i = 2; i <= 60; ++i) {
    SCOPED_TRACE(i);
    const double deg = 180 - 3 * (i - 1);
    EXPECT_EQ(p[i].Flags, 0x4u);
    EXPECT_EQ(p[i].StepNo, 3);
    EXPECT_EQ(p[i].BlockNo, 3);
    EXPECT_NEAR(p[i].X, 5 + 5 * std::cos(deg * M_PI / 180), 1e-4);
    EXPECT_NEAR(p[i].Y, 5 * std::sin(deg * M_PI / 180), 1e-4);
    EXPECT_DOUBLE_EQ(p[i].Z, -1);
  }
  EXPECT_EQ(p[61].Flags, 0x4u);
  EXPECT_DOUBLE_EQ(p[61].X, 10);
  EXPECT_DOUBLE_EQ(p[61].Y, 0);
  EXPECT_DOUBLE_EQ(p[61].Z, -1);

  EXPECT_EQ(p[62].Flags, 0x80008000u);
  EXPECT_EQ(p[62].StepNo, 5);
  EXPECT_EQ(p[62].BlockNo, 4);
  EXPECT_EQ(StepEnds(r.data), (std::vector<int>{0, 0, 1, 61, 62}));
  EXPECT_EQ(r.data.lastStepNo, 5);
  EXPECT_DOUBLE_EQ(r.data.extents.max[2], 10);
  EXPECT_EQ(r.data.toolImageInsertLine, 1);
  EXPECT_TRUE(r.data.extents.haveSize);
}

TEST(PlotBuilder, EmptyAndCommentOnlyProgramsGiveTheEndMarkerAlone) {
  for (const char* text : {"(ONLY A COMMENT)\r\n\r\n(ANOTHER)\r\n", "\r\n"}) {
    SCOPED_TRACE(text);
    PlotRun r;
    Plot(r, text);
    ASSERT_EQ(r.result, BuildResult::Built);
    ASSERT_EQ(r.data.points.size(), 1u);
    EXPECT_EQ(r.data.points[0].Flags, 0x80008000u);
    EXPECT_EQ(r.data.points[0].BlockNo, 0);  // no block made a point
    EXPECT_EQ(StepEnds(r.data), (std::vector<int>{0, 0}));
    EXPECT_FALSE(r.data.extents.Known());
  }
}

TEST(PlotBuilder, ProgramWithoutRecordsKeepsThePreviousPoints) {
  PlotRun r;
  Plot(r, Program({"G0 X1 Y1", "G1 X2"}));
  ASSERT_EQ(r.data.points.size(), 3u);
  Plot(r, "");
  EXPECT_EQ(r.result, BuildResult::Empty);
  EXPECT_EQ(r.data.points.size(), 3u);
  EXPECT_EQ(r.data.tools.Count(), 1);  // reset to "Show All" all the same
}

TEST(PlotBuilder, StoppedReaderAsksTheCallerToClose) {
  interp::FixedPrompts no(false);
  PlotOptions o;
  o.prompts = &no;
  o.reader.backwardJumpQuestion = 3;
  PlotRun r;
  Plot(r, Program({"N1 G1 X1", "GOTO1"}), o);
  EXPECT_EQ(r.result, BuildResult::Cancelled);
  EXPECT_GT(no.questions, 0);
}

TEST(PlotBuilder, FirstPositioningMoveIsRaisedToTheHighestZ) {
  const std::string text = Program({"G0 X5 Y5 Z2", "G0 Z50", "G1 Z-3 F50", "X10", "M30"});
  PlotRun mill;
  Plot(mill, text);
  // The first rapid positions with the pen up and is drawn from the top of the plot.
  EXPECT_EQ(mill.data.points[0].Flags, 0x80000001u);
  EXPECT_DOUBLE_EQ(mill.data.points[0].Z, 50);
  EXPECT_EQ(mill.data.points[1].Flags, pf::Rapid);
  EXPECT_EQ(mill.data.points[2].Flags, pf::FeedChanged);

  PlotOptions lathe;
  lathe.machine.lathe = true;
  PlotRun r;
  Plot(r, Program({"G0 X5 Z2", "G1 X10 Z-20 F0.2", "G0 X50", "M30"}), lathe);
  EXPECT_DOUBLE_EQ(r.data.points[0].Z, 2);
}

TEST(PlotBuilder, NotDrawableRecordWithAxesEndsTheFirstMove) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0", "G92 X0 Y0 Z0", "G0 X5 Y5", "M30"}));
  // "G0 X0 Y0" positions with the pen up; G92 ends the first move without a
  // point, so "G0 X5 Y5" is drawn as a line.
  ASSERT_EQ(r.data.points.size(), 3u);
  EXPECT_TRUE(r.data.points[0].Flags & pf::PenUp);
  EXPECT_EQ(r.data.points[1].Flags, pf::Rapid);
}

TEST(PlotBuilder, DrawableRecordBeforeAnyMotionCodeMakesNoPoint) {
  PlotRun r;
  Plot(r, Program({"X10 Y10", "G1 X20 F100", "M30"}));
  ASSERT_EQ(r.data.points.size(), 2u);
  EXPECT_EQ(r.data.points[0].BlockNo, 2);
  EXPECT_TRUE(r.data.points[0].Flags & pf::PenUp);
}

TEST(PlotBuilder, StateChangesMakePenUpPointsAtTheCurrentPosition) {
  PlotRun r;
  Plot(r, Program({"G0 X1 Y2 Z3", "G1 X4 F100", "T5 M6", "F200", "S1000", "M01", "G41 D1", "G40", "M30"}));
  const PointList& p = r.data.points;
  ASSERT_EQ(p.size(), 8u);  // G40 only ends compensation: no point
  const uint32_t expected[] = {pf::ToolChanged, pf::FeedChanged, pf::SpeedChanged, pf::OptionalStop,
                               pf::CompLeft};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[2 + i].Flags, pf::PenUp | expected[i]);
    EXPECT_DOUBLE_EQ(p[2 + i].X, 4);
    EXPECT_DOUBLE_EQ(p[2 + i].Y, 2);
    EXPECT_EQ(p[2 + i].BlockNo, 3 + i);
  }
  EXPECT_DOUBLE_EQ(p[2].Tool, 5);
  EXPECT_DOUBLE_EQ(p[3].Feed, 200);
  EXPECT_DOUBLE_EQ(p[4].Speed, 1000);
  EXPECT_TRUE(p[7].Flags & pf::EndMarker);
}

struct RotaryCase {
  const char* name;
  const char* word;
  double expected;
};

class RotaryAngles : public ::testing::TestWithParam<RotaryCase> {};

TEST_P(RotaryAngles, AreBroughtIntoRangeOnce) {
  PlotOptions o;
  o.settings.bAxis = true;
  PlotRun r;
  std::string second = std::string(GetParam().word);
  Plot(r, Program({"G0 X0 Y0 Z0", second.c_str(), "G1 X10 F100", "M30"}), o);
  const PointList& p = r.data.points;
  ASSERT_GE(p.size(), 3u);
  EXPECT_TRUE(p[1].Flags & pf::PenUp);
  EXPECT_DOUBLE_EQ(p[1].B, GetParam().expected);
  EXPECT_DOUBLE_EQ(p[2].B, GetParam().expected);
  EXPECT_EQ(p[2].Marks & pm::Tilted, pm::Tilted);
}

INSTANTIATE_TEST_SUITE_P(PlotBuilder, RotaryAngles,
                         ::testing::Values(RotaryCase{"B50", "B50.", 50}, RotaryCase{"Minus10", "B-10.", 350},
                                           RotaryCase{"B720", "B720.", 360}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlotBuilder, RotaryWordEqualToTheLastMakesNoPoint) {
  PlotOptions o;
  o.settings.bAxis = true;
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z0", "B0.", "M30"}), o);
  EXPECT_EQ(r.data.points.size(), 2u);
}

TEST(PlotBuilder, ErrorBitsBecomeMessageLines) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0", "G1 X1. F1.", "G2 X1. Y0. R5.", "M30"}));
  bool found = false;
  for (const auto& line : r.data.messages)
    if (line == "R-word used for 360 degree circle in block 3") found = true;
  EXPECT_TRUE(found);
  EXPECT_TRUE(r.data.showMessages);
  EXPECT_FALSE(r.data.missingDecimalSeen);

  PlotRun noPoint;
  Plot(noPoint, Program({"G0 X0 Y0 Z10", "M30"}));
  EXPECT_TRUE(noPoint.data.missingDecimalSeen);
}

TEST(PlotBuilder, MacroMessagesFollowTheBuildsOwn) {
  PlotOptions o;
  o.macroMessages = {"Macro says hello"};
  PlotRun r;
  Plot(r, Program({"G0 X0.", "M30"}), o);
  ASSERT_FALSE(r.data.messages.empty());
  EXPECT_EQ(r.data.messages.back(), "Macro says hello");
}

TEST(PlotBuilder, BlockSkipWithTheSwitchOn) {
  const std::string text = Program({"G0 X0 Y0", "G1 X5 F10", "/M30", "X10", "M30"});
  PlotOptions on;
  on.settings.opskipSwitch = true;
  PlotRun r;
  Plot(r, text, on);
  // "/M30" is skipped: the walk goes on to X10.
  EXPECT_DOUBLE_EQ(r.data.points[r.data.points.size() - 2].X, 10);
  EXPECT_TRUE(r.data.blockSkipInfo);

  PlotRun off;
  Plot(off, text);
  EXPECT_DOUBLE_EQ(off.data.points[off.data.points.size() - 2].X, 5);
  EXPECT_FALSE(off.data.blockSkipInfo);
}

TEST(PlotBuilder, FixtureOffsetsShiftThePoints) {
  PlotOptions o;
  o.settings.fixtures[300] = {100, 200, 300};  // G54
  o.settings.fixtures[0] = {1, 2, 3};          // G54.1 P1
  PlotRun r;
  Plot(r, Program({"G54 G0 X1 Y1 Z1", "G1 X2 F1", "G54.1 P1 G1 X3", "M30"}), o);
  const PointList& p = r.data.points;
  EXPECT_DOUBLE_EQ(p[0].X, 101);
  EXPECT_TRUE(p[0].Flags & pf::PenUp);  // the first move replaces the fixture flag
  EXPECT_DOUBLE_EQ(p[1].X, 102);
  EXPECT_DOUBLE_EQ(p[1].Z, 301);
  EXPECT_DOUBLE_EQ(p[2].X, 4);
  EXPECT_TRUE(p[2].Flags & pf::Fixture);
  EXPECT_DOUBLE_EQ(r.data.fixtureOffset.Z, 3);
}

TEST(PlotBuilder, FixtureIndexOutsideTheTableSelectsNoOffset) {
  PlotOptions o;
  for (auto& f : o.settings.fixtures) f = {7, 7, 7};
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z0", "G154 P400 G1 X1 F1", "G154 G1 X2", "M30"}), o);
  const PointList& p = r.data.points;
  EXPECT_DOUBLE_EQ(p[1].X, 1);
  EXPECT_DOUBLE_EQ(p[2].X, 2);
  ASSERT_FALSE(r.data.messages.empty());
  EXPECT_NE(r.data.messages[0].find("400"), std::string::npos);
}

TEST(PlotBuilder, G92ShiftsFollowingPoints) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z0", "G1 X10 F1", "G92 X0", "G1 X5", "M30"}));
  const PointList& p = r.data.points;
  EXPECT_DOUBLE_EQ(p[p.size() - 2].X, 15);
  EXPECT_DOUBLE_EQ(r.data.g92Offset.X, 10);
  // An increment after G92 goes on from where the tool is; a block with a
  // feed mode code and no motion code is a move in the modal G1.
  PlotRun inc;
  Plot(inc, Program({"G0 X0 Y0 Z0", "G1 X10 F1", "G92 X0", "G91 G1 X5", "G90 G95 Y5", "G94 X20 F200", "M30"}));
  std::vector<std::array<double, 2>> ends;
  for (const PlotPoint& q : inc.data.points)
    if (q.BlockNo >= 4 && (ends.empty() || ends.back() != std::array<double, 2>{q.X, q.Y})) ends.push_back({q.X, q.Y});
  EXPECT_EQ(ends, (std::vector<std::array<double, 2>>{{15, 0}, {15, 5}, {30, 5}}));
}

// A datum shift moves the origin to its values and the tool stays where it
// is: a conversational CYCL DEF 7 (an incremental one added to the shift in
// force, X+0 back to none) and a G-code G52. Every point of the plot, by
// hand: moves that leave an axis out keep the tool there on that axis (the
// start point rises to the top of the plot, the end marker repeats the last).
struct ShiftPoint {
  int block;
  double x, y, z;
  bool operator==(const ShiftPoint&) const = default;
};
void PrintTo(const ShiftPoint& p, std::ostream* os) {
  *os << "block " << p.block << " (" << p.x << ", " << p.y << ", " << p.z << ")";
}

TEST(PlotBuilder, DatumShiftsMoveTheOrigin) {
  using Point = ShiftPoint;
  const struct {
    const char* name;
    int docType;
    std::string text;
    std::vector<Point> want;
  } cases[] = {
      {"conversational",
       3,
       Program({"0 BEGIN PGM SHIFT MM", "1 L X+0 Y+0 Z+10 R0 FMAX", "2 CYCL DEF 7.0 DATUM SHIFT",
                "3 CYCL DEF 7.1 X+100", "4 L X+1 FMAX", "5 L Y+5 FMAX", "6 CYCL DEF 7.0 DATUM SHIFT",
                "7 CYCL DEF 7.1 IX+10", "8 L IY+5 FMAX", "9 L X+1 FMAX", "10 CYCL DEF 7.0 DATUM SHIFT",
                "11 CYCL DEF 7.1 X+0", "12 L X+1 Z+20 FMAX", "13 END PGM SHIFT MM"}),
       {{2, 0, 0, 20},
        {5, 101, 0, 10},
        {6, 101, 5, 10},
        {9, 101, 10, 10},
        {10, 111, 10, 10},
        {13, 1, 10, 20},
        {14, 1, 10, 20}}},
      {"G-code G52",
       0,
       Program({"G0 X0 Y0 Z10", "G52 X100", "G0 X1", "Y5", "G91 Y5", "G90 G52 X110", "X1", "G52 X0", "X1 Z20",
                "M30"}),
       {{1, 0, 0, 20},
        {3, 101, 0, 10},
        {4, 101, 5, 10},
        {5, 101, 10, 10},
        {7, 111, 10, 10},
        {9, 1, 10, 20},
        {10, 1, 10, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotOptions o;
    o.docType = c.docType;
    PlotRun r;
    Plot(r, c.text, o);
    ASSERT_EQ(r.result, BuildResult::Built);
    std::vector<Point> got;
    for (const PlotPoint& p : r.data.points) {
      const Point q{p.BlockNo, p.X, p.Y, p.Z};
      if (got.empty() || !(got.back() == q)) got.push_back(q);
    }
    EXPECT_EQ(got, c.want);
  }
  // An arc straight after a shift starts where the tool is: from (0, 0)
  // about (10, 0) to (10, 10), written in the frame shifted by 100.
  PlotRun arc;
  Plot(arc, Program({"G0 X0 Y0 Z0", "G52 X100", "G2 X-90 Y10 I10 J0 F100", "M30"}));
  ASSERT_EQ(arc.result, BuildResult::Built);
  int arcPoints = 0;
  for (const PlotPoint& p : arc.data.points) {
    if (p.BlockNo != 3) continue;
    ++arcPoints;
    EXPECT_NEAR(std::hypot(p.X - 10, p.Y), 10, 1e-6) << p.X << ", " << p.Y;
  }
  EXPECT_GT(arcPoints, 10);
  EXPECT_DOUBLE_EQ(arc.data.points[arc.data.points.size() - 2].X, 10);
  EXPECT_DOUBLE_EQ(arc.data.points[arc.data.points.size() - 2].Y, 10);
}

TEST(PlotBuilder, OverplotMarksItsFirstPointAndDropsTheG92Shift) {
  PlotOptions o;
  o.overplot = "G0 X0 Y0 Z0\r\nG1 X1 F1\r\nM30\r\n";
  o.settings.fixtures[300] = {100, 0, 0};
  PlotRun r;
  Plot(r, Program({"G54 G0 X0 Y0 Z0", "G1 X10 F1", "G92 X0", "M30"}), o);
  const PointList& p = r.data.points;
  size_t first = 0;
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i].Marks & pm::OverplotStart) {
      first = i;
      break;
    }
  ASSERT_GT(first, 0u);
  // The fixture offset carries over, the G92 shift does not; M30 of the first
  // program did not end the walk.
  EXPECT_DOUBLE_EQ(p[first].X, 100);
  EXPECT_DOUBLE_EQ(p[p.size() - 2].X, 101);
}

TEST(PlotBuilder, OverplotMarkLandsOnTheSecondProgramsFirstPoint) {
  // However the second program begins, exactly one point carries the mark:
  // the first one it makes, so hiding and colouring it start there.
  struct Case {
    const char* name;
    const char* second;
    double x, y;  // where its first point lies
  } cases[] = {
      {"straight move", "G1 X20 Y5\r\nM30\r\n", 20, 5},
      {"modal block first", "G17\r\nG1 X20\r\nM30\r\n", 1, 0},
      {"arc", "G2 X10 Y0 I5 J0\r\nG1 X20\r\nM30\r\n", 0.00685, 0.26168},
      {"comment, then an arc", "(second)\r\nG2 X10 Y0 I5 J0\r\nM30\r\n", 0.00685, 0.26168},
  };
  for (const Case& c : cases) {
    PlotOptions o;
    o.overplot = c.second;
    PlotRun r;
    Plot(r, Program({"G0 X0 Y0 Z5", "G1 X1 F100", "M30"}), o);
    const PointList& p = r.data.points;
    std::vector<size_t> marked;
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].Marks & pm::OverplotStart) marked.push_back(i);
    ASSERT_EQ(marked.size(), 1u) << c.name;
    EXPECT_EQ(marked[0], 2u) << c.name;  // after the first program's two points
    EXPECT_NEAR(p[marked[0]].X, c.x, 1e-3) << c.name;
    EXPECT_NEAR(p[marked[0]].Y, c.y, 1e-3) << c.name;
  }

  // A first record that makes no point (an arc without a centre) leaves the
  // mark to the next one that does.
  using namespace interp;
  auto move = [](uint32_t g, double x, double y, int block) {
    neutralformatRec r = StartRecord();
    r.gCodes = g;
    r.letters = lt::Bit('X') | lt::Bit('Y');
    r.X = x, r.Y = y, r.Z = 0;
    r.blockNo = block;
    return r;
  };
  std::vector<neutralformatRec> recs{move(gc::G0, 0, 0, 1), move(gc::G1, 1, 0, 2), move(gc::G2, 10, 0, 1),
                                     move(gc::G1, 20, 5, 2)};
  recs[2].I = recs[2].J = kNone;
  PlotSettings set;
  PlotMachine machine;
  ReaderTexts texts;
  PlotData data;
  PlotBuilder b(set, machine, texts, data);
  b.Begin();
  PlotWalkInput in;
  in.records = recs;
  in.firstProgramCount = 2;
  in.overplotLoaded = true;
  b.Walk(in);
  size_t first = 0;
  while (first < data.points.size() && !(data.points[first].Marks & pm::OverplotStart)) ++first;
  ASSERT_EQ(first, 2u);
  EXPECT_DOUBLE_EQ(data.points[2].X, 20);
}

TEST(PlotBuilder, MultiaxisEvidenceFromCWordsWithoutY) {
  PlotRun r;
  Plot(r, Program({"G0 X10 Z5", "G1 C90. F100", "G12.1", "G13.1", "M30"}));
  EXPECT_EQ(r.data.multiaxisEvidence, 5);
  EXPECT_TRUE(r.machine.multiaxis);

  PlotRun withY;
  Plot(withY, Program({"G0 X10 Y5 Z5", "G1 C90. F100", "M30"}));
  EXPECT_EQ(withY.data.multiaxisEvidence, 1);
  EXPECT_FALSE(withY.machine.multiaxis);
}

TEST(PlotBuilder, StepListIndexingIsLimitedToTheList) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z10", "G1 Z-1 F100", "M30"}));
  const int last = static_cast<int>(r.data.points.size()) - 1;
  EXPECT_EQ(r.data.StepEndAt(r.data.lastStepNo + 5), last);
  EXPECT_EQ(r.data.StepEndAt(-3), 0);
}

TEST(PlotBuilder, BuildingAgainGivesTheSamePlot) {
  const std::string big = Program({"G0 X0 Y0 Z10", "G1 Z-1 F100", "G2 X10 Y0 I5 J0", "G3 X10 Y0 I-5 J0", "M30"});
  const std::string small = Program({"G0 X0 Y0 Z10", "G1 Z-1 F100", "G2 X10 Y0 I5 J0", "M30"});
  PlotRun once;
  Plot(once, small);
  PlotRun again;
  Plot(again, big);
  Plot(again, small);
  ASSERT_EQ(again.data.points.size(), once.data.points.size());
  for (size_t i = 0; i < once.data.points.size(); ++i) {
    const PointList::Core a = once.data.points.CoreAt(i), b = again.data.points.CoreAt(i);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(PointList::Core)), 0);
    EXPECT_EQ(again.data.points[i].Feed, once.data.points[i].Feed);
  }
  EXPECT_EQ(StepEnds(again.data), StepEnds(once.data));
}

TEST(PlotBuilder, PointLimitStopsTheWalkWithAMessage) {
  PlotOptions o;
  o.settings.maxPoints = 100;
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z0", "G1 X1. F1.", "G2 X1. Y0. I1. J0.", "G2 X1. Y0. I1. J0.", "M30"}), o);
  EXPECT_EQ(r.data.points.size(), 2u + 120u + 1u);  // the second circle is not drawn
  EXPECT_TRUE(r.data.points.back().Flags & pf::EndMarker);
  ASSERT_FALSE(r.data.messages.empty());
  EXPECT_EQ(r.data.messages.back(), "The plot was stopped after 122 points at block 4");
}

TEST(PointList, SharesStatesAndKeepsEveryFieldAcrossChunks) {
  PointList list;
  const size_t n = 3 * ChunkedList<PointList::Core>::kChunk + 17;
  for (size_t i = 0; i < n; ++i) {
    PlotPoint p;
    p.X = static_cast<double>(i);
    p.Feed = static_cast<double>(i / 1000);
    p.U = i % 3000 == 0 ? 1.5 : kNone;
    p.StepNo = static_cast<int>(i);
    list.push_back(p);
  }
  ASSERT_EQ(list.size(), n);
  for (size_t i = 0; i < n; i += 997) {
    const PlotPoint p = list[i];
    EXPECT_DOUBLE_EQ(p.X, static_cast<double>(i));
    EXPECT_DOUBLE_EQ(p.Feed, static_cast<double>(i / 1000));
    EXPECT_EQ(p.U, i % 3000 == 0 ? 1.5 : kNone);
    EXPECT_EQ(p.StepNo, static_cast<int>(i));
  }
}

// Feeds and tools that come back block after block share their states; the
// points read back bit for bit (0.0 and -0.0 stay apart, NaN stays NaN).
TEST(PointList, StatesThatComeBackAreSharedAndReadBackBitForBit) {
  const double feeds[] = {100, 250.5, 0.0, -0.0, std::nan(""), 100.0000001};
  PointList list;
  const size_t n = 60000;
  for (size_t i = 0; i < n; ++i) {
    PlotPoint p;
    p.X = static_cast<double>(i);
    p.Feed = feeds[(i + i / 6) % 6];
    p.Tool = static_cast<double>(i / 20000);
    list.push_back(p);
  }
  EXPECT_EQ(list.StateCount(), 6u * 3u);
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  size_t wrong = 0;
  for (size_t i = 0; i < n; ++i) {
    const PlotPoint p = list[i];
    if (!same(p.Feed, feeds[(i + i / 6) % 6]) || !same(p.Tool, static_cast<double>(i / 20000)) ||
        !same(p.X, static_cast<double>(i)))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  // A list cleared for the next build starts its states afresh.
  list.clear();
  PlotPoint q;
  q.Feed = 250.5;
  list.push_back(q);
  EXPECT_EQ(list.StateCount(), 1u);
  EXPECT_EQ(list[0].Feed, 250.5);
}

}  // namespace

// A big first build fills its points with a helper touching memory ahead; a
// build again reuses the memory without it. Both give the same points.
TEST(PlotBuilder, BigFirstBuildAndBuildAgainGiveTheSamePoints) {
  std::string text = "G90 G17 G0 X0 Y0 Z1\r\nG1 Z-1 F100\r\n";
  for (int i = 0; i < 60000; ++i) {
    text += "G1 X" + std::to_string(i % 50) + " Y" + std::to_string(i % 7) + " F" + std::to_string(100 + i % 3) + "\r\n";
    text += "G2 X" + std::to_string(i % 50 + 1) + " Y" + std::to_string(i % 7) + " I.5 J0\r\n";
  }
  PlotRun run;
  Plot(run, text);
  ASSERT_EQ(run.result, BuildResult::Built);
  const std::vector<PlotPoint> first(run.data.points.begin(), run.data.points.end());
  ASSERT_GT(first.size(), 120000u);
  Plot(run, text);
  ASSERT_EQ(run.data.points.size(), first.size());
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (size_t i = 0; i < first.size(); ++i) {
    const PlotPoint a = first[i], b = run.data.points[i];
    ASSERT_TRUE(same(a.X, b.X) && same(a.Y, b.Y) && same(a.Z, b.Z) && same(a.U, b.U) && same(a.A, b.A) &&
                same(a.Tool, b.Tool) && same(a.Feed, b.Feed) && same(a.Speed, b.Speed) && a.BlockNo == b.BlockNo &&
                a.StepNo == b.StepNo && a.Flags == b.Flags && a.Marks == b.Marks && a.RecordMarks == b.RecordMarks)
        << "point " << i;
  }
}

namespace {

// A mill program of `moves` numbered blocks: lines and arcs, tool changes,
// a stretch under a G68 rotation, an offset that is not in the table and an
// arc whose R word makes no arc (both give messages), then M30.
std::string LongMillProgram(int moves) {
  std::string text = "G90 G17 G0 X0 Y0 Z5\r\nT1 M6\r\nG1 Z-1 F100\r\n";
  for (int i = 0; i < moves; ++i) {
    const std::string n = std::string("N").append(std::to_string(i)).append(" ");
    if (i == moves / 3) text += n + "G68 X5 Y5 R30\r\n";
    if (i == moves / 3 + 1500) text += n + "G69\r\n";
    if (i == moves / 2) text += n + "T2 M6\r\nG54.1 P77\r\n";
    if (i == moves / 2 + 10) text += n + "G2 X1 Y1 R0\r\n";
    if (i % 5 == 4)
      text += n + "G2 X" + std::to_string(i % 40 + 1) + " Y" + std::to_string(i % 9) + " I.5 J0\r\n";
    else
      text += n + "G1 X" + std::to_string(i % 40) + ".5 Y" + std::to_string(i % 9) + " F" + std::to_string(100 + i % 4) +
              "\r\n";
  }
  return text + "M30\r\n";
}

struct LineSink : interp::BlockMessageSink {
  explicit LineSink(std::vector<std::string>& to) : lines(to) {}
  void AddLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string>& lines;
};

// The plot as a build made it when the reader kept all records until the
// end and the walk went over them at once.
void PlotOfTheWholeStream(PlotRun& run, const std::string& text, const char* second, int secondType) {
  PlotSettings set;
  interp::ReaderTexts texts;
  PlotBuilder b(set, run.machine, texts, run.data);
  b.Begin();
  LineSink memo(run.data.messages);
  const int flags = PlotReaderFlags(set, run.machine, 0);
  interp::TextLineSource src(text), secondSrc(second ? second : "");
  interp::MacroVariables vars;
  interp::RecordStream stream;
  int outFlags = 0;
  interp::IsoReadInput iso;
  iso.source = &src;
  iso.variables = &vars;
  iso.flags = flags;
  iso.messages = &memo;
  interp::ReadISOProgram(iso, stream, outFlags);
  PlotWalkInput in;
  in.firstProgramCount = static_cast<size_t>(-1);
  if (second) {
    in.firstProgramCount = stream.Count();
    in.overplotLoaded = true;
    if (secondType == 3) {
      interp::ConvReadInput conv;
      conv.source = &secondSrc;
      conv.messages = &memo;
      interp::ReadHeidenhainProgram(conv, stream, outFlags);
    } else {
      iso.source = &secondSrc;
      interp::ReadISOProgram(iso, stream, outFlags);
    }
  }
  in.records = std::span<const interp::neutralformatRec>(stream.Records().data(), stream.Count());
  in.readerFlags = flags;
  in.lines = &src;
  b.Walk(in);
}

// The points, their steps and the box.
void ExpectSamePoints(const PlotData& a, const PlotData& b) {
  ASSERT_EQ(a.points.size(), b.points.size());
  for (size_t i = 0; i < a.points.size(); ++i) {
    const PointList::Core ca = a.points.CoreAt(i), cb = b.points.CoreAt(i);
    ASSERT_EQ(std::memcmp(&ca, &cb, sizeof ca), 0) << "point " << i;
    const PlotPoint pa = a.points[i], pb = b.points[i];
    ASSERT_EQ(std::memcmp(&pa, &pb, offsetof(PlotPoint, RecordMarks) + sizeof pa.RecordMarks), 0) << "point " << i;
  }
  EXPECT_EQ(StepEnds(a), StepEnds(b));
  EXPECT_EQ(a.lastStepNo, b.lastStepNo);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(a.extents.min[k], b.extents.min[k]) << k;
    EXPECT_EQ(a.extents.max[k], b.extents.max[k]) << k;
  }
}

// Also the messages and the tool list.
void ExpectSamePlot(const PlotData& a, const PlotData& b) {
  ExpectSamePoints(a, b);
  EXPECT_EQ(a.messages, b.messages);
  ASSERT_EQ(a.tools.Count(), b.tools.Count());
  for (int i = 0; i < a.tools.Count(); ++i) {
    const ToolListEntry &ea = a.tools.Entries()[static_cast<size_t>(i)], &eb = b.tools.Entries()[static_cast<size_t>(i)];
    EXPECT_EQ(ea.Caption, eb.Caption);
    EXPECT_EQ(ea.FirstPoint, eb.FirstPoint);
    EXPECT_EQ(ea.LastPoint, eb.LastPoint);
  }
}

}  // namespace

// The walk takes the records a run at a time while the program is read: the
// plot is the one the records read whole give, also over several runs, with
// a rotation across runs, and with a second program overplotted (whose
// reader builds a cycle call on the first program's last record).
TEST(PlotBuilder, WalkAlongTheReadGivesThePlotOfTheWholeStream) {
  const std::string first = LongMillProgram(5000);
  const struct {
    const char* name;
    const char* second;
    int type;
  } cases[] = {
      {"one program", nullptr, 0},
      {"G-code overplot", "G0 X0 Y0 Z5\r\nG1 X10 F50\r\nG2 X20 Y0 I5 J0\r\nM30\r\n", 0},
      {"conversational overplot",
       "CYCL DEF 201\nQ200=2\nQ201=-20\nQ202=30\nQ204=50\nCYCL CALL\nL X0 Y0\nL X10 Y0\nRND R2\nL X10 Y10\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotOptions o;
    o.overplot = c.second;
    o.overplotDocType = c.type;
    PlotRun along;
    Plot(along, first, o);
    ASSERT_EQ(along.result, BuildResult::Built);
    ASSERT_GT(along.data.points.size(), 5000u);
    PlotRun whole;
    PlotOfTheWholeStream(whole, first, c.second, c.type);
    ExpectSamePlot(along.data, whole.data);
  }

  // A second program's rotation turns its own moves only: the first
  // program's points stay those it has alone.
  PlotRun alone;
  Plot(alone, first);
  PlotOptions o;
  o.overplot = "G0 X0 Y0 Z5\r\nG68 X0 Y0 R45\r\nG1 X10 F50\r\nG2 X20 Y0 I5 J0\r\nM30\r\n";
  PlotRun over;
  Plot(over, first, o);
  const size_t own = alone.data.points.size() - 1;  // all but the end marker
  ASSERT_GT(over.data.points.size(), own);
  EXPECT_TRUE(over.data.points[own].Marks & pm::OverplotStart);
  for (size_t i = 0; i < own; ++i) {
    const PointList::Core a = alone.data.points.CoreAt(i), b = over.data.points.CoreAt(i);
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "point " << i;
  }
  // After the rapid and the G68 block's point, G1 X10 turned by 45 degrees.
  EXPECT_NEAR(over.data.points[own + 2].X, 10 * std::cos(M_PI / 4), 1e-6);
  EXPECT_NEAR(over.data.points[own + 2].Y, 10 * std::sin(M_PI / 4), 1e-6);
}

// A read that ends without a plot after the walk had taken records from it
// (stopped by the user, or an alarm of the program) leaves the last plot's
// points. A stopped build leaves the whole last plot, its tool list too; after
// an alarm the tool list starts afresh as with any build.
TEST(PlotBuilder, ReadEndingWithoutAPlotKeepsTheLastPlotAlsoAfterTheWalkBegan) {
  struct StopAt : platform::ProgressSink {
    bool Report(int percent) override { return percent < 40; }
  } stopAt40;
  PlotRun last;
  Plot(last, LongMillProgram(300));
  ASSERT_EQ(last.result, BuildResult::Built);
  const PlotData& kept = last.data;
  std::string alarmed = LongMillProgram(6000);
  alarmed.resize(alarmed.size() - 5);  // the M30 goes after an alarm
  alarmed += "#3000=1\r\nM30\r\n";
  const struct {
    const char* name;
    std::string text;
    platform::ProgressSink* progress;
    BuildResult result;
  } cases[] = {
      {"stopped", LongMillProgram(30000), &stopAt40, BuildResult::Cancelled},
      {"alarm", alarmed, nullptr, BuildResult::Empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotRun run;
    Plot(run, LongMillProgram(300));
    PlotOptions o;
    o.progress = c.progress;
    Plot(run, c.text, o);
    EXPECT_EQ(run.result, c.result);
    ExpectSamePoints(run.data, kept);
    EXPECT_EQ(run.data.tools.Count(), c.result == BuildResult::Cancelled ? kept.tools.Count() : 1);
  }
}
