// The G-code writer of the converter: round trips through the project's own
// reader, the three arc styles, and the words that APT CL and conversational
// input turn into.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ToolPath.h"
#include "platform/Progress.h"
#include "textops/Converter.h"
#include "textops/GCodeWriter.h"

using namespace pathtest;
using namespace textops;

namespace {

// The output without its header line.
std::vector<std::string> Body(const ConvertResult& r) {
  // The header line is the writer's own, so with echo off, taking it away makes output line i
  // stand for program line i.
  std::vector<std::string> lines = Lines(r.text);
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

// Gives the first match, so the part must be one that no earlier line holds, the header included.
// A miss returns a text that names the part, and the failed comparison then shows it.
std::string LineWith(const ConvertResult& r, const std::string& part) {
  for (const std::string& l : Lines(r.text))
    if (l.find(part) != std::string::npos) return l;
  return "(none with " + part + ")";
}

// The reader's flag for each G-code output type; read as a control that
// takes a missing I, J or K for 0 does.
int ReadBackFlags(int type) {
  // Type 2 sets neither centre style because its arcs carry R, full circles apart.
  return interp::rf::Conversion | interp::rf::IjkNotModal |
         (type == 0 ? interp::rf::IjkRelative : type == 1 ? interp::rf::IjkAbsolute : 0);
}

struct RoundTripCase {
  const char* name;
  std::string program;
};

class GCodeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Reads the program once for its path, then writes it in the three arc styles. For each style the
// lines other than arcs must come back character for character, and the output, read again with
// the flags of its style, must give the source's path.
TEST_P(GCodeRoundTrip, SamePathAndEveryOtherLineKept) {
  const std::string& program = GetParam().program;
  const interp::RecordStream source = ReadIso(program, interp::rf::Conversion);
  // The lines whose own block is an arc may be rewritten; no other.
  std::set<int> arcLines;
  {
    // The motion code is modal: a block such as X20. Y0 with no G word is an arc if the last
    // motion word was G2 or G3. It is therefore carried from record to record, and IsMotionRecord
    // is asked with the value from before this record.
    double motion = interp::kVacant;
    for (const auto& r : source.Records()) {
      const bool moves = interp::IsMotionRecord(r, motion);
      if (r.gCodes & interp::gc::G0) motion = 0;
      else if (r.gCodes & interp::gc::G1) motion = 1;
      else if (r.gCodes & interp::gc::G2) motion = 2;
      else if (r.gCodes & interp::gc::G3) motion = 3;
      // blockNo counts from 1, the index into the lines from 0.
      if (moves && motion >= 2) arcLines.insert(r.blockNo - 1);
    }
  }
  const std::vector<std::string> in = Lines(program);
  for (int type : {0, 1, 2}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(program, kDocGCode, type);
    ASSERT_TRUE(r.converted);
    const std::vector<std::string> out = Body(r);
    // Must hold before the loop, which reads out[i] for each line of in.
    ASSERT_EQ(out.size(), in.size()) << r.text;
    for (size_t i = 0; i < in.size(); ++i)
      if (!arcLines.count(static_cast<int>(i))) EXPECT_EQ(out[i], in[i]) << "line " << i;
    EXPECT_TRUE(SamePath(ToolPath(source), ToolPath(ReadIso(r.text, ReadBackFlags(type))), 1e-4)) << r.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GCodeRoundTrip,
    ::testing::Values(
        RoundTripCase{"PlanesAndArcs",
                      Program({"%", "O0001 (PLANES)", "G21 G90 G17", "G0 X0 Y0 Z5.", "G1 Z-1. F100.",
                               "G2 X10. Y10. I10. J0", "G3 X20. Y0 I0 J-10.", "G1 X30.", "G18",
                               "G2 X40. Z-11. I0 K-10.", "G3 X50. Z-1. I10. K0", "G19 G0 Y0 Z0",
                               "G2 Y10. Z10. J10. K0", "G3 Y0 Z0 J0 K-10.", "G17 G1 X0 Y0", "M30", "%"})},
        RoundTripCase{"IncrementalInput",
                      Program({"G90 G0 X5. Y5.", "G91 G1 X10. F200.", "G2 X10. Y10. I0 J10.",
                               "G3 X-10. Y10. I-10. J0", "G1 Y-5.", "G90 G1 X0 Y0", "M30"})},
        RoundTripCase{"FullCirclesAndLongArcs",
                      Program({"G0 X10. Y0", "G1 F50.", "G2 X10. Y0 I-10. J0", "G3 X10. Y0 I-5. J0",
                               "G2 X0 Y-10. I-10. J0", "G3 X-10. Y0 I0 J10.", "G18 G0 X10. Z0",
                               "G2 X10. Z0 I-10. K0", "M30"})},
        RoundTripCase{"BlockSkipAndAxisWords",
                      Program({"N10 G0 X0 Y0", "N20 G1 X10. F100.", "/N50 G2 X20. Y10. I0 J10.",
                               "N60 G3 X30. Y0 I10. J0 A45. (ROTARY)", "N70 G1 X40. M8", "M30"})},
        RoundTripCase{"ArcsInEveryPlane", ArcsInEveryPlane()},
        RoundTripCase{"SameCentreTwice",
                      Program({"G0 X20. Y0", "G3 X30. Y0 I5. J0", "G3 X20. Y0 I-5. J0", "G3 X30. Y0 I5. J0",
                               "M30"})},
        RoundTripCase{"MainThenSubprogram",
                      Program({"O1000", "G0 X0 Y0", "M98 P2000", "G1 X5. F100.", "M30", "O2000",
                               "G2 X10. Y0 I2.5 J0", "G3 X5. Y5. I-5. J0", "M99"})}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// An arc is rebuilt in a fixed order: N, G, the axes that change, the centre, other words such as
// A5., then comments. So (MID) moves behind A5., and Y0. goes since the tool is already at Y0. A
// blank after N or G and a leading zero are dropped too.
TEST(GCodeWriter, ARewrittenArcKeepsItsCommentsAndWords) {
  const struct {
    const char* arc;
    const char* out;
  } cases[] = {
      {"G2 X40. Y0. I5. J0. ; NOTE", "G2 X40.0000 I5.0000 J0.0000 ; NOTE"},
      {"N 50 G2 X40. Y0. I5. J0.", "N50 G2 X40.0000 I5.0000 J0.0000 "},
      {"G2 X40. (MID) A5. I5. J0", "G2 X40.0000 I5.0000 J0.0000 A5. (MID)"},
      {"G2 X40. (A) (B) I5. J0 ;C", "G2 X40.0000 I5.0000 J0.0000 (A) (B) ;C"},
      {"G 02 X40. I5. J0", "G2 X40.0000 I5.0000 J0.0000 "},
  };
  for (const auto& c : cases) {
    const ConvertResult r = Converted(Program({"G0 X30. Y0", c.arc}), kDocGCode, kOutGCodeRelative);
    ASSERT_EQ(Body(r).size(), 2u) << r.text;
    EXPECT_EQ(Body(r)[1], c.out) << c.arc;
  }
}

TEST(GCodeWriter, RadiusStyleGolden) {
  ConvertSettings s;
  // With no assumed decimals, X10 without a point is read as 10, which the 10.0000 of the arc
  // shows.
  s.assumedDecimals = 0;
  const ConvertResult r = Converted(Program({"G0 X0 Y10 Z0", "G2 X10 Y0 I0 J-10"}), kDocGCode, kOutGCodeRadius, s);
  EXPECT_EQ(r.text, "( Converted from: a.nc )\r\nG0 X0 Y10 Z0\r\nG2 X10.0000 Y0.0000 R10.0000 \r\n");
  EXPECT_EQ(r.docType, kDocGCode);
}

TEST(GCodeWriter, TheHeaderIsOneClosedComment) {
  ConvertSettings s;
  s.sourceName = "/tmp/part (copy)\n2).nc";
  const ConvertResult r = Converted(Program({"G0 X1.", "G1 X2."}), kDocGCode, kOutGCodeRelative, s);
  // A parenthesis in the name could close the comment early and a line break would split it, so
  // these become brackets and "?". The other formats keep the parentheses but still lose the line
  // break.
  EXPECT_EQ(Lines(r.text).at(0), "( Converted from: /tmp/part [copy]?2].nc )");
  for (int type : {kOutAptCl, kOutConversational, kOutDxf}) {
    const ConvertResult other = Converted(Program({"G0 X1.", "G1 X2."}), kDocGCode, type, s);
    EXPECT_NE(other.text.find("Converted from: /tmp/part (copy)?2).nc\r\n"), std::string::npos) << other.text;
  }
}

TEST(GCodeWriter, RadiusSignsAndFullCircles) {
  // A 270 degree counter-clockwise arc: negative R; the same arc in G18: positive.
  const ConvertResult xy = Converted(Program({"G17 G0 X10. Y0", "G3 X0 Y-10. I-10. J0"}), kDocGCode, kOutGCodeRadius);
  EXPECT_EQ(LineWith(xy, "G3"), "G3 X0.0000 Y-10.0000 R-10.0000 ");
  const ConvertResult xz = Converted(Program({"G18 G0 X10. Z0", "G3 X0 Z-10. I-10. K0"}), kDocGCode, kOutGCodeRadius);
  // In G18 the first axis is Z, so the arc goes from 90 degrees (X10) to 180 (Z-10): a quarter
  // turn, and R stays positive.
  EXPECT_EQ(LineWith(xz, "G3"), "G3 X0.0000 Z-10.0000 R10.0000 ");
  // A full circle keeps relative I, J in R style, and absolute ones in type 1.
  const std::string circle = Program({"G0 X12. Y5.", "G2 X12. Y5. I-10. J0"});
  // Start and end are the same point, so R could not place the centre, and no axis word is
  // written. The absolute centre below is 12 - 10 = 2 and 5 + 0 = 5.
  EXPECT_EQ(LineWith(Converted(circle, kDocGCode, kOutGCodeRadius), "G2"), "G2 I-10.0000 J0.0000 ");
  EXPECT_EQ(LineWith(Converted(circle, kDocGCode, kOutGCodeAbsolute), "G2"), "G2 I2.0000 J5.0000 ");
}

TEST(GCodeWriter, EveryArcNamesItsCentreUnlessTheControlKeepsItModal) {
  // Most controls read a missing I or J as 0: by default every arc carries
  // both of its plane's centre words.
  const std::string program = Program({"G0 X0 Y0", "G2 X10. Y0 I5. J0", "G2 X20. Y0 I5. J0"});
  const ConvertResult every = Converted(program, kDocGCode, kOutGCodeRelative);
  EXPECT_EQ(Body(every)[2], "X20.0000 I5.0000 J0.0000 ");
  const ConvertResult absolute = Converted(program, kDocGCode, kOutGCodeAbsolute);
  EXPECT_EQ(Body(absolute)[2], "X20.0000 I15.0000 J0.0000 ");
  ConvertSettings s;
  s.ijkNotModalOut = false;
  const ConvertResult modal = Converted(program, kDocGCode, kOutGCodeRelative, s);
  // The second arc's I5 and J0 equal the first's, so with modal centres they are left out.
  EXPECT_EQ(Body(modal)[2], "X20.0000 ");
}

TEST(GCodeWriter, EchoSkipsTheFirstLineAndEmptyLines) {
  ConvertSettings s;
  s.echo = true;
  const ConvertResult r = Converted(Program({"O1", "", "G1 X1. F10.", "G2 X2. I0.5 J0"}), kDocGCode,
                                      kOutGCodeRelative, s);
  // The echo comes before its block and shows the source text, so the rewritten arc can be
  // compared with what it came from.
  EXPECT_EQ(r.text,
            "( Converted from: a.nc )\r\nO1\r\n\r\n  (INPUT BLOCK: G1 X1. F10. )\r\nG1 X1. F10.\r\n"
            "  (INPUT BLOCK: G2 X2. I0.5 J0 )\r\nG2 X2.0000 I0.5000 J0.0000 \r\n");
}

TEST(GCodeWriter, EchoedParenthesesCannotEndTheComment) {
  // A ")" of the source would end the echo's comment and make the rest live
  // words: parentheses are echoed as brackets.
  ConvertSettings s;
  s.echo = true;
  const ConvertResult r = Converted(Program({"O1", "N4 G2 X40. Y0. I15. J0. (MID) F200."}), kDocGCode,
                                      kOutGCodeRelative, s);
  // Index 2 because the header and O1 come first. The whole block stays inside one comment, so its
  // F200. is no live word here.
  EXPECT_EQ(Lines(r.text).at(2), "  (INPUT BLOCK: N4 G2 X40. Y0. I15. J0. [MID] F200. )") << r.text;
  const ConvertResult apt = Converted("PARTNO X\r\nPPRINT (A)\r\nSELCTL/ 1 \r\nFINI\r\n", kDocAptCl,
                                        kOutGCodeRelative, s);
  EXPECT_NE(apt.text.find("  (INPUT BLOCK: PPRINT [A] )\r\n"), std::string::npos) << apt.text;
}

TEST(GCodeWriter, NoVacantNumbers) {
  // A feed that was never given and centre words the reader left vacant write no number.
  const ConvertResult r = Converted(Program({"G0 X0 Y0", "G2 X10. Y0 R5.", "G3 X0 Y0 R-5."}), kDocGCode, kOutGCodeRelative);
  // These digits would appear if a vacant value were printed as a number.
  EXPECT_EQ(r.text.find("17976931348623157"), std::string::npos) << r.text;
}

TEST(GCodeWriter, AptToolOffsetAndHome) {
  const std::string apt = "PARTNO TEST\r\nLOADTL/5,OSETNO,5\r\nRAPID\r\nGOTO/10,20,100\r\nGOTO/10,20,50\r\n"
                          "GOHOME/0,0,200\r\nFINI\r\n";
  const ConvertResult r = Converted(apt, kDocAptCl, kOutGCodeRelative);
  ASSERT_TRUE(r.converted);
  // LOADTL becomes the tool change, and its OSETNO number waits for the first move, which gets G43
  // and H5 along with all three axes. GOHOME turns into G28 with its own point.
  EXPECT_EQ(LineWith(r, "M6"), "T5 M6 ");
  EXPECT_EQ(LineWith(r, "G43"), "G0 G43 X10.0000 Y20.0000 Z100.0000 H5 ");
  EXPECT_EQ(LineWith(r, "G28"), "G28 X0.0000 Y0.0000 Z200.0000 ");
}

TEST(GCodeWriter, ConversationalIncrementalWords) {
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 L X+0 Y+0 Z+0 R0 FMAX\r\n2 L IX+10 R0 F200\r\n"
                           "3 L IX+10 R0\r\n4 L X+5 Y+5 R0\r\n5 END PGM 1 MM\r\n";
  const ConvertResult r = Converted(conv, kDocConversational, kOutGCodeRelative);
  ASSERT_TRUE(r.converted);
  const std::string text = r.text;
  // IX+10 turns into G91 with X10, and R0 into G40. Block 3 is incremental as well, so G91 is in
  // force and must not be written again; block 4 is absolute and brings G90.
  EXPECT_EQ(LineWith(r, "X10.0000"), "N2 G1 G91 X10.0000 G40 F200.000 ");
  const size_t g91 = text.find("G91");
  EXPECT_EQ(text.find("G91", g91 + 1), std::string::npos) << text;
  EXPECT_NE(text.find("G90 X5.0000 Y5.0000"), std::string::npos) << text;
}

TEST(GCodeWriter, EveryCycleAfterACancelNamesItsDepthAndPeck) {
  // Each call of a conversational cycle, and each APT CYCLE/, becomes a cycle
  // block and a G80; G80 cancels the depth and the peck, so every cycle block
  // names them again (else the second hole is drilled to no depth).
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S3000\r\n2 L Z+50 R0 FMAX M3\r\n"
                           "3 CYCL DEF 200 DRILLING\r\n4 Q200=2\r\n5 Q201=-15\r\n6 Q206=150\r\n7 Q202=5\r\n"
                           "8 Q210=0\r\n9 Q203=+0\r\n10 Q204=50\r\n11 Q211=0\r\n12 L X+10 Y+10 FMAX M99\r\n"
                           "13 L X+30 Y+10 FMAX M99\r\n14 END PGM 1 MM\r\n";
  const std::string apt = "PARTNO CYCLES\r\nUNITS/MM\r\nRAPID\r\nGOTO/0,0,50\r\n"
                          "CYCLE/DEEP,DEPTH,65,CLEAR,2,FEEDR,150,STEP,5\r\nGOTO/10,10,50\r\nCYCLE/OFF\r\n"
                          "RAPID\r\nGOTO/20,10,50\r\nCYCLE/DEEP,DEPTH,65,CLEAR,2,FEEDR,150,STEP,5\r\nGOTO/30,10,50\r\n"
                          "CYCLE/OFF\r\nFINI\r\n";
  for (const auto& [name, text, type] : {std::tuple{"conversational", conv, kDocConversational},
                                         std::tuple{"APT CL", apt, kDocAptCl}}) {
    SCOPED_TRACE(name);
    const ConvertResult r = Converted(text, type, kOutGCodeRelative);
    ASSERT_TRUE(r.converted);
    int cycles = 0;
    for (const std::string& l : Lines(r.text)) {
      if (l.find("G83") == std::string::npos) continue;
      ++cycles;
      // Both inputs reach the same depth: Q203 + Q201 is 0 - 15, and the tool's Z50 less DEPTH 65
      // is -15 too. The peck of 5 comes from Q202 and from STEP.
      EXPECT_NE(l.find("Z-15.0000"), std::string::npos) << r.text;
      EXPECT_NE(l.find("Q5.0000"), std::string::npos) << r.text;
    }
    EXPECT_EQ(cycles, 2) << r.text;
  }
}

TEST(GCodeWriter, AConversationalDatumShiftIsAG52) {
  // The datum moves to the values (an increment adds to the shift before),
  // the tool stays: G52 with the whole shift, never a G92, which would set
  // the position.
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 L X+10 Y+10 Z+50 R0 FMAX\r\n2 CALL LBL 1\r\n"
                           "3 CYCL DEF 7.0 DATUM SHIFT\r\n4 CYCL DEF 7.1 X+100\r\n5 CYCL DEF 7.2 IY+50\r\n"
                           "6 L X+0 Y+0 R0 FMAX\r\n7 END PGM 1 MM\r\n";
  const ConvertResult r = Converted(conv, kDocConversational, kOutGCodeRelative);
  ASSERT_TRUE(r.converted);
  const std::vector<std::string> lines = Lines(r.text);
  ASSERT_GE(lines.size(), 3u) << r.text;
  // IY+50 finds no earlier Y shift to add to, so it gives 50. The G52 must stand before the move,
  // whose X0 Y0 count from the new datum.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"G52 X100.0000 Y50.0000 ", "N6 X0.0000 Y0.0000 G40 "}))
      << r.text;
  EXPECT_EQ(r.text.find("G92"), std::string::npos) << r.text;
  EXPECT_EQ(r.notConverted, 0) << r.text;
}

TEST(GCodeWriter, AMoveBeforeACycleCallElsewhereStays) {
  // The cycle block takes the tool to its hole: only a positioning to the
  // hole itself goes into it; a move to another point stays a move.
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 L X+0 Y+0 Z+20 R0 FMAX\r\n2 CYCL DEF 200 DRILLING\r\n"
                           "3 Q200=2\r\n4 Q201=-10\r\n5 Q206=150\r\n6 Q202=5\r\n7 Q210=0\r\n8 Q203=+0\r\n"
                           "9 Q204=20\r\n10 Q211=0\r\n11 L X-26 Y+34.5 F400\r\n12 L X+2.5 Y-21 FMAX M99\r\n"
                           "13 END PGM 1 MM\r\n";
  const interp::RecordStream records = ReadConversational(conv);
  for (int type : {kOutGCodeRelative, kOutGCodeRadius}) {
    const ConvertResult r = Converted(conv, kDocConversational, type);
    const interp::RecordStream back = ReadBack(r.text, type);
    // If the feed to X-26 Y34.5 were folded into the cycle block, the path would lose that corner;
    // the hole list alone would not show it, as the hole stays at X2.5 Y-21.
    EXPECT_TRUE(SamePath(ToolPath(records), ToolPath(back), 1e-4)) << r.text;
    EXPECT_EQ(Holes(back), Holes(records)) << r.text;
  }
}

TEST(GCodeWriter, RadiusErrorNamesTheFirstBlockOnly) {
  // Arcs whose centre the reader could not place (radius too small) carry
  // vacant centres: one error for the run, the first block named.
  interp::RecordStream recs = ReadIso(Program({"G0 X0 Y0", "G2 X10. Y0 I5. J0", "G2 X20. Y0 I5. J0"}),
                                      interp::rf::Conversion | interp::rf::IjkRelative);
  ASSERT_GE(recs.Count(), 3u);
  recs[1].I = recs[2].I = interp::kVacant;
  // The writer takes the block texts from this source, so it must hold the same program that gave
  // the records.
  interp::TextLineSource src(Program({"G0 X0 Y0", "G2 X10. Y0 I5. J0", "G2 X20. Y0 I5. J0"}));
  ConvertSettings s;
  s.outputType = kOutGCodeRadius;
  const ConvertResult r = WriteGCode(recs, src, s, InputKind::GCode);
  // The line counts from 0: the first arc is on the second line.
  EXPECT_EQ(r.radiusErrorLine, 1);
  EXPECT_EQ(r.radiusErrorBlock, "G2 X10. Y0 I5. J0");
  EXPECT_EQ(r.text.find("R1797"), std::string::npos);
}

// Keeps each reported percentage, the one that stops it included, and answers false from the given
// percentage on to stop the run.
class StopAt : public platform::ProgressSink {
 public:
  explicit StopAt(int percent) : stop_(percent) {}
  bool Report(int percent) override {
    seen.push_back(percent);
    return percent < stop_;
  }
  std::vector<int> seen;

 private:
  int stop_;
};

TEST(Converter, ProgressRunsOverReadAndWriteAndStops) {
  std::string big;
  for (int i = 0; i < 20000; ++i) big += i % 2 ? "G1 X1. Y2.\r\n" : "G2 X3. Y4. I1. J1.\r\n";
  ConvertSettings s;
  // 1000 is above 100 percent, so this sink lets the run finish.
  StopAt never(1000);
  s.progress = &never;
  const ConvertResult whole = Converted(big, kDocGCode, kOutGCodeRadius, s);
  EXPECT_TRUE(whole.converted);
  ASSERT_GE(never.seen.size(), 4u);
  EXPECT_EQ(never.seen.front(), 0);
  EXPECT_GE(never.seen.back(), 90);
  // Reading and writing share one scale: a restart at 0 for the write would break the order.
  EXPECT_TRUE(std::is_sorted(never.seen.begin(), never.seen.end()));
  // One stop comes early and one past the middle; both must leave no partial text.
  for (int stopAt : {10, 60}) {
    StopAt stop(stopAt);
    s.progress = &stop;
    const ConvertResult r = Converted(big, kDocGCode, kOutGCodeRadius, s);
    EXPECT_TRUE(r.stopped) << stopAt;
    EXPECT_FALSE(r.converted);
    EXPECT_TRUE(r.text.empty());
  }
}

TEST(Converter, NothingToDoForTheSameFormatOrUnknownInput) {
  EXPECT_FALSE(NeedsConversion(kDocAptCl, kOutAptCl));
  EXPECT_FALSE(NeedsConversion(kDocConversational, kOutConversational));
  EXPECT_FALSE(NeedsConversion(kDocText, kOutGCodeRelative));
  // G-code to G-code still counts as a conversion, since the arc style can change.
  EXPECT_TRUE(NeedsConversion(kDocGCode, kOutGCodeRelative));
  EXPECT_TRUE(NeedsConversion(kDocAptCl, kOutGCodeRadius));
}

TEST(Converter, OnePassReadWhateverTheArcFlags) {
  // The read neither follows M98 nor stops at M30, with or without a fixed arc style.
  const std::string program = Program({"O1000", "G0 X0 Y0", "M98 P2000", "G1 X5. F100.", "M30", "O2000",
                                       "G2 X10. Y0 I5. J0", "M99"});
  for (int mode : {kArcAuto, kArcRelative, kArcAbsolute, kArcInverted}) {
    ConvertSettings s;
    s.arcMode = mode;
    s.ijkNotModalIn = mode == kArcAbsolute;
    interp::TextLineSource src(program);
    interp::RecordStream recs;
    ASSERT_TRUE(ReadForConversion(kDocGCode, src, s, recs));
    std::vector<int> blocks;
    for (const auto& r : recs.Records()) blocks.push_back(r.blockNo);
    // Following M98 P2000 would put blocks 6 to 8 right after block 3, and stopping at M30 would
    // leave them out; each block must come once, in file order.
    EXPECT_EQ(blocks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "mode " << mode;
  }
}

}  // namespace
