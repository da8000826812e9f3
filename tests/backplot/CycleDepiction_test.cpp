// Canned cycles in the plot: holes drawn as the tool's path.
#include <gtest/gtest.h>

#include "PlotHelper.h"
#include "backplot/CycleDepiction.h"

using namespace backplot;
using namespace backplot::test;

namespace {

// Stops at the end of the list, so a plot with too few points gives a shorter vector and a failed
// comparison instead of a read past the end.
std::vector<double> Zs(const PointList& p, size_t from, size_t n) {
  std::vector<double> z;
  for (size_t i = from; i < from + n && i < p.size(); ++i) z.push_back(p[i].Z);
  return z;
}

// The points of the first hole: after the positioning point of "G0 X0 Y0 Z50".
struct HoleCase {
  // Becomes part of the test name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* mode;        // G98 or G99
  double zOffset;
  const char* hole;        // the cycle block
  std::vector<double> z;   // Z of the hole's points
};

class MillingHole : public ::testing::TestWithParam<HoleCase> {};

TEST_P(MillingHole, Points) {
  const HoleCase& c = GetParam();
  PlotOptions o;
  o.settings.fixtures[300] = {0, 0, c.zOffset};  // G54
  PlotRun r;
  // Program is handed a pointer into this text, so the string needs a name that keeps it alive
  // through the Plot call.
  const std::string mode = std::string("G54 ") + c.mode;
  Plot(r, Program({"G0 X0 Y0 Z50", mode.c_str(), c.hole, "G80", "M30"}), o);
  const PointList& p = r.data.points;
  // Point 0: the positioning move; then the G54 state point; then the hole.
  const size_t first = 2;
  ASSERT_GE(p.size(), first + c.z.size());
  EXPECT_EQ(Zs(p, first, c.z.size()), c.z);
  for (size_t i = first; i < first + c.z.size(); ++i) {
    EXPECT_DOUBLE_EQ(p[i].X, 10);
    EXPECT_DOUBLE_EQ(p[i].Y, 10);
    EXPECT_EQ(p[i].CycleKind(), 3);
    EXPECT_TRUE(p[i].Flags & pf::CyclePoint);
    EXPECT_EQ(p[i].StepNo, p[first].StepNo);
  }
  // The last point is the return and the one before it the bottom, with or without an R level. For
  // {50, 2, -5, 2} this is 2 + 4 - 2 = 4, for {50, -5, 50} it is 3.
  const size_t depth = first + c.z.size() - 2;
  EXPECT_EQ(p[depth].Marks, pm::MillDepth);
  EXPECT_FALSE(p[depth].Flags & pf::Rapid);
  EXPECT_TRUE(p[depth + 1].Flags & pf::Rapid);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, MillingHole,
    ::testing::Values(HoleCase{"G99", "G99", 0, "G81 X10. Y10. Z-5. R2.", {50, 2, -5, 2}},
                      HoleCase{"G98", "G98", 0, "G81 X10. Y10. Z-5. R2.", {50, 2, -5, 50}},
                      HoleCase{"G99WithZOffset", "G99", 100, "G81 X10. Y10. Z-5. R2.", {150, 102, 95, 102}},
                      HoleCase{"G98WithZOffset", "G98", 100, "G81 X10. Y10. Z-5. R2.", {150, 102, 95, 150}},
                      HoleCase{"NoRLevel", "G98", 0, "G81 X10. Y10. Z-5.", {50, -5, 50}},
                      // G99 without any R level returns to the start height.
                      HoleCase{"G99NoRLevel", "G99", 0, "G81 X10. Y10. Z-5.", {50, -5, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CycleDepiction, NextHoleStartsWhereTheLastReturned) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z50", "G99 G81 X10. Y10. Z-5. R2.", "X20.", "G80", "M30"}));
  const PointList& p = r.data.points;
  ASSERT_GE(p.size(), 9u);
  // Point 0 is the positioning move, 1 to 4 are the first hole and 5 to 8 the second. G99 left the
  // tool at 2, so the second hole starts at 2 instead of 50, and its R level point repeats that
  // height.
  EXPECT_EQ(Zs(p, 5, 4), (std::vector<double>{2, 2, -5, 2}));
  EXPECT_DOUBLE_EQ(p[5].X, 20);
  EXPECT_EQ(p[5].StepNo, 3);
  EXPECT_EQ(p[8].StepNo, 3);
}

// L0 suppresses the hole but not the cycle itself, which stays active and drills at the next
// position. Each hole has one depth mark, so counting marks counts holes.
TEST(CycleDepiction, RepeatZeroDrillsNoHoleAtTheCycleBlock) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z50", "G81 X10. Y10. Z-5. R2. L0", "X20.", "G80", "M30"}));
  const PointList& p = r.data.points;
  // The cycle block is a state point at most; the first hole is at X20.
  size_t holes = 0;
  for (const PlotPoint& q : p)
    if (q.Marks & pm::MillDepth) {
      ++holes;
      EXPECT_DOUBLE_EQ(q.X, 20);
    }
  EXPECT_EQ(holes, 1u);
}

// G73 has kind 0, the same number that plain lathe moves carry, so the kind alone cannot tell a
// hole from a move. The depth mark selects the points.
TEST(CycleDepiction, KindFollowsTheLatestCycleCode) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z50", "G81 X1. Z-5. R2.", "G83 X2. Z-5. R2. Q1.", "G73 X3. Z-5. R2. Q1.", "G80",
                   "M30"}));
  std::vector<int> kinds;
  for (const PlotPoint& q : r.data.points)
    if (q.Marks & pm::MillDepth) kinds.push_back(q.CycleKind());
  EXPECT_EQ(kinds, (std::vector<int>{3, 5, 0}));
}

TEST(CycleDepiction, LatheDrawsDrillingBlocksAsMoves) {
  PlotOptions o;
  o.machine.lathe = true;
  PlotRun r;
  Plot(r, Program({"G0 X0 Z50", "G81 X0. Z-5. R2.", "G80", "M30"}), o);
  for (const PlotPoint& q : r.data.points) {
    EXPECT_EQ(q.CycleKind(), 0);
    EXPECT_FALSE(q.Marks & pm::MillDepth);
  }
}

// The numbers do not follow from the bit position by one fixed shift: bits 3, 4 and 6 give 0, 1
// and 2, while bit 10 gives 3 and bit 18 gives 11.
TEST(CycleDepiction, KindTable) {
  EXPECT_EQ(CycleKindOf(0x8), 0);
  EXPECT_EQ(CycleKindOf(0x10), 1);
  EXPECT_EQ(CycleKindOf(0x40), 2);
  EXPECT_EQ(CycleKindOf(0x400), 3);
  EXPECT_EQ(CycleKindOf(0x40000), 11);
}

TEST(CycleDepiction, MarkedLatheCycleRecordTakesAStepOfItsOwn) {
  interp::neutralformatRec rec = interp::StartRecord();
  rec.status = 0xa400;
  PlotWalkState s;
  s.counter = 4;
  PointList pts;
  ASSERT_TRUE(DepictLatheRecord(rec, s, pts));
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].Marks, pm::LatheFaceDepth);
  EXPECT_EQ(pts[0].RecordMarks, rm::LatheCycleMark);
  EXPECT_TRUE(pts[0].Flags & pf::CyclePoint);
  EXPECT_EQ(s.counter, 5);
}

TEST(CycleDepiction, LatheFaceDrillingWithoutOffsets) {
  interp::neutralformatRec rec = interp::StartRecord();
  rec.status = 0x1400;
  rec.Z = 5;
  rec.cycleZ = -20;
  PlotWalkState s;
  // The cycle kind sits in the flags from bit 24 up; 5 is the kind that G83 also gets in the
  // milling test above.
  s.pt.Flags = 5u << 24;  // G83
  s.rLevel = 1;
  s.returnToR = true;
  s.counter = 3;
  PointList pts;
  ASSERT_TRUE(DepictLatheRecord(rec, s, pts));
  ASSERT_EQ(pts.size(), 3u);
  // The hole runs from the R level 1 to cycleZ -20 and back to 1; the record's own Z of 5 does not
  // appear.
  EXPECT_EQ(Zs(pts, 0, 3), (std::vector<double>{1, -20, 1}));
  EXPECT_EQ(pts[1].Marks, pm::LatheFaceDepth);
  // The step is one less than the counter, which was 3 on entry.
  EXPECT_EQ(pts[0].StepNo, 2);
  // The walk state must end at the return height, because the next record is drawn from there.
  EXPECT_DOUBLE_EQ(s.cur[2], 1);

  // Another kind than G83 or G87: no point at all.
  PlotWalkState other;
  other.pt.Flags = 2u << 24;  // G76
  PointList none;
  // The result is still true, so a caller cannot take true as a promise that points were added.
  EXPECT_TRUE(DepictLatheRecord(rec, other, none));
  EXPECT_TRUE(none.empty());
}

TEST(CycleDepiction, LatheSideDrillingAlongX) {
  interp::neutralformatRec rec = interp::StartRecord();
  rec.status = 0x4400;
  rec.X = 2;
  rec.R = 3;
  rec.letters = interp::lt::Bit('R');
  PlotWalkState s;
  s.pt.Flags = 9u << 24;  // G87
  s.cur[0] = 40;
  s.returnToR = true;
  PointList pts;
  ASSERT_TRUE(DepictLatheRecord(rec, s, pts));
  ASSERT_EQ(pts.size(), 3u);
  // R is a distance from the current X here, so the R level is 40 - 3 = 37, and the record's X of
  // 2 is the bottom.
  EXPECT_DOUBLE_EQ(pts[0].X, 37);
  EXPECT_DOUBLE_EQ(pts[1].X, 2);
  EXPECT_EQ(pts[1].Marks, pm::LatheSideDepth);
  EXPECT_DOUBLE_EQ(pts[2].X, 37);
  EXPECT_DOUBLE_EQ(s.cur[0], 37);
}

}  // namespace
