// Everyday program idioms through the converter's writers, each output read
// back with the project's own readers: G28 and G53, tool lengths, datum
// shifts, incremental moves, subprogram repeats, cycles ended by a motion
// code, axes the program never names.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ToolPath.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int CountLines(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : Lines(text)) n += l == line || (line.back() == '*' && l.rfind(line.substr(0, line.size() - 1), 0) == 0);
  return n;
}

// The POINTs and the other entities of a DXF drawing, read with ezdxf.
bool PointsAndLines(const std::string& dxf, std::vector<std::vector<double>>& points,
                    std::vector<std::vector<double>>& lines) {
  int status = -1;
  const std::vector<DxfEntity> seen = DxfEntities(RunPythonOn("dxf_entities.py", dxf, status));
  EXPECT_EQ(status, 0) << "ezdxf (python3-ezdxf) could not read the output";
  for (const DxfEntity& e : seen) (e.kind == "POINT" ? points : lines).push_back(e.v);
  return status == 0;
}

std::string Sample(const std::string& name) {
  std::ifstream in(std::string(TESSIK_TEST_DATA) + "/../../share/tessik/Samples/CNC Programs/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ConvertIdioms, AxesSentHomeOrToMachinePositionsAreNeverWrittenAsWorkPositions) {
  // G91 G28 Z0 sends Z home through the point it is at; G53 Z-10 is a
  // machine position: neither leaves Z a work position until the program
  // names one again (the readers leave their values, 0 and -10, in the
  // records after them).
  const std::string program = Program({"G90 G17 G21", "G0 X10. Y10. Z5.", "G1 Z-2. F100.", "G91 G28 Z0.",
                                       "G90 G0 X50. Y50.", "G0 Z5.", "G90 G53 G0 Z-10.", "X20.", "G0 Z3.", "X30.",
                                       "M30"});
  const struct {
    int type;
    std::vector<std::string> present, absent;
    int marks;
  } cases[] = {
      {kOutAptCl,
       {"GOHOME/ ZAXIS, -2.0000", "$$( Not converted: G90 G0 X50. Y50. - no work position for Z ***********)",
        "$$( Not converted: G90 G53 G0 Z-10. - machine coordinates ***********)",
        "$$( Not converted: X20. - no work position for Z ***********)", "GOTO/  50.0000, 50.0000, 5.0000",
        "GOTO/  20.0000, 50.0000, 3.0000"},
       {", 0.0000\r\n", ", -10.0000\r\n", "ORIGIN/"},
       3},
      {kOutConversational,
       {" ;( Not converted: G91 G28 Z0. - reference point return ***********)", " L X+50.0000  Y+50.0000  FMAX",
        " L Z-10.0000  FMAX M91", " L X+20.0000  FMAX", " L Z+3.0000  FMAX"},
       {"Z+0.0000", "#XXX"},
       1},
      {kOutDxf, {}, {"\r\n0.0000\r\n31\r\n", "\r\n-10.0000\r\n", "POINT"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("output type " + std::to_string(c.type));
    const ConvertResult r = Converted(program, kDocGCode, c.type);
    for (const std::string& want : c.present) EXPECT_TRUE(Contains(r.text, want + "\r\n")) << want << "\n" << r.text;
    for (const std::string& bad : c.absent) EXPECT_FALSE(Contains(r.text, bad)) << bad << "\n" << r.text;
    EXPECT_EQ(r.notConverted, c.marks) << r.text;
  }
  // Read back, no output moves the tool to the leaked Z 0, and the CL output
  // to no machine position either.
  for (int type : {kOutAptCl, kOutConversational}) {
    const ConvertResult r = Converted(program, kDocGCode, type);
    for (const Move& m : ToolPath(ReadBack(r.text, type)))
      EXPECT_TRUE(m.end[2] != 0 && (type == kOutConversational || m.end[2] != -10)) << Describe(m) << "\n" << r.text;
  }
  // The conversational M91 block is a machine move to the G-code writer too.
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  const ConvertResult back = Converted(conv.text, kDocConversational, kOutGCodeRelative);
  EXPECT_TRUE(Contains(back.text, "G53 G0 Z-10.0000 \r\n")) << back.text;
  EXPECT_TRUE(Contains(back.text, "X20.0000 \r\n")) << back.text;
  EXPECT_FALSE(Contains(back.text, "Z-10.0000 \r\nN11 G0 X20.0000")) << back.text;
}

TEST(ConvertIdioms, TheFirstMoveAfterAToolChangeCarriesItsLength) {
  // A CL tool change with its offset, and a conversational TOOL CALL, take
  // the tool's length at once: the G-code output's G43 H goes with the first
  // move after it, with its Z, before any hole is drilled.
  const std::string apt = "PARTNO T\r\nLOADTL/1,OSETNO,1\r\nRAPID\r\nGOTO/0,0,50\r\nLOADTL/2,OSETNO,2\r\nRAPID\r\n"
                          "GOTO/10,10,50\r\nCYCLE/DRILL,DEPTH,60,CLEAR,2,FEEDR,80\r\nGOTO/10,10,50\r\nCYCLE/OFF\r\n"
                          "RAPID\r\nGOTO/10,10,100\r\nLOADTL/3,OSETNO,3\r\nCYCLE/DRILL,DEPTH,60,CLEAR,2,FEEDR,80\r\n"
                          "GOTO/20,10,50\r\nGOTO/30,10,50\r\nCYCLE/OFF\r\nFINI\r\n";
  const ConvertResult pocketApt = Converted(Sample("mill_pocket.nc"), kDocGCode, kOutAptCl);
  const struct {
    const char* name;
    std::string text;
    int docType;
    size_t holes;
  } cases[] = {
      {"APT CL", apt, kDocAptCl, 3},
      {"mill_pocket.nc through APT CL", pocketApt.text, kDocAptCl, 4},
      {"plate.h", Sample("plate.h"), kDocConversational, 0},
      {"conversational cycle", "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 4 Z S2000\r\n2 L X+0 Y+0 R0 FMAX\r\n"
                               "3 CYCL DEF 200 DRILLING\r\n4 Q200=2\r\n5 Q201=-5\r\n6 Q206=100\r\n7 Q202=5\r\n"
                               "8 Q210=0\r\n9 Q203=+0\r\n10 Q204=20\r\n11 Q211=0\r\n12 L Z+2 FMAX\r\n"
                               "13 L X+10 Y+10 FMAX M99\r\n14 END PGM 1 MM\r\n",
       kDocConversational, 1},
  };
  for (const auto& c : cases) {
    for (int type : {kOutGCodeRelative, kOutGCodeRadius}) {
      SCOPED_TRACE(std::string(c.name) + " to type " + std::to_string(type));
      const ConvertResult r = Converted(c.text, c.docType, type);
      const interp::RecordStream back = ReadBack(r.text, type);
      EXPECT_EQ(Holes(back).size(), c.holes) << r.text;
      const std::vector<std::string> wrong = WrongLengths(back, type);
      EXPECT_TRUE(wrong.empty()) << wrong.front() << "\n" << r.text;
    }
  }
  // The tool's own length also when its first move is a hole: a block of its
  // own takes it to the hole's height first.
  const ConvertResult r = Converted(apt, kDocAptCl, kOutGCodeRelative);
  EXPECT_TRUE(Contains(r.text, "T3 M6 \r\nG0 G43 Z50.0000 H3 \r\nG98 G81 X20.0000 Y10.0000 Z-10.0000")) << r.text;
}

TEST(ConvertIdioms, DatumShiftsMoveTheOriginInEveryOutput) {
  // G52 moves the origin to its values; G92 says where the tool is, which
  // moves the origin by the point less the values. The moves after them are
  // in the frame the program started in (X and Y of a move that names one of
  // them stay where the tool is, whatever the reader left in the record).
  const std::string program = Program({"G0 X0 Y0 Z5.", "G52 X10. Y0", "G0 X5. Y5.", "G52 X0 Y0", "G0 X1.",
                                       "G92 X100. Y100.", "G0 X110. Y110.", "G1 Z-1. F100.", "X120.", "M30"});
  const std::vector<std::array<double, 3>> want = {{0, 0, 5},    {15, 5, 5},   {1, 5, 5},
                                                   {11, 15, 5}, {11, 15, -1}, {21, 15, -1}};
  for (int type : {kOutAptCl, kOutConversational}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(program, kDocGCode, type);
    EXPECT_EQ(r.notConverted, 0) << r.text;
    const std::vector<Move> path = ToolPath(InStartFrame(ReadBack(r.text, type)));
    ASSERT_EQ(path.size(), want.size()) << r.text;
    for (size_t i = 0; i < want.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(path[i].end[k], want[i][k], 1e-4) << Describe(path[i]) << "\n" << r.text;
  }
  // The drawing is in the frame the program starts in.
  const ConvertResult dxf = Converted(program, kDocGCode, kOutDxf);
  int status = -1;
  const std::vector<DxfEntity> seen = DxfEntities(RunPythonOn("dxf_entities.py", dxf.text, status));
  ASSERT_EQ(status, 0) << "ezdxf (python3-ezdxf) could not read the output";
  ASSERT_EQ(seen.size(), 2u) << dxf.text;
  EXPECT_EQ(seen[0].v, (std::vector<double>{11, 15, 5, 11, 15, -1})) << dxf.text;
  EXPECT_EQ(seen[1].v, (std::vector<double>{11, 15, -1, 21, 15, -1})) << dxf.text;
}

TEST(ConvertIdioms, IncrementalMovesAreWrittenInTheModeTheOutputHasSet) {
  // After an IX move the output is in G91: the feed to the cycle's clearance
  // height and the hole go back to G90 first. CL output has only absolute
  // GOTOs, and says no MODE/ INCR.
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 1 Z S3000\r\n2 L X+0 Y+0 Z+50 R0 FMAX M3\r\n"
                           "3 CYCL DEF 200 DRILLING\r\n4 Q200=2\r\n5 Q201=-3\r\n6 Q206=100\r\n7 Q202=3\r\n"
                           "8 Q210=0\r\n9 Q203=+0\r\n10 Q204=20\r\n11 Q211=0\r\n12 L IX+10 FMAX\r\n"
                           "13 L X+50 Y+50 FMAX M99\r\n14 L IX+5 IY-5 FMAX\r\n15 END PGM 1 MM\r\n";
  const std::string gcode = Program({"G0 X0 Y0 Z5.", "G91 G1 X10. F100.", "Y5.", "G90 X0", "M30"});
  const struct {
    const char* name;
    std::string text;
    int docType;
  } sources[] = {{"conversational", conv, kDocConversational}, {"G-code", gcode, kDocGCode}};
  for (const auto& src : sources) {
    const interp::RecordStream records =
        src.docType == kDocGCode ? ReadIso(src.text, interp::rf::Conversion) : ReadConversational(src.text);
    for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius, kOutAptCl}) {
      if (!NeedsConversion(src.docType, type)) continue;
      SCOPED_TRACE(std::string(src.name) + " to type " + std::to_string(type));
      const ConvertResult r = Converted(src.text, src.docType, type);
      const interp::RecordStream back = ReadBack(r.text, type);
      EXPECT_TRUE(SamePath(ToolPath(records), ToolPath(back), 1e-4)) << r.text;
      const std::vector<Hole> want = Holes(records), got = Holes(back);
      ASSERT_EQ(got.size(), want.size()) << r.text;
      for (size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-4) << "hole " << i << "\n" << r.text;
      EXPECT_FALSE(Contains(r.text, "MODE/ INCR")) << r.text;
    }
  }
}

TEST(ConvertIdioms, IncrementalHolesWithARepeatAreEveryHoleInEveryOutput) {
  // Under G91 R is measured from the initial level (10) and Z from the R
  // level: four holes at X10-40 with the R level at 3 and the bottom at -5.
  // The tool ends at the last hole, which the G91 move after G80 starts from.
  const std::string program = Program({"G0 X0 Y0 Z10.", "G91 G99 G81 X10. Y0 Z-8. R-7. F100. L4", "G80",
                                       "G1 X5. F200.", "G90 M30"});
  const std::vector<Hole> holes = {{10, 0, -5}, {20, 0, -5}, {30, 0, -5}, {40, 0, -5}};
  // CL output: a GOTO a hole under one CYCLE/ with the depth and R level.
  const ConvertResult apt = Converted(program, kDocGCode, kOutAptCl);
  const interp::RecordStream back = ReadBack(apt.text, kOutAptCl);
  EXPECT_EQ(Holes(back), holes) << apt.text;
  for (const interp::neutralformatRec& r : back.Records())
    if (r.gCodes & interp::gc::G81_89) EXPECT_EQ(r.R, 3) << apt.text;
  std::vector<Move> path = ToolPath(back);
  ASSERT_FALSE(path.empty()) << apt.text;
  EXPECT_EQ(path.back().kind, 1) << apt.text;
  EXPECT_EQ(path.back().end[0], 45) << apt.text;
  // Conversational output: a positioning a hole (its cycles are skeletons),
  // then the feed on from the last hole.
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  path = ToolPath(ReadBack(conv.text, kOutConversational));
  std::vector<double> xs;
  for (const Move& m : path) xs.push_back(m.end[0]);
  EXPECT_EQ(xs, (std::vector<double>{0, 10, 20, 30, 40, 45})) << conv.text;
  // The drawing: a point a hole.
  const ConvertResult dxf = Converted(program, kDocGCode, kOutDxf);
  std::vector<std::vector<double>> points, lines;
  ASSERT_TRUE(PointsAndLines(dxf.text, points, lines));
  EXPECT_EQ(points, (std::vector<std::vector<double>>{{10, 0, 10}, {20, 0, 10}, {30, 0, 10}, {40, 0, 10}}))
      << dxf.text;
  // G99: the feed after G80 runs at the R level the last hole left the tool at.
  EXPECT_EQ(lines, (std::vector<std::vector<double>>{{40, 0, 3, 45, 0, 3}})) << dxf.text;
}

TEST(ConvertIdioms, ABlockWithAFeedOrSpeedModeCodeIsAMove) {
  // G94-G97 set a mode; the axis words of their block are a move in the
  // modal G1. The conversational output, which has no feed per revolution
  // and no speed change of its own, marks the blocks that say them.
  const std::string program = Program({"G0 X0 Y0 Z5.", "G1 Z-1. F100.", "G95 X10.", "G94 X20. F200.",
                                       "G97 Y10. S1000", "M30"});
  const interp::RecordStream records = ReadIso(program, interp::rf::Conversion);
  ASSERT_EQ(ToolPath(records).size(), 5u);
  for (int type : {kOutAptCl, kOutConversational}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(program, kDocGCode, type);
    EXPECT_TRUE(SamePath(ToolPath(records), ToolPath(ReadBack(r.text, type)), 1e-4)) << r.text;
  }
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  for (const char* block : {"G95 X10.", "G97 Y10. S1000"})
    EXPECT_TRUE(Contains(conv.text, ";(( Partial conversion: " + std::string(block) + " ***********)"))
        << block << "\n" << conv.text;
  const ConvertResult dxf = Converted(program, kDocGCode, kOutDxf);
  std::vector<std::vector<double>> points, lines;
  ASSERT_TRUE(PointsAndLines(dxf.text, points, lines));
  EXPECT_EQ(lines, (std::vector<std::vector<double>>{
                       {0, 0, 5, 0, 0, -1}, {0, 0, -1, 10, 0, -1}, {10, 0, -1, 20, 0, -1}, {20, 0, -1, 20, 10, -1}}))
      << dxf.text;
}

TEST(ConvertIdioms, ASpeedChangeWithoutAToolChangeIsMarkedInConversationalOutput) {
  // The TOOL CALL takes the speed of its own block or the next one; a later
  // change has no word of its own and is marked where it stands.
  const std::string program = Program({"T1 M6 S2000", "M3", "G0 X0 Y0 Z5.", "S2500", "G1 Z-1. F100.", "T2 M6",
                                       "S3000 M3", "G0 Z5.", "S800", "M30"});
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  EXPECT_TRUE(Contains(conv.text, " TOOL CALL 1 Z S2000\r\n")) << conv.text;
  EXPECT_TRUE(Contains(conv.text, " TOOL CALL 2 Z S3000\r\n")) << conv.text;
  for (const char* block : {"S2500", "S800"})
    EXPECT_TRUE(Contains(conv.text, ";(( Partial conversion: " + std::string(block) + " ***********)"))
        << block << "\n" << conv.text;
  EXPECT_FALSE(Contains(conv.text, "Partial conversion: S3000")) << conv.text;
}

TEST(ConvertIdioms, SubprogramRepeatsAreKept) {
  // M98 P1000 L2 runs program 1000 twice, and so does the older M98 P21000
  // (count in front of a four-digit number), unless the file holds a program
  // 21000; L0 calls nothing. One call a run in the outputs.
  const std::string calls = Program({"O1", "G0 X0 Y0 Z5.", "M98 P1000 L2", "M98 P21000", "M98 P1000",
                                     "M98 P1000 L0", "M30", "O1000", "G91 G0 X1.", "G90", "M99"});
  const std::string own = Program({"O1", "G0 X0 Y0 Z5.", "M98 P21000", "M30", "O21000", "G91 G0 X1.", "G90", "M99"});
  const struct {
    const char* name;
    std::string program;
    double called;
    int runs;
  } cases[] = {{"counts", calls, 1000, 5}, {"a program of the whole number", own, 21000, 1}};
  for (const auto& c : cases) {
    for (int type : {kOutAptCl, kOutConversational}) {
      SCOPED_TRACE(std::string(c.name) + " to type " + std::to_string(type));
      const ConvertResult r = Converted(c.program, kDocGCode, type);
      int runs = 0, others = 0;
      for (const interp::neutralformatRec& rec : ReadBack(r.text, type).Records()) {
        if (!(rec.mCodes & interp::mc::M98)) continue;
        const double count = (rec.letters & interp::lt::Bit('L')) ? rec.repeatMark : 1;
        (rec.P == c.called ? runs : others) += static_cast<int>(count);
      }
      EXPECT_EQ(runs, c.runs) << r.text;
      EXPECT_EQ(others, 0) << r.text;
      EXPECT_EQ(r.notConverted, 0) << r.text;
    }
  }
}

TEST(ConvertIdioms, AMoveLeftOutOfCLOutputIsMarkedWithItsReason) {
  // A GOTO names all three axes: a move before the program has given each
  // a position is marked where it stood, never left out in silence; a block
  // that names no axis (a feed alone) leaves out nothing.
  const struct {
    const char* name;
    std::string text;
    int docType;
    std::vector<std::string> marks;
    std::vector<std::string> gotos;
  } cases[] = {
      {"conversational",
       "0 BEGIN PGM 1 MM\r\n1 L Z+5 R0 FMAX\r\n2 L F100\r\n3 L X+10\r\n4 L Y+10\r\n5 END PGM 1 MM\r\n",
       kDocConversational,
       {"$$( Not converted: 1 L Z+5 R0 FMAX - no work position for X, Y ***********)",
        "$$( Not converted: 3 L X+10 - no work position for Y ***********)"},
       {"GOTO/  10.0000, 10.0000, 5.0000"}},
      {"plate.h", Sample("plate.h"), kDocConversational,
       {"$$( Not converted: 4 L Z+50 R0 FMAX M3 - no work position for X, Y ***********)"},
       {"GOTO/  -10.0000, -10.0000, 50.0000", "GOTO/  -10.0000, -10.0000, -5.0000"}},
      {"G-code without Z", Program({"G0 X1. Y2.", "G1 X3. F100.", "M30"}), kDocGCode,
       {"$$( Not converted: G0 X1. Y2. - no work position for Z ***********)",
        "$$( Not converted: G1 X3. F100. - no work position for Z ***********)"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertResult r = Converted(c.text, c.docType, kOutAptCl);
    std::vector<std::string> marks, gotos;
    for (const std::string& l : Lines(r.text)) {
      if (Contains(l, "Not converted")) marks.push_back(l);
      if (l.rfind("GOTO/", 0) == 0 && gotos.size() < c.gotos.size()) gotos.push_back(l);
    }
    EXPECT_EQ(marks, c.marks) << r.text;
    EXPECT_EQ(gotos, c.gotos) << r.text;
    EXPECT_EQ(r.notConverted, static_cast<int>(c.marks.size()));
  }
}

TEST(ConvertIdioms, AnAxisNeverNamedIsNeverWritten) {
  // A program that never names Z has no Z position: no output gives one.
  const struct {
    std::string text;
    int docType, type;
  } cases[] = {
      {Program({"G0 X1. Y2.", "G1 X3. F100.", "M30"}), kDocGCode, kOutConversational},
      {"0 BEGIN PGM 1 MM\r\n1 L X+1 Y+2 R0 FMAX\r\n2 L X+3 F100\r\n3 END PGM 1 MM\r\n", kDocConversational,
       kOutGCodeRelative},
      {"0 BEGIN PGM 1 MM\r\n1 L X+1 Y+2 R0 FMAX\r\n2 L X+3 F100\r\n3 END PGM 1 MM\r\n", kDocConversational,
       kOutGCodeRadius},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("output type " + std::to_string(c.type));
    const ConvertResult r = Converted(c.text, c.docType, c.type);
    const interp::RecordStream back = ReadBack(r.text, c.type);
    ASSERT_EQ(ToolPath(back).size(), 2u) << r.text;
    for (const interp::neutralformatRec& rec : back.Records())
      EXPECT_FALSE(rec.letters & interp::lt::Bit('Z')) << "block " << rec.blockNo << "\n" << r.text;
  }
}

TEST(ConvertIdioms, AMotionBlockEndsADrillingCycleInEveryOutput) {
  // G0 Z50. after the holes is a rapid, not a hole of a new depth; G1 Z-10.
  // after the second cycle a feed.
  const std::string program = Program({"G0 X0 Y0 Z5.", "G81 X20. Y40. Z-5. R1. F50.", "X30.", "G0 Z50.", "X0 Y0",
                                       "G81 X5. Y5. Z-5. R1.", "G1 Z-10.", "M30"});
  const interp::RecordStream records = ReadIso(program, interp::rf::Conversion);
  const std::vector<Hole> holes = {{20, 40, -5}, {30, 40, -5}, {5, 5, -5}};
  ASSERT_EQ(Holes(records), holes);
  for (int type : {kOutAptCl, kOutConversational}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(program, kDocGCode, type);
    const interp::RecordStream back = ReadBack(r.text, type);
    std::vector<Move> path = ToolPath(back);
    ASSERT_FALSE(path.empty()) << r.text;
    EXPECT_EQ(path.back().kind, 1) << Describe(path.back()) << "\n" << r.text;
    EXPECT_EQ(path.back().end[2], -10) << r.text;
    // Conversational output reaches its holes with rapids of its own (its
    // cycles are skeletons to complete).
    if (type == kOutAptCl) {
      EXPECT_EQ(Holes(back), holes) << r.text;
      EXPECT_TRUE(SamePath(ToolPath(records), path, 1e-4)) << r.text;
      EXPECT_TRUE(Contains(r.text, "CYCLE/ OFF\r\nRAPID\r\nGOTO/  30.0000, 40.0000, 50.0000\r\n")) << r.text;
    }
  }
  const ConvertResult dxf = Converted(program, kDocGCode, kOutDxf);
  std::vector<std::vector<double>> points, lines;
  ASSERT_TRUE(PointsAndLines(dxf.text, points, lines));
  EXPECT_EQ(points, (std::vector<std::vector<double>>{{20, 40, 5}, {30, 40, 5}, {5, 5, 50}})) << dxf.text;
  EXPECT_EQ(lines, (std::vector<std::vector<double>>{{5, 5, 50, 5, 5, -10}})) << dxf.text;
}

// Under G99 the last hole leaves the tool at the R level (2), where the feed
// after G80 cuts: every output has it there, read back.
TEST(ConvertIdioms, TheMoveAfterAG99CycleStaysAtTheRLevel) {
  const std::string program =
      Program({"G90 G0 X0 Y0 Z50.", "G99 G81 X10. Y10. Z-5. R2. F100.", "X20.", "G80", "G1 X30. F200.", "M30"});
  for (int type : {kOutAptCl, kOutConversational, kOutGCodeRelative}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(program, kDocGCode, type);
    const std::vector<Move> path = ToolPath(ReadBack(r.text, type));
    ASSERT_FALSE(path.empty()) << r.text;
    EXPECT_EQ(path.back().kind, 1) << r.text;
    EXPECT_EQ(std::vector<double>(path.back().end, path.back().end + 3), (std::vector<double>{30, 10, 2}))
        << Describe(path.back()) << "\n" << r.text;
  }
  const ConvertResult apt = Converted(program, kDocGCode, kOutAptCl);
  EXPECT_TRUE(Contains(apt.text, "CYCLE/ OFF\r\nFEDRAT/ 200.0000 \r\nGOTO/  30.0000, 10.0000, 2.0000\r\n")) << apt.text;
  const ConvertResult dxf = Converted(program, kDocGCode, kOutDxf);
  std::vector<std::vector<double>> points, lines;
  ASSERT_TRUE(PointsAndLines(dxf.text, points, lines));
  EXPECT_EQ(lines, (std::vector<std::vector<double>>{{20, 10, 2, 30, 10, 2}})) << dxf.text;
}

TEST(ConvertIdioms, AnArcAfterACopiedFeedLineKeepsItsMotionCode) {
  // "G1 F200." writes no axis, but the line goes over as it is and makes G1
  // modal: the arc after it names its G2 again.
  const std::string program = Program({"G0 X0 Y0 Z5.", "G1 Z-1. F100.", "G2 X10. Y0 I5. J0", "G1 F200.",
                                       "G2 X20. Y0 I5. J0", "M30"});
  for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(program, kDocGCode, type);
    EXPECT_TRUE(SamePath(ToolPath(ReadIso(program, interp::rf::Conversion)), ToolPath(ReadBack(r.text, type)), 1e-4))
        << r.text;
  }
}

}  // namespace
