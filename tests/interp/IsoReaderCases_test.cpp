// Named cases of the G-code reader: word decoding, block resolution, macro
// statements and program flow.
#include <gtest/gtest.h>

#include <functional>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

// The table pairs short programs with checks, and one parameterised test reads each program with
// its own flags and decimals and hands the whole result to its check. The checks look at the
// decoded words of single records, at the messages, and at the order in which blocks were run.
// Records are indexed from 0 in the order they were produced, while block numbers count program
// lines from 1, so the two agree only as long as no block is skipped, repeated or jumped over.
constexpr uint32_t Bit(char c) { return lt::Bit(c); }

struct Case {
  const char* name;
  std::string program;
  int flags;
  // Decimals implied for an axis word written without a point; with 3, X1000 is 1.0 while Y1000.
  // stays 1000.
  int axisDecimals;
  // Takes the whole result so that a case can also look at the messages, return code and output
  // flags. It returns void because the ASSERT macros inside it need that; a failed ASSERT leaves
  // just the check.
  std::function<void(const ReadResult&)> check;
};

class ReaderCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderCase, Reads) {
  const Case& c = GetParam();
  ReadOptions o;
  o.flags = c.flags;
  o.axisDecimals = c.axisDecimals;
  c.check(Read(c.program, o));
}

// Gives the trace of the program flow: a block that ran three times is listed three times, and one
// that was jumped over or left no record is absent.
std::vector<int> Blocks(const ReadResult& r) {
  std::vector<int> v;
  for (const auto& rec : r.recs) v.push_back(rec.blockNo);
  return v;
}

const Case kCases[] = {
    {"ImpliedDecimals", Program({"G01 X1000 Y1000. R500 F1000"}), 0, 3,
     [](const ReadResult& r) {
       ASSERT_EQ(r.recs.size(), 1u);
       EXPECT_DOUBLE_EQ(r.recs[0].X, 1.0);
       EXPECT_DOUBLE_EQ(r.recs[0].Y, 1000.0);
       EXPECT_DOUBLE_EQ(r.recs[0].R, 0.5);
       // F is no axis word, so the implied decimals leave it at 1000, whereas R500 is scaled like
       // an axis to 0.5.
       EXPECT_DOUBLE_EQ(r.recs[0].F, 1000.0);
       EXPECT_TRUE(r.recs[0].errors & er::NoDecimalPoint);
     }},
    {"DwellByX", Program({"G4 X2.5", "G4 X2500"}), 0, 0,
     [](const ReadResult& r) {
       // With a point the X of a dwell is in seconds; without one it is in milliseconds, so X2500
       // gives the same 2.5.
       EXPECT_DOUBLE_EQ(r.recs[0].P, 2.5);
       EXPECT_FALSE(r.recs[0].letters & Bit('X'));
       EXPECT_TRUE(r.recs[0].letters & Bit('P'));
       EXPECT_DOUBLE_EQ(r.recs[1].P, 2.5);
       EXPECT_DOUBLE_EQ(r.recs[1].X, 0.0);
     }},
    {"LatheDwellByU", Program({"G4 U1.5"}), rf::Lathe, 0,
     [](const ReadResult& r) { EXPECT_DOUBLE_EQ(r.recs[0].P, 1.5); }},
    {"DrillCycleBottom", Program({"G81 Z-5. R1.", "G80", "G1 Z-5."}), 0, 0,
     [](const ReadResult& r) {
       // In a cycle block Z is the bottom of the hole and goes to cycleZ, leaving the tool's Z at
       // 0. After the G80 the same word is a move again, as the last check shows.
       EXPECT_DOUBLE_EQ(r.recs[0].cycleZ, -5.0);
       EXPECT_DOUBLE_EQ(r.recs[0].Z, 0.0);
       EXPECT_EQ(r.recs[0].cycleCodes, 0xFF000400u);
       EXPECT_DOUBLE_EQ(r.recs[2].Z, -5.0);
     }},
    {"RadiusAfterArcCode", Program({"G02 X10. R5.", "G0 X0 Y0", "R5. G02 X10."}), 0, 0,
     [](const ReadResult& r) {
       // From X0 to X10 the chord is 10, twice the radius, so the centre can only be the midpoint
       // at X5 Y0.
       EXPECT_DOUBLE_EQ(r.recs[0].I, 5.0);
       EXPECT_NEAR(r.recs[0].J, 0.0, 1e-9);
       EXPECT_NE(r.recs[2].I, 5.0);  // the G02 word cleared the radius
     }},
    {"CentreWordsEndRadiusMode", Program({"G17 G0 X0 Y0", "G02 X10. R5.", "X20. I5. J0"}), 0, 0,
     [](const ReadResult& r) {
       ASSERT_EQ(r.recs.size(), 3u);
       // The arc starts at X10, and I5 taken from there gives 15, which is 5 away from both ends.
       EXPECT_DOUBLE_EQ(r.recs[2].I, 15.0);  // the centre words, not the radius of the arc before
       EXPECT_DOUBLE_EQ(r.recs[2].J, 0.0);
     }},
    // The out-of-plane centre coordinate is the start point's, in every form.
    {"CentreInThePlaneThroughTheStart",
     Program({"G18 G0 X0 Y7. Z0", "G2 X10. Z0 I5. K3.", "G17 G1 Z-2.", "G2 X20. Y0 I5. J0", "G19 G0 X33. Y0 Z0",
              "G3 Y10. Z10. R10.", "G17 G1 X40. Y0 Z-2.", "G3 X50. Y0 Z-6. R5.", "G18 G2 X60. Z-6. R5."}),
     rf::IjkRelative, 0,
     [](const ReadResult& r) {
       ASSERT_EQ(r.recs.size(), 9u);
       EXPECT_DOUBLE_EQ(r.recs[1].J, 7.0);   // G18 arc: Y of the start
       // The K3. of the earlier G18 arc must not linger here: in G17 K is out of the plane and
       // takes the Z-2 set by the move before.
       EXPECT_DOUBLE_EQ(r.recs[3].K, -2.0);  // G17 after a K word: Z of the start
       EXPECT_DOUBLE_EQ(r.recs[5].I, 33.0);  // G19 by radius: X of the start
       EXPECT_DOUBLE_EQ(r.recs[7].K, -2.0);  // a helix: the start's Z, not the end's
       EXPECT_DOUBLE_EQ(r.recs[8].J, 0.0);
     }},
    {"RadiusTooSmall", Program({"G17 G02 X100. Y0. R5."}), rf::IjkAbsolute, 0,
     [](const ReadResult& r) {
       ASSERT_EQ(r.recs.size(), 1u);
       // An arc over a chord of 100 needs a radius of at least 50. With R5 the block still gives
       // its record, and the failure is told in a message.
       EXPECT_EQ(r.msgs, (std::vector<std::string>{"Block 1: Arc radius too small for its end point"}));
     }},
    {"ZeroAndFullCircleRadius", Program({"G17 G02 X10. Y0. R0.", "G02 X10. Y0. R5."}), rf::IjkAbsolute, 0,
     [](const ReadResult& r) {
       EXPECT_EQ(r.recs[0].errors & er::ZeroRadius, er::ZeroRadius);
       // The second arc ends at X10 Y0, where the first one left the tool. With start and end
       // alike a radius does not fix a centre, so the record is marked, but no message is given.
       EXPECT_EQ(r.recs[1].errors & er::FullCircleByRadius, er::FullCircleByRadius);
       EXPECT_TRUE(r.msgs.empty());
     }},
    {"CounterClockwiseRadius", Program({"G17 G03 X10. Y0. R5."}), rf::IjkAbsolute, 0,
     [](const ReadResult& r) { EXPECT_NEAR(r.recs[0].I, 5.0, 1e-9); }},
    {"Fixtures", Program({"G54.1 P7", "G55", "G154", "G54 P0"}), 0, 0,
     [](const ReadResult& r) {
       // G54.1 stores its P number as it is, while G54 and G55 have numbers of their own, 301 and
       // 302. A P0 behind G54 changes nothing about that.
       EXPECT_EQ(r.recs[0].fixture, 7);
       EXPECT_TRUE(r.recs[0].gCodes & gc::G54_59);
       EXPECT_EQ(r.recs[1].fixture, 302);
       EXPECT_EQ(r.recs[2].fixture, 401);
       EXPECT_EQ(r.recs[3].fixture, 301);
     }},
    {"FeedZeroKeepsFeed", Program({"F100.", "F0"}), 0, 0,
     [](const ReadResult& r) {
       // F0 leaves the feed of 100 in force, yet the letter is still marked as written in the
       // block.
       EXPECT_DOUBLE_EQ(r.recs[1].F, 100.0);
       EXPECT_TRUE(r.recs[1].letters & Bit('F'));
     }},
    {"SequenceAndProgramNumbers", Program({"N10 O20", "O30 N40", "G1"}), 0, 0,
     [](const ReadResult& r) {
       // An O word behind an N word replaces the sequence number, so 10 becomes 20. In the other
       // order, as in the next block, O30 is the program number and N40 the sequence number.
       EXPECT_DOUBLE_EQ(r.recs[0].seqNo, 20);
       EXPECT_DOUBLE_EQ(r.recs[1].seqNo, 40);
       EXPECT_DOUBLE_EQ(r.recs[1].progNo, 30);
       EXPECT_EQ(r.recs[2].seqNo, kVacant);
     }},
    {"InvertedIJK", Program({"G02 X10. I5."}), rf::IjkInverted, 0,
     [](const ReadResult& r) { EXPECT_DOUBLE_EQ(r.recs[0].I, -5.0); }},
    {"MillingCWordNotStored", Program({"G1 C30."}), 0, 0,
     [](const ReadResult& r) {
       EXPECT_TRUE(r.recs[0].letters & Bit('C'));
       EXPECT_DOUBLE_EQ(r.recs[0].C, 0.0);
     }},
    {"ArcConventionFoundArcByArc", Program({"G0 X10. Y10.", "G02 X30. Y10. R10.", "G0 X10. Y10.",
                                            "G02 X30. Y10. I10. J0."}),
     0, 0,
     [](const ReadResult& r) {
       // I10 J0 fits only as a distance from the start: the centre X20 Y10 is 10 from both ends.
       // As an absolute centre, X10 Y0 would also be 10 from the start but about 22.4 from the
       // end, so both ends have to be compared.
       EXPECT_DOUBLE_EQ(r.recs[3].I, 20.0);
       EXPECT_DOUBLE_EQ(r.recs[3].J, 10.0);
     }},
    {"IncrementalMoves", Program({"G91 G01 X5. Y5.", "X5. Y5."}), 0, 0,
     [](const ReadResult& r) {
       EXPECT_DOUBLE_EQ(r.recs[1].X, 10.0);
       EXPECT_DOUBLE_EQ(r.recs[1].Y, 10.0);
     }},
    {"HomeReturnDoesNotMove", Program({"G0 X5.", "G28 X0.", "G91 G1 X1."}), 0, 0,
     [](const ReadResult& r) { EXPECT_DOUBLE_EQ(r.recs[2].X, 6.0); }},
    {"UAsIncrementalX", Program({"G0 X1.", "U5."}), rf::UvwIncremental, 0,
     [](const ReadResult& r) { EXPECT_DOUBLE_EQ(r.recs[1].X, 6.0); }},
    {"TwoBlockG71", Program({"G71 U2.0 R0.5", "G71 P10 Q20 U0.2 W0.1 F0.25", "N10 G0 X1.", "N20 G1 Z-5."}),
     rf::Lathe, 0,
     [](const ReadResult& r) {
       // The cycle's moves are copies of the cycle record.
       ASSERT_GT(r.recs.size(), 2u);
       const auto& c = r.recs[0];
       // The first G71 block leaves no record; its U and R are held and join the record of the
       // second block.
       EXPECT_EQ(c.blockNo, 2);
       EXPECT_DOUBLE_EQ(c.cycle2, 2.0);
       // Both blocks have a U word, and they must not overwrite each other: the first block's 2.0
       // is kept in cycle2, the second's 0.2 in cycle3.
       EXPECT_DOUBLE_EQ(c.R, 0.5);
       EXPECT_DOUBLE_EQ(c.P, 10);
       EXPECT_DOUBLE_EQ(c.cycle1, 20);
       EXPECT_DOUBLE_EQ(c.cycle3, 0.2);
       EXPECT_DOUBLE_EQ(c.cycle4, 0.1);
       EXPECT_DOUBLE_EQ(c.F, 0.25);
       EXPECT_EQ(r.recs.back().blockNo, 4);
     }},
    {"PercentEndsFromBlockEleven",
     Program({"%", "G1 X1.", "%", "G1 X2.", "", "", "", "", "", "", "%", "G1 X3."}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(r.recs.size(), 11u); }},
    {"ConversionModeReadsOn", Program({"GOTO 10", "M30", "N10 G1 X1."}), rf::Conversion, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 3})); }},
    {"ConversionWithArcConventionReadsOn", Program({"GOTO 10", "M30", "N10 G1 X1."}),
     rf::Conversion | rf::IjkRelative | rf::IjkNotModal, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 3})); }},
    {"ConversionReadsACycleRepeatOnce", Program({"G81 Z-1. R1. L5", "G80"}), rf::Conversion, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2})); }},
    {"SkippedSlashBlock", Program({"/N10 X5.", "X6."}), rf::SkipSlash, 0,
     [](const ReadResult& r) {
       // The skipped block gives no record, but the output flag still tells that the program
       // contains a block skip.
       EXPECT_EQ(r.recs.size(), 1u);
       EXPECT_EQ(r.outFlags, 1);
     }},
    // Skipped: a slash at the head, before or right behind the N word. A
    // slash after any other word is part of that word: a number in front of
    // the block changes nothing.
    {"BlockSkipOnlyAtTheHead",
     Program({"/X1.", "N10/X2.", "N20 /2 X3.", "/2N30 X4.", "X5./", "N40 X6./", "V/ X7.", "N50 V/ X8.",
              "(C)/X9.", "N X10.", "N /X11."}),
     rf::SkipSlash, 0,
     [](const ReadResult& r) {
       // The first four blocks are the skipped forms. In the others X equals the block number, so
       // a block wrongly dropped or kept shows up directly.
       EXPECT_EQ(Blocks(r), (std::vector<int>{5, 6, 7, 8, 9, 10, 11}));
       ASSERT_EQ(r.recs.size(), 7u);
       const double x[] = {5, 6, 7, 8, 9, 10, 11};
       for (size_t i = 0; i < 7; ++i) {
         EXPECT_DOUBLE_EQ(r.recs[i].X, x[i]) << i;
         EXPECT_FALSE(r.recs[i].letters & lt::BlockSkip) << i;
       }
       EXPECT_EQ(r.outFlags, 1);
     }},
    {"KeptSlashBlock", Program({"/N10 X5."}), 0, 0,
     [](const ReadResult& r) {
       ASSERT_EQ(r.recs.size(), 1u);
       EXPECT_TRUE(r.recs[0].letters & lt::BlockSkip);
       EXPECT_EQ(r.outFlags, 1);
     }},
    {"DrillRepeatWithoutJumps", Program({"G81 Z-1. R1. L5", "G80"}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 1, 1, 1, 1, 2})); }},
    {"DrillRepeatWithJumps", Program({"GOTO 5", "N5 G81 Z-1. R1. L5", "G80"}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 2, 2, 2, 2, 3})); }},
    {"DrillRepeatMarkL0", Program({"G81 Z-1. R1. L0", "X1."}), 0, 0,
     [](const ReadResult& r) {
       // Zero and vacant must stay apart: 0 is a written L0, vacant means no count was given. The
       // count is not modal, so the next block is vacant again.
       EXPECT_EQ(r.recs[0].repeatMark, 0.0);
       EXPECT_EQ(r.recs[1].repeatMark, kVacant);
     }},
    {"Assignments", Program({"N10 #1=5", "#2=4", "#[#2+1]=7", "#[#9]=1", "#0=1", "#1000=1",
                             "#[0.5]=1", "#3006=12", "G1 X#5 Y#1"}),
     0, 0,
     [](const ReadResult& r) {
       EXPECT_DOUBLE_EQ(r.recs[0].seqNo, 10);
       // The index is computed first: #2 is 4, so #[#2+1] is #5, which receives 7.
       EXPECT_DOUBLE_EQ(r.recs[8].X, 7);
       EXPECT_DOUBLE_EQ(r.recs[8].Y, 5);
       // A refused assignment is reported and reading goes on. The vacant #9 as an index is
       // reported like a number above 999, while 0.5 ends up at #0. Writing #3006 puts its value
       // out as a warning.
       EXPECT_EQ(r.msgs, (std::vector<std::string>{
                             "Block 4: Variable > 999 ignored", "Block 5: Can not assign to variable #0",
                             "Block 6: Variable > 999 ignored", "Block 7: Can not assign to variable #0",
                             "Block 8: Warning: 12"}));
     }},
    {"IfThen", Program({"#1=1", "IF[#1EQ1]THEN#2=3", "IF[#1EQ0]THEN#2=4", "G1 X#2"}), 0, 0,
     [](const ReadResult& r) {
       // The IF that is true leaves a record, the false one in block 3 leaves none, and #2 keeps
       // its 3.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 4}));
       EXPECT_DOUBLE_EQ(r.recs[2].X, 3);
     }},
    {"AddressWordsWithVariables", Program({"#1=2", "#3=3", "G1 X-#1 Y[#3*2] Z#9"}), 0, 0,
     [](const ReadResult& r) {
       const auto& m = r.recs[2];
       EXPECT_DOUBLE_EQ(m.X, -2);
       EXPECT_DOUBLE_EQ(m.Y, 6);
       // #9 was never assigned, so Z#9 counts as not written: the letter is not marked and Z does
       // not move.
       EXPECT_DOUBLE_EQ(m.Z, 0);
       EXPECT_FALSE(m.letters & Bit('Z'));
     }},
    {"MacroCallArguments", Program({"#3=9", "G65 P9010 A1.5 X10. Y#3", "M30", "O9010",
                                    "G1 X#1 Y#24 Z#25 U#3", "M99"}),
     0, 0,
     [](const ReadResult& r) {
       ASSERT_GE(r.recs.size(), 4u);
       const auto& m = r.recs[3];
       // A fills #1, X fills #24 and Y fills #25. Y#3 is worked out with the caller's #3, hence 9,
       // but inside the macro #3 is vacant and the U word drops out.
       EXPECT_DOUBLE_EQ(m.X, 1.5);
       EXPECT_DOUBLE_EQ(m.Y, 10);
       EXPECT_DOUBLE_EQ(m.Z, 9);
       EXPECT_FALSE(m.letters & Bit('U'));
       EXPECT_FALSE(r.recs[1].letters & Bit('X'));  // arguments are no words
     }},
    {"ModalCall", Program({"#18=5", "G66 P9010 R2.", "X10.", "G67", "M30", "O9010", "G1 Y#18",
                           "M99"}),
     0, 0,
     [](const ReadResult& r) {
       // The macro in blocks 6 to 8 runs for the G66 block itself and again after the X10. block;
       // G67 ends this, so block 5 follows without a call.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 6, 7, 8, 3, 6, 7, 8, 4, 5}));
       // The R argument sets the macro's own #18 to 2, which hides the caller's 5.
       EXPECT_DOUBLE_EQ(r.recs[3].Y, 2.0);
     }},
    {"GotoForwardAndBack", Program({"#1=0", "N10 #1=#1+1", "IF[#1LT3]GOTO10", "GOTO 30", "G1 X9.",
                                    "N30 G1 X#1"}),
     0, 0,
     [](const ReadResult& r) {
       // #1 counts 1, 2, 3, so the IF jumps back twice and then falls through to GOTO 30, which
       // passes over block 5. Unlike a false IF-THEN, the false IF-GOTO still leaves its record.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 3, 2, 3, 2, 3, 4, 6}));
       EXPECT_DOUBLE_EQ(r.recs.back().X, 3);
     }},
    {"WhileFalseAtOnce", Program({"WHILE[1EQ2]DO1", "G1 X1.", "END1", "G1 X2."}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 4})); }},
    {"WhileWithoutEnd", Program({"WHILE[1EQ1]DO1", "G1 X1."}), 0, 0,
     [](const ReadResult& r) {
       // Without an END there is nothing to loop back from, so the body is read once although the
       // condition holds.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2}));
       EXPECT_EQ(r.msgs, (std::vector<std::string>{"Block 1: WHILE has no matching END"}));
     }},
    {"EndWithoutLoopRunning", Program({"END1", "G1 X1."}), 0, 0,
     [](const ReadResult& r) {
       // The stray END is reported as a jump without a target, and reading continues with the next
       // block.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2}));
       EXPECT_EQ(r.msgs, (std::vector<std::string>{"Block 1: Target not found"}));
     }},
    {"SubprogramThreeTimes", Program({"M98 P100 L3", "G1 X9.", "M30", "O100", "M99"}), 0, 0,
     [](const ReadResult& r) {
       // The calling block gives a record before each of the three passes, and the main program
       // goes on at block 2 after the last.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 4, 5, 1, 4, 5, 1, 4, 5, 2, 3}));
     }},
    {"SubprogramKeepsVariables", Program({"M98 P100", "G1 X#1", "M30", "O100", "#1=5", "M99"}), 0,
     0, [](const ReadResult& r) { EXPECT_DOUBLE_EQ(r.recs[4].X, 5); }},
    {"ReturnToSequenceNumber", Program({"M98 P100", "G1 X1.", "N30 G1 X3.", "M30", "O100", "M99 P30"}),
     0, 0, [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 5, 6, 3, 4})); }},
    {"ReturnInMainProgram", Program({"M99", "G1 X1.", "M99 P30", "G1 X2.", "N30 M30", "M98 P1"}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 3, 5})); }},
    {"NestingExceeded", Program({"M98 P1", "M30", "O1", "M98 P1", "M99"}), 0, 0,
     [](const ReadResult& r) {
       // O1 calls itself, so the nesting limit is reached whatever its value. That is a message
       // and not a failed read: the return code stays 0 and the last record is the M30 of block 2.
       EXPECT_EQ(r.rc, 0);
       ASSERT_FALSE(r.msgs.empty());
       EXPECT_EQ(r.msgs[0], "Block 4: Nesting level exceeded");
       EXPECT_EQ(r.recs.back().mCodes, mc::M30);
     }},
    {"GotoIntoLoop", Program({"GOTO 10", "WHILE[1EQ1]DO1", "N10 G1 X1.", "END1", "M30"}), 0, 0,
     [](const ReadResult& r) {
       // N10 lies between the WHILE and its END, so the jump would enter a loop whose WHILE never
       // ran.
       EXPECT_EQ(r.msgs[0], "Block 1: GOTO branch into WHILE-END loop not supported");
     }},
    {"GotoSyntaxError", Program({"IF #1GT5 GOTO 10", "N10 G1"}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(r.msgs[0], "Block 1: Syntax error"); }},
    {"GotoComputed", Program({"#5=20", "GOTO #5", "G1 X1.", "N20 G1 X2."}), 0, 0,
     [](const ReadResult& r) { EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2, 4})); }},
    {"GotoVacantTarget", Program({"GOTO #5", "G1 X1."}), 0, 0,
     [](const ReadResult& r) {
       // A vacant variable names no sequence number; the jump is reported and the next block is
       // read as if it were absent.
       EXPECT_EQ(Blocks(r), (std::vector<int>{1, 2}));
       EXPECT_EQ(r.msgs[0], "Block 1: Target not found");
     }},
    {"CallTargetColonProgram", Program({"M98 P100", "M30", "O100", "G1 X1.", "M99", ":100",
                                        "G1 X2.", "M99"}),
     0, 0, [](const ReadResult& r) { EXPECT_DOUBLE_EQ(r.recs[2].X, 2.0); }},
    // G52 moves the origin, G92 names where the tool is: the blocks after
    // them build on the tool's place in the new frame, an axis they do not
    // name and an increment alike, never on the G52 or G92 block's values
    // (which its own record keeps). A lathe's G92 is its threading cycle.
    {"OriginShiftsKeepTheToolWhereItIs",
     Program({"G0 X5. Y5. Z5.", "G52 X10.", "G0 Y7.", "G91 G0 X1.", "G90 G92 X100. Y100.", "G0 Z1.",
              "G91 G0 X10.", "G90 G52 X0", "G0 Z2."}),
     rf::Conversion, 0,
     [](const ReadResult& r) {
       ASSERT_EQ(r.recs.size(), 9u);
       EXPECT_DOUBLE_EQ(r.recs[1].X, 10.0);  // the G52's own value
       EXPECT_DOUBLE_EQ(r.recs[2].X, -5.0);  // X5 less the shift of 10
       // The increment builds on the -5 of the tool; built on the G52 block's own 10 it would give
       // 11.
       EXPECT_DOUBLE_EQ(r.recs[3].X, -4.0);
       EXPECT_DOUBLE_EQ(r.recs[4].X, 100.0);
       EXPECT_DOUBLE_EQ(r.recs[5].X, 100.0);
       EXPECT_DOUBLE_EQ(r.recs[5].Y, 100.0);
       EXPECT_DOUBLE_EQ(r.recs[6].X, 110.0);
       // The G92 did not cancel the G52 shift, so taking the origin back to 0 adds 10 to the
       // tool's 110.
       EXPECT_DOUBLE_EQ(r.recs[8].X, 120.0);  // the G52 origin of 10 taken back
       EXPECT_DOUBLE_EQ(r.recs[8].Y, 100.0);
     }},
    {"LatheG92IsAThreadingCycle", Program({"G0 X40. Z2.", "G92 X38. Z-20. F1.5", "X36.", "G0 X50."}),
     rf::Lathe | rf::Conversion, 0,
     [](const ReadResult& r) {
       ASSERT_FALSE(r.recs.empty());
       EXPECT_DOUBLE_EQ(r.recs.back().X, 50.0);
       // After the threading passes the tool is back at the cycle's start, Z2. Had G92 been read
       // as naming the position, Z would be -20 here.
       EXPECT_DOUBLE_EQ(r.recs.back().Z, 2.0);
     }},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Reader, ReaderCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
