#include <gtest/gtest.h>

#include <cmath>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

std::vector<int> BlockNumbers(const ReadResult& r) {
  std::vector<int> v;
  for (const auto& rec : r.recs) v.push_back(rec.blockNo);
  return v;
}

}  // namespace

TEST(IsoReader, MillingProgramWithRadiusArc) {
  auto r = Read(Program({"G90 G17", "G00 X10. Y5.", "G01 Z-1. F100.", "G02 X20. Y5. R10.", "M30"}));
  EXPECT_EQ(r.rc, 0);
  ASSERT_EQ(r.recs.size(), 5u);
  EXPECT_EQ(r.recs[0].gCodes, 0x200040u);
  EXPECT_EQ(r.recs[1].gCodes, 0x1u);
  EXPECT_EQ(r.recs[2].gCodes, 0x2u);
  EXPECT_EQ(r.recs[3].gCodes, 0x4u);
  EXPECT_EQ(r.recs[4].gCodes, 0u);
  EXPECT_NEAR(r.recs[3].I, 15.0, 1e-6);
  EXPECT_NEAR(r.recs[3].J, -3.660254, 1e-6);
  EXPECT_NEAR(r.recs[3].K, -1.0, 1e-6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.recs[i].recNo, i);
    EXPECT_EQ(r.recs[i].blockNo, i + 1);
    EXPECT_EQ(r.recs[i].cycleCodes, 0xFF000000u);
  }
  EXPECT_EQ(r.recs[4].mCodes, mc::M30);
}

TEST(IsoReader, WhileLoopRunsOnItsOwnTable) {
  ReadOptions o;
  o.vars[1] = 42.0;
  auto r = Read(Program({"#1=0", "WHILE[#1LT3]DO1", "G01 X#1", "#1=#1+1", "END1", "M30"}), o);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(BlockNumbers(r),
            (std::vector<int>{1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 6}));
  EXPECT_EQ(r.vars[1], 42.0);
  EXPECT_DOUBLE_EQ(r.recs[2].X, 0.0);
  EXPECT_DOUBLE_EQ(r.recs[6].X, 1.0);
  EXPECT_DOUBLE_EQ(r.recs[10].X, 2.0);
  EXPECT_TRUE(r.msgs.empty());
}

TEST(IsoReader, SubprogramCalledTwice) {
  auto r = Read(Program({"O1", "M98 P100 L2", "M30", "O100", "G01 X5.", "M99"}));
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(BlockNumbers(r), (std::vector<int>{1, 2, 4, 5, 6, 2, 4, 5, 6, 3}));
  for (size_t i = 0; i < r.recs.size(); ++i)
    EXPECT_EQ((r.recs[i].status & st::InCall) != 0, i >= 2 && i <= 8) << i;
}

TEST(IsoReader, MacroCallRestoresLocalsOnReturn) {
  auto r = Read(Program({"#1=7", "G65 P9010 A1.", "G01 X#1", "M30", "O9010", "#1=5", "G01 Y#1",
                         "M99"}));
  EXPECT_EQ(r.rc, 0);
  // #1 = 7 / G65 / O9010 / #1=5 / G01 Y5 / M99 / G01 X7 / M30
  ASSERT_EQ(r.recs.size(), 8u);
  EXPECT_DOUBLE_EQ(r.recs[4].Y, 5.0);
  EXPECT_DOUBLE_EQ(r.recs[6].X, 7.0);
}

TEST(IsoReader, EmptyDocument) {
  auto r = Read("");
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(r.recs.empty());
}
