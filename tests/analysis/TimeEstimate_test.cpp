#include "analysis/TimeEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/NumberText.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/TextLineSource.h"

namespace analysis {
// A failed comparison names the totals.
void PrintTo(const EstimateResult& r, std::ostream* o) {
  *o << "{rapid " << r.rapidDist << " in " << r.rapidTime << ", linear " << r.linearDist << " in " << r.linearTime
     << ", arc " << r.arcDist << " in " << r.arcTime << ", cycle " << r.cycleTime << ", errors " << r.errors << "}";
}
}  // namespace analysis

using namespace analysis;
using interp::kVacant;
using interp::neutralformatRec;

namespace {

neutralformatRec Blank() {
  neutralformatRec r{};
  for (double* d = &r.seqNo; d <= &r.cycle6; ++d) *d = kVacant;
  return r;
}

// Reads a milling program and estimates it with rapid 100 and 10 s tool changes.
struct Estimated {
  EstimateResult result;
  ToolList tools;
  PathExtents extents;
};

// The records of a G-code program read with the reader's flags.
interp::RecordStream Read(interp::TextLineSource& src, int flags = 0x10000) {
  interp::MacroVariables vars;
  interp::IsoReadInput in;
  in.source = &src;
  in.variables = &vars;
  in.flags = flags;
  interp::RecordStream records;
  int outFlags = 0;
  interp::ReadISOProgram(in, records, outFlags);
  return records;
}

Estimated Estimate(const std::string& text, ToolList tools = {}, bool lathe = false, int flags = 0x10000) {
  interp::TextLineSource src(text);
  const interp::RecordStream records = Read(src, flags);
  EstimateInput e;
  e.lathe = lathe;
  e.rapidRate = 100;
  e.toolChangeSeconds = 10;
  e.toolChangeCount = static_cast<int>(tools.size());
  Estimated out;
  out.tools = tools;
  out.result = EstimateTime(records, e, out.tools, &out.extents, [&src](int i) { return src.Line(i); }, {});
  return out;
}

TEST(TimeEstimate, LinearMoveAddsToLinearTimeAndTool) {
  const Estimated e = Estimate("T1 M6\r\nG0 X0 Y0 Z0\r\nG1 X10 F20\r\nG0 X20\r\n", {{0, "", "T1", "", 0}});
  EXPECT_DOUBLE_EQ(e.result.linearDist, 10);
  EXPECT_DOUBLE_EQ(e.result.linearTime, 0.5);
  EXPECT_DOUBLE_EQ(e.result.rapidTime, 0.1);
  EXPECT_DOUBLE_EQ(e.tools[0].Minutes, 0.5);  // rapid and tool change time go to no tool
  EXPECT_NEAR(e.result.toolChangeTime, 10.0 / 60, 1e-12);
}

TEST(TimeEstimate, FeedMoveWithoutFeedStopsTheScan) {
  const Estimated e = Estimate("G0 X0 Y0 Z0\r\nG1 X10\r\nG1 X20 F10\r\n");
  EXPECT_EQ(e.result.errors, te::BadFeed);
  EXPECT_EQ(e.result.errorBlock, 2);
  EXPECT_DOUBLE_EQ(e.result.linearTime, 0);
}

TEST(TimeEstimate, ArcSweepsByDirection) {
  const Estimated cw = Estimate("G0 X1 Y0 Z0\r\nG2 X0 Y1 I0 J0 F1\r\n", {}, false, 0x10002);
  EXPECT_NEAR(cw.result.arcDist, 270.0 / 360 * 2 * 3.1415926, 1e-9);
  const Estimated ccw = Estimate("G0 X1 Y0 Z0\r\nG3 X0 Y1 I0 J0 F1\r\n", {}, false, 0x10002);
  EXPECT_NEAR(ccw.result.arcDist, 1.5707963, 1e-7);
  EXPECT_NEAR(ccw.result.arcTime, 1.5707963, 1e-7);
  // The clockwise arc bulges to the minimum X and Y and the maximum X of the
  // circle; the short one reaches no extreme besides its ends.
  EXPECT_DOUBLE_EQ(cw.extents.min[0], -1);
  EXPECT_DOUBLE_EQ(cw.extents.min[1], -1);
  EXPECT_EQ(cw.result.extentBlocks[0], 2);
  EXPECT_GT(ccw.extents.min[0], 1e300);
}

TEST(TimeEstimate, DwellAndOffsets) {
  const Estimated e = Estimate(
      "T1 M6\r\nG0 X0 Y0 Z0\r\nG43 H1 Z1\r\nG41 D1 X1\r\nG43 H1 Z2\r\nG43 H2 Z3\r\nG4 P2000\r\n",
      {{0, "", "T1", "", 0}});
  EXPECT_NEAR(e.result.cycleTime, 2.0 / 60, 1e-12);
  EXPECT_EQ(e.tools[0].Offsets, "H1,D1,H2");
  EXPECT_NEAR(e.tools[0].Minutes, 2.0 / 60, 1e-12);
}

// P gives a dwell in milliseconds, X and U in seconds (on a lathe X is no
// diameter there); the estimate takes the record's seconds.
TEST(TimeEstimate, DwellsAreTimedInSeconds) {
  const int lathe = 0x20 | 0x10 | 0x400 | 0x800;  // lathe, U W incremental, G18, diameter
  const struct {
    const char* dwell;
    bool lathe;
    double seconds;
  } cases[] = {{"G4 P1500", false, 1.5}, {"G4 X1.5", false, 1.5}, {"G04 X1500", false, 1.5},
               {"G4 P1500", true, 1.5},  {"G4 X1.5", true, 1.5},  {"G4 U1.5", true, 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwell);
    const Estimated e = Estimate(std::string("G0 X0 Y0 Z0\r\n") + c.dwell + "\r\n", {}, c.lathe,
                                 c.lathe ? lathe : 0x10000);
    EXPECT_NEAR(c.lathe ? e.result.linearTime : e.result.cycleTime, c.seconds / 60, 1e-12);
  }
}

// A datum shift (G52, a conversational CYCL DEF 7) moves the origin and
// leaves the tool where it is: the move after it runs from there. From X0
// with the origin at X100: X1 is 101 away; Y5 moves 5; with the origin at
// X110 (an incremental IX+10 in the conversational program), X1 is 10 away;
// back to no shift, X1 is 110 away.
TEST(TimeEstimate, DatumShiftsMoveTheOrigin) {
  const std::string gcode = "G0 X0 Y0 Z0\r\nG52 X100.\r\nG1 X1. F100.\r\nY5.\r\nG52 X110.\r\nX1.\r\n"
                            "G52 X0\r\nX1.\r\nM30\r\n";
  const std::string conv = "0 BEGIN PGM SHIFT MM\r\n1 L X+0 Y+0 Z+0 R0 FMAX\r\n2 CYCL DEF 7.0 DATUM SHIFT\r\n"
                           "3 CYCL DEF 7.1 X+100\r\n4 L X+1 F100\r\n5 L Y+5\r\n6 CYCL DEF 7.0 DATUM SHIFT\r\n"
                           "7 CYCL DEF 7.1 IX+10\r\n8 L X+1\r\n9 CYCL DEF 7.0 DATUM SHIFT\r\n"
                           "10 CYCL DEF 7.1 X+0\r\n11 L X+1\r\n12 END PGM SHIFT MM\r\n";
  interp::TextLineSource gcodeSource(gcode), convSource(conv);
  interp::RecordStream conversational;
  interp::ConvReadInput in;
  in.source = &convSource;
  int outFlags = 0;
  interp::ReadHeidenhainProgram(in, conversational, outFlags);
  EstimateInput e;
  e.rapidRate = 100;
  e.toolChangeSeconds = 10;
  for (auto [records, source] : {std::pair{Read(gcodeSource), &gcodeSource}, std::pair{conversational, &convSource}}) {
    ToolList tools;
    const EstimateResult r = EstimateTime(records, e, tools, nullptr, [source](int i) { return source->Line(i); }, {});
    EXPECT_DOUBLE_EQ(r.linearDist, 101 + 5 + 10 + 110);
  }
}

// G92 says where the tool is: from X10, G92 X100. then X105. is 5 away, and
// so is the G91 X5. after it. A block with a feed mode code and no motion
// code (G94 X20.) is a move in the modal G1.
TEST(TimeEstimate, G92AndFeedModeBlocks) {
  const Estimated e = Estimate("G0 X0 Y0 Z0\r\nG1 X10. F100.\r\nG92 X100.\r\nX105.\r\nG91 X5.\r\n"
                               "G90 G94 X130. F200.\r\nM30\r\n");
  EXPECT_DOUBLE_EQ(e.result.linearDist, 10 + 5 + 5 + 20);
  EXPECT_NEAR(e.result.linearTime, 20 / 100.0 + 20 / 200.0, 1e-12);
}

// Four holes written as one incremental block with a repeat take as long as
// the same holes written one by one in absolute coordinates: R 3 and the
// bottom -5 from the initial level 10, 10 apart.
TEST(TimeEstimate, IncrementalRepeatedHolesAsTheSameHolesWrittenOut) {
  const Estimated inc = Estimate("G0 X0 Y0 Z10.\r\nG91 G99 G81 X10. Y0 Z-8. R-7. F100. L4\r\nG90 G80\r\n");
  const Estimated abs = Estimate(
      "G0 X0 Y0 Z10.\r\nG90 G99 G81 X10. Y0 Z-5. R3. F100.\r\nX20.\r\nX30.\r\nX40.\r\nG90 G80\r\n");
  EXPECT_EQ(inc.result, abs.result);
  // The first hole from the initial level, the others from R (G99).
  EXPECT_NEAR(inc.result.cycleTime, (7 + 15) / 100.0 + 8 / 100.0 + 3 * (8 / 100.0 + 8 / 100.0), 1e-12);
  EXPECT_NEAR(inc.result.rapidDist, 40, 1e-12);
}

// After the last hole of a G99 cycle the tool waits at the R level (2): the
// feed after G80 (or the rapid that ends the cycle) runs there, 10 long and
// level, wherever the cycle started; after G98 it runs at the initial level.
TEST(TimeEstimate, TheMoveAfterACycleStartsWhereTheLastHoleLeftTheTool) {
  const struct {
    const char* name;
    const char* cycle;
    double linear, rapid;  // the distances after the start point
  } cases[] = {
      {"G99TwoHoles", "G99 G81 X10. Y10. Z-5. R2. F100.\r\nX20.\r\nG80\r\nG1 X30. F200.\r\n", 10, std::hypot(10, 10) + 10},
      {"G99OneHole", "G99 G81 X20. Y10. Z-5. R2. F100.\r\nG80\r\nG1 X30. F200.\r\n", 10, std::hypot(20, 10)},
      {"G99EndedByG0", "G99 G81 X20. Y10. Z-5. R2. F100.\r\nG0 X30.\r\nG1 Y0 F200.\r\n", 10,
       std::hypot(20, 10) + 10},
      {"G98TwoHoles", "G98 G81 X10. Y10. Z-5. R2. F100.\r\nX20.\r\nG80\r\nG1 X30. F200.\r\n", 10,
       std::hypot(10, 10) + 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Estimated e = Estimate(std::string("G0 X0 Y0 Z50.\r\n") + c.cycle + "M30\r\n");
    EXPECT_NEAR(e.result.linearDist, c.linear, 1e-12);
    EXPECT_NEAR(e.result.linearTime, c.linear / 200, 1e-12);
    EXPECT_NEAR(e.result.rapidDist, c.rapid, 1e-12);
  }
}

// G82 and G89 wait at each hole's bottom for their P (milliseconds): the P
// of the cycle's first block stays for its later holes and its repeats,
// until the cycle ends; other cycles and a cycle without P wait nowhere.
TEST(TimeEstimate, BottomDwellAtEveryHole) {
  // Rapid (100) from the initial level 10 to R 2, feed (50) to -5, rapid
  // back to 10.
  const double hole = (8 + 15) / 100.0;
  const struct {
    const char* name;
    const char* program;
    int holes;
    double feedLength;    // per hole: in, or in and out for G89
    double dwellSeconds;  // all the program's dwells
  } cases[] = {
      {"G82", "G82 X5. Y5. Z-5. R2. P500 F50.\r\n", 1, 7, 0.5},
      {"G82LaterHoles", "G82 X5. Y5. Z-5. R2. P500 F50.\r\nX10.\r\nX15.\r\n", 3, 7, 1.5},
      {"G89Repeat", "G89 X5. Y5. Z-5. R2. P250 F50. L3\r\n", 3, 14, 0.75},
      {"G82OneHole", "G82 X5. Y5. Z-5. R2. P500 F50. L1\r\n", 1, 7, 0.5},
      {"G81NoDwell", "G81 X5. Y5. Z-5. R2. P500 F50.\r\n", 1, 7, 0},
      {"G82NoPAfterG4", "G4 P2000\r\nG82 X5. Y5. Z-5. R2. F50.\r\n", 1, 7, 2},
      {"NewCycleForgetsP", "G82 X5. Y5. Z-5. R2. P500 F50.\r\nG80\r\nG82 X10. Z-5. R2.\r\n", 2, 7, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Estimated e = Estimate(std::string("G0 X0 Y0 Z10.\r\n") + c.program + "G80\r\n");
    EXPECT_NEAR(e.result.cycleTime, c.holes * (hole + c.feedLength / 50) + c.dwellSeconds / 60, 1e-12);
  }
}

TEST(TimeEstimate, TotalTexts) {
  EXPECT_EQ(TotalText(2.5, '.'), "    2.500 (2 min 30.0 sec)");
  EXPECT_EQ(TotalText(0.25, '.'), "    0.250 (15.0 sec)");
  EXPECT_EQ(TotalText(1.0, ','), "    1,000 (1 min 0,0 sec)");
}

TEST(TimeEstimate, Distance3DNeedsEveryCoordinate) {
  EXPECT_DOUBLE_EQ(Distance3D(0, 0, 0, 3, 4, 0), 5);
  EXPECT_EQ(Distance3D(0, 0, kVacant, 3, 4, 0), 0);
}

struct CycleCase {
  const char* name;
  double cycle, z0, r, zc, q, f, rapid;
  double repeat;  // the record's repeat marker with an L word; vacant: no L word
  double minutes;
};

class CycleTimes : public testing::TestWithParam<CycleCase> {};

TEST_P(CycleTimes, Minutes) {
  const CycleCase& c = GetParam();
  neutralformatRec rec = Blank();
  rec.R = c.r;
  rec.cycleZ = c.zc;
  rec.Q = c.q;
  rec.F = c.f;
  if (c.repeat != kVacant) {
    rec.letters |= interp::lt::Bit('L');
    rec.repeatMark = c.repeat;
  }
  EXPECT_NEAR(CycleTime(rec, c.rapid, c.z0, c.cycle, false), c.minutes, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, CycleTimes,
    testing::Values(CycleCase{"G81", 81, 1.0, 0.1, -0.5, kVacant, 10, 100, kVacant, 0.084},
                    CycleCase{"G84FeedsInAndOut", 84, 1.0, 0.1, -0.5, kVacant, 10, 100, kVacant, 0.144},
                    CycleCase{"G81SecondHoleFromR", 81, 0.1, 0.1, -0.5, kVacant, 10, 100, kVacant, 0.066},
                    CycleCase{"G83Pecks", 83, 0, 0, -1.0, 0.3, 10, 100, kVacant, 0.1 + 4.0 / 100 + 0.01},
                    CycleCase{"G73NoRapidPecks", 73, 0, 0, -1.0, 0.3, 10, 100, kVacant, 0.1 + 0.01},
                    CycleCase{"G83TinyPeckInClosedForm", 83, 0, 0, -1.0, 1e-9, 10, 100, kVacant,
                              0.1 + 1e9 / 100 + 0.01},
                    CycleCase{"RepeatZero", 81, 1.0, 0.1, -0.5, kVacant, 10, 100, 0.0, 0},
                    CycleCase{"RepeatThree", 81, 1.0, 0.1, -0.5, kVacant, 10, 100, 3.0, 0.252},
                    CycleCase{"NoFeed", 81, 1.0, 0.1, -0.5, kVacant, 0, 100, kVacant, -2},
                    CycleCase{"NoRapid", 81, 1.0, 0.1, -0.5, kVacant, 10, 0, kVacant, -1},
                    CycleCase{"NegativeRapid", 81, 1.0, 0.1, -0.5, kVacant, 10, -100, kVacant, -1},
                    CycleCase{"NegativeRepeat", 81, 1.0, 0.1, -0.5, kVacant, 10, 100, -3.0, -4},
                    CycleCase{"NoHoleBottom", 81, 1.0, 0.1, kVacant, kVacant, 10, 100, kVacant, -3}),
    [](const testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

struct LatheCase {
  const char* name;
  double sx, ex, limit;
  double minutes, rpmLow, rpmHigh;
};

class LatheMoves : public testing::TestWithParam<LatheCase> {};

TEST_P(LatheMoves, SurfaceSpeed) {
  const LatheCase& c = GetParam();
  neutralformatRec rec = Blank();
  rec.S = 200;
  rec.F = 0.01;
  double range[2];
  int errors = 0;
  EXPECT_NEAR(LatheMoveTime(rec, c.sx, 0, c.ex, 0, c.limit, range, true, errors, false), c.minutes, 1e-5);
  EXPECT_EQ(errors, 0);
  EXPECT_NEAR(range[0], c.rpmLow, 0.01);
  EXPECT_NEAR(range[1], c.rpmHigh, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, LatheMoves,
    // X is a radius, as the records hold it: the spindle turns at 3.8197 x S
    // over the diameter. Facing from diameter 2 to 1 (radius 1 to 0.5) is
    // 0.5 long at the speed of diameter 1.5, 509.29 rpm.
    testing::Values(LatheCase{"FacingInward", 1.0, 0.5, 3000, 0.5 / (0.01 * 509.29), 381.97, 763.94},
                    LatheCase{"FacingOutward", 0.5, 1.0, 3000, 0.5 / (0.01 * 509.29), 381.97, 763.94},
                    // 0.36338 of the move at 2333.9 rpm, the rest at the limit.
                    LatheCase{"ReachesTheLimit", 0.2, 0.1, 3000,
                              0.1 * 0.36338 / (0.01 * 2333.9) + 0.1 * (1 - 0.36338) / (0.01 * 3000), 1909.85,
                              3000}),
    [](const testing::TestParamInfo<LatheCase>& i) { return std::string(i.param.name); });

TEST(TimeEstimate, LatheMoveWithoutLimitOrFeed) {
  neutralformatRec rec = Blank();
  rec.S = 200;
  double range[2];
  int errors = 0;
  EXPECT_EQ(LatheMoveTime(rec, 2, 0, 1, 0, kVacant, range, true, errors, false), 0);
  EXPECT_EQ(errors, te::NoMaxRpm);
  errors = 0;
  LatheMoveTime(rec, 2, 0, 1, 0, 3000, range, true, errors, false);  // F unset
  EXPECT_EQ(errors, te::BadFeed);
}

TEST(TimeEstimate, TurningFacingCutShowsSpeedRange) {
  // The same cut from diameter 4 to 2, written in radii and in diameters:
  // 1.0 long at the speed of diameter 3 (254.65 rpm), in either direction.
  struct Cut {
    const char* from;
    const char* to;
    int flags;
  } cuts[] = {{"X2.0", "X1.0", 0x430}, {"X1.0", "X2.0", 0x430}, {"X4.0", "X2.0", 0x430 | 0x800},
              {"X2.0", "X4.0", 0x430 | 0x800}};
  // A G50 S after the G96 S limits the spindle; it is no surface speed.
  for (const char* head : {"G50 S3000\r\nG96 S200 G99\r\n", "G96 S200 G99\r\nG50 S3000\r\n"})
    for (const Cut& c : cuts) {
      const std::string text = std::string(head) + "G0 " + c.from + " Z0\r\nG1 " + c.to + " F0.01\r\n";
      const Estimated e = Estimate(text, {}, true, c.flags);
      EXPECT_NEAR(e.result.linearTime, 1.0 / (0.01 * 254.65), 1e-4) << text;
      EXPECT_EQ(TimeTexts(e.result, 0, '.').speedRange, "191-382") << text;
    }
}

TEST(TimeEstimate, SurfaceSpeedArcChordsLieOnTheArc) {
  // A quarter circle of radius 10 across the 0 degree direction of the XZ
  // plane: its chords run between X 7.07 and X 10, never near the spindle
  // axis, where the spindle would run at its limit.
  const std::string arc = "G50 S3000\r\nG96 S200 G99\r\nG0 X7.0710678 Z-7.0710678\r\n"
                          "G2 X7.0710678 Z7.0710678 I0 K0 F0.01\r\n";
  const Estimated e = Estimate(arc, {}, true, 0x430 | 0x2);
  EXPECT_NEAR(e.result.arcDist, 2 * 3.1415926 * 10 / 4, 1e-6);
  EXPECT_EQ(e.result.errors, 0);
  EXPECT_GT(e.result.arcTime, 0);
  EXPECT_GT(e.result.rpmMin, 3.8197 * 200 / 20.0 - 0.5);
  EXPECT_LT(e.result.rpmMax, 3.8197 * 200 / 14.0 + 0.5);
}

}  // namespace

// An arc centred on its own start or end point has no direction: it is a
// faulty block and adds no length and no time, never a negative one; nor does a
// negative rate, time or feed.
TEST(TimeEstimate, NothingEverTakesNegativeTime) {
  struct Case {
    const char* name;
    const char* program;
    int faultyBlock;  // 0: none
    Fault fault;
  } cases[] = {
      {"NoCentreWords", "T1 M6\r\nG0 X0 Y0 Z0\r\nG2 X10 Y0 F100\r\nG1 X20\r\n", 3, Fault::ArcWithoutCentre},
      {"CentreOnTheStart", "T1 M6\r\nG0 X0 Y0 Z0\r\nG2 X10 Y0 I0 J0 F100\r\nG1 X20\r\n", 3,
       Fault::ArcWithoutCentre},
      {"RadiusTooSmall", "T1 M6\r\nG0 X0 Y0 Z0\r\nG2 X10 Y0 R2 F100\r\nG1 X20\r\n", 3,
       Fault::ArcRadiusTooSmall},
      {"CounterClockwise", "T1 M6\r\nG0 X0 Y0 Z0\r\nG3 X10 Y5 F100\r\nG1 X20\r\n", 3, Fault::ArcWithoutCentre},
      {"NegativeFeed", "T1 M6\r\nG0 X0 Y0 Z0\r\nG1 X10 F-100\r\n", 0, Fault::ArcWithoutCentre},
  };
  for (const Case& c : cases) {
    const Estimated e = Estimate(c.program, {{0, "", "T1", "", 0}});
    const EstimateResult& r = e.result;
    for (double v : {r.rapidDist, r.linearDist, r.arcDist, r.rapidTime, r.linearTime, r.arcTime, r.cycleTime,
                     r.toolChangeTime, e.tools[0].Minutes})
      EXPECT_GE(v, 0) << c.name;
    if (c.faultyBlock) {
      EXPECT_EQ(r.faultyBlocks, (std::vector<FaultyBlock>{{c.faultyBlock, c.fault}})) << c.name;
      EXPECT_EQ(r.arcDist, 0) << c.name;
      EXPECT_EQ(r.arcTime, 0) << c.name;
      EXPECT_DOUBLE_EQ(r.linearDist, 10) << c.name << ": the next move starts at the arc's end";
    } else {
      EXPECT_TRUE(r.errors & te::BadFeed) << c.name;
    }
  }

  // Negative rates are no rates.
  interp::RecordStream none;
  ToolList tools;
  for (double rapid : {-100.0, 0.0})
    for (double change : {-5.0, 10.0}) {
      EstimateInput in;
      in.rapidRate = rapid;
      in.toolChangeSeconds = change;
      in.toolChangeCount = 3;
      const EstimateResult r = EstimateTime(none, in, tools, nullptr, [](int) { return std::string_view(); }, {});
      EXPECT_TRUE(r.errors & te::BadRapid) << rapid;
      EXPECT_EQ((r.errors & te::BadToolChangeTime) != 0, change < 0) << change;
      EXPECT_GE(r.toolChangeTime, 0) << change;
    }
}

// Blocks that add nothing, no length, no time and no extent, and are listed
// with their fault: negative dwells (X and P in milling, U in turning) and R
// arcs whose radius is too small for the chord (the reader leaves their
// centre at the origin).
TEST(TimeEstimate, FaultyBlocksAddNothing) {
  struct Case {
    const char* name;
    const char* program;
    bool lathe;
    std::vector<FaultyBlock> faulty;
    double linearDist;
  } cases[] = {
      {"DwellX", "G0 X0 Y0 Z5.\r\nG1 X10. F100.\r\nG4 X-25.\r\nM30\r\n", false, {{3, Fault::NegativeDwell}}, 10},
      {"DwellP", "G0 X0 Y0 Z5.\r\nG1 X10. F100.\r\nG4 P-2500\r\nM30\r\n", false, {{3, Fault::NegativeDwell}}, 10},
      {"LatheDwellU", "G0 X20. Z5.\r\nG1 X10. F100.\r\nG4 U-2.5\r\nM30\r\n", true, {{3, Fault::NegativeDwell}}, 10},
      {"RadiusTooSmall", "G0 X5. Y5. Z5.\r\nG1 Z0 F100.\r\nG2 X20. Y5. R1.\r\nG1 X25.\r\n", false,
       {{3, Fault::ArcRadiusTooSmall}}, 10},
      {"RadiusTooSmallFromX10", "G0 X10. Y0 Z0\r\nG2 X20. Y0. R1. F100.\r\nG1 X25.\r\n", false,
       {{2, Fault::ArcRadiusTooSmall}}, 5},
      {"RadiusZero", "G0 X5. Y5. Z0\r\nG2 X10. Y0 R0 F100.\r\nG1 X20.\r\n", false,
       {{2, Fault::ArcWithoutCentre}}, 10},
  };
  for (const Case& c : cases) {
    const Estimated e = Estimate(c.program, {{0, "", "T1", "", 0}}, c.lathe, c.lathe ? 0x430 : 0x10000);
    const EstimateResult& r = e.result;
    EXPECT_EQ(r.errors, 0) << c.name;
    EXPECT_EQ(r.faultyBlocks, c.faulty) << c.name;
    EXPECT_EQ(r.arcDist, 0) << c.name;
    EXPECT_EQ(r.arcTime, 0) << c.name;
    EXPECT_EQ(r.cycleTime, 0) << c.name;
    EXPECT_NEAR(r.linearDist, c.linearDist, 1e-12) << c.name;
    EXPECT_NEAR(r.linearTime, c.linearDist / 100, 1e-12) << c.name << ": the feed moves alone";
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(e.extents.min[a], kVacant) << c.name << ": no arc reached an extent";
      EXPECT_EQ(e.extents.max[a], -kVacant) << c.name;
    }
  }

  // A cycle repeated a negative number of times (a record from any reader)
  // adds no cycle time and is listed.
  const std::string text = "G0 X0 Y0 Z5.\r\nG81 X5. Y5. Z-5. R2. F50. L3\r\nG80\r\n";
  interp::TextLineSource src(text);
  const interp::RecordStream read = Read(src);
  interp::RecordStream records;
  for (size_t i = 0; i < read.Count(); ++i) {
    neutralformatRec rec = read[i];
    if (rec.gCodes & interp::gc::G81_89) rec.letters |= interp::lt::Bit('L'), rec.repeatMark = -3;
    records.Append(rec);
  }
  EstimateInput e;
  e.rapidRate = 100;
  e.toolChangeSeconds = 10;
  ToolList tools;
  const EstimateResult r = EstimateTime(records, e, tools, nullptr, [](int) { return std::string_view(); }, {});
  EXPECT_EQ(r.cycleTime, 0);
  ASSERT_FALSE(r.faultyBlocks.empty());
  EXPECT_EQ(r.faultyBlocks[0], (FaultyBlock{2, Fault::NegativeRepeat}));
}

// The turning rpm factor follows the program's G20 or G21; the metric
// setting decides only for a program that gives neither. A facing cut at
// S100 from diameter 40 to 20: 795.8-1591.5 rpm in millimetres, 9.5-19.1 in
// inches.
TEST(TimeEstimate, LatheUnitsComeFromTheProgram) {
  struct Case {
    const char* head;
    bool metricSetting;
    const char* range;
    const char* units;
  } cases[] = {
      {"G21\r\n", false, "796-1592", "Metric (G21)"},  {"G20\r\n", true, "10-19", "English (G20)"},
      {"", true, "796-1592", "Metric (setting)"},       {"", false, "10-19", "English (setting)"},
      {"G20\r\nG21\r\n", false, "796-1592", "Metric (G21)"},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(c.head) + "G50 S3000\r\nG96 S100 G99\r\nG0 X40. Z0\r\nG1 X20. F0.1\r\n";
    interp::TextLineSource src(text);
    const interp::RecordStream records = Read(src, 0x430 | 0x800);
    EstimateInput e;
    e.lathe = true;
    e.rapidRate = 100;
    e.toolChangeSeconds = 10;
    e.metric = c.metricSetting;
    ToolList tools;
    const EstimateResult r = EstimateTime(records, e, tools, nullptr, [](int) { return std::string_view(); }, {});
    const TimePageTexts t = TimeTexts(r, 0, '.');
    EXPECT_EQ(t.speedRange, c.range) << c.head << c.metricSetting;
    EXPECT_EQ(t.latheUnits, c.units) << c.head << c.metricSetting;
  }
}
