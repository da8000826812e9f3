/*
 * Runs small conversational NC programs through ReadConv and checks the records that come out. A
 * record carries the words of its line along with values still in force, such as position and
 * feed, so a test often looks at a later record to see what an earlier line left behind. Labels
 * change the order in which lines are read, cycles and helixes can turn one line into several
 * records, and RND or CHF changes the record of the move before it. The last tests hold runaway
 * programs to limits on line visits, records and jumps back.
 */
#include "interp/ConversationalReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "AptConvHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

// Bits of a record's gCodes. One record sets several of them, for instance motion, plane and
// distance mode together, so a test compares the whole sum or masks out the group it is about.
constexpr uint32_t kG0 = 0x1, kG1 = 0x2, kG2 = 0x4, kG3 = 0x8, kG17 = 0x40, kG18 = 0x80, kG40 = 0x200,
                   kG53 = 0x10000, kG90 = 0x200000, kG91 = 0x400000;
// Bits of a record's letters, set beside the plain axis letter when the word was written as an
// increment (IX, IY).
constexpr uint32_t kIX = 0x8000000, kIY = 0x10000000;

// Five lines give four records, as END PGM makes none. seqNo is the number written in front of the
// line and starts at 0 here, so it is one less than blockNo.
TEST(ConversationalReader, IssueExampleProgram) {
  auto r = ReadConv(Lines({"0 BEGIN PGM 1 MM", "1 TOOL CALL 5 Z S2000", "2 L X+10 Y+5 R0 FMAX M3",
                           "3 L IX+5 F200", "4 END PGM 1 MM"}));
  EXPECT_EQ(r.rc, 0);
  ASSERT_EQ(r.recs.size(), 4u);
  const auto& head = r.recs[0];
  EXPECT_EQ(head.gCodes2, 0x2u);
  EXPECT_EQ(head.letters, L("GN"));
  EXPECT_EQ(head.seqNo, 0);
  const auto& tool = r.recs[1];
  EXPECT_EQ(tool.T, 5);
  EXPECT_EQ(tool.S, 2000);
  EXPECT_EQ(tool.mCodes, 0x48u);
  EXPECT_EQ(tool.letters, L("MTSN"));
  EXPECT_TRUE(tool.cycleCodes & 0x80000u);
  EXPECT_EQ(tool.gCodes, kG17 | kG90);
  const auto& rapid = r.recs[2];
  EXPECT_EQ(rapid.gCodes, kG0 | kG40 | kG17 | kG90);
  EXPECT_EQ(rapid.mCodes, 0x8u);
  EXPECT_EQ(rapid.letters, L("NGMXY"));
  EXPECT_EQ(rapid.X, 10);
  EXPECT_EQ(rapid.Y, 5);
  EXPECT_EQ(rapid.Z, 0);
  EXPECT_EQ(rapid.seqNo, 2);
  const auto& inc = r.recs[3];
  // The record holds the end point, 10 + 5, and not the increment, even though its G91 bit is set.
  EXPECT_EQ(inc.X, 15);
  EXPECT_EQ(inc.F, 200);
  EXPECT_EQ(inc.gCodes, kG1 | kG17 | kG91);
  EXPECT_EQ(inc.letters, L("NGXF") | kIX);
  // recNo counts line visits, blockNo the line.
  EXPECT_EQ(inc.recNo, 4);
  EXPECT_EQ(inc.blockNo, 4);
}

TEST(ConversationalReader, WordCases) {
  // x to gCodes describe the last record only; a case with two lines uses the first to set up what
  // the second must keep or change. An increment without a position before it is taken as the
  // value itself and marked G90, and X+Q1 reads as X 1.
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    size_t records;
    double x, y, z, f;
    uint32_t gCodes;
  } cases[] = {
      {"incremental without position", {"L IX+5"}, 1, 5, 0, 0, kVacant, kG1 | kG17 | kG90},
      {"joined words", {"L X 10 Y 5"}, 1, 10, 5, 0, kVacant, kG1 | kG17 | kG90},
      {"no Q in address", {"L X+Q1"}, 1, 1, 0, 0, kVacant, kG1 | kG17 | kG90},
      {"F9999 keeps the feed", {"L Z+2 F100", "L Z+3 F9999"}, 2, 0, 0, 3, 100, kG1 | kG17 | kG90},
      {"F MAX rapid", {"L Z+2 F100", "L Z+3 F MAX"}, 2, 0, 0, 3, 100, kG0 | kG17 | kG90},
      {"block skip", {"/L X+10"}, 1, 10, 0, 0, kVacant, kG1 | kG17 | kG90},
      {"block skip apart", {"/ L X+10"}, 1, 10, 0, 0, kVacant, kG1 | kG17 | kG90},
      {"comment only", {"; note", "   ", ""}, 0, 0, 0, 0, 0, 0},
      {"tool def", {"TOOL DEF 5 L+0 R+5"}, 0, 0, 0, 0, 0, 0},
      {"end pgm", {"END PGM 100 MM"}, 0, 0, 0, 0, 0, 0},
      {"begin late", {"L X+1", "L X+2", "L X+3", "BEGIN PGM 1 MM"}, 3, 3, 0, 0, kVacant, kG1 | kG17 | kG90},
      // M91: machine coordinates, as G53 takes them.
      {"machine coordinates", {"L Z-10 R0 FMAX M91"}, 1, 0, 0, -10, kVacant, kG0 | kG40 | kG53 | kG17 | kG90},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const char* l : c.lines) text += std::string(l) + "\r\n";
    auto r = ReadConv(text);
    ASSERT_EQ(r.recs.size(), c.records) << c.name;
    // A case without records has no last one, and back() on an empty vector is undefined.
    if (!c.records) continue;
    const auto& last = r.recs.back();
    EXPECT_EQ(last.X, c.x) << c.name;
    EXPECT_EQ(last.Y, c.y) << c.name;
    EXPECT_EQ(last.Z, c.z) << c.name;
    EXPECT_EQ(last.F, c.f) << c.name;
    EXPECT_EQ(last.gCodes, c.gCodes) << c.name;
  }
  auto skip = ReadConv(Lines({"/L X+10"}));
  EXPECT_EQ(skip.outFlags, 1);
  EXPECT_TRUE(skip.recs[0].letters & lt::BlockSkip);
  // The comment and the empty line make no record but count as visits, so the first record has
  // number 3.
  auto blank = ReadConv(Lines({"; a", "", "L X+1"}));
  EXPECT_EQ(blank.recs[0].recNo, 3);
  // TOOL DEF makes no record of its own; its R shows up in the next one.
  auto tooldef = ReadConv(Lines({"TOOL DEF 5 L+0 R+5", "L X+1"}));
  EXPECT_EQ(tooldef.recs[0].R, 5);
  // M92: from a point the machine maker sets, which no other program kind
  // names: the block cannot be converted.
  auto maker = ReadConv(Lines({"L Z+0 R0 FMAX M92"}));
  ASSERT_EQ(maker.recs.size(), 1u);
  EXPECT_TRUE(maker.recs[0].gCodes & kG53);
  EXPECT_EQ(maker.recs[0].errors, er::NotConverted);
}

TEST(ConversationalLabels, CallsFollowed) {
  // Line 2 calls label 5 (lines 10 to 12); reading goes on at line 3.
  auto r = ReadConv(Lines({"L X+1", "CALL LBL 5", "L X+3", "L X+4", "L X+5", "L X+6", "L X+7", "L X+8",
                           "L X+9", "LBL 5", "L Y+11", "LBL 0", "L X+13"}));
  std::vector<int> blocks;
  for (const auto& rec : r.recs) blocks.push_back(rec.blockNo);
  EXPECT_EQ(blocks, (std::vector<int>{1, 11, 3, 4, 5, 6, 7, 8, 9, 11, 13}));
  EXPECT_EQ(r.recs[1].progNo, 5);
  EXPECT_TRUE(IsVacant(r.recs[2].progNo));
}

TEST(ConversationalLabels, ReadingEndsAtTheProgramEnd) {
  // Label sections written after the end are reached by their calls only.
  for (const char* end : {"STOP M30", "L Z+50 R0 FMAX M2", "END PGM 1 MM"}) {
    auto r = ReadConv(Lines({"BEGIN PGM 1 MM", "L X+1 R0 F100", "CALL LBL 5", "L X+3", end, "LBL 5", "L Y+6",
                             "LBL 0", "END PGM 1 MM"}));
    std::vector<int> blocks;
    // Drops the record of BEGIN PGM and those of the M2 and M30 lines, so that one expected list
    // fits all three ways to end a program.
    for (const auto& rec : r.recs)
      if (rec.blockNo > 1 && !(rec.mCodes & 0x4004)) blocks.push_back(rec.blockNo);
    EXPECT_EQ(blocks, (std::vector<int>{2, 7, 4})) << end;
  }
}

// A refused call marks its record with an error, and reading goes on with the next line. In the
// repeat cases the section is first read in passing, then once for the call and once more for each
// repeat: REP 2 gives 1 + 1 + 2 = 4. A count that is no number acts like REP 0.
TEST(ConversationalLabels, RefusedCallsAndRepeats) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    uint32_t errors;  // of the first record with errors
    int lReads;       // records of 'L X+1'
  } cases[] = {
      {"not found", {"CALL LBL 7", "L X+1"}, 0x2, 1},
      {"label zero", {"CALL LBL 0", "L X+1"}, 0x80, 1},
      {"label word", {"CALL LBL X", "L X+1"}, 0x80, 1},
      {"no label", {"CALL LBL", "L X+1"}, 0x80, 1},
      // The return from the section goes to line 1, the program's end.
      {"calls itself", {"CALL LBL 3", "M30", "LBL 3", "CALL LBL 3", "L X+1", "LBL 0"}, 0x4, 1},
      {"repeat", {"LBL 1", "L X+1", "CALL LBL 1 REP 2", "M30"}, 0, 4},
      {"repeat zero", {"LBL 1", "L X+1", "CALL LBL 1 REP 0", "M30"}, 0, 2},
      {"repeat bad count", {"LBL 1", "L X+1", "CALL LBL 1 REP A", "M30"}, 0, 2},
      {"last line call", {"LBL 2", "L X+1", "CALL LBL 2"}, 0, 1},
      {"return without call", {"L X+1", "LBL 0", "M30"}, 0, 1},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const char* l : c.lines) text += std::string(l) + "\r\n";
    auto r = ReadConv(text);
    uint32_t errors = 0;
    int lReads = 0;
    for (const auto& rec : r.recs) {
      if (!errors) errors = rec.errors;
      // The G1 bit keeps out records that merely hold X at 1 without moving there.
      if (rec.X == 1 && (rec.gCodes & kG1)) ++lReads;
    }
    EXPECT_EQ(errors, c.errors) << c.name;
    EXPECT_EQ(lReads, c.lReads) << c.name;
  }
}

// Each label calls the next one, which makes a chain of ten calls from the main program to LBL 10.
// The errors of all records are joined, so the test also fails if the refusal brings another error
// with it, such as 0x2 for a label not found.
TEST(ConversationalLabels, NinthNestedCallIsRefused) {
  std::vector<std::string> lines = {"CALL LBL 1", "M30"};
  for (int n = 1; n <= 9; ++n) {
    lines.push_back("LBL " + std::to_string(n));
    lines.push_back("CALL LBL " + std::to_string(n + 1));
    lines.push_back("LBL 0");
  }
  lines.push_back("LBL 10");
  lines.push_back("L X+1");
  lines.push_back("LBL 0");
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  auto r = ReadConv(text);
  uint32_t errors = 0;
  for (const auto& rec : r.recs) errors |= rec.errors;
  EXPECT_EQ(errors, 0x1u);
}

// Calls are counted wherever they stand, before or after their label, so label 4 has two. A second
// LBL with the same number is entered negated (-4), a label that is only called gets kNoLabelLine,
// and LBL 0 gets no entry. Lines count from 0 here, unlike blockNo.
TEST(ConversationalLabels, ScanTable) {
  std::vector<std::string> lines = {"CALL LBL 4", "LBL 4 ; first", "LBL 4", "CALL LBL 9", "LBL 0", "CALL LBL 4"};
  std::deque<SubCallMatchBlock> table;
  EXPECT_TRUE(ScanLabelCalls(lines, table));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].label, 4);
  EXPECT_EQ(table[0].line, 1);
  EXPECT_EQ(table[0].calls, 2);
  EXPECT_EQ(table[1].label, -4);
  EXPECT_EQ(table[1].line, 2);
  EXPECT_EQ(table[2].label, 9);
  EXPECT_EQ(table[2].line, kNoLabelLine);
  // The scan changes the caller's lines: the comment is cut off and the blank before it stays.
  EXPECT_EQ(lines[1], "LBL 4 ");
}

// In this mode each line is written once, in program order: LBL becomes a record with the letter
// O, a call becomes one with P, and REP adds L. LBL 8 does not exist, yet its calls are written
// all the same.
TEST(ConversationalLabels, CallsNotFollowed) {
  ConvOptions o;
  o.flags = convf::CallsNotFollowed;
  auto r = ReadConv(Lines({"LBL 5", "L X+1", "CALL LBL 8 REP 3", "CALL LBL 8", "LBL 0", "CALL LBL 5 REP 2", "M30"}), o);
  ASSERT_EQ(r.recs.size(), 7u);
  EXPECT_EQ(r.recs[0].progNo, 5);
  EXPECT_EQ(r.recs[0].letters, L("O"));
  EXPECT_EQ(r.recs[1].progNo, 5);
  EXPECT_EQ(r.recs[2].mCodes, 0x8000u);
  EXPECT_EQ(r.recs[2].P, 8);
  EXPECT_EQ(r.recs[2].repeatMark, 3);
  EXPECT_EQ(r.recs[2].letters, L("PL"));
  EXPECT_EQ(r.recs[3].letters, L("P"));
  EXPECT_EQ(r.recs[4].mCodes, 0x10000u);
  // This repeat asks for LBL 5, the section written above it, and gets an error.
  EXPECT_EQ(r.recs[5].errors, 0x200u);
}

// CYCL CALL and the move with M99 make four records each: the feed-in, the cycle, the record that
// ends the cycle and the line's own. With the first two moves that is 2 + 4 + 4 = 10; the
// definition and the Q lines add nothing.
TEST(ConversationalCycles, ParameterCycleCall) {
  auto r = ReadConv(Lines({"L Z+100 FMAX", "CYCL DEF 200 DRILLING", "Q200=2", "Q201=-20", "Q206=150", "Q202=5",
                           "Q203=+0", "Q204=50", "Q211=0.5", "L X+10 Y+20 R0 FMAX", "CYCL CALL", "Q1 = Q2",
                           "Q500=1", "L X+10 Y+10 R0 FMAX M99"}));
  ASSERT_EQ(r.recs.size(), 10u);
  const auto& feedIn = r.recs[2];
  // Surface 0 (Q203) plus the second clearance 50 (Q204).
  EXPECT_EQ(feedIn.Z, 50);
  EXPECT_EQ(feedIn.status, 0x80000008u);
  const auto& cyc = r.recs[3];
  EXPECT_EQ(cyc.X, 10);
  EXPECT_EQ(cyc.Y, 20);
  // Still the height from before the feed-in, not its 50. The depth is in cycleZ and the clearance
  // in R, both measured from the surface: 0 - 20 and 0 + 2.
  EXPECT_EQ(cyc.Z, 100);
  EXPECT_EQ(cyc.cycleZ, -20);
  EXPECT_EQ(cyc.R, 2);
  EXPECT_EQ(cyc.F, 150);
  EXPECT_EQ(cyc.P, 0.5);
  EXPECT_EQ(cyc.Q, 5);
  EXPECT_EQ(cyc.gCodes, 0x1100000u);
  EXPECT_EQ(cyc.cycleCodes, 0x1000u);
  EXPECT_EQ(cyc.offsetNo, 200);
  EXPECT_EQ(cyc.recNo, feedIn.recNo + 1);
  EXPECT_EQ(r.recs[4].gCodes, 0x80000u);
  EXPECT_EQ(r.recs[5].status, 0x80000002u);
  EXPECT_EQ(r.recs[5].blockNo, 11);
  // M99 on a move: the cycle at (10, 10) before the line's own record.
  EXPECT_EQ(r.recs[7].X, 10);
  EXPECT_EQ(r.recs[7].Y, 10);
  EXPECT_EQ(r.recs[7].gCodes, 0x1100000u);
  EXPECT_EQ(r.recs[9].blockNo, 14);
  EXPECT_EQ(r.recs[9].status, 0x80000002u);
}

// Without Q203 the surface comes from the position: Z 2 less the clearance Q200=2 gives 0.
TEST(ConversationalCycles, SurfaceFromPositionAndPeckCap) {
  auto r = ReadConv(Lines({"L Z+2", "CYCL DEF 201", "Q200=2", "Q201=-20", "Q202=30", "Q204=50", "CYCL CALL"}));
  ASSERT_EQ(r.recs.size(), 5u);
  EXPECT_EQ(r.recs[1].Z, 50);  // surface 0, clearance 50
  EXPECT_EQ(r.recs[2].cycleZ, -20);
  // The peck of 30 is cut to the whole depth of 20.
  EXPECT_EQ(r.recs[2].Q, 20);
  EXPECT_EQ(r.recs[2].cycleCodes, 0x400u);
}

// After M89 the moves to X 1, 2 and 3 each make a cycle. The second CYCL DEF ends that, so the
// move to X 4 is a plain one.
TEST(ConversationalCycles, ModalCallAndOlderForms) {
  auto m89 = ReadConv(Lines({"CYCL DEF 200", "Q201=-5", "L X+1 M89", "L X+2", "L X+3", "CYCL DEF 200", "L X+4"}));
  int cycles = 0;
  for (const auto& rec : m89.recs) cycles += (rec.gCodes & 0x100000u) != 0;
  EXPECT_EQ(cycles, 3);
  EXPECT_EQ(m89.recs.back().X, 4);
  EXPECT_EQ(m89.recs.back().gCodes & kG1, kG1);

  auto peck = ReadConv(Lines({"L Z+10", "CYCL DEF 1.0 PECKING", "CYCL DEF 1.1 SET UP 2", "CYCL DEF 1.2 DEPTH -20",
                              "CYCL DEF 1.3 PECKG 5", "CYCL DEF 1.4 DWELL 0", "CYCL DEF 1.5 F100", "L X+5"}));
  ASSERT_EQ(peck.recs.size(), 4u);  // no feed-in: the clearance is the current Z
  const auto& hole = peck.recs[1];
  EXPECT_EQ(hole.cycleCodes, 0x1000u);
  EXPECT_EQ(hole.cycleZ, -12);  // surface 10 - 2, depth -20
  EXPECT_EQ(hole.R, 10);
  EXPECT_EQ(hole.F, 100);
  EXPECT_EQ(hole.Q, 5);
  EXPECT_EQ(hole.P, 0);

  // The first shift's record carries the line of 7.0, not the lines with its axes. The second 7.0
  // names no axis and still makes a record of its own.
  auto shift = ReadConv(Lines({"CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+10", "CYCL DEF 7.2 IY+5", "L X+1",
                               "CYCL DEF 7.0", "L X+2", "CYCL DEF 9.1 DWELL 1.5"}));
  ASSERT_EQ(shift.recs.size(), 5u);
  EXPECT_EQ(shift.recs[0].gCodes, 0x8000u);  // G52: the origin moves to the values
  EXPECT_EQ(shift.recs[0].blockNo, 1);
  EXPECT_EQ(shift.recs[0].X, 10);
  EXPECT_EQ(shift.recs[0].Y, 5);
  EXPECT_EQ(shift.recs[0].letters, L("XY") | kIY);
  EXPECT_EQ(shift.recs[2].letters, L("XY"));  // the values stay, the IY mark is used up
  EXPECT_EQ(shift.recs[4].gCodes & 0x10u, 0x10u);
  EXPECT_DOUBLE_EQ(shift.recs[4].P, 1.5);  // DWELL in seconds, as the record holds every dwell
}

// Datum shifts one after another: a record for each, an increment added to
// the shift before it; another cycle's definition ends a shift's as well.
TEST(ConversationalCycles, EachDatumShiftHasItsRecord) {
  auto r = ReadConv(Lines({"1 L X+0 Y+0 Z+10 R0 FMAX", "2 CYCL DEF 7.0 DATUM SHIFT", "3 CYCL DEF 7.1 X+10",
                           "4 CYCL DEF 7.2 Y+20", "5 CYCL DEF 7.0 DATUM SHIFT", "6 CYCL DEF 7.1 IX+10", "7 L X+1 FMAX",
                           "8 CYCL DEF 7.0 DATUM SHIFT", "9 CYCL DEF 7.3 IZ-2", "10 CYCL DEF 9.0 DWELL",
                           "11 CYCL DEF 9.1 DWELL 1.5", "12 L X+2"}));
  // Only the shifts are gathered here; their place among the other records is checked further
  // down.
  struct Shift {
    int blockNo;
    double x, y, z;
    uint32_t letters;
  };
  std::vector<Shift> shifts;
  for (const auto& rec : r.recs)
    if (rec.gCodes & 0x8000u) shifts.push_back({rec.blockNo, rec.X, rec.Y, rec.Z, rec.letters});
  ASSERT_EQ(shifts.size(), 3u);
  EXPECT_EQ(shifts[0].blockNo, 2);
  EXPECT_EQ(shifts[0].x, 10);
  EXPECT_EQ(shifts[0].y, 20);
  EXPECT_EQ(shifts[0].letters, L("XY"));
  EXPECT_EQ(shifts[1].blockNo, 5);
  // IX+10 is added to the X 10 of the shift before, and Y 20 stays although this shift does not
  // name it.
  EXPECT_EQ(shifts[1].x, 20);
  EXPECT_EQ(shifts[1].y, 20);
  EXPECT_EQ(shifts[1].letters, L("XY") | kIX);
  EXPECT_EQ(shifts[2].blockNo, 8);
  EXPECT_EQ(shifts[2].z, -2);
  EXPECT_EQ(shifts[2].letters, L("XYZ") | 0x20000000u);
  // In program order: the move, both shifts, the move after them, the third
  // shift, the dwell, the last move.
  ASSERT_EQ(r.recs.size(), 7u);
  EXPECT_EQ(r.recs[3].blockNo, 7);
  EXPECT_EQ(r.recs[4].blockNo, 8);
  EXPECT_EQ(r.recs[5].gCodes & 0x10u, 0x10u);
  EXPECT_DOUBLE_EQ(r.recs[5].P, 1.5);
  // The tool stays where a shift finds it: the records after it carry its
  // position in the shifted frame on the axes they do not name.
  EXPECT_EQ(r.recs[3].X, 1);
  // The tool stood at Y 0 and the shifts moved the origin to Y 20, so it is now at 0 - 20. Z is
  // not shifted yet.
  EXPECT_EQ(r.recs[3].Y, -20);
  EXPECT_EQ(r.recs[3].Z, 10);
  EXPECT_EQ(r.recs[6].X, 2);
  EXPECT_EQ(r.recs[6].Y, -20);
  // The third shift lowers the origin by 2, so the unmoved tool goes from Z 10 to 10 - (-2) = 12.
  EXPECT_EQ(r.recs[6].Z, 12);
}

// CC only sets the pole and makes no record, so nine lines give seven records.
TEST(ConversationalArcs, PolarWordsCircleAndRadius) {
  auto r = ReadConv(Lines({"L X+0 Y+0", "CC X+10 Y+0", "C X+20 Y+0 DR-", "CR X+30 Y+10 R+10 DR+", "C X+20 Y+0",
                           "L PA+370", "LP PR+5 PA-30", "CC X+10 Z+5", "CR X+20 Y+20 R0"}));
  ASSERT_EQ(r.recs.size(), 7u);
  EXPECT_EQ(r.recs[1].gCodes & (kG2 | kG3), kG2);
  EXPECT_EQ(r.recs[1].I, 10);
  EXPECT_EQ(r.recs[2].gCodes & (kG2 | kG3), kG3);
  // Two circles of radius 10 join (20, 0) and (30, 10), with centres (20, 10) and (30, 0). DR+
  // picks the first, since the quarter around the other would run clockwise.
  EXPECT_NEAR(r.recs[2].I, 20, 1e-9);  // DR+: the counter-clockwise quarter
  EXPECT_NEAR(r.recs[2].J, 10, 1e-9);
  EXPECT_EQ(r.recs[3].gCodes & (kG2 | kG3), kG3);  // DR+ stays in force
  // The polar end point is measured from the pole at X 10, not from the current position. The
  // factor turns degrees into radians.
  EXPECT_NEAR(r.recs[5].X, 10 + 5 * std::cos(-30 * 0.017453293), 1e-9);
  EXPECT_EQ(r.recs[6].errors, 0u);  // R0 leaves the modal radius
  auto bad = ReadConv(Lines({"L X+0 Y+0", "CR X+10 Y+0 DR-", "CR X+10 Y+0 R5"}));
  // The refused arc still moves the position to (10, 0), which is why the next arc to the same
  // point has no length.
  EXPECT_EQ(bad.recs[1].errors, 0x20u);  // no radius yet
  EXPECT_EQ(bad.recs[2].errors, 0x8u);   // ends where it starts
}

TEST(ConversationalArcs, AnArcTurnsInItsPolesPlane) {
  // C names one axis: the pole's X/Z plane holds; two named axes choose.
  struct Case {
    const char* name;
    std::string lines;
    uint32_t plane;
    double i, j, k;
  } cases[] = {
      {"pole in XZ, one axis", Lines({"L X+50 Y+0 Z+0", "CC X+55 Z+0", "C X+60 DR-"}), kG18, 55, 0, 0},
      {"pole in XZ, both axes", Lines({"L X+50 Y+0 Z+0", "CC X+55 Z+0", "C X+60 Z+0 DR-"}), kG18, 55, 0, 0},
      {"pole in XY, one axis", Lines({"L X+50 Y+0 Z+3", "CC X+55 Y+0", "C X+60 DR-"}), kG17, 55, 0, 3},
      {"the C block's own plane", Lines({"L X+50 Y+0 Z+0", "CC X+55 Z+0", "C X+60 Y+0 DR-"}), kG17, 55, 0, 0},
  };
  for (const Case& c : cases) {
    auto r = ReadConv(c.lines);
    ASSERT_EQ(r.recs.size(), 2u) << c.name;
    const auto& arc = r.recs[1];
    // The mask also holds the bit after G18's, so the test fails if that one is set besides or
    // instead of the expected plane.
    EXPECT_EQ(arc.gCodes & (kG17 | kG18 | 0x100u), c.plane) << c.name;
    EXPECT_EQ(arc.gCodes & (kG2 | kG3), kG2) << c.name;
    EXPECT_NEAR(arc.I, c.i, 1e-9) << c.name;
    EXPECT_NEAR(arc.J, c.j, 1e-9) << c.name;
    // The centre takes the position on the axis outside the arc's plane, hence K 3 in the third
    // case.
    EXPECT_NEAR(arc.K, c.k, 1e-9) << c.name;
  }
}

// The arc goes on in the direction of the line before it. That line runs along +X and ends at (10,
// 0), so the centre lies straight above or below that point, and the side of the end point decides
// the turn: Y 10 gives (10, 10) and G3, Y -10 gives (10, -10) and G2.
TEST(ConversationalArcs, TangentArcs) {
  auto up = ReadConv(Lines({"L X+0 Y+0", "L X+10 Y+0", "CT X+20 Y+10"}));
  ASSERT_EQ(up.recs.size(), 3u);
  EXPECT_NEAR(up.recs[2].I, 10, 1e-6);
  EXPECT_NEAR(up.recs[2].J, 10, 1e-6);
  EXPECT_EQ(up.recs[2].gCodes & (kG2 | kG3), kG3);
  auto down = ReadConv(Lines({"L X+0 Y+0", "L X+10 Y+0", "CT X+20 Y-10"}));
  EXPECT_NEAR(down.recs[2].J, -10, 1e-6);
  EXPECT_EQ(down.recs[2].gCodes & (kG2 | kG3), kG2);
  // The only move before the arc has no length and so gives no direction. The record is kept,
  // without any motion bit.
  auto zero = ReadConv(Lines({"L X+0 Y+0", "CT X+20 Y-10"}));
  EXPECT_EQ(zero.recs[1].errors, 0x100u);
  EXPECT_EQ(zero.recs[1].gCodes & (kG1 | kG2 | kG3), 0u);
}

TEST(ConversationalArcs, HelixTurns) {
  auto one = ReadConv(Lines({"L X+10 Y+0 Z+0", "CC X+0 Y+0", "CP IPA+180 IZ-2 DR+"}));
  ASSERT_EQ(one.recs.size(), 2u);
  EXPECT_NEAR(one.recs[1].X, -10, 1e-5);
  // Compared exactly: the sine of 180 degrees leaves a tiny rest in floating point, which has to
  // be gone from the record.
  EXPECT_EQ(one.recs[1].Y, 0);  // snapped
  EXPECT_EQ(one.recs[1].Z, -2);

  // 720 degrees are two full turns, one record for each, and the depth is shared out evenly: -5 /
  // 2 = -2.5 per turn.
  auto down = ReadConv(Lines({"L X+10 Y+0 Z+0", "CC X+0 Y+0", "CP IPA+720 IZ-5 DR+"}));
  ASSERT_EQ(down.recs.size(), 3u);
  EXPECT_EQ(down.recs[1].Z, -2.5);
  EXPECT_EQ(down.recs[2].Z, -5);
  EXPECT_NEAR(down.recs[2].X, 10, 1e-5);
  EXPECT_EQ(down.recs[2].gCodes & kG3, kG3);

  auto up = ReadConv(Lines({"L X+10 Y+0 Z+0", "CC X+0 Y+0", "CP IPA-720 IZ+4 DR-"}));
  ASSERT_EQ(up.recs.size(), 3u);
  EXPECT_EQ(up.recs[1].Z, 2);
  EXPECT_EQ(up.recs[2].Z, 4);
  EXPECT_EQ(up.recs[2].gCodes & kG2, kG2);

  // Neither too many turns nor a full turn written as an absolute angle makes an arc; only the
  // record of the first move remains.
  EXPECT_EQ(ReadConv(Lines({"L X+10 Y+0 Z+0", "CC X+0 Y+0", "CP IPA+6000 IZ-5 DR+"})).recs.size(), 1u);
  EXPECT_EQ(ReadConv(Lines({"L X+10 Y+0 Z+0", "CC X+0 Y+0", "CP PA+720 DR+"})).recs.size(), 1u);
}

// The corner is known only when the line after RND is read. The move to X 10 is then shortened to
// X 8, the arc runs from there to (10, 2) around (8, 2), and the last line starts at the arc's
// end.
TEST(ConversationalCorners, RoundingAndChamfer) {
  auto r = ReadConv(Lines({"L X0 Y0", "L X10 Y0", "RND R2", "L X10 Y10"}));
  EXPECT_TRUE(r.msgs.empty());
  ASSERT_EQ(r.recs.size(), 4u);
  EXPECT_NEAR(r.recs[1].X, 8, 1e-6);
  EXPECT_NEAR(r.recs[1].Y, 0, 1e-6);
  EXPECT_NEAR(r.recs[2].X, 10, 1e-6);
  EXPECT_NEAR(r.recs[2].Y, 2, 1e-6);
  EXPECT_NEAR(r.recs[2].I, 8, 1e-6);
  EXPECT_NEAR(r.recs[2].J, 2, 1e-6);
  EXPECT_EQ(r.recs[2].gCodes, kG3 | kG17);
  EXPECT_EQ(r.recs[2].letters, L("G"));
  EXPECT_EQ(r.recs[3].Y, 10);

  // The same corner turned downwards mirrors the centre to Y -2 and the direction to G2.
  auto cw = ReadConv(Lines({"L X0 Y0", "L X10 Y0", "RND R2", "L X10 Y-10"}));
  EXPECT_EQ(cw.recs[2].gCodes, kG2 | kG17);
  EXPECT_NEAR(cw.recs[2].J, -2, 1e-6);

  // CHF 2 takes 2 off each leg, so the bevel is a straight move from (8, 0) to (10, 2).
  auto chf = ReadConv(Lines({"L X0 Y0", "L X10 Y0", "CHF 2", "L X10 Y10"}));
  ASSERT_EQ(chf.recs.size(), 4u);
  EXPECT_NEAR(chf.recs[1].X, 8, 1e-9);
  EXPECT_NEAR(chf.recs[2].X, 10, 1e-9);
  EXPECT_NEAR(chf.recs[2].Y, 2, 1e-9);
  EXPECT_EQ(chf.recs[2].gCodes & kG1, kG1);
  EXPECT_EQ(chf.recs[3].Y, 10);
}

// The F of RND must not become the modal feed: the line after it names none and goes back to 100.
TEST(ConversationalCorners, FeedOfTheCornerActsOnTheArcOnly) {
  auto r = ReadConv(Lines({"L X0 Y0 F100", "L X10 Y0", "RND R2 F50", "L X10 Y10"}));
  ASSERT_EQ(r.recs.size(), 4u);
  EXPECT_EQ(r.recs[2].F, 50);
  EXPECT_EQ(r.recs[3].F, 100);
}

// A corner without F changes no feed, and a block's own F always wins; the
// feed of each record from the corner's block on.
TEST(ConversationalCorners, FeedsAroundCorners) {
  // Five lines give five records in every case, since the corner has a record even when it is left
  // sharp; in the last case it then carries the feed of the move before it.
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    std::vector<double> feeds;  // records 2 on: the move into the corner, the corner, the rest
  } cases[] = {
      {"rounding after a feed change", {"L X+0 Y+0 Z-1 F200", "L X+50 F300", "RND R5", "L Y+50", "L X+0"},
       {300, 300, 300, 300}},
      {"chamfer after a feed change", {"L X+0 Y+0 Z-1 F200", "L X+50 F300", "CHF 5", "L Y+50", "L X+0"},
       {300, 300, 300, 300}},
      {"own feed after the rounding", {"L X+0 Y+0 Z-1 F200", "L X+50 F300", "RND R3", "L Y+50 F100", "L X+0"},
       {300, 300, 100, 100}},
      {"own feed after the chamfer's feed", {"L X+0 Y+0 Z-1 F200", "L X+50", "CHF 5 F50", "L Y+50 F100", "L X+0"},
       {200, 50, 100, 100}},
      {"the rounding's feed, then the one before", {"L X+0 Y+0 Z-1 F200", "L X+50", "RND R5 F50", "L Y+50", "L X+0"},
       {200, 50, 200, 200}},
      {"a corner left sharp", {"L X+0 Y+0 Z-1 F200", "L X+50 F300", "RND R5", "L X+60", "L X+70"},
       {300, 300, 300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (const char* l : c.lines) text += std::string(l) + "\r\n";
    auto r = ReadConv(text);
    ASSERT_EQ(r.recs.size(), 5u);
    std::vector<double> feeds;
    // Starts at the second record, as the first move's feed is the same in each case and not
    // listed.
    for (size_t i = 1; i < r.recs.size(); ++i) feeds.push_back(r.recs[i].F);
    EXPECT_EQ(feeds, c.feeds);
  }
}

// M8 makes its record before the corner can be worked out. When the last line completes the
// corner, the arc has to go into the place kept for it behind the shortened move, and not into the
// newest record, which is now that of M8.
TEST(ConversationalCorners, BlockInBetweenIsNotOverwritten) {
  auto r = ReadConv(Lines({"L X0 Y0", "L X10 Y0", "RND R2", "M8", "L X10 Y10"}));
  ASSERT_EQ(r.recs.size(), 5u);
  EXPECT_NEAR(r.recs[1].X, 8, 1e-6);
  EXPECT_EQ(r.recs[2].gCodes, kG3 | kG17);
  EXPECT_EQ(r.recs[3].mCodes, 0x100u);
  EXPECT_EQ(r.recs[3].letters, L("M"));
}

TEST(ConversationalCorners, CornersThatCannotBeMadeStaySharp) {
  // The two kinds of message differ in the count: a corner left sharp keeps its record, while an
  // ignored RND, after an arc or on the first line, leaves none. So four lines give four records
  // in the parallel case, and the arc case has only three from five.
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    size_t records;
    const char* message;
    double lastX;
  } cases[] = {
      {"parallel", {"L X0 Y0", "L X10 Y0", "RND R2", "L X20 Y0"}, 4, "Corner left sharp: the lines are parallel", 20},
      {"zero leg", {"L X0 Y0", "L X10 Y0", "RND R2", "L X10 Y0"}, 4,
       "Corner left sharp: a line of the corner has no length", 10},
      {"statement between", {"L X0 Y0", "L X10 Y0", "RND R2", "LP PR+5 PA+90", "L X10 Y10"}, 5,
       "Corner left sharp: another statement came between RND and the next line", 10},
      {"rnd after arc", {"L X0 Y0", "CC X+0 Y+5", "C X+0 Y+10 DR+", "RND R2", "L X10 Y10"}, 3,
       "Rounding ignored: RND must follow a straight line L", 10},
      {"chamfer too long", {"L X0 Y0", "L X10 Y0", "CHF 20", "L X10 Y10"}, 4,
       "Corner left sharp: the chamfer does not fit the lines", 10},
      {"first line", {"RND R2", "L X10 Y10"}, 1, "Rounding ignored: RND must follow a straight line L", 10},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const char* l : c.lines) text += std::string(l) + "\r\n";
    auto r = ReadConv(text);
    ASSERT_EQ(r.recs.size(), c.records) << c.name;
    ASSERT_EQ(r.msgs.size(), 1u) << c.name;
    // Only part of the message is compared, which leaves room for text around it.
    EXPECT_NE(r.msgs[0].find(c.message), std::string::npos) << c.name << ": " << r.msgs[0];
    EXPECT_EQ(r.recs.back().X, c.lastX) << c.name;  // the L block's own move is kept
  }
}

// APPR LT becomes one straight move to its end point, with no extra record for LEN15. The
// departure adds no record here, so there are two in all.
TEST(ConversationalCorners, ApproachAndDeparture) {
  auto r = ReadConv(Lines({"L X0 Y0", "APPR LT X+10 Y+20 LEN15 RR F100", "DEP LT LEN12.5 F100"}));
  ASSERT_EQ(r.recs.size(), 2u);
  EXPECT_EQ(r.recs[1].X, 10);
  EXPECT_EQ(r.recs[1].Y, 20);
  EXPECT_EQ(r.recs[1].status, 0x80000001u);
  EXPECT_EQ(r.recs[1].gCodes & (kG1 | 0x800u), kG1 | 0x800u);
}

// The section is read once in passing, once for the call and 3000 times for the repeats: 3002
// moves, and M30 makes 3003.
TEST(ConversationalLabels, LineReadAgainKeepsItsWords) {
  auto r = ReadConv(Lines({"LBL 1", "5 Q1 = 2", "7 L X 10 Y+Q1 F 100", "CALL LBL 1 REP 3000", "M30"}));
  ASSERT_EQ(r.recs.size(), 3003u);
  EXPECT_EQ(r.recs[0].seqNo, 7);
  EXPECT_TRUE(r.recs[0].letters & lt::Bit('N'));
  EXPECT_TRUE(IsVacant(r.recs[1].seqNo));  // the block number went with the first reading
  // Record 3001 below is the move of the last pass. It must still have X and F whole, so a reading
  // may not use up anything but the block number.
  EXPECT_EQ(r.recs[3001].X, 10);
  EXPECT_EQ(r.recs[3001].F, 100);
}

TEST(ConversationalLimits, LineVisitsAndRecordsAreBounded) {
  ConvOptions o;
  // About 330 passes of three lines use up the visits, long before the jumps back are many enough
  // for the question in RepeatsAskTheLoopQuestion.
  o.maxLineVisits = 1000;
  auto r = ReadConv(Lines({"LBL 1", "L X+1", "CALL LBL 1 REP 2000000000", "M30"}), o);
  EXPECT_EQ(r.rc, -1);
  ASSERT_EQ(r.msgs.size(), 1u);
  EXPECT_EQ(r.msgs[0].rfind("Block ", 0), 0u);
  ConvOptions p;
  // The read fails, but the five records made up to the limit stay.
  p.maxRecords = 5;
  auto s = ReadConv(Lines({"L X+1", "L X+2", "L X+3", "L X+4", "L X+5", "L X+6", "L X+7"}), p);
  EXPECT_EQ(s.rc, -1);
  EXPECT_EQ(s.recs.size(), 5u);
}

TEST(ConversationalLimits, ACallLineMakesOneCall) {
  // The second LBL word used to end the repeat the first began, and begin it
  // again on the next visit: the read ran to the record limit. Now the line
  // repeats once, as asked: the section runs twice for its call, and the
  // program ends at M30.
  auto r = ReadConv(Lines({"CALL LBL 1", "M30", "LBL 1", "L X+1", "3 CALL LBL 1 LBL 1 REP 1", "LBL 0"}));
  EXPECT_EQ(r.rc, 0);
  std::vector<double> xs;
  // Only the moves are of interest; the record of M30 is left out.
  for (const auto& rec : r.recs)
    if (rec.gCodes & kG1) xs.push_back(rec.X);
  EXPECT_EQ(xs, (std::vector<double>{1, 1}));
  // The converter's mode writes the first call only.
  ConvOptions o;
  o.flags = convf::CallsNotFollowed;
  r = ReadConv(Lines({"CALL LBL 2 LBL 3", "M30"}), o);
  ASSERT_EQ(r.recs.size(), 2u);
  EXPECT_EQ(r.recs[0].P, 2);
}

// The first reading and one pass for each of the 4500 jumps make 4501 records. With nobody to ask,
// the read ends as if the answer were No.
TEST(ConversationalLimits, RepeatsAskTheLoopQuestion) {
  // Every jump back counts: after 4500 of them the G-code reader's question.
  const std::string text = Lines({"LBL 1", "L X+1", "CALL LBL 1 REP 5000000", "M30"});
  FixedPrompts no(false), yes(true);
  struct Case {
    const char* name;
    FixedPrompts* prompts;
    long long maxRecords;
    size_t records;
    // With Yes the question comes again after another 4500 jumps. The limit of 10000 records is
    // reached after the second question, at 9000 jumps, and before a third at 13500, so there are
    // two, and the limit adds its message.
    int questions;
    size_t messages;
  } cases[] = {
      {"no one to ask", nullptr, 3'000'000, 4501, 0, 0},
      {"No", &no, 3'000'000, 4501, 1, 0},
      {"Yes until the record limit", &yes, 10'000, 10'000, 2, 1},
  };
  for (const Case& c : cases) {
    ConvOptions o;
    o.prompts = c.prompts;
    o.maxRecords = c.maxRecords;
    auto r = ReadConv(text, o);
    EXPECT_EQ(r.rc, -1) << c.name;
    EXPECT_EQ(r.recs.size(), c.records) << c.name;
    EXPECT_EQ(r.msgs.size(), c.messages) << c.name;
    // Without prompts there is no counter to look at.
    if (!c.prompts) continue;
    EXPECT_EQ(c.prompts->questions, c.questions) << c.name;
    EXPECT_EQ(c.prompts->lastQuestion, "Possible infinite loop dectected. Continue?") << c.name;
  }
  // Calls forward and their returns ask nothing.
  FixedPrompts asked(false);
  ConvOptions o;
  o.prompts = &asked;
  std::vector<const char*> lines;
  // More calls than the 4500 jumps that raise the question. The label stands behind M30, so the
  // calls go forward and only their returns go back.
  for (int i = 0; i < 5000; ++i) lines.push_back("CALL LBL 9");
  std::string prog;
  for (const char* l : lines) prog += std::string(l) + "\r\n";
  prog += Lines({"M30", "LBL 9", "L X+1", "LBL 0"});
  auto r = ReadConv(prog, o);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(asked.questions, 0);
}

// Strings statement pieces together at random and reads the result. The main check is that
// ReadConv comes back at all; of the result only the record limit is tested, since nothing else is
// known about such a program.
TEST(ConversationalFuzz, RandomAndTruncatedProgramsReturn) {
  static const char* kPieces[] = {"L ", "X+", "IY-", "Z", "CC ", "C ", "CP ", "CR ", "CT ", "LP ", "PA+", "IPA+",
                                  "PR", "DR+ ", "DR- ", "RND ", "CHF ", "R", "F", "FMAX ", "M89 ", "M99 ", "CALL ",
                                  "LBL ", "REP ", "CYCL ", "DEF ", "7.1 ", "1.3 ", "200 ", "Q201", "=", "TOOL ",
                                  "APPR ", "DEP ", "BEGIN PGM 1 MM", ";", "/", "\"", ",", "1", "0", "-7.5",
                                  "1e300", "720", "6000", " ", "\r\n", "\n", "\r",
                                  // label calls that once ran away
                                  "CALL LBL 1 LBL 1 REP 1\n", "CALL LBL 1 REP 500\n", "LBL 2\n",
                                  "CALL LBL 2\nCALL LBL 1\nCALL LBL 1 REP 3\nLBL 0\n"};
  // The fixed seed gives the same programs on each run, so a failure can be repeated.
  std::mt19937 rng(815);
  for (int n = 0; n < 300; ++n) {
    std::string p;
    const int len = static_cast<int>(rng() % 300);
    for (int i = 0; i < len; ++i) {
      // About one piece in ten is a single byte of any value, zero included.
      if (rng() % 10 == 0)
        p += static_cast<char>(rng() % 256);
      else
        p += kPieces[rng() % std::size(kPieces)];
    }
    // The half cuts the program at an arbitrary place, often in the middle of a word or a repeat.
    for (size_t cut : {p.size(), p.size() / 2}) {
      ConvOptions o;
      o.flags = n % 3 == 0 ? convf::CallsNotFollowed : 0;
      // Small limits, so that a random repeat with a huge count ends quickly. No prompts are set,
      // so 200 jumps back are enough to end a read.
      o.maxLineVisits = 20000;
      o.maxRecords = 5000;
      o.backwardJumpQuestion = 200;
      auto r = ReadConv(p.substr(0, cut), o);
      EXPECT_LE(r.recs.size(), 5000u);
    }
  }
}

}  // namespace
