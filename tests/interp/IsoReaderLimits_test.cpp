// Results, marks, Korv documents, questions and the bounds on work of the
// G-code reader, and a fuzz-style run over random and truncated programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "ReadHelper.h"
#include "interp/PrompterPrompts.h"
#include "platform/ScriptedPrompter.h"

using namespace interp;
using namespace interp::test;

// The alarm takes back what ran before it: the record of G1 X1. is gone, and #1 is 11 again
// although block 2 set it to 3.
TEST(IsoReaderResults, AlarmClearsTheStreamAndRestoresVariables) {
  FixedPrompts prompts(true);
  ReadOptions o;
  o.prompts = &prompts;
  o.vars[1] = 11;
  auto r = Read(Program({"G1 X1.", "#1=3", "#3000=1 (TOOL BROKEN)", "G1 X2."}), o);
  EXPECT_EQ(r.rc, -2);
  EXPECT_TRUE(r.recs.empty());
  EXPECT_EQ(r.vars[1], 11);
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"Alarm: 1 (TOOL BROKEN)"}));
  EXPECT_EQ(r.msgs, (std::vector<std::string>{"Block 3: Alarm: 1"}));
}

TEST(IsoReaderMarks, CaretAndSelectionMarkTheirOwnLines) {
  ReadOptions o;
  o.caret = 2;
  o.selFirst = 1;
  o.selLast = 3;
  auto r = Read(Program({"G1 X1.", "G1 X2.", "G1 X3.", "G1 X4."}), o);
  ASSERT_EQ(r.recs.size(), 4u);
  // Marks count lines from 0, so caret 2 falls on the third block, G1 X3. The upper byte is set
  // with or without a mark.
  EXPECT_EQ(r.recs[0].cycleCodes, 0xFF000000u);
  EXPECT_EQ(r.recs[1].cycleCodes, 0xFF000000u | cc::SelFirst);
  EXPECT_EQ(r.recs[2].cycleCodes, 0xFF000000u | cc::CaretLine);
  EXPECT_EQ(r.recs[3].cycleCodes, 0xFF000000u | cc::SelLast);
}

TEST(IsoReaderMarks, LineEndsGiveTheSameRecords) {
  const char* lines[] = {"#1=0", "WHILE[#1LT2]DO1", "G02 X10. Y0 R5.", "#1=#1+1", "END1", "M30"};
  std::string crlf, lf, cr;
  for (const char* l : lines) {
    crlf += std::string(l) + "\r\n";
    lf += std::string(l) + "\n";
    cr += std::string(l) + "\r";
  }
  auto a = Read(crlf), b = Read(lf), c = Read(cr);
  ASSERT_EQ(a.recs.size(), b.recs.size());
  ASSERT_EQ(a.recs.size(), c.recs.size());
  for (size_t i = 0; i < a.recs.size(); ++i) {
    // Whole records are compared, so a padding byte that the reader leaves unset could also make
    // this fail.
    EXPECT_EQ(0, std::memcmp(&a.recs[i], &b.recs[i], sizeof(neutralformatRec))) << i;
    EXPECT_EQ(0, std::memcmp(&a.recs[i], &c.recs[i], sizeof(neutralformatRec))) << i;
  }
}

TEST(IsoReaderKorv, HeaderAndBlockNumbers) {
  ReadOptions o;
  o.settings.korvMode = true;
  TextLineSource src(Program({"KORVHEADERSTART", "C=4", "B=2", "KORVHEADEREND", "5:X1.", "7:X2."}));
  MessageList msgs;
  MacroVariables vars;
  IsoReadInput in;
  in.source = &src;
  in.variables = &vars;
  in.settings.korvMode = true;
  RecordStream out;
  int outFlags = 0;
  EXPECT_EQ(ReadISOProgram(in, out, outFlags), 0);
  ASSERT_EQ(out.Count(), 2u);
  EXPECT_EQ(out[0].blockNo, 5);
  EXPECT_EQ(out[1].blockNo, 7);
  EXPECT_EQ(out[0].cycleCodes & cc::CaretLine, cc::CaretLine);  // block 5 is line 4
  EXPECT_EQ(src.Marks(), (std::vector<int>{2}));
}

TEST(IsoReaderKorv, HeaderEntryWithoutEqualsStops) {
  FixedPrompts prompts(true);
  ReadOptions o;
  o.settings.korvMode = true;
  o.prompts = &prompts;
  o.vars[7] = 3;
  auto r = Read(Program({"KORVHEADERSTART", "C 12", "KORVHEADEREND", "1:X1."}), o);
  EXPECT_EQ(r.rc, -3);
  EXPECT_TRUE(r.recs.empty());
  EXPECT_EQ(r.vars[7], 3);
  EXPECT_EQ(prompts.shown, (std::vector<std::string>{"Error - Should be value = number. Found: C12"}));
}

TEST(IsoReaderLimits, EndlessGotoAsksAfterTheBackwardJumpLimit) {
  FixedPrompts prompts(false);
  ReadOptions o;
  o.prompts = &prompts;
  auto r = Read(Program({"N10 G1 X1.", "GOTO 10"}), o);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(prompts.questions, 1);
  EXPECT_EQ(prompts.lastQuestion, "Possible infinite loop dectected. Continue?");
  // Each pass writes two records, so the question comes at the 4501st GOTO, after 4500 jumps back.
  // "No" ends the read with -1 but keeps the 9002 records, where an alarm drops them.
  EXPECT_EQ(r.recs.size(), 2u * 4501);
}

TEST(IsoReaderLimits, YesGoesOnUntilTheBlockLimit) {
  FixedPrompts prompts(true);
  ReadOptions o;
  o.prompts = &prompts;
  o.settings.maxBlocksVisited = 50000;
  auto r = Read(Program({"N10 G1 X1.", "GOTO 10"}), o);
  // Agreeing to the questions cannot keep the loop running. Both blocks write one record per
  // visit, so the record count is also the number of blocks visited.
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.recs.size(), 100000u);  // the limit, doubled once by the "Yes"
}

TEST(IsoReaderLimits, RecordLimitStopsWithoutPrompts) {
  ReadOptions o;
  o.settings.maxRecords = 1000;
  // Two records a round reach 1000 after 500 rounds, before the jump limit of the tests above and
  // long before the condition turns false.
  auto r = Read(Program({"N10 #1=#1+1", "IF[#1LT100000]GOTO10"}), o);
  EXPECT_EQ(r.rc, -1);
  EXPECT_EQ(r.recs.size(), 1000u);
}

TEST(IsoReaderLimits, SelfCallsStopAtTheNestingLimit) {
  // Reaching the limit is reported as a message, not as a failed read: the result stays 0.
  auto r = Read(Program({"O1", "M98 P1", "M99"}));
  EXPECT_EQ(r.rc, 0);
  EXPECT_FALSE(r.msgs.empty());
}

TEST(IsoReaderLimits, CheckedConversions) {
  // Casting a double that does not fit into an int is undefined behaviour, so 1E300 as a variable
  // number, repeat count or jump target must be checked first. M30 stands after all the bad
  // blocks, so its record shows that the read got past them.
  auto r = Read(Program({"#[1E300]=1", "G81 Z-1. R1. L1E300", "G80", "M98 P1 L-3", "M98 P1E300",
                         "GOTO 1E20", "M99 P1E300", "#1=1E300", "GOTO #1", "M30", "O1", "M99"}));
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.recs.back().mCodes, mc::M30);
}

namespace {

// Pieces are joined without spaces, so neighbours fuse into new words: G1 and 10 give G110.
std::string RandomProgram(std::mt19937& rng) {
  // Whole cycle blocks stand beside the single letters, as random letters would hardly ever form a
  // G71 with a contour to match; P10 and Q20 name the N10 and N20 pieces.
  static const char* kPieces[] = {
      "G0", "G1", "G2", "G3", "G4", "G17", "G18", "G19", "G28", "G41", "G43", "G54.1", "G65", "G66",
      "G67", "G68", "G69", "G70", "G71", "G73", "G74", "G76", "G81", "G83", "G90", "G91", "G92",
      "G12.1", "G13.1", "G16", "G15", "M3", "M30", "M98", "M99", "M97", "%", "X", "Y", "Z", "I",
      "J", "K", "R", "P", "Q", "L", "U", "W", "C", "H", "D", "F", "S", "T", "N", "O", "#", "[", "]",
      "=", "+", "-", "*", "/", "1", "10", "0.5", "-3", "1E9", "GOTO", "IF", "THEN", "WHILE", "DO1",
      "END1", "EQ", "LT", "FIX", "BIN", "(", ")", " ", "#1", "#[#1]", ":", "G72", "G75", "G70",
      "G90 X40. Z-30.", "G71 U2. R1.", "G71 P10 Q20 U0.2 W0.1", "G73 U3. W2. R3.",
      "G73 P10 Q20 U0. W0.", "G74 R0.5", "G74 Z-20. Q5.", "G75 X20. P4.", "G76 X10. Z-20. K1. D0.5",
      "N10 G0 X20. Z2.", "N20 G1 Z-10.", "X30. R2.", "Z-20. K-1.", "M24", "G68 X1. Y1. R30."};
  // Both ends of a uniform_int_distribution can be drawn, hence the -1 on the table's size. Zero
  // gives an empty program or an empty block.
  std::uniform_int_distribution<int> lines(0, 30), words(0, 12),
      piece(0, sizeof kPieces / sizeof *kPieces - 1);
  std::string s;
  const int n = lines(rng);
  for (int i = 0; i < n; ++i) {
    const int m = words(rng);
    for (int k = 0; k < m; ++k) s += kPieces[piece(rng)];
    s += (rng() % 3 == 0) ? "\n" : "\r\n";
  }
  return s;
}

}  // namespace

TEST(IsoReaderFuzz, RandomAndTruncatedProgramsReturn) {
  // TESSIK_FUZZ_ROUNDS runs longer (for sanitizer builds).
  const char* env = std::getenv("TESSIK_FUZZ_ROUNDS");
  const int rounds = env ? std::atoi(env) : 400;
  // Both seeds are fixed, so a failing round comes back on the next run with the same setting.
  std::mt19937 rng(env ? 777 : 12345);
  FixedPrompts yes(true);
  for (int round = 0; round < rounds; ++round) {
    std::string p = RandomProgram(rng);
    // Odd rounds keep only the first half of the text, which can end inside a word or an open
    // bracket.
    if (round % 2) p.resize(p.size() / 2);
    for (int flags : {0, rf::Lathe | rf::Diameter, rf::Conversion, rf::CAxisLathe | rf::SkipSlash}) {
      ReadOptions o;
      o.flags = flags;
      o.prompts = &yes;
      o.axisDecimals = round % 4;
      // The prompter is set to say "Yes", so these limits have to end an endless program: 20000
      // doubled is 40000, and the cycles' share makes it the 80000 checked below.
      o.settings.maxBlocksVisited = 20000;
      o.settings.maxRecords = 20000;
      o.vars[1] = 99;
      auto r = Read(p, o);
      // The block loop stops at twice the limit; the cycle expansions add at
      // most as many again.
      EXPECT_LE(r.recs.size(), 80000u);
      // Pieces such as #1, = and 10 can assign #1, yet the caller's value must come back however
      // the read ended.
      EXPECT_EQ(r.vars[1], 99);
    }
  }
}

TEST(IsoReaderFuzz, LoopsAndSelfCallsReturn) {
  FixedPrompts yes(true);
  // Each program repeats by another route: jumps, a WHILE with or without its END1, calls to
  // itself or in a circle, and huge repeat counts. With L2000000000 the work sits in one block, so
  // a check made only between blocks would not hold it.
  const std::string programs[] = {
      Program({"N1 GOTO 1"}),
      Program({"WHILE[1EQ1]DO1", "G1 X1.", "END1"}),
      Program({"WHILE[1EQ1]DO1", "G1 X1."}),
      Program({"O1", "M98 P1", "M99 P1"}),
      Program({"O1", "N5 M98 P2", "M99", "O2", "M99 P5"}),
      Program({"N5 M98 P5 L99999", "M30"}),
      Program({"O5", "M98 P5 L99999", "M99"}),
      Program({"G81 Z-1. R1. L2000000000", "G80"}),
  };
  for (const auto& p : programs) {
    ReadOptions o;
    o.prompts = &yes;
    o.settings.maxBlocksVisited = 20000;
    auto r = Read(p, o);
    EXPECT_LE(r.recs.size(), 40000u) << p;
  }
}

TEST(IsoReaderPrompts, QuestionsGoThroughTheProgramsPrompter) {
  platform::ScriptedPrompter scripted;
  scripted.answer(platform::Answer::No);
  PrompterPrompts prompts("Zolt Tessik", &scripted);
  ReadOptions o;
  o.prompts = &prompts;
  auto r = Read(Program({"N10 G1 X1.", "GOTO 10"}), o);
  EXPECT_EQ(r.rc, -1);
  ASSERT_EQ(scripted.shown().size(), 1u);
  EXPECT_EQ(scripted.last().caption, "Zolt Tessik");
  EXPECT_EQ(scripted.last().text, "Possible infinite loop dectected. Continue?");
}

// A block is read as far as the reader's limits (a lathe corner block's 80th
// character, any block's 79th word), and its message says when it was cut.
TEST(IsoReaderLimits, ACutBlockSaysSo) {
  ReadOptions lathe;
  lathe.flags = rf::Lathe;
  // The 70 spaces count too: X12345.678 starts at character 78, so the cut falls inside the number
  // and leaves X12.
  const std::string corner = std::string(70, ' ') + "G1 R1. X12345.678";
  ReadResult r = Read(Program({"G0 X0 Z0", corner.c_str()}), lathe);
  EXPECT_EQ(r.msgs, (std::vector<std::string>{
                        "Block 2: The corner block is longer than 80 characters: only its first 80 were read"}));
  r = Read(Program({"G0 X0 Z0", "G1 R1. X12.5"}), lathe);
  EXPECT_TRUE(r.msgs.empty());

  std::string words = "G1";
  // G1 and 85 M words make 86, seven over the bound. The text is 342 characters long, but the
  // bound of 80 is for lathe corner blocks, so only the word message is expected.
  for (int i = 0; i < 85; ++i) words += " M" + std::to_string(i % 9 + 10);
  r = Read(Program({words.c_str(), "G1 X1"}));
  EXPECT_EQ(r.msgs, (std::vector<std::string>{
                        "Block 1: The block holds more than 79 words: the words after the 79th were not read"}));
}

// A long run of operators of one priority is no nesting: the variable gets
// its value and the move goes there. Real nesting past the parser's bound is
// refused with a message and the error value, and the read goes on.
TEST(IsoReaderLimits, LongRunsOfOperatorsAreRead) {
  for (int n : {400, 5000}) {
    std::string chain = "#1=1";
    for (int i = 0; i < n; ++i) chain += "+1";
    const ReadResult r = Read(Program({"G0 X0 Y0", chain.c_str(), "G1 X#1 F100."}));
    // gtest evaluates the streamed part only when the check fails, so front() is called only when
    // there is a message.
    EXPECT_TRUE(r.msgs.empty()) << n << ": " << r.msgs.front();
    ASSERT_FALSE(r.recs.empty());
    EXPECT_EQ(r.recs.back().X, n + 1);
  }
  const std::string deep = "#1=" + std::string(500, '[') + "1" + std::string(500, ']');
  const ReadResult r = Read(Program({"G0 X5. Y0", deep.c_str(), "G1 Y#1 F100.", "G1 X7."}));
  ASSERT_EQ(r.msgs.size(), 1u);
  EXPECT_NE(r.msgs[0].find("nested too deeply"), std::string::npos) << r.msgs[0];
  EXPECT_EQ(r.recs.back().X, 7.);
}
