#include "analysis/GeneralAnalysis.h"
#include "analysis/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace analysis;

namespace {

AnalysisInput Input(ProgramKind kind = ProgramKind::GCode) {
  AnalysisInput in;
  in.words.kind = kind;
  in.words.toolLetter = 'T';
  in.words.toolNumber = -1;
  in.mill = {100.0, 10.0};
  in.lathe = {100.0, 2.0};
  in.badChars = ",\"_";
  return in;
}

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

AnalysisReport Analyse(const std::string& text, const AnalysisInput& in = Input()) {
  GeneralAnalysis a;
  EXPECT_TRUE(a.Scan(text, LineCount(text), in));
  return a.Report(in);
}

const GridRow* Row(const AnalysisReport& r, char letter) {
  for (const GridRow& row : r.rows)
    if (row.letter == letter) return &row;
  return nullptr;
}

// A program shipped with the samples.
std::string Sample(const char* name) {
  const std::filesystem::path path =
      std::filesystem::path(TESSIK_BIN_DIR) / "../share/tessik/Samples/CNC Programs" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(GeneralAnalysis, OutOfRangeValuesAreRed) {
  const AnalysisReport r = Analyse("G0 X1\r\nX2\r\nX3\r\nX100\r\nY1\r\nY2\r\n");
  const GridRow* x = Row(r, 'X');
  ASSERT_TRUE(x);
  EXPECT_TRUE(x->minRed);  // |26.5 - 1| = 25.5, square root 5.05
  EXPECT_TRUE(x->maxRed);
  EXPECT_EQ(x->minText, "    1");
  EXPECT_EQ(x->maxText, "  100");
  EXPECT_EQ(x->minLine, 0);
  EXPECT_EQ(x->maxLine, 3);
  EXPECT_TRUE(r.outOfRange);
  EXPECT_FALSE(Row(r, 'Y')->minRed);
}

TEST(GeneralAnalysis, CentreWordsOnlyWhenOutOfRangeAndDecimalMajority) {
  const AnalysisReport r = Analyse("G0 X1.5 Y2. Z-1.25\r\nG1 X2.5 Y1. I1. J0 F0\r\n");
  EXPECT_TRUE(r.mostlyDecimal);
  EXPECT_EQ(Row(r, 'X')->minText, " 1.50000");
  EXPECT_EQ(Row(r, 'Y')->maxText, " 2.00000");
  EXPECT_FALSE(Row(r, 'I'));
  EXPECT_FALSE(Row(r, 'F'));  // F0 is never counted
}

TEST(GeneralAnalysis, CodesCommandsAndWorkCoordinates) {
  const AnalysisReport r = Analyse(
      "G0 G54.1 P5 X0\r\nG1 X1 F10\r\nG55 M6\r\nG154 P1\r\nIF [#1 EQ 1] GOTO 10\r\nG1 X2 (G2 in a comment)\r\n");
  ASSERT_GE(r.memo.size(), 4u);
  EXPECT_EQ(r.memo[0], "G and M codes used:");
  EXPECT_EQ(r.memo[1], "G00 G01 G54.1 G55 G154");  // numeric order
  EXPECT_EQ(r.memo[2], "M06");
  EXPECT_TRUE(HasLine(r.memo, "G154P01, G54.1P05, G55"));
  EXPECT_TRUE(HasLine(r.memo, "GOTO, IF"));
  EXPECT_TRUE(HasLine(r.memo, "No circle commands"));
}

TEST(GeneralAnalysis, ToolChangeLines) {
  AnalysisInput in = Input();
  const AnalysisReport any = Analyse("N5 G0 X0\r\nN10 T1 M6 T2\r\nG1 X1 F10\r\n(T3 in a comment)\r\n", in);
  ASSERT_EQ(any.tools.size(), 2u);
  EXPECT_EQ(any.tools[0].Seqno, "N10");
  EXPECT_EQ(any.tools[1].Seqno, "N10");
  EXPECT_EQ(any.tools[0].ToolRef, "T1");
  EXPECT_EQ(any.tools[1].ToolRef, "T2");
  EXPECT_EQ(any.toolChanges, 1);
  EXPECT_EQ(any.toolLines[0], "2;N10;T1;;0.1");  // the first entry of the line takes the time

  in.words.toolLetter = 'M';
  in.words.toolNumber = 6;
  const AnalysisReport m6 = Analyse("T1 M06\r\nG0 X0\r\nT2 M6\r\nM61\r\n", in);
  ASSERT_EQ(m6.tools.size(), 2u);
  EXPECT_EQ(m6.tools[0].ToolRef, "M6");
  EXPECT_EQ(m6.tools[1].Block, 2);
}

TEST(GeneralAnalysis, G28InAbsoluteMode) {
  EXPECT_EQ(Analyse("G90 G0 X1 Y1\r\nG28 X0 Y0\r\n").g28Line,
            "G28 with zero value issued in absolute mode in block 2");
  EXPECT_EQ(Analyse("G91 G0 X1 Y1\r\nG28 X0 Y0\r\n").g28Line, "");
  EXPECT_EQ(Analyse("G0 X1 Y1\r\nG28 X0 Y0").g28Line, "G28 with zero value issued in absolute mode in block 2");
}

TEST(GeneralAnalysis, FileDataAndTextChecks) {
  std::string text = "G0 X1\t,\r\n";
  text += std::string(1200 - text.size() - 2, 'X');
  text += "\r\n";
  AnalysisInput in = Input();
  in.decimalSeparator = ',';
  const AnalysisReport r = Analyse(text, in);
  EXPECT_EQ(r.bytes, 1200u);
  EXPECT_EQ(r.feetText, "10,0");
  EXPECT_EQ(r.metersText, "3,0");
  EXPECT_TRUE(HasLine(r.memo, "File contains tab(s)"));
  EXPECT_EQ(r.charTest, (std::vector<std::string>{"", "Failed character test: Found , (Block 1)"}));
  EXPECT_EQ(Analyse("G0 X1\r\n").charTest.back(), "Passed character test: No unusual characters found");
}

TEST(GeneralAnalysis, MillingG73ReadsAsMillingAndLastLineCounts) {
  const AnalysisReport r =
      Analyse("G90 G17 G0 X0 Y0 Z1\r\nG73 X1 Y1 Z-1 R0.1 Q0.3 F10\r\nG80\r\n/G0 X5\r\nM30");
  EXPECT_EQ(r.memo[2], "M30");
  for (const std::string& line : r.memo) EXPECT_EQ(line.find("cut depth"), std::string::npos) << line;
  EXPECT_TRUE(HasLine(r.memo, "File contains Opskip(s)"));
  EXPECT_EQ(r.time.errors, 0);
  EXPECT_GT(r.time.cycleTime, 0);
}

TEST(GeneralAnalysis, ArcReport) {
  const AnalysisReport r = Analyse("G0 X0 Y0\r\nG2 X10 Y0 R0 F10\r\nG2 X40 Y0 R10\r\n");
  EXPECT_TRUE(HasLine(r.memo, "Circle centers are determined by radius (R-word)"));
  EXPECT_TRUE(HasLine(r.memo, "Zero radius arc in block 2"));
  EXPECT_TRUE(HasLine(r.memo, "Start to end distance greater than radius in block 3"));
}

TEST(GeneralAnalysis, ArcBulgeBeyondWrittenValues) {
  const AnalysisReport r = Analyse("G90 G0 X10 Y0 Z0\r\nG2 X-10 Y0 I-10 J0 F10\r\n");
  const GridRow* y = Row(r, 'Y');
  ASSERT_TRUE(y);
  EXPECT_EQ(y->minText, "  -10");  // the arc runs clockwise through Y -10
  EXPECT_EQ(y->minLine, 1);
  EXPECT_EQ(y->maxText, "    0");
}

TEST(GeneralAnalysis, RecalcWithOtherTimeInputsKeepsTheRead) {
  const std::string text = "T1 M6\r\nG0 X0 Y0 Z0\r\nG1 X10 F20\r\nT2 M6\r\nG1 X20\r\n";
  AnalysisInput in = Input();
  GeneralAnalysis a;
  ASSERT_TRUE(a.Scan(text, LineCount(text), in));
  const AnalysisReport first = a.Report(in);
  EXPECT_EQ(first.timeTexts.millTotal, "    1.333 (1 min 20.0 sec)");  // 20 units at F20, two 10 s changes
  in.mill.toolChangeSeconds = 0;
  const AnalysisReport second = a.Report(in);
  EXPECT_EQ(second.tools[0].Minutes, first.tools[0].Minutes);  // tools start afresh each time
  EXPECT_EQ(second.timeTexts.millTotal, "    1.000 (1 min 0.0 sec)");
}

TEST(GeneralAnalysis, ConversationalProgram) {
  const std::string text =
      "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S2000\r\n2 TOOL CALL 1 Z S2000\r\n3 L X+10 Y+0 R0 FMAX\r\n"
      "4 TOOL CALL 2 Z S3000\r\n5 L X-2.5 F100\r\n6 TOOL CALL 1 Z\r\n7 L X+7\r\n8 END PGM 1 MM\r\n";
  const AnalysisReport r = Analyse(text, Input(ProgramKind::Conversational));
  ASSERT_EQ(r.tools.size(), 3u);
  EXPECT_EQ(r.tools[0].ToolRef, "1");
  EXPECT_EQ(r.tools[1].ToolRef, "2");
  EXPECT_EQ(r.tools[2].ToolRef, "1");
  EXPECT_EQ(r.tools[1].Block, 4);
  const GridRow* x = Row(r, 'X');
  ASSERT_TRUE(x);
  EXPECT_EQ(x->minText, "-2.50000");  // every value by its own fraction
  EXPECT_EQ(x->maxText, "   10");
  EXPECT_EQ(x->minLine, 5);
  EXPECT_TRUE(r.memo.empty());
  EXPECT_TRUE(r.charTest.empty());
}

TEST(GeneralAnalysis, ConversationalArcBeyondWrittenValues) {
  const std::string text = "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S2000\r\n2 L X+3 Y+4 R0 F100\r\n3 L X-3 Y+0\r\n"
                           "4 L X+3 Y+4\r\n5 CC X+0 Y+0\r\n6 C X-3 Y-4 DR+\r\n7 END PGM 1 MM\r\n";
  const AnalysisReport r = Analyse(text, Input(ProgramKind::Conversational));
  const GridRow* x = Row(r, 'X');
  const GridRow* y = Row(r, 'Y');
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->minText, "   -5");
  EXPECT_EQ(x->minLine, 6);
  EXPECT_EQ(y->maxText, "    5");
  EXPECT_EQ(y->maxLine, 6);
  EXPECT_EQ(x->maxText, "    3");
}

TEST(GeneralAnalysis, DiameterProgramIsComparedAndShownInItsOwnUnits) {
  // The N12 arc runs from diameter 24 to 34: it reaches no X below the
  // written 20 (its radius 12 is no diameter).
  const AnalysisReport r = Analyse(Sample("lathe_g71.nc"));
  ASSERT_TRUE(r.turning);
  const GridRow* x = Row(r, 'X');
  ASSERT_TRUE(x);
  EXPECT_EQ(x->minText, " 20.00000");
  EXPECT_EQ(x->minLine, 9);  // N8 G0 X20.
  EXPECT_EQ(x->maxText, " 100.00000");
}

TEST(GeneralAnalysis, SurfaceSpeedTurnsTheSpindleForTheDiameter) {
  // G96 S180 m/min under G50 S2500 (a limit, not the surface speed): the
  // roughing cuts start at diameter 52.4 (the start's 52 and the finishing
  // allowance U.4, a diameter), where the spindle turns
  // 318.31 x 180 / 52.4 = 1093 rpm, and reach the limit below diameter 22.9.
  AnalysisInput in = Input();
  in.metric = true;
  const AnalysisReport r = Analyse(Sample("lathe_g71.nc"), in);
  ASSERT_TRUE(r.time.lathe);
  EXPECT_EQ(r.time.errors, 0);
  EXPECT_NEAR(r.time.rpmMin, 318.31 * 180 / 52.4, 0.5);
  EXPECT_NEAR(r.time.rpmMax, 2500, 0.5);
  EXPECT_EQ(r.timeTexts.speedRange, "1093-2500");
}

TEST(GeneralAnalysis, ArcsEndingOnAWrittenValueAddNoNoise) {
  // N7 G3 X2.5 Y1. R1. starts at Y0 on its lowest point: the table keeps the
  // written Y0 and its line, never "-0.00000".
  const AnalysisReport r = Analyse(Sample("mill_pocket.nc"));
  const GridRow* y = Row(r, 'Y');
  ASSERT_TRUE(y);
  EXPECT_EQ(y->minText, " 0.00000");
  EXPECT_EQ(y->minLine, 5);  // N3 G54 G0 X0. Y0.
  for (const GridRow& row : r.rows) {
    EXPECT_EQ(row.minText.find("-0.00000"), std::string::npos) << row.letter;
    EXPECT_EQ(row.maxText.find("-0.00000"), std::string::npos) << row.letter;
  }
  EXPECT_EQ(CellNumber(-1e-9, true), " 0.00000");
  EXPECT_EQ(CellNumber(-0.0, false), "    0");
}

TEST(GeneralAnalysis, EachArcIsCheckedInTheFormItIsWrittenIn) {
  // mill_pocket.nc has an R arc (N7) and then an I/J arc (N9).
  const AnalysisReport pocket = Analyse(Sample("mill_pocket.nc"));
  EXPECT_TRUE(HasLine(pocket.memo, "Circle centers are specified relative to start point"));
  EXPECT_TRUE(HasLine(pocket.memo, "Circle centers are determined by radius (R-word)"));
  // I/J arcs after an R1 arc whose chords are longer than 2 are no fault.
  const AnalysisReport mixed = Analyse(
      "G90 G17 G0 X0 Y0\r\nG2 X1 Y1 R1 F10\r\nG0 X10 Y0\r\nG2 X0 Y-10 I-10 J0\r\nG0 X-5 Y0\r\n"
      "G3 X5 Y0 I5 J0\r\nG81 X20 Y0 Z-1 R0.1\r\nX40\r\nG80\r\n");
  for (const std::string& line : mixed.memo)
    EXPECT_EQ(line.find("Start to end distance greater than radius"), std::string::npos) << line;
  EXPECT_TRUE(HasLine(mixed.memo, "Circle centers are specified relative to start point"));
}

// The report names the reading of I and J the program reader takes. A half
// circle from (30, 0) to (30, 20) with I0 J10 is an arc about (30, 10) and
// one about (0, 10): it decides nothing, the program is read relative (its
// length is that of the radius 10 arc) and the report says it guessed.
// Another arc that fits only one reading decides.
TEST(GeneralAnalysis, ArcCentreReadingIsTheReadersAndSaysWhenItIsAGuess) {
  const std::string half = "G90 G17 G0 X30. Y0 Z0\r\nG3 Y20. I0 J10. F100.\r\n";
  const AnalysisReport guessed = Analyse(half + "M30\r\n");
  std::vector<std::string> centres;
  for (const std::string& line : guessed.memo)
    if (line.rfind("Circle centers", 0) == 0) centres.push_back(line);
  EXPECT_EQ(centres, std::vector<std::string>{
                         "Circle centers are specified relative to start point (guessed: the arcs do not decide)"});
  EXPECT_NEAR(guessed.time.arcDist, 10 * M_PI, 1e-6);
  const AnalysisReport decided = Analyse(half + "G0 X10. Y0\r\nG2 X0 Y-10. I0 J0\r\nM30\r\n");
  EXPECT_TRUE(HasLine(decided.memo, "Circle centers are specified in absolute coordinates"));
  for (const std::string& line : decided.memo) EXPECT_EQ(line.find("guessed"), std::string::npos) << line;
}

TEST(GeneralAnalysis, ToolMinutesGoToTheToolsOfCalledLabels) {
  // T1 cuts 10, the label called holds T2 (cuts 10), then T3 cuts 20 and the
  // program ends; the label written after the end is read only by its call.
  const std::string text =
      "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S2000\r\n2 L X+0 Y+0 R0 FMAX\r\n3 L X+10 F100\r\n"
      "4 CALL LBL 1\r\n5 TOOL CALL 3 Z S2000\r\n6 TOOL CALL 3 Z S2500\r\n7 L X+0 F100\r\n8 STOP M30\r\n"
      "9 LBL 1\r\n10 TOOL CALL 2 Z S2000\r\n11 L X+20 F100\r\n12 LBL 0\r\n13 END PGM 1 MM\r\n";
  const AnalysisReport r = Analyse(text, Input(ProgramKind::Conversational));
  ASSERT_EQ(r.tools.size(), 3u);
  EXPECT_EQ(r.tools[0].ToolRef, "1");
  EXPECT_EQ(r.tools[1].ToolRef, "2");
  EXPECT_EQ(r.tools[2].ToolRef, "3");
  EXPECT_NEAR(r.time.linearTime, 0.4, 1e-9);
  EXPECT_NEAR(r.tools[0].Minutes, 0.1, 1e-9);
  EXPECT_NEAR(r.tools[1].Minutes, 0.1, 1e-9);
  EXPECT_NEAR(r.tools[2].Minutes, 0.2, 1e-9);
  EXPECT_EQ(r.toolLines[2], "6;5;3;;0.2");
}

}  // namespace

// A record without a line of its own (the conversational reader's cycle
// records called before any other record have block number 0): its min/max
// cell points at the block that caused it, never at line -1.
TEST(GeneralAnalysis, RecordsWithoutALinePointAtTheirBlock) {
  const std::string text =
      "CYCL DEF 200 DRILLING Q200=2 Q201=-10 Q206=100 Q202=5 Q210=0 Q203=+0 Q204=50 Q211=0\r\n"
      "L X+10 Y+10 R0 FMAX M99\r\n"
      "L X+20 Y+5 R0 FMAX M99\r\n";
  const AnalysisReport r = Analyse(text, Input(ProgramKind::Conversational));
  ASSERT_FALSE(r.rows.empty());
  for (const GridRow& row : r.rows) {
    EXPECT_GE(row.minLine, 0) << row.letter;
    EXPECT_GE(row.maxLine, 0) << row.letter;
    EXPECT_LE(row.minLine, 2) << row.letter;
    EXPECT_LE(row.maxLine, 2) << row.letter;
  }
  const GridRow* z = Row(r, 'Z');
  ASSERT_TRUE(z);
  EXPECT_EQ(z->maxLine, 1) << "the clearance height comes from the first call";
}

namespace {

// A drilling cycle right after an arc positions at rapid and runs its cycle:
// it is no arc about the last arc's centre words. Hand-computed at rapid 100:
// feed moves 5 + 10 + 10 + 10 + 20 at F100; at F100 two quarter circles of
// radius 10, the clockwise G2 from (0, 30) to (-10, 20) about (0, 20) of
// three quarters, a quarter circle of radius 5; at the cycle's F50 the last
// half circle of radius 2.5 x sqrt 2; the rapid from (-5, -5) to (5, 5); the
// cycle from the initial level Z0 up to R2 (2 / 100), down to Z-5 (7 / 50)
// and back to Z0 (5 / 100); the dwells of 1500 ms and 1.5 s, 0.025 minutes
// each.
TEST(GeneralAnalysis, DrillingCycleAfterAnArcIsAPositioningAndTheCycle) {
  const std::string text =
      "G90 G17 G21\r\nG0 X0 Y0 Z5.\r\nG1 Z0 F100.\r\nG1 X10.\r\nG3 X20. Y10. R10.\r\nG1 Y20.\r\n"
      "G3 X10. Y30. I-10. J0.\r\nG1 X0.\r\nG2 X-10. Y20. I0. J-10.\r\nG1 Y0.\r\nG3 X-5. Y-5. I5. J0.\r\n"
      "G81 X5. Y5. Z-5. R2. F50.\r\nG80\r\nG4 P1500\r\nG4 X1.5\r\nG2 X10. Y0. I2.5 J-2.5\r\nM30\r\n";
  const AnalysisReport r = Analyse(text);
  const double pi = 3.1415926;  // the estimate's own
  const double quarters10 = 5 * pi * 10 / 2, quarter5 = pi * 5 / 2, half = pi * 2.5 * std::sqrt(2.0);
  EXPECT_EQ(r.time.errors, 0);
  EXPECT_TRUE(r.time.faultyBlocks.empty());
  EXPECT_NEAR(r.time.linearDist, 55, 1e-9);
  EXPECT_NEAR(r.time.linearTime, 0.55, 1e-9);
  EXPECT_NEAR(r.time.arcDist, quarters10 + quarter5 + half, 1e-6);
  EXPECT_NEAR(r.time.arcTime, (quarters10 + quarter5) / 100 + half / 50, 1e-6);
  EXPECT_NEAR(r.time.rapidDist, std::sqrt(200.0), 1e-9);
  EXPECT_NEAR(r.time.rapidTime, std::sqrt(200.0) / 100, 1e-9);
  EXPECT_NEAR(r.time.cycleTime, 0.02 + 0.14 + 0.05 + 0.025 + 0.025, 1e-9);
  const double total = 0.55 + (quarters10 + quarter5) / 100 + half / 50 + std::sqrt(200.0) / 100 + 0.26;
  EXPECT_NEAR(r.time.MillTotal(), total, 1e-6);
  EXPECT_EQ(r.timeTexts.millTotal.substr(0, 9), Fixed("%9.3f", total, '.'));
  EXPECT_EQ(r.timeTexts.cycleTime, "      0.3");
  // The extents are the written ones: no arc about (0, -5) through the hole.
  EXPECT_EQ(Row(r, 'X')->minText, "-10.00000");
  EXPECT_EQ(Row(r, 'X')->minLine, 8);
  EXPECT_EQ(Row(r, 'Y')->minText, "-5.00000");
  EXPECT_EQ(Row(r, 'Y')->minLine, 10);
}

}  // namespace

namespace {

// A conversational program's table counts where the tool goes: not the zeros
// of the start record (line 0), not the datum shift's X+100 and IY+50 (lines
// 23 and 24); the drilling cycle's hole bottom Q201=-15 below the surface
// Q203=+0 is reached at each hole of the called label.
TEST(GeneralAnalysis, ConversationalTableCountsOnlyPositionsTheToolReaches) {
  std::ifstream in(std::string(TESSIK_TEST_DATA) + "/interp/conv_sample.h", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(text.empty());
  const AnalysisReport r = Analyse(text, Input(ProgramKind::Conversational));
  const GridRow* x = Row(r, 'X');
  const GridRow* y = Row(r, 'Y');
  const GridRow* z = Row(r, 'Z');
  ASSERT_TRUE(x && y && z);
  EXPECT_EQ(z->minText, "  -15");
  EXPECT_EQ(z->maxText, "  100");
  EXPECT_EQ(z->maxLine, 28);  // 28 L Z+100 FMAX M30
  // X+40 at lines 6 and 15, and the rounding arc at line 7 ends there.
  EXPECT_NEAR(std::stod(x->maxText), 40, 1e-5);
  EXPECT_EQ(y->maxText, "   30");
  EXPECT_EQ(x->minText, "  -15");  // the circle about CC X+0 Y+15 (line 12)
  EXPECT_EQ(x->minLine, 12);
  for (const GridRow* row : {x, y, z}) {
    EXPECT_NE(row->minLine, 0) << row->letter;
    EXPECT_NE(row->maxLine, 0) << row->letter;
    EXPECT_NE(row->maxLine, 22) << row->letter;
    EXPECT_NE(row->maxLine, 23) << row->letter;
  }
}

}  // namespace

namespace {

// Generated programs of moves, arcs by centre and by radius (some too small
// for their chord), drilling cycles right after arcs, repeats, dwells of
// either sign, units, surface speed and feed words of any sign, estimated in
// both machine modes with usable and unusable rates: no distance, time, tool
// minute or total is ever negative or not finite.
TEST(GeneralAnalysis, NoEstimateOfAGeneratedProgramIsNegative) {
  std::mt19937 rng(64);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto number = [&] { return std::to_string(pick(81) - 40) + (pick(2) ? "." : ".5"); };
  const char* const kWords[] = {"G0", "G1", "G2", "G3", "G90", "G91", "G17", "G18", "G19", "G20", "G21",
                                "G80", "G98", "G99", "G94", "G95", "G96", "G97", "M3", "M30", "T1 M6",
                                "T2 M6", "H1", "D2", "G50 S2000", "S300", "S-50"};
  const char* const kBlocks[] = {"G81 Z-5. R2. F50.", "G83 Z-8. R1. Q-2. F40.", "G73 Z-3. R1. Q1. F60.",
                                 "G84 Z-4. R2. F1.", "G81 Z-5. R2. L3 F50.", "G81 Z-5. R2. L-3 F50.",
                                 "G4 P1500", "G4 P-2500", "G4 X1.5", "G4 X-25.", "G4 U-2.5", "G4 U2.",
                                 "F-100.", "F0", "F100.", "F0.2"};
  int estimates = 0, faulty = 0;
  for (int program = 0; program < 300; ++program) {
    std::string text = "G0 X0 Y0 Z5.\r\nG1 Z0 F100.\r\n";
    for (int line = 8 + pick(20); line > 0; --line) {
      std::string l;
      switch (pick(4)) {
        case 0: l = kBlocks[pick(16)]; break;
        case 1: l = std::string(pick(2) ? "G2" : "G3") + " X" + number() + " Y" + number() + " R" + number(); break;
        case 2: l = std::string(pick(2) ? "G2" : "G3") + " X" + number() + " Z" + number() + " I" + number() +
                    " J" + number() + " K" + number(); break;
        default:
          for (int k = 1 + pick(3); k > 0; --k) l += std::string(kWords[pick(27)]) + " ";
          l += std::string(1, "XYZUW"[pick(5)]) + number();
          break;
      }
      text += l + "\r\n";
    }
    for (int mode : {1, 2}) {
      AnalysisInput in = Input();
      in.machineModeOverride = mode;
      const double rates[] = {100, 0.5, -100, 0};
      in.mill = {rates[pick(4)], pick(4) ? 10.0 : -5.0};
      in.lathe = {rates[pick(4)], pick(4) ? 2.0 : -1.0};
      in.forceCss = pick(2);
      in.forceIpr = pick(2);
      in.metric = pick(2);
      in.maxRpmOverride = pick(3) == 0;
      in.maxRpm = pick(2) ? 3000.0 : -3000.0;
      const AnalysisReport r = Analyse(text, in);
      const EstimateResult& t = r.time;
      const std::string name = "program " + std::to_string(program) + " mode " + std::to_string(mode) + "\n" + text;
      for (double v : {t.rapidDist, t.linearDist, t.arcDist, t.rapidTime, t.linearTime, t.arcTime, t.cycleTime,
                       t.toolChangeTime, t.LatheTotal(), t.MillTotal()}) {
        EXPECT_GE(v, 0) << name;
        EXPECT_TRUE(std::isfinite(v)) << name;
      }
      for (const ToolData& tool : r.tools) EXPECT_GE(tool.Minutes, 0) << name;
      for (const std::string* s : {&r.timeTexts.millTotal, &r.timeTexts.latheTotal, &r.timeTexts.cycleTime})
        EXPECT_EQ(s->find('-'), std::string::npos) << *s << "\n" << name;
      ++estimates;
      faulty += !t.faultyBlocks.empty();
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(estimates, 600);
  EXPECT_GT(faulty, 100);
  std::printf("%d estimates, %d with faulty blocks\n", estimates, faulty);
}

}  // namespace
