// Lathe corners, box cycles and the G68 rotation pass.
#include <gtest/gtest.h>

#include <cmath>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

ReadResult ReadWith(const std::string& p, int flags) {
  ReadOptions o;
  o.flags = flags;
  return Read(p, o);
}

void ExpectXZ(const neutralformatRec& r, double x, double z) {
  EXPECT_NEAR(r.X, x, 1e-9);
  EXPECT_NEAR(r.Z, z, 1e-9);
}

}  // namespace

// K-2 takes 2 off the X move, 40 - 2 = 38, and a second record runs on to X40 Z-2. Both records
// keep blockNo 2, while recNo goes on counting per record, so the Z-10 move gets 3.
TEST(LatheCorner, ChamferOnAnXMove) {
  auto r = ReadWith(Program({"G0 X30. Z0.", "G01 X40. K-2.", "G01 Z-10."}), rf::Lathe);
  ASSERT_EQ(r.recs.size(), 4u);
  ExpectXZ(r.recs[1], 38, 0);
  ExpectXZ(r.recs[2], 40, -2);
  EXPECT_EQ(r.recs[1].blockNo, 2);
  EXPECT_EQ(r.recs[2].blockNo, 2);
  EXPECT_EQ(r.recs[2].recNo, 2);
  EXPECT_EQ(r.recs[3].recNo, 3);
  ExpectXZ(r.recs[3], 40, -10);
}

TEST(LatheCorner, ChamferOnAZMove) {
  auto r = ReadWith(Program({"G0 X30. Z0.", "G01 Z-20. I2.", "G01 X50."}), rf::Lathe);
  ASSERT_EQ(r.recs.size(), 4u);
  ExpectXZ(r.recs[1], 30, -18);
  ExpectXZ(r.recs[2], 32, -20);
}

// C counts only after the axis word: with X40 first the corner ends on the plus side, at Z2.
// Written before X40 it is ignored and the block gives one plain record.
TEST(LatheCorner, CWordSideAndIgnoredC) {
  auto a = ReadWith(Program({"G0 X30. Z0.", "G01 X40. C2."}), rf::Lathe);
  ASSERT_EQ(a.recs.size(), 3u);
  ExpectXZ(a.recs[2], 40, 2);
  auto b = ReadWith(Program({"G0 X30. Z0.", "G01 C2. X40."}), rf::Lathe);
  EXPECT_EQ(b.recs.size(), 2u);
}

TEST(LatheCorner, RadiusMakesLineArcAndZeroMove) {
  auto r = ReadWith(Program({"G0 X30. Z0.", "G01 X40. R2.", "G01 Z-10."}), rf::Lathe);
  ASSERT_EQ(r.recs.size(), 5u);
  ExpectXZ(r.recs[1], 38, 0);
  EXPECT_EQ(r.recs[2].gCodes, gc::G1 | gc::G2);
  ExpectXZ(r.recs[2], 40, 2);
  EXPECT_NEAR(r.recs[2].I, 38, 1e-9);
  EXPECT_NEAR(r.recs[2].K, 2, 1e-9);
  EXPECT_EQ(r.recs[3].gCodes, gc::G1);
}

// In radius terms the end is 30/2 + 20/2 = 25. K-1 is not halved, so the first piece ends at 25 -
// 1 = 24.
TEST(LatheCorner, DiameterHalvesUButNotK) {
  auto r = ReadWith(Program({"G0 X30. Z0.", "G01 U20. K-1."}), rf::Lathe | rf::Diameter);
  ASSERT_EQ(r.recs.size(), 3u);
  ExpectXZ(r.recs[1], 24, 0);
  ExpectXZ(r.recs[2], 25, -1);
}

TEST(LatheCorner, VacantMacroWordMakesNoCorner) {
  auto r = ReadWith(Program({"G0 X30. Z0.", "G01 X#1 K2."}), rf::Lathe);
  EXPECT_EQ(r.recs.size(), 2u);
}

TEST(BoxCycle, TurningPass) {
  auto r = ReadWith(Program({"G00 X50. Z2.", "G90 X40. Z-30. F0.3", "G00 X60."}), 0x1020);
  ASSERT_EQ(r.recs.size(), 6u);
  ExpectXZ(r.recs[1], 40, 2);
  ExpectXZ(r.recs[2], 40, -30);
  ExpectXZ(r.recs[3], 50, -30);
  ExpectXZ(r.recs[4], 50, 2);
  EXPECT_EQ(r.recs[1].gCodes, gc::G0);
  EXPECT_EQ(r.recs[2].gCodes, gc::G1);
  EXPECT_EQ(r.recs[4].gCodes, gc::G0);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(r.recs[i].status, 0x2400u);
    EXPECT_EQ(r.recs[i].blockNo, 2);
    EXPECT_EQ(r.recs[i].recNo, i);
  }
  ExpectXZ(r.recs[5], 60, 2);
}

// The taper shifts the start of the cut: 40 - 3 = 37. U-2. alone repeats the cycle with target 40
// - 2 = 38 and start 38 - 3 = 35; two passes of four records plus the two G00 make ten.
TEST(BoxCycle, ModalPassesTaperAndIncrements) {
  auto r = ReadWith(Program({"G00 X50. Z2.", "G92 X40. Z-30. R-3. F1.5", "U-2.", "G00 X60."}),
                    rf::Lathe);
  ASSERT_EQ(r.recs.size(), 10u);
  ExpectXZ(r.recs[1], 37, 2);
  ExpectXZ(r.recs[2], 40, -30);
  ExpectXZ(r.recs[5], 35, 2);  // U steps from the previous target, taper kept
  ExpectXZ(r.recs[6], 38, -30);
}

// X20 lies 10 to the right of the centre, so 90 degrees put it 10 above, at X10 Y20. After G69 the
// same words stay unturned.
TEST(RotateRecords, QuarterTurnAboutACentre) {
  auto r = Read(Program({"G17", "G68 X10. Y10. R90.", "G01 X20. Y10.", "G69", "G01 X20. Y10."}));
  ASSERT_EQ(r.recs.size(), 5u);
  EXPECT_NEAR(r.recs[2].X, 10.0, 1e-6);
  EXPECT_NEAR(r.recs[2].Y, 20.0, 1e-6);
  EXPECT_NEAR(r.recs[4].X, 20.0, 1e-12);
}

// The centre turns with the end point, from X5 Z0 to X0 Z5. Y is outside the G18 plane and must
// come through unchanged.
TEST(RotateRecords, ArcCentresTurnInG18) {
  auto r = Read(Program({"G18", "G68 X0. Z0. R90.", "G02 X10. Z0. I5. K0.", "G01 X1. Y3."}),
                ReadOptions{.flags = rf::IjkAbsolute});
  ASSERT_EQ(r.recs.size(), 4u);
  EXPECT_NEAR(r.recs[2].X, 0.0, 1e-6);
  EXPECT_NEAR(r.recs[2].Z, 10.0, 1e-6);
  EXPECT_NEAR(r.recs[2].I, 0.0, 1e-6);
  EXPECT_NEAR(r.recs[2].K, 5.0, 1e-6);
  EXPECT_DOUBLE_EQ(r.recs[3].Y, 3.0);
}

// A quarter turn would have brought X to 10.
TEST(RotateRecords, NoPassOnALathe) {
  auto r = ReadWith(Program({"G68 X10. Z10. R90.", "G01 X20. Z10."}), rf::Lathe);
  EXPECT_NEAR(r.recs[1].X, 20.0, 1e-12);
}
