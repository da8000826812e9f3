// The turning (G70-G73) and the groove and thread (G74-G76) passes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

ReadResult Lathe(const std::string& p, int flags = rf::Lathe, int axisDecimals = 0) {
  ReadOptions o;
  o.flags = flags;
  o.axisDecimals = axisDecimals;
  return Read(p, o);
}

struct Move {
  uint32_t g;
  double x, z;
};

std::vector<Move> Moves(const ReadResult& r, uint32_t statusMask = st::LatheCycle) {
  std::vector<Move> v;
  for (const auto& rec : r.recs)
    if (rec.status & statusMask) v.push_back({rec.gCodes, rec.X, rec.Z});
  return v;
}

void ExpectMoves(const std::vector<Move>& got, const std::vector<Move>& want, double tolerance = 1e-6) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].g, want[i].g) << i;
    EXPECT_NEAR(got[i].x, want[i].x, tolerance) << i;
    EXPECT_NEAR(got[i].z, want[i].z, tolerance) << i;
  }
}

std::string ShippedSample(const char* name) {
  std::ifstream in(std::string(TESSIK_TEST_DATA) + "/../../share/tessik/Samples/CNC Programs/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(GrooveThread, PeckDrillingAlongZ) {
  auto r = Lathe(Program({"G00 X0. Z0.", "G74 R0.5", "G74 Z-20. Q5.", "G00 X10."}), rf::Lathe);
  ExpectMoves(Moves(r, st::ByCycle),
              {{2, 0, -5}, {1, 0, -4.5}, {2, 0, -10}, {1, 0, -9.5}, {2, 0, -15}, {1, 0, -14.5},
               {2, 0, -20}});
  std::vector<uint32_t> status;
  for (const auto& rec : r.recs) status.push_back(rec.status);
  ASSERT_EQ(r.recs.size(), 10u);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(r.recs[i].status, 0xa400u) << i;
  EXPECT_EQ(r.recs[8].status, 0u);
  EXPECT_DOUBLE_EQ(r.recs[8].Z, 0.0);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(r.recs[i].recNo, 2);
}

TEST(GrooveThread, HolesAcrossX) {
  auto r = Lathe(Program({"G00 X10. Z0.", "G74 X30. Z-10. I5. K20."}));
  const auto m = Moves(r);
  ASSERT_EQ(m.size(), 15u);  // five holes: down, up, shift
  EXPECT_NEAR(m[0].z, -10, 1e-9);
  EXPECT_NEAR(m[2].x, 15, 1e-9);
  EXPECT_NEAR(m[11].x, 30, 1e-9);
  EXPECT_NEAR(m[14].x, 30, 1e-9);
}

TEST(GrooveThread, SingleGrooveAlongX) {
  auto r = Lathe(Program({"G00 X30. Z-5.", "G75 R0.", "G75 X20. P4."}));
  ExpectMoves(Moves(r), {{2, 26, -5}, {1, 26.4, -5}, {2, 22, -5}, {1, 22.4, -5}, {2, 20, -5},
                         {1, 30, -5}});
}

TEST(GrooveThread, ThreadPassesAndChamfer) {
  auto r = Lathe(Program({"G00 X12. Z5.", "G76 X10. Z-20. K1. D0.5 F1.5"}));
  const auto m = Moves(r);
  ASSERT_EQ(m.size(), 15u);  // three passes of five moves
  EXPECT_NEAR(m[1].x, 10.5, 1e-9);
  EXPECT_NEAR(m[6].x, 10.2, 1e-9);
  EXPECT_NEAR(m[11].x, 10.0, 1e-9);
  EXPECT_NEAR(m[2].x, 12.0, 1e-9);  // chamfer: one lead out
  EXPECT_NEAR(m[2].z, -21.5, 1e-9);
  auto noChamfer = Lathe(Program({"M24", "G00 X12. Z5.", "G76 X10. Z-20. K1. D0.5 F1.5"}));
  EXPECT_EQ(Moves(noChamfer).size(), 12u);
}

TEST(GrooveThread, MissingDepthAndBoundedPecks) {
  auto r = Lathe(Program({"G00 X30. Z0.", "G74 Q5."}));
  EXPECT_EQ(r.msgs, (std::vector<std::string>{"Block 2: Can not determine depth (X or Z is missing)"}));
  auto t = Lathe(Program({"G00 X12. Z5.", "G76 X10. Z-20. D0.5 F1.5"}));
  EXPECT_FALSE(t.msgs.empty());
  auto p = Lathe(Program({"G00 X0. Z0.", "G74 R0.5", "G74 Z-20. Q-1."}));
  EXPECT_EQ(Moves(p, st::ByCycle).size(), 1u);
  EXPECT_FALSE(p.msgs.empty());
}

TEST(GrooveThread, FollowingBlocksGetTheStartPoint) {
  auto r = Lathe(Program({"G00 X30. Z0.", "G75 X20. P20.", "M8", "G00 X40."}));
  EXPECT_DOUBLE_EQ(r.recs[r.recs.size() - 2].X, 30.0);
  EXPECT_DOUBLE_EQ(r.recs.back().X, 40.0);
}

TEST(TurningCycles, TypeOneRoughing) {
  auto r = Lathe(Program({"G00 X60. Z2.", "G71 U5. R1.", "G71 P100 Q200 U0. W0. F0.25",
                          "N100 G0 X20.", "G1 Z-10.", "X30.", "Z-20.", "N200 X50.", "M30"}));
  const auto m = Moves(r);
  // passes at X 60, 55 ... 25 (8 passes of 4 moves), 5 finishing points, return
  ASSERT_EQ(m.size(), 8u * 4 + 5 + 1);
  EXPECT_NEAR(m[0].x, 60, 1e-9);
  EXPECT_NEAR(m[1].z, -20, 1e-9);  // above the whole contour: to its last Z
  EXPECT_NEAR(m[7 * 4 + 1].z, -10, 1e-9);  // X 25 meets the shoulder at Z-10
  EXPECT_NEAR(m.back().x, 60, 1e-9);
  EXPECT_NEAR(m.back().z, 2, 1e-9);
  for (size_t i = 0; i < r.recs.size(); ++i) EXPECT_EQ(r.recs[i].recNo, static_cast<int>(i) + 1);
  int hidden = 0;
  for (const auto& rec : r.recs) hidden += (rec.status & st::Hidden) != 0;
  EXPECT_EQ(hidden, 5);
}

TEST(TurningCycles, MessagesDropTheBlock) {
  auto noQ = Lathe(Program({"G00 X60. Z2.", "G71 P100 Q0 U1. W0. D2.", "N100 X20."}));
  EXPECT_EQ(noQ.msgs, (std::vector<std::string>{"Block 2: P and/or Q values are missing"}));
  auto noContour = Lathe(Program({"G00 X60. Z2.", "G71 P100 Q200 U1. W0. D2.", "N200 X1.",
                                  "N100 X20."}));
  EXPECT_EQ(noContour.msgs, (std::vector<std::string>{"Block 2: Could not locate contour"}));
  auto noU = Lathe(Program({"G00 X60. Z2.", "G71 P100 Q200 U1. W0.", "N100 G0 X20.", "N200 Z-5."}));
  EXPECT_EQ(noU.msgs, (std::vector<std::string>{"Block 2: No depth of cut specified"}));
  int hidden = 0;
  for (const auto& rec : noU.recs) hidden += (rec.status & st::Hidden) != 0;
  EXPECT_EQ(hidden, 2);
}

TEST(TurningCycles, PatternRepeating) {
  auto r = Lathe(Program({"G00 X60. Z2.", "G73 U6. W2. R3.", "G73 P100 Q200 U0. W0. F0.2",
                          "N100 G0 X20.", "G1 Z-10.", "N200 X40."}));
  // two lead-ins, three copies of three points with two G0 each, one Z, return
  EXPECT_EQ(Moves(r).size(), 2u + 3 * (3 + 2) + 2);
  auto one = Lathe(Program({"G00 X60. Z2.", "G73 U6. W2. R1.", "G73 P100 Q200 U0. W0.",
                            "N100 G0 X20.", "N200 X40."}));
  EXPECT_EQ(one.msgs, (std::vector<std::string>{"Block 3: Can not determine cut depth"}));
}

TEST(TurningCycles, FinishingCopiesTheContour) {
  auto r = Lathe(Program({"G00 X60. Z2.", "G71 P100 Q200 U0. W0. D50.", "N100 G0 X20.",
                          "G1 Z-10.", "N200 X40.", "G70 P100 Q200", "M30"}));
  const size_t n = r.recs.size();
  ASSERT_GE(n, 5u);
  EXPECT_EQ(r.recs[n - 5].blockNo, 6);  // the three contour copies, the move back, M30
  EXPECT_EQ(r.recs[n - 5].status & st::Hidden, 0u);
  EXPECT_DOUBLE_EQ(r.recs[n - 3].X, 40.0);
  EXPECT_EQ(r.recs[n - 2].gCodes, gc::G0);  // to the G70 block's own end point
  EXPECT_DOUBLE_EQ(r.recs[n - 2].Z, -10.0);
  EXPECT_EQ(r.recs[n - 1].mCodes, mc::M30);
}

TEST(TurningCycles, TypeTwoPocket) {
  auto r = Lathe(Program({"G00 X52. Z2.", "G71 U24. R1.", "G71 P10 Q20 U0. W0.",
                          "N10 G0 X20. Z2.", "G1 Z-10.", "X30.", "Z-20.", "X25. Z-25.", "Z-30.",
                          "X40.", "Z-40.", "N20 X50."}));
  std::vector<Move> want = {
      // pass at X 52 meets nothing: to the contour's last Z, retract, back
      {1, 52, 2}, {2, 52, -40}, {2, 53, -40}, {1, 53, 2},
      // pass at X 28: shoulder, points 1..3, taper hit, across the pocket, points 5..8
      {1, 28, 2}, {2, 28, -10}, {2, 20, -10}, {2, 30, -10}, {2, 30, -20}, {2, 28, -22},
      {2, 28, -30}, {2, 25, -30}, {2, 40, -30}, {2, 40, -40}, {2, 50, -40}, {1, 50, 2},
      // finishing pass and return
      {2, 20, 2}, {2, 20, -10}, {2, 30, -10}, {2, 30, -20}, {2, 25, -25}, {2, 25, -30},
      {2, 40, -30}, {2, 40, -40}, {2, 50, -40}, {1, 52, 2}};
  ExpectMoves(Moves(r), want);
}

TEST(GrooveThread, APositioningMoveAfterACycleStartsTheNext) {
  auto r = Lathe(Program({"G00 X30. Z0.", "G75 X20. P20.", "G00 X40. Z-5.", "G75 X35. P20."}));
  const auto m = Moves(r);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_NEAR(m[2].x, 35, 1e-9);  // the second groove starts from X40 Z-5
  EXPECT_NEAR(m[2].z, -5, 1e-9);
  EXPECT_NEAR(m[3].x, 40, 1e-9);
}

TEST(TurningCycles, FacingPasses) {
  auto r = Lathe(Program({"G00 X62. Z2.", "G72 P10 Q20 U0. W0. D5.", "N10 G0 Z-20.", "G1 X40.",
                          "Z-10.", "N20 X20."}));
  const auto m = Moves(r);
  ASSERT_EQ(m.size(), 5u * 4 + 4 + 1);  // passes at Z 2, -3, -8, -13, -18
  EXPECT_NEAR(m[12].z, -13, 1e-9);      // approach of the fourth pass
  EXPECT_NEAR(m[13].x, 40, 1e-9);       // it meets the step at X 40
  EXPECT_NEAR(m[13].z, -13, 1e-9);
  EXPECT_NEAR(m.back().x, 62, 1e-9);
}

// Each roughing pass ends where its line first meets the contour with its
// allowances, never beyond it: a contour segment lying on the pass's line
// ends the pass at its point nearest the start (here the start itself, so
// there is no pass), a line beside the contour's start makes no pass, and a
// line beyond its end runs to the end's Z (G71) or X (G72).
TEST(TurningCycles, RoughingPassesEndAtTheContour) {
  struct Pass {
    double x, z;  // the pass line's X (G71) or Z (G72) and where it ends
  };
  const struct {
    const char* name;
    std::string program;
    int flags;
    bool facing;
    double retract;
    std::vector<Pass> passes;
    Move firstFinishing;
  } cases[] = {
      // The shipped sample in diameters: U.4 leaves 0.2 a side. The pass at
      // 10.2 would run along the contour's first segment (X20. from Z2.1 to
      // Z0.1) behind its start: none. The arc's pass ends are on its chords.
      {"ShippedSample",
       ShippedSample("lathe_g71.nc"),
       rf::Lathe | rf::Diameter,
       false,
       0.5,
       {{26.2, -39.9}, {24.2, -39.9}, {22.2, -39.9}, {20.2, -33.9}, {18.2, -27.9},
        {16.2, -19.9 - std::sqrt(24.0)}, {14.2, -23.9}, {12.2, -1.9}},
       {2, 10.2, 2.1}},
      // In radii a depth step lands on the contour's first point with its
      // allowance (20.4).
      {"RadiusStartOnAStep",
       Program({"G0 X30. Z2.", "G71 U2. R.5", "G71 P10 Q20 U.4 W.1 F.2", "N10 G0 X20.", "G1 Z-10.",
                "X26. Z-16.", "N20 X30."}),
       rf::Lathe,
       false,
       0.5,
       {{30.4, -15.9}, {28.4, -15.9}, {26.4, -15.9}, {24.4, -13.9}, {22.4, -11.9}},
       {2, 20.4, 2.1}},
      // G72: in front of the contour's end a pass runs to the end's X; the
      // pass at Z-19.9 lies on the contour's first segment (X62.4 to X40.4)
      // and would start on it: none.
      {"FacingInFrontAndOnTheFirstSegment",
       Program({"G0 X62. Z.2", "G72 W5. R1.", "G72 P10 Q20 U.4 W.1 F.2", "N10 G0 Z-20.", "G1 X40.", "Z-10.",
                "N20 X20."}),
       rf::Lathe,
       true,
       1.0,
       {{0.1, 20}, {-4.9, 20}, {-9.9, 40.4}, {-14.9, 40.4}},
       {2, 62.4, -19.9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.program.empty());
    const ReadResult r = Lathe(c.program, c.flags);
    EXPECT_TRUE(r.msgs.empty());
    std::vector<Move> want;
    for (const Pass& p : c.passes) {
      if (!c.facing) {
        const double z0 = 2;
        want.insert(want.end(), {{1, p.x, z0}, {2, p.x, p.z}, {1, p.x + c.retract, p.z + c.retract},
                                 {1, p.x + c.retract, z0}});
      } else {
        const double x0 = 62;
        want.insert(want.end(), {{1, x0, p.x}, {2, p.z, p.x}, {1, p.z + c.retract, p.x + c.retract},
                                 {1, x0, p.x + c.retract}});
      }
    }
    want.push_back(c.firstFinishing);
    const std::vector<Move> m = Moves(r);
    ASSERT_GT(m.size(), want.size());
    // The arc's chords miss the circle by less than 0.003 along Z.
    ExpectMoves(std::vector<Move>(m.begin(), m.begin() + static_cast<long>(want.size())), want, 0.003);
  }
}

// The finishing allowance U of G71, G72 and G73 is a diameter in a diameter
// program and a radius in a radius program: the contour's last point moves
// out by half of it, or by all of it.
TEST(TurningCycles, FinishingAllowanceInTheProgramsXUnit) {
  const char* contour[] = {"N10 G0 X20.", "G1 Z-10.", "N20 X30."};
  const char* facing[] = {"N10 G0 Z-10.", "G1 X20.", "N20 Z0."};
  const struct {
    const char* name;
    std::vector<const char*> cycle;
    const char* const* blocks;
    size_t fromEnd;      // the move to the contour's last point, counted from the last move
    double lastX;        // that point's X in the program
  } cases[] = {
      {"G71", {"G71 U2. R.5", "G71 P10 Q20 U.4 W0. F.2"}, contour, 2, 30},
      {"G72", {"G72 W2. R.5", "G72 P10 Q20 U.4 W0. F.2"}, facing, 2, 20},
      // The last pattern of G73 ends at the contour, before its three
      // rapid moves and the return.
      {"G73", {"G73 U3. W1. R3.", "G73 P10 Q20 U.4 W0. F.2"}, contour, 5, 30},
  };
  for (const auto& c : cases) {
    for (bool diameter : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (diameter ? " diameter" : " radius"));
      std::string text = "G0 X40. Z2.\r\n";
      for (const char* b : c.cycle) text += std::string(b) + "\r\n";
      for (int k = 0; k < 3; ++k) text += std::string(c.blocks[k]) + "\r\n";
      const std::vector<Move> m = Moves(Lathe(text, rf::Lathe | (diameter ? rf::Diameter : 0)));
      ASSERT_GT(m.size(), c.fromEnd);
      const double x = diameter ? c.lastX / 2 + 0.2 : c.lastX + 0.4;
      EXPECT_NEAR(m[m.size() - c.fromEnd].x, x, 1e-9);
    }
  }
}
