/*
 * Runs short programs through the reader and checks the records it writes, first by single fields
 * and block order, then as whole streams byte for byte. The helper Read returns the result code,
 * records, variables and messages together. The last test also calls ReadISOProgram itself,
 * because a consumer has to be attached to the stream before the read starts. Its records are then
 * compared with those Read kept for the same text and flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

// Lists the blocks in the order they ran, so a loop or call shows as repeated numbers.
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
  // Block 2 appears four times for three rounds: the last test, with #1 at 3, fails and goes on
  // after END1. Records 2, 6 and 10 are the G01 of each round.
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
  // The second M98 record, at index 5, already counts as inside the call, because the repeats are
  // not finished.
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

// A stream that hands its records on gets them a run at a time as they are
// written: the runs together are, byte for byte, the records a stream that
// keeps them holds (a G68 rotation turned across runs). A lathe read, whose
// cycle passes rewrite the whole stream, keeps its records to the end; an
// alarm drops what was handed on.
TEST(IsoReader, RecordsHandedOnAsTheyAreWrittenAreTheRecordsKept) {
  struct Collect : RecordConsumer {
    std::vector<neutralformatRec> recs;
    int runs = 0, dropped = 0;
    void Take(std::span<const neutralformatRec> r, size_t first) override {
      // A run must start where the last one ended, with no gap or overlap.
      EXPECT_EQ(first, recs.size());
      recs.insert(recs.end(), r.begin(), r.end());
      ++runs;
    }
    void Dropped() override {
      recs.clear();
      ++dropped;
    }
  };
  std::string text = "G90 G17 G0 X0 Y0 Z5\r\nG1 Z-1 F100\r\n";
  for (int i = 0; i < 4000; ++i) {
    if (i == 1000) text += "G68 X1 Y1 R15\r\n";
    if (i == 2500) text += "G69\r\n";
    text += (i % 7 ? "G1 X" : "G2 I.5 J0 X") + std::to_string(i % 30) + " Y" + std::to_string(i % 11) + "\r\n";
  }
  // Copied before M30 is added to the text, so the alarm comes after all the moves, when runs have
  // already been handed on.
  const std::string alarm = text + "#3000=1\r\nM30\r\n";
  text += "M30\r\n";
  const struct {
    const char* name;
    const std::string& text;
    int flags;
    bool handsOn;
  } cases[] = {{"mill", text, 0, true}, {"lathe", text, rf::Lathe, false}, {"alarm", alarm, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadOptions o;
    o.flags = c.flags;
    const ReadResult kept = Read(c.text, o);
    TextLineSource src(c.text);
    MacroVariables vars;
    IsoReadInput in;
    in.source = &src;
    in.variables = &vars;
    in.flags = c.flags;
    RecordStream stream;
    Collect taken;
    stream.HandOnTo(&taken);
    int outFlags = 0;
    EXPECT_EQ(ReadISOProgram(in, stream, outFlags), kept.rc);
    // Count includes the records handed on, although the stream no longer holds them.
    EXPECT_EQ(stream.Count(), kept.recs.size());
    if (c.handsOn) {
      EXPECT_TRUE(stream.Records().empty());
      // Dropped clears the records but not the run count, so the alarm case also shows that runs
      // went out before it.
      EXPECT_GT(taken.runs + taken.dropped, 3);
    } else {
      EXPECT_EQ(taken.runs, 0);
      stream.HandOn();  // what the stream kept goes on at once
      EXPECT_EQ(taken.runs, 1);
    }
    EXPECT_EQ(taken.dropped, c.text == alarm ? 1 : 0);
    // The sizes must agree first, or memcmp could read past the end of the shorter list.
    ASSERT_EQ(taken.recs.size(), kept.recs.size());
    EXPECT_EQ(std::memcmp(taken.recs.data(), kept.recs.data(), kept.recs.size() * sizeof(neutralformatRec)), 0);
  }
}
