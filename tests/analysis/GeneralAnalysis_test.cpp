#include "analysis/GeneralAnalysis.h"
#include "analysis/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  // roughing cuts start at diameter 52.8, where the spindle turns
  // 318.31 x 180 / 52.8 = 1085 rpm, and reach the limit below diameter 22.9.
  AnalysisInput in = Input();
  in.metric = true;
  const AnalysisReport r = Analyse(Sample("lathe_g71.nc"), in);
  ASSERT_TRUE(r.time.lathe);
  EXPECT_EQ(r.time.errors, 0);
  EXPECT_NEAR(r.time.rpmMin, 318.31 * 180 / 52.8, 0.5);
  EXPECT_NEAR(r.time.rpmMax, 2500, 0.5);
  EXPECT_EQ(r.timeTexts.speedRange, "1085-2500");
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
