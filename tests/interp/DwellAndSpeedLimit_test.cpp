// Dwell times and spindle limits in the records of the three readers: every
// dwell in seconds, whatever unit its program wrote it in, and a spindle
// limit that holds only for its own record.
#include <gtest/gtest.h>

#include <vector>

#include "ReadHelper.h"
#include "textops/ToolPath.h"

using namespace interp;
using namespace interp::test;

namespace {

std::vector<neutralformatRec> ReadApt(const std::string& text) {
  const RecordStream out = pathtest::ReadApt(text);
  return {out.Records().begin(), out.Records().end()};
}

std::vector<neutralformatRec> ReadConversational(const std::string& text) {
  const RecordStream out = pathtest::ReadConversational(text);
  return {out.Records().begin(), out.Records().end()};
}

struct DwellCase {
  const char* block;
  int flags;
  double seconds;  // the record's P
};

TEST(RecordDwell, GCodeDwellsAreSecondsInTheRecord) {
  const int lathe = rf::Lathe | rf::UvwIncremental | rf::StartG18;
  const DwellCase cases[] = {
      {"G4 P1500", 0, 1.5},
      {"G04 P250", lathe, 0.25},
      {"G4 X1.5", 0, 1.5},
      {"G4 X1500", 0, 1.5},
      // A dwell's X is a time, never halved as a diameter.
      {"G4 X1.5", lathe | rf::Diameter, 1.5},
      {"G4 U2.", lathe | rf::Diameter, 2.0},
      {"G4 U2.", 0, 2.0},
      // A drilling cycle's P is its dwell at the bottom, in milliseconds.
      {"G82 X1. Y1. Z-2. R1. P500 F100.", 0, 0.5},
      {"G89 X1. Y1. Z-2. R1. P1250 F100.", rf::Conversion, 1.25},
  };
  for (const DwellCase& c : cases) {
    SCOPED_TRACE(c.block);
    ReadOptions o;
    o.flags = c.flags;
    const ReadResult r = Read(Program({"G4 P9000", c.block}), o);
    ASSERT_EQ(r.recs.size(), 2u);
    const neutralformatRec& rec = r.recs[1];
    EXPECT_DOUBLE_EQ(rec.P, c.seconds);
    EXPECT_TRUE(rec.letters & lt::Bit('P'));
    if (rec.gCodes & gc::G4) {
      EXPECT_FALSE(rec.letters & (lt::Bit('X') | lt::Bit('U'))) << std::hex << rec.letters;
      EXPECT_DOUBLE_EQ(rec.X, 0.0);  // no move
      EXPECT_DOUBLE_EQ(rec.U, r.recs[0].U);
    }
  }
}

// Without a point X and U are milliseconds, not positions with implied decimals.
TEST(RecordDwell, NoPointMeansMillisecondsWhateverTheAssumedDecimals) {
  for (int decimals : {0, 3, 4}) {
    ReadOptions o;
    o.axisDecimals = decimals;
    o.flags = rf::Lathe;
    const ReadResult r = Read(Program({"G4 X1500", "G4 U250", "G4 P2000"}), o);
    ASSERT_EQ(r.recs.size(), 3u);
    EXPECT_DOUBLE_EQ(r.recs[0].P, 1.5) << decimals;
    EXPECT_DOUBLE_EQ(r.recs[1].P, 0.25) << decimals;
    EXPECT_DOUBLE_EQ(r.recs[2].P, 2.0) << decimals;
  }
}

TEST(RecordDwell, OtherPWordsKeepTheirNumbers) {
  const ReadResult r = Read(Program({"M98 P1000", "G65 P9010 A1.", "G54.1 P12 G0 X1. Y1."}));
  ASSERT_GE(r.recs.size(), 2u);
  EXPECT_DOUBLE_EQ(r.recs[0].P, 1000);
  EXPECT_EQ(r.recs.back().fixture, 12);
}

TEST(RecordDwell, AptAndConversationalDwellsAreSeconds) {
  const auto apt = ReadApt("PARTNO T\r\nGOTO/1,2,3\r\nDELAY/1.5\r\nFINI\r\n");
  ASSERT_GE(apt.size(), 2u);
  EXPECT_TRUE(apt[1].gCodes & gc::G4);
  EXPECT_DOUBLE_EQ(apt[1].P, 1.5);

  const auto conv = ReadConversational(
      "0 BEGIN PGM D MM\r\n1 L X+0 Y+0 Z+5 R0 FMAX\r\n2 CYCL DEF 9.0 DWELL TIME\r\n3 CYCL DEF 9.1 DWELL 1.5\r\n"
      "4 END PGM D MM\r\n");
  bool seen = false;
  for (const neutralformatRec& rec : conv)
    if (rec.gCodes & gc::G4) {
      EXPECT_DOUBLE_EQ(rec.P, 1.5);
      seen = true;
    }
  EXPECT_TRUE(seen);
}

// S of a G50 block (on a lathe also of a G92 block) is a limit: it holds for
// its own record, marked, and the records after it carry the speed again.
TEST(RecordSpeedLimit, TheLimitIsNoSpeed) {
  const int lathe = rf::Lathe | rf::UvwIncremental | rf::StartG18 | rf::Diameter;
  for (const auto& [limit, flags] : {std::pair{"G50 S2500", lathe}, std::pair{"S2500 G50", lathe},
                                     std::pair{"G92 S2500", lathe}, std::pair{"G50 S2500", 0}}) {
    SCOPED_TRACE(limit);
    ReadOptions o;
    o.flags = flags;
    const ReadResult r = Read(Program({"G96 S180 M3", limit, "G1 X20. Z0 F.2", "G97 S900", "G1 Z-5."}), o);
    ASSERT_EQ(r.recs.size(), 5u);
    const double speeds[] = {180, 2500, 180, 900, 900};
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(r.recs[i].S, speeds[i]) << i;
      EXPECT_EQ((r.recs[i].cycleCodes & cc::SpeedLimit) != 0, i == 1) << i;
    }
  }
  // On a mill G92 sets the position; its S is a speed.
  const ReadResult mill = Read(Program({"S180 M3", "G92 X0 Y0 S2500", "G1 X1. F100."}));
  ASSERT_EQ(mill.recs.size(), 3u);
  EXPECT_DOUBLE_EQ(mill.recs[2].S, 2500);
  EXPECT_FALSE(mill.recs[1].cycleCodes & cc::SpeedLimit);
}

TEST(RecordSpeedLimit, AptMaxRpmIsALimit) {
  const auto recs =
      ReadApt("PARTNO T\r\nSPINDL/180,CLW\r\nSPINDL/MAXRPM,2500\r\nGOTO/1,2,3\r\nSPINDL/SFM,200,CLW,MAXRPM,3000\r\n"
              "GOTO/4,5,6\r\nFINI\r\n");
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_DOUBLE_EQ(recs[0].S, 180);
  EXPECT_TRUE(recs[0].mCodes & 0x8);
  EXPECT_DOUBLE_EQ(recs[1].S, 2500);
  EXPECT_TRUE(recs[1].cycleCodes & cc::SpeedLimit);
  EXPECT_EQ(recs[1].mCodes, 0u);
  EXPECT_DOUBLE_EQ(recs[2].S, 180);
  EXPECT_FALSE(recs[2].cycleCodes & cc::SpeedLimit);
  // The number after MAXRPM is never taken for the speed.
  EXPECT_DOUBLE_EQ(recs[3].S, 200);
  EXPECT_DOUBLE_EQ(recs[4].S, 200);
}

}  // namespace
