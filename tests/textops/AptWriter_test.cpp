// The APT CL writer of the converter: its statements, and round trips
// through the project's APT CL reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ToolPath.h"
#include "textops/AptWriter.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

ConvertResult ToApt(const std::string& text, int docType = kDocGCode, int assumedDecimals = 4) {
  interp::TextLineSource source(text);
  ConvertSettings s;
  s.outputType = kOutAptCl;
  s.assumedDecimals = assumedDecimals;
  s.sourceName = "a.nc";
  return Convert(docType, source, s);
}

bool HasLine(const ConvertResult& r, const std::string& line) {
  for (const std::string& l : Lines(r.text))
    if (l == line) return true;
  return false;
}

TEST(AptWriter, Golden) {
  const ConvertResult r = ToApt(Program({"G0 X0 Y10 Z0", "G2 X10 Y0 I0 J-10"}), kDocGCode, 0);
  EXPECT_EQ(r.docType, kDocAptCl);
  EXPECT_EQ(r.text,
            "PARTNO Converted from: a.nc\r\nRAPID\r\nGOTO/  0.0000, 10.0000, 0.0000\r\n"
            "CIRCLE/  0.0000, 0.0000, 0.0000, 0.0000, 0.0000, -1.0000, 10.0000\r\n"
            "GOTO/  10.0000, 0.0000, 0.0000\r\nFINI\r\n");
}

TEST(AptWriter, Statements) {
  const ConvertResult r = ToApt(Program({"O1234", "G21 G90 G54", "T5 M6", "G43 H5 G0 X1. Y2. Z3.", "G0 X4.",
                                         "G91 G1 X1. F100.", "G90", "M3", "S1200 M3", "O2000", "M30"}));
  const std::vector<std::string> lines = Lines(r.text);
  ASSERT_GE(lines.size(), 3u);
  // One PARTNO: the program's number, the source named on a comment line.
  EXPECT_EQ(lines[0], "PARTNO 1234 ");
  EXPECT_EQ(lines[1], "$$ Converted from: a.nc");
  size_t partnos = 0;
  for (const std::string& l : lines) partnos += l.rfind("PARTNO", 0) == 0;
  EXPECT_EQ(partnos, 1u) << r.text;
  EXPECT_TRUE(HasLine(r, "ORIGIN/ FIXTURE, 54 ")) << r.text;
  EXPECT_FALSE(HasLine(r, "UNITS/ MM")) << "the ORIGIN statement replaces what came before in its block";
  EXPECT_TRUE(HasLine(r, "LOADTL/ 5 , OSETNO, 5 ")) << r.text;
  // Every rapid its own RAPID; a G91 move's GOTO is absolute, as every
  // GOTO is, and no MODE/ INCR says otherwise.
  int rapids = 0;
  for (const std::string& l : lines) rapids += l == "RAPID";
  EXPECT_EQ(rapids, 2);
  EXPECT_EQ(r.text.find("MODE/ INCR"), std::string::npos) << r.text;
  EXPECT_TRUE(HasLine(r, "GOTO/  5.0000, 2.0000, 3.0000")) << r.text;
  // M3 before any S: the direction alone, never the vacant number.
  EXPECT_TRUE(HasLine(r, "SPINDL/ CLW")) << r.text;
  EXPECT_TRUE(HasLine(r, "SPINDL/ 1200, CLW")) << r.text;
  EXPECT_TRUE(HasLine(r, "DEFSUB/ 2000 ")) << r.text;
  EXPECT_EQ(lines.back(), "FINI");
}

TEST(AptWriter, NotConvertedMarksEndTheirLine) {
  // A record the reader could not read is marked on a comment line of its
  // own; the next statement stays readable.
  const std::string text = Program({"G1 X1. Y1. Z1. F100.", "G1 X2."});
  interp::RecordStream recs = ReadIso(text, interp::rf::Conversion);
  ASSERT_EQ(recs.Count(), 2u);
  recs[0].errors |= 0x200;
  interp::TextLineSource src(text);
  ConvertSettings s;
  const ConvertResult r = WriteApt(recs, src, s, InputKind::Conversational);
  EXPECT_NE(r.text.find("GOTO/  1.0000, 1.0000, 1.0000\r\n$$( Not converted: G1 X1. Y1. Z1. F100. ***********)\r\n"
                        "GOTO/  2.0000, 1.0000, 1.0000\r\n"),
            std::string::npos)
      << r.text;
}

TEST(AptWriter, RoundTripThroughTheAptReader) {
  const std::string program = Program({"G21 G90 G17", "G0 X0 Y0 Z5.", "G1 Z-1. F200.", "G1 X20. Y5.",
                                       "G2 X30. Y15. I0 J10.", "G3 X20. Y25. I-10. J0", "G2 X20. Y25. I0 J-5.",
                                       "G1 X0 Y0", "G0 Z5.", "M30"});
  const ConvertResult r = ToApt(program);
  ASSERT_TRUE(r.converted);
  EXPECT_TRUE(SamePath(ToolPath(ReadIso(program, interp::rf::Conversion)), ToolPath(ReadApt(r.text)), 1e-4)) << r.text;
}

// The moves an independent reader (tests/textops/apt_path.py) finds in APT CL
// text, zero-length straight moves left out as ToolPath does; its faults in
// `faults`.
std::vector<Move> AptPathOnItsOwn(const std::string& apt, std::vector<std::string>& faults, int& status) {
  std::vector<Move> path;
  double at[3] = {0, 0, 0};
  for (const std::string& line : RunPythonOn("apt_path.py", apt, status)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word != "MOVE" && word != "ARC") {
      faults.push_back(line);
      continue;
    }
    Move m;
    in >> m.kind;
    if (word == "ARC") in >> m.plane;
    in >> m.end[0] >> m.end[1] >> m.end[2];
    if (word == "ARC") in >> m.centre[0] >> m.centre[1] >> m.centre[2];
    const bool still = std::fabs(at[0] - m.end[0]) < 1e-9 && std::fabs(at[1] - m.end[1]) < 1e-9 &&
                       std::fabs(at[2] - m.end[2]) < 1e-9;
    std::copy(m.end, m.end + 3, at);
    if (m.kind < 2 && still) continue;
    path.push_back(m);
  }
  return path;
}

TEST(AptWriter, CirclesReadOnTheirOwnGiveTheProgramsPath) {
  // Every CIRCLE/ lies in its arc's plane through the start point, with the
  // radius in that plane; the arcs and moves are the program's.
  const std::string programs[] = {
      ArcsInEveryPlane(),
      // An R rounding at a depth, a helix, and a G19 arc after a G18 one at
      // another Y.
      Program({"G0 X0 Y0 Z50.", "G1 X10. F100.", "G3 X15. Y5. R5.", "G2 X25. Y5. Z45. I5. J0", "G18 G1 X70. Y3. Z0",
               "G2 X80. Z10. I10. K0", "G19 G1 X80. Y0 Z0", "G3 Y10. Z10. J10. K0", "M30"}),
  };
  for (const std::string& program : programs) {
    const ConvertResult r = ToApt(program);
    ASSERT_TRUE(r.converted);
    std::vector<std::string> faults;
    int status = -1;
    const std::vector<Move> seen = AptPathOnItsOwn(r.text, faults, status);
    ASSERT_EQ(status, 0) << "apt_path.py did not run";
    EXPECT_TRUE(faults.empty()) << faults.front() << "\n" << r.text;
    EXPECT_TRUE(SamePath(ToolPath(ReadIso(program, interp::rf::Conversion)), seen, 1e-4)) << r.text;
    EXPECT_TRUE(SamePath(ToolPath(ReadIso(program, interp::rf::Conversion)), ToolPath(ReadApt(r.text)), 1e-4))
        << r.text;
  }
}

TEST(AptWriter, DepthIsMeasuredFromTheHolesPosition) {
  // A conversational cycle's hole is reached at the second set-up clearance
  // (Z+100 here); its bottom stays at Q201 below the surface.
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S3000\r\n2 L X+0 Y+0 Z+50 R0 FMAX M3\r\n"
                           "3 CYCL DEF 200 DRILLING\r\n4 Q200=2\r\n5 Q201=-15\r\n6 Q206=150\r\n7 Q202=5\r\n"
                           "8 Q210=0\r\n9 Q203=+0\r\n10 Q204=50\r\n11 Q211=0\r\n12 L X+10 Y+10 FMAX M99\r\n"
                           "13 L X+30 Y+10 FMAX M99\r\n14 END PGM 1 MM\r\n";
  const std::string gcode = Program({"G0 X0 Y0 Z5.", "G81 G99 X10. Y10. Z-5. R1. F100.", "X20. Z-8.", "X30.",
                                     "G80", "M30"});
  const struct {
    const char* name;
    std::string text;
    int docType;
    std::vector<Hole> holes;
  } cases[] = {
      {"conversational", conv, kDocConversational, {{10, 10, -15}, {30, 10, -15}}},
      {"G-code, a deeper hole between", gcode, kDocGCode, {{10, 10, -5}, {20, 10, -8}, {30, 10, -8}}},
  };
  for (const auto& c : cases) {
    const ConvertResult r = ToApt(c.text, c.docType);
    const std::vector<Hole> holes = Holes(ReadApt(r.text));
    ASSERT_EQ(holes.size(), c.holes.size()) << c.name << "\n" << r.text;
    for (size_t i = 0; i < holes.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(holes[i][k], c.holes[i][k], 1e-4) << c.name << " hole " << i << "\n" << r.text;
  }
}

TEST(AptWriter, DatumShiftsNameTheWholeShiftOfEachAxisByPlace) {
  // ORIGIN/ DATUM moves the origin by its values, X, Y, Z in that order: a
  // shift of Y alone names X's shift before it, an increment is added to the
  // shift before, and a G92 moves the origin by the current point less its
  // values.
  const std::string head = "0 BEGIN PGM 1 MM\r\n1 L X+0 Y+0 Z+50 R0 FMAX\r\n2 CYCL DEF 7.0 DATUM SHIFT\r\n";
  const struct {
    std::string text;
    int docType;
    const char* line;
    const char* move;  // the next move, in the shifted frame
  } cases[] = {
      {head + "3 CYCL DEF 7.1 X+100\r\n4 L X+1 FMAX\r\n", kDocConversational, "ORIGIN/ DATUM , 100.0000 ",
       "GOTO/  1.0000, 0.0000, 50.0000"},
      {head + "3 CYCL DEF 7.2 Y+50\r\n4 L X+1 FMAX\r\n", kDocConversational, "ORIGIN/ DATUM , 0.0000 , 50.0000 ",
       "GOTO/  1.0000, -50.0000, 50.0000"},
      {head + "3 CYCL DEF 7.1 X+100\r\n4 CYCL DEF 7.2 Y+50\r\n5 CYCL DEF 7.0 DATUM SHIFT\r\n"
               "6 CYCL DEF 7.1 IX+10\r\n7 L X+1 FMAX\r\n",
       kDocConversational, "ORIGIN/ DATUM , 110.0000 , 50.0000 ", "GOTO/  1.0000, -50.0000, 50.0000"},
      {Program({"G0 X5. Y5. Z5.", "G92 X10. Y20.", "G0 X0"}), kDocGCode, "ORIGIN/ DATUM , -5.0000 , -15.0000 ",
       "GOTO/  0.0000, 20.0000, 5.0000"},
  };
  for (const auto& c : cases) {
    const ConvertResult r = ToApt(c.text, c.docType);
    EXPECT_TRUE(HasLine(r, c.line)) << r.text;
    EXPECT_TRUE(HasLine(r, c.move)) << r.text;
    EXPECT_EQ(r.notConverted, 0) << r.text;
  }
}

TEST(AptWriter, ToolOffsetLooksNoFurtherThanTheNextToolChange) {
  const interp::RecordStream recs = ReadIso(Program({"T1 M6", "T2 M6", "G43 H2 Z1."}), interp::rf::Conversion);
  ASSERT_EQ(recs.Count(), 3u);
  EXPECT_EQ(FindToolOffsetNumber(recs, 0), -1);
  EXPECT_EQ(FindToolOffsetNumber(recs, 1), 2);
}

}  // namespace
