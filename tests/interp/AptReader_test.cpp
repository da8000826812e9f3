/*
 * Checks the APT reader by feeding it short programs and comparing the records it returns, field
 * by field. ReadApt runs each program with a fresh record stream, so state such as feed, tool,
 * cycle or a started arc carries over only between lines of one text. Expected masks are compared
 * whole in most places, so an extra bit fails as well as a missing one. Separate tests cover the
 * field splitter below the reader and the geometry helpers, and a last group feeds limits and
 * random text.
 */
#include "interp/AptReader.h"

#include <gtest/gtest.h>

#include <random>

#include "AptConvHelper.h"
#include "interp/CommaText.h"
#include "interp/ReaderGeometry.h"

using namespace interp;
using namespace interp::test;

namespace {

constexpr uint32_t kG0 = 0x1, kG1 = 0x2, kG2 = 0x4, kG3 = 0x8;

TEST(CommaText, SplitsLikeADelimitedList) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"commas", "GOTO,1,2,3", {"GOTO", "1", "2", "3"}},
      {"blanks separate", "  A B  C ", {"A", "B", "C"}},
      {"blanks around comma", "A , B", {"A", "B"}},
      {"empty middle", "A,,B", {"A", "", "B"}},
      {"leading comma", ",A", {"", "A"}},
      {"trailing comma", "A,", {"A", ""}},
      {"quoted", "\"a b\",\"x\"\"y\"", {"a b", "x\"y"}},
      {"unclosed quote", "\"ab", {"ab"}},
      {"empty", "", {}},
  };
  // Reused for all cases on purpose: the empty text comes after one that gave "ab", so it passes
  // only if the splitter clears old fields.
  std::vector<std::string> fields;
  for (const Case& c : cases) {
    SplitCommaText(c.text, fields);
    EXPECT_EQ(fields, c.fields) << c.name;
  }
}

TEST(AptReader, IssueExampleMovesAndFeed) {
  // Only the three GOTO lines make records. FEDRAT and RAPID change the state that the next moves
  // take over, and RAPID holds for a single move, so the last one is G1 again.
  auto r = ReadApt(Lines({"FEDRAT/IPM,20", "GOTO/1,2,3", "RAPID", "GOTO/4,5,6", "GOTO/7,8,9"}));
  EXPECT_EQ(r.result.status, AptReadStatus::Ok);
  ASSERT_EQ(r.recs.size(), 3u);
  // blockNo is the line in the program, counted from 1.
  EXPECT_EQ(r.recs[0].blockNo, 2);
  EXPECT_EQ(r.recs[1].blockNo, 4);
  EXPECT_EQ(r.recs[2].blockNo, 5);
  EXPECT_EQ(r.recs[0].gCodes, kG1);
  EXPECT_EQ(r.recs[1].gCodes, kG0);
  EXPECT_EQ(r.recs[2].gCodes, kG1);
  // F is marked only on the first move after FEDRAT, while its value 20 stands in all three
  // records, the rapid one included.
  EXPECT_EQ(r.recs[0].letters, L("FGXYZ"));
  EXPECT_EQ(r.recs[1].letters, L("GXYZ"));
  for (const auto& rec : r.recs) {
    EXPECT_EQ(rec.F, 20);
    EXPECT_EQ(rec.recNo, 0);
    EXPECT_EQ(rec.cycleCodes, 0xFF000000u);
  }
  EXPECT_EQ(r.recs[2].X, 7);
  EXPECT_EQ(r.recs[2].Z, 9);
}

TEST(AptReader, GotoFieldCountsAndToolAxis) {
  auto r = ReadApt(Lines({"GOTO/1,2", "GOTO/1,2,3,4", "GOTO/1,2,3,0,0,1", "GOTO/4,5,6", "goto/7,8,9"}));
  ASSERT_EQ(r.recs.size(), 3u);
  EXPECT_EQ(r.recs[0].letters, L("GXYZ"));
  // No G here: the motion code is marked when it changes, and it is still G1.
  EXPECT_EQ(r.recs[1].letters, L("XYZ"));
  EXPECT_EQ(r.recs[1].U, 0);
  // The tool axis 0,0,1 from the six-field GOTO stays in force for the three-field ones after it.
  EXPECT_EQ(r.recs[1].W, 1);
  EXPECT_EQ(r.recs[2].W, 1);
  EXPECT_EQ(r.recs[2].X, 7);
}

TEST(AptReader, LineEndsContinuationAndCardColumns) {
  // CR LF, LF and CR end lines alike.
  for (const char* text : {"GOTO/1,2,3\r\nGOTO/4,5,6\r\n", "GOTO/1,2,3\nGOTO/4,5,6", "GOTO/1,2,3\rGOTO/4,5,6\r"}) {
    auto r = ReadApt(text);
    ASSERT_EQ(r.recs.size(), 2u) << text;
    EXPECT_EQ(r.recs[1].blockNo, 2);
  }
  auto c = ReadApt(Lines({"GOTO/1,$", "  2,3"}));
  ASSERT_EQ(c.recs.size(), 1u);
  // A continued statement gets the number of its last line.
  EXPECT_EQ(c.recs[0].blockNo, 2);
  EXPECT_EQ(c.recs[0].Y, 2);
  // A letter in column 73 cuts the line at 72 characters; a digit does not.
  std::string cut = "GOTO/1,2,3" + std::string(62, ' ') + "ABCDEFGH";
  // The statement has 10 characters and the blanks add 62, so the tail starts exactly in column
  // 73.
  std::string kept = "GOTO/1,2,3" + std::string(62, ' ') + "12345678";
  EXPECT_EQ(ReadApt(cut).recs.size(), 1u);
  EXPECT_EQ(ReadApt(kept).recs.size(), 0u);  // the eighth field makes the GOTO too long
  // "$$" ending in "$" takes the next line into the comment.
  EXPECT_EQ(ReadApt(Lines({"$$ note $", "GOTO/1,2,3"})).recs.size(), 0u);
}

TEST(AptReader, TextLinesOnlyInConversionMode) {
  const std::string p = Lines({"$$ hello", "PPRINT ABC", "PPRINT", "INSERT G4 X1"});
  auto plot = ReadApt(p);
  // Without the conversion flag only INSERT leaves a record; the comment and both PPRINT lines
  // leave none.
  ASSERT_EQ(plot.recs.size(), 1u);
  EXPECT_EQ(plot.recs[0].status, 0x20u);
  EXPECT_EQ(plot.recs[0].offsetNo, 2.0);
  auto conv = ReadApt(p, aptf::Conversion);
  // The PPRINT without text makes no record even here, so four lines give three. offsetNo tells
  // the sort of text apart: 1 for the comment, 2 for INSERT.
  ASSERT_EQ(conv.recs.size(), 3u);
  EXPECT_EQ(conv.recs[0].blockNo, 1);
  EXPECT_EQ(conv.recs[0].offsetNo, 1.0);
  EXPECT_EQ(conv.recs[1].blockNo, 2);
  EXPECT_EQ(conv.recs[2].offsetNo, 2.0);
}

// Reads each statement as a program of its own and compares the masks of its first record. A bad
// field is handled per statement: SELCTL/A leaves a record with error 0x200, AUXFUN/A leaves none,
// and both reads still end with Ok. Some rows depend on the flags: CALSUB/12 makes nothing, but
// CALSUB/12,3 with the conversion flag gives M, P and L.
TEST(AptReader, StatementTable) {
  struct Case {
    const char* name;
    const char* statement;
    int flags;
    int records;  // of the statement alone
    uint32_t gCodes, gCodes2, mCodes, letters, status, errors;
  } cases[] = {
      {"spindle", "SPINDL/1200,CLW", 0, 1, 0, 0, 0x8, L("MS"), 0, 0},
      {"spindle ccw", "SPINDL/500,CCLW", 0, 1, 0, 0, 0x10, L("MS"), 0, 0},
      {"spindle off", "SPINDL/OFF", 0, 1, 0, 0, 0x20, L("M"), 0, 0},
      {"spindle alone", "SPINDL", 0, 0, 0, 0, 0, 0, 0, 0},
      {"select tool", "SELCTL/4", 0, 1, 0, 0, 0, L("T"), 0, 0},
      {"select tool bad", "SELCTL/A", 0, 1, 0, 0, 0, 0, 0, 0x200},
      {"delay", "DELAY/2", 0, 1, 0x10, 0, 0, L("GP"), 0, 0},
      {"auxfun", "AUXFUN/8", 0, 1, 0, 0, 0, 0, 0x40, 0},
      {"auxfun bad", "AUXFUN/A", 0, 0, 0, 0, 0, 0, 0, 0},
      {"prefun", "PREFUN/61", 0, 1, 0, 0, 0, 0, 0x80, 0},
      {"units inch", "UNITS/INCHES", 0, 1, 0, 0x1, 0, L("G"), 0, 0},
      {"units mm", "UNITS/MM", 0, 1, 0, 0x2, 0, L("G"), 0, 0},
      {"mode", "MODE/ZXPLAN,INCR", 0, 1, 0x80 | 0x400000, 0, 0, L("G"), 0, 0},
      {"coolant", "COOLNT/FLOOD", 0, 1, 0, 0, 0x100, L("M"), 0, 0},
      {"coolant off", "COOLNT/OFF", 0, 1, 0, 0, 0x200, L("M"), 0, 0},
      {"opstop", "OPSTOP", 0, 1, 0, 0, 0x2, L("M"), 0, 0},
      {"stop", "STOP", 0, 1, 0, 0, 0x1, L("M"), 0, 0},
      {"end", "END", 0, 1, 0, 0, 0x4000, L("M"), 0, 0},
      {"gohome", "GOHOME/1,2,3", 0, 1, 0x4000000, 0, 0, L("GXYZ"), 0, 0},
      {"gohome zaxis", "GOHOME/ZAXIS,5", 0, 1, 0x4000000, 0, 0, L("GZ"), 0, 0},
      {"gohome by axes", "GOHOME/XAXIS,1,ZAXIS,3", 0, 1, 0x4000000, 0, 0, L("GXZ"), 0, 0},
      {"gohome bad", "GOHOME/1,A,3", 0, 1, 0, 0, 0, 0, 0, 0x200},
      {"gohome bad axis", "GOHOME/XAXIS,1,AAXIS,3", 0, 1, 0, 0, 0, 0, 0, 0x200},
      // The origin moves by so much: a shift (G52), where FROM says where the tool is (G92).
      {"datum", "ORIGIN/DATUM,1,2", 0, 1, 0x8000, 0, 0, L("GXY"), 0, 0},
      {"fixture off", "ORIGIN/FIXTUR,OFF", 0, 1, 0x10000 | 0x20000, 0, 0, L("G"), 0, 0},
      {"fixture 7", "ORIGIN/FIXTUR,7", 0, 0, 0, 0, 0, 0, 0, 0},
      {"calsub plot", "CALSUB/12", 0, 0, 0, 0, 0, 0, 0, 0},
      {"calsub", "CALSUB/12,3", aptf::Conversion, 1, 0, 0, 0x8000, L("MPL"), 0, 0},
      {"defsub", "DEFSUB/12", aptf::Conversion, 1, 0, 0, 0, L("O"), 0, 0},
      {"endsub", "ENDSUB", aptf::Conversion, 1, 0, 0, 0x10000, L("M"), 0, 0},
      {"from", "FROM/1,2,3", aptf::Conversion, 1, 0x800000, 0, 0, L("GXYZ"), 0, 0},
      {"from plot", "FROM/1,2,3", 0, 0, 0, 0, 0, 0, 0, 0},
      {"minor word lower case", "CUTCOM/left", 0, 0, 0, 0, 0, 0, 0, 0},
      {"unknown", "PARTNO/ABC", 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto r = ReadApt(Lines({c.statement}), c.flags);
    EXPECT_EQ(r.result.status, AptReadStatus::Ok) << c.name;
    // ASSERT, because the checks below index the first record.
    ASSERT_EQ(static_cast<int>(r.recs.size()), c.records) << c.name;
    if (!c.records) continue;
    const auto& rec = r.recs[0];
    EXPECT_EQ(rec.gCodes, c.gCodes) << c.name;
    EXPECT_EQ(rec.gCodes2, c.gCodes2) << c.name;
    EXPECT_EQ(rec.mCodes, c.mCodes) << c.name;
    EXPECT_EQ(rec.letters, c.letters) << c.name;
    EXPECT_EQ(rec.status, c.status) << c.name;
    EXPECT_EQ(rec.errors, c.errors) << c.name;
  }
}

TEST(AptReader, ToolOffsetsAndFixtures) {
  auto r = ReadApt(Lines({"CUTCOM/LEFT", "LOADTL/5,OSETNO,7", "CUTCOM/LEFT", "CUTCOM/RIGHT,9",
                          "ORIGIN/FIXTUR,54", "ORIGIN/FIXTUR,1", "ORIGIN/FIXTUR,0", "DELAY/1.5"}));
  ASSERT_EQ(r.recs.size(), 8u);
  // No tool is loaded yet, so the record carries an error, but the compensation code is still set.
  EXPECT_EQ(r.recs[0].errors, 0x200u);
  EXPECT_EQ(r.recs[0].gCodes, 0x400u);
  EXPECT_EQ(r.recs[1].T, 5);
  EXPECT_EQ(r.recs[1].offsetNo, 7);
  EXPECT_EQ(r.recs[1].status, 0x8u);
  EXPECT_EQ(r.recs[1].mCodes, 0x40u);
  // CUTCOM without a number takes the tool number 5, not the 7 given with OSETNO.
  EXPECT_EQ(r.recs[2].offsetNo, 5);
  EXPECT_EQ(r.recs[2].status, 0x10u);
  EXPECT_EQ(r.recs[2].letters, L("GD"));
  // A number in the statement goes before the loaded tool's.
  EXPECT_EQ(r.recs[3].offsetNo, 9);
  EXPECT_EQ(r.recs[3].gCodes, 0x800u);
  // 54 and 1 both name the first fixture and give the same number, 301.
  EXPECT_EQ(r.recs[4].fixture, 301);
  EXPECT_EQ(r.recs[5].fixture, 301);
  // Fixture 0 sets the two codes checked below but leaves the fixture number at 301.
  EXPECT_EQ(r.recs[6].fixture, 301);
  EXPECT_EQ(r.recs[6].gCodes, 0x10000u | 0x20000u);
  EXPECT_DOUBLE_EQ(r.recs[7].P, 1.5);  // DELAY/ in seconds, as the record holds every dwell
}

TEST(AptReader, BlockSkipAndEnd) {
  auto r = ReadApt(Lines({"OPSKIP/ON", "GOTO/1,2,3", "OPSKIP/OFF", "END", "GOTO/4,5,6"}));
  EXPECT_EQ(r.outFlags, 1);
  // Both OPSKIP lines make no record; they switch the skip mark for the records that follow.
  ASSERT_EQ(r.recs.size(), 3u);
  EXPECT_TRUE(r.recs[0].letters & lt::BlockSkip);
  EXPECT_FALSE(r.recs[1].letters & lt::BlockSkip);
  EXPECT_EQ(r.recs[1].mCodes, 0x4000u);
  // The move after END is still read, so END does not stop the reader.
  EXPECT_EQ(r.recs[2].X, 4);
  auto empty = ReadApt("");
  // ReadApt starts this at -1, so 0 shows that the reader sets it even for an empty program.
  EXPECT_EQ(empty.outFlags, 0);
  EXPECT_TRUE(empty.recs.empty());
}

TEST(AptReader, BadDirectFieldEndsTheReadWithTheLine) {
  struct Case {
    const char* name;
    std::string text;
    size_t kept;
    int line;
    const char* field;
  } cases[] = {
      {"tool word", Lines({"GOTO/1,2,3", "LOADTL/T1", "GOTO/4,5,6"}), 1, 1, "T1"},
      {"loadtl alone", Lines({"GOTO/1,2,3", "LOADTL"}), 1, 1, ""},
      {"origin alone", Lines({"ORIGIN"}), 0, 0, ""},
      {"goto coordinate", Lines({"GOTO/1,2,3", "GOTO/4,5,1,2", "GOTO/1,X,3"}), 1, 2, "X"},
      {"decimal comma", Lines({"GOTO/1,2,3", "GOTO/1;5,2,3"}), 1, 1, "1;5"},
      {"movarc centre", Lines({"MOVARC/CENTER,0,A,0,AXIS,0,0,1"}), 0, 0, "A"},
      {"indirv short", Lines({"INDIRV/1,0"}), 0, 0, ""},
  };
  for (const Case& c : cases) {
    auto r = ReadApt(c.text);
    EXPECT_EQ(r.result.status, AptReadStatus::BadField) << c.name;
    EXPECT_EQ(r.recs.size(), c.kept) << c.name;
    EXPECT_EQ(r.result.line, c.line) << c.name;
    EXPECT_EQ(r.result.field, c.field) << c.name;
  }
}

TEST(AptReaderCycles, DrillCycleMarksChangesOnce) {
  auto r = ReadApt(Lines({"CYCLE/DRILL,DEPTH,0.5,CLEAR,0.1,FEEDR,5", "GOTO/1,2,3", "GOTO/4,5,3"}));
  // CYCLE makes no record of its own; the GOTOs that follow become the drilled points.
  ASSERT_EQ(r.recs.size(), 2u);
  const auto& a = r.recs[0];
  EXPECT_EQ(a.gCodes, 0x100000u | 0x1000000u);
  EXPECT_EQ(a.cycleCodes, 0xFF000400u);
  EXPECT_EQ(a.letters, L("FGRXYZ"));
  EXPECT_EQ(a.F, 5);
  // R holds the CLEAR distance as written; it is not added to the Z of the point.
  EXPECT_EQ(a.R, 0.1);
  // The point's Z less the depth: 3 - 0.5 = 2.5.
  EXPECT_EQ(a.cycleZ, 2.5);
  const auto& b = r.recs[1];
  // The drill code stays on each point, but the return code 0x1000000 and the letters F and R are
  // marked on the first point only.
  EXPECT_EQ(b.gCodes, 0x100000u);
  EXPECT_EQ(b.cycleCodes, 0xFF000400u);
  EXPECT_EQ(b.letters, L("GXYZ"));
  EXPECT_EQ(b.cycleZ, 2.5);
}

TEST(AptReaderCycles, ReturnStepRepeatOffAndBadType) {
  auto r = ReadApt(Lines({"FEDRAT/10", "CYCLE/DEEP,RETURN,STEP,0.2,REPEAT,3", "GOTO/1,2,3", "GOTO/1,2,4",
                          "CYCLE/DRILL,REPEAT,1", "GOTO/1,2,5", "CYCLE/XYZ", "GOTO/1,2,6", "CYCLE/OFF",
                          "GOTO/0,0,0", "CYCLE"}));
  // Five of the GOTOs follow a cycle or its end and three records come from CYCLE/XYZ, CYCLE/OFF
  // and the bare CYCLE, which record at once.
  ASSERT_EQ(r.recs.size(), 8u);
  EXPECT_TRUE(r.recs[0].gCodes & 0x2000000u);  // G99
  EXPECT_EQ(r.recs[0].Q, 0.2);
  EXPECT_EQ(r.recs[0].repeatMark, 3);
  EXPECT_EQ(r.recs[0].letters, L("FGXYZQL"));
  // Q and L are marked again on the second point of the cycle, F is not.
  EXPECT_EQ(r.recs[1].letters, L("GXYZQL"));
  EXPECT_TRUE(r.recs[2].gCodes & 0x1000000u);  // G98 again
  // The Q of the earlier STEP is still marked, although the new CYCLE gives no step.
  EXPECT_EQ(r.recs[2].letters, L("GXYZQ"));   // REPEAT,1 marks no L
  EXPECT_EQ(r.recs[3].errors, 0x200u);        // CYCLE/XYZ
  EXPECT_EQ(r.recs[4].cycleCodes, 0xFF000400u);  // the drill stays active
  EXPECT_EQ(r.recs[5].gCodes, 0x80000u);      // CYCLE/OFF at once
  EXPECT_EQ(r.recs[5].letters, L("G"));
  EXPECT_EQ(r.recs[6].gCodes, kG1);
  // F is marked again on the first plain move after the cycle, with the unchanged feed of 10.
  EXPECT_EQ(r.recs[6].letters, L("FGXYZ"));
  EXPECT_EQ(r.recs[6].F, 10);
  EXPECT_EQ(r.recs[7].errors, 0x200u);  // CYCLE alone
}

TEST(AptReaderArcs, MovarcAndCircleCompletedByGoto) {
  auto r = ReadApt(Lines({"MOVARC/CENTER,0,0,0,AXIS,0,0,-1", "GOTO/10,0,0", "GOTO/10,5,0",
                          "MOVARC/CENTER,0,0,0,AXIS,0,0,1", "GOTO/0,10,0", "CIRCLE/0,0,0,0,-1,0,5",
                          "GOTO/5,0,0", "CIRCLE/0,0,0,0.6,0,0.8,5", "GOTO/0,0,5"}));
  // MOVARC and CIRCLE only prepare an arc; the next GOTO supplies the end point and makes the
  // record. Nine statements thus give five records.
  ASSERT_EQ(r.recs.size(), 5u);
  EXPECT_EQ(r.recs[0].gCodes, kG2);
  EXPECT_EQ(r.recs[0].letters, L("GIJXYZ"));
  EXPECT_EQ(r.recs[0].X, 10);
  // The arc is used up by one GOTO, so the next is a straight line.
  EXPECT_EQ(r.recs[1].gCodes, kG1);
  EXPECT_EQ(r.recs[2].gCodes, kG3);
  // The axis lies along -Y, so the plane changes: 0x80 is the bit that MODE/ZXPLAN sets in the
  // statement table.
  EXPECT_EQ(r.recs[3].gCodes, kG2 | 0x80u);
  EXPECT_EQ(r.recs[3].letters, L("GIJKXYZ"));
  EXPECT_EQ(r.recs[4].gCodes, kG2 | 0x80u);  // an oblique axis keeps plane and direction
}

// The line x = 0 meets the circle of radius 5 at (0, 5) and (0, -5); both spellings must end at
// (0, 5). INDIRV makes no record but sets the direction of departure, which decides between the
// quarter arc and the three-quarter one.
TEST(AptReaderArcs, TlonGofwdFormsAndDirection) {
  const std::string a = "TLON,GOFWD/(CIRCLE/0,0,0,5),ON,2,INTOF,(LINE/0,0,0,0,5,0)";
  const std::string b = "TLON,GOFWD/(CIRCLE/0,0,0,5),ON,(LINE/0,0,0,0,5,0)";
  for (const std::string& t : {a, b}) {
    auto r = ReadApt(Lines({"GOTO/5,0,0", "INDIRV/0,1,0", t.c_str(), "GOTO/5,0,0", "INDIRV/0,-1,0", t.c_str()}));
    ASSERT_EQ(r.recs.size(), 4u) << t;
    EXPECT_EQ(r.recs[1].X, 0);
    EXPECT_EQ(r.recs[1].Y, 5);
    EXPECT_EQ(r.recs[1].letters, L("GIJKXYZ"));
    EXPECT_EQ(r.recs[1].gCodes, kG3);  // leaves (5, 0) along +Y
    EXPECT_EQ(r.recs[3].gCodes, kG2);  // along -Y: the long way round
  }
  // Without INDIRV the quarter arc from (5, 0) to (0, 5) goes counter-clockwise.
  auto s = ReadApt(Lines({"GOTO/5,0,0", b.c_str()}));
  ASSERT_EQ(s.recs.size(), 2u);
  EXPECT_EQ(s.recs[1].gCodes, kG3);
  // A line meets a circle at most twice, so there is no third point and no record.
  EXPECT_EQ(ReadApt(Lines({"TLON,GOFWD/(CIRCLE/0,0,0,5),ON,3,INTOF,(LINE/0,0,0,0,5,0)"})).recs.size(), 0u);
}

TEST(AptReaderLimits, RecordLimitStops) {
  std::string p;
  for (int i = 0; i < 100; ++i) p += "GOTO/1,2,3\n";
  auto r = ReadApt(p, 0, 10);
  EXPECT_EQ(r.result.status, AptReadStatus::RecordLimit);
  EXPECT_EQ(r.recs.size(), 10u);
  // Counted from 0, this is the tenth GOTO: the read stops on the line that fills the limit.
  EXPECT_EQ(r.result.line, 9);
}

// The point is that each read returns and keeps to its record limit; what the records hold is not
// checked.
TEST(AptReaderFuzz, RandomAndTruncatedProgramsReturn) {
  static const char* kPieces[] = {"GOTO/", "CYCLE/", "DRILL", "OFF", "MOVARC/CENTER,", "AXIS,", "CIRCLE/",
                                  "TLON,GOFWD/(CIRCLE/", "),ON,", "2,INTOF,(LINE/", "INDIRV/", "LOADTL/",
                                  "FEDRAT/", "SPINDL/", "ORIGIN/FIXTUR,", "$", "$$", "PPRINT", "\"", ",",
                                  "1", "-2.5", "1e308", "X", "\r\n", "\n", "\r", " ", "(", ")", "/", "OPSKIP/ON"};
  // The fixed seed repeats the same programs in each run. Plain remainders are used, since the
  // standard distributions may give other values with another library.
  std::mt19937 rng(4711);
  for (int n = 0; n < 400; ++n) {
    std::string p;
    const int len = static_cast<int>(rng() % 200);
    for (int i = 0; i < len; ++i) {
      // About one piece in eight is a raw byte, NUL and bytes above 127 included.
      if (rng() % 8 == 0)
        p += static_cast<char>(rng() % 256);
      else
        p += kPieces[rng() % std::size(kPieces)];
    }
    // The shorter cuts can end inside a word, a quoted field or a continued statement.
    for (size_t cut : {p.size(), p.size() / 2, p.size() / 3}) {
      auto r = ReadApt(p.substr(0, cut), static_cast<int>(n % 2), 500);
      EXPECT_LE(r.recs.size(), 500u);
    }
  }
}

}  // namespace

namespace {

TEST(ReaderGeometry, SideTestsAndPlanes) {
  neutralformatRec r{};
  // Sets up the line along +Y from (0, 0) to (0, 1); seen that way (1, 0) lies to the right and
  // gives 1.
  r.X = 0, r.Y = 1, r.I = 0, r.J = 0;
  const double p[2] = {0, 0}, right[2] = {1, 0}, left[2] = {-1, 0};
  EXPECT_EQ(SideOfLine(p, r, right), 1);
  EXPECT_EQ(SideOfLine(p, r, left), -1);

  const double d[2] = {0, 1}, o[2] = {1, 1};
  // Not const, because ArcSideTest moves both points by -o: (1, 1) becomes (0, 0) and (3, 1)
  // becomes (2, 0). Points passed once cannot be used again as they were.
  double a[2] = {1, 1}, b[2] = {3, 1};
  EXPECT_GT(ArcSideTest(d, a, b, o), 0);  // +Y points to the left of a chord along +X
  EXPECT_EQ(a[0], 0);                     // moved to the origin
  EXPECT_EQ(b[0], 2);
  // Both ends on the same point leave a chord without a direction, and the result is 0.
  double c[2] = {1, 1}, e[2] = {1, 1};
  EXPECT_EQ(ArcSideTest(d, c, e, o), 0);

  const uint32_t X = lt::Bit('X'), Y = lt::Bit('Y'), Z = lt::Bit('Z');
  EXPECT_EQ(PlaneFromLetters(X | Z), 18);
  EXPECT_EQ(PlaneFromLetters(Y | Z), 19);
  // 17 is also the answer when the letters do not single out a plane, with all three given or
  // none.
  EXPECT_EQ(PlaneFromLetters(X | Y | Z), 17);
  EXPECT_EQ(PlaneFromLetters(0), 17);
}

}  // namespace
