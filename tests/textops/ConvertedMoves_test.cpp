// Moves the converter's writers must get right whatever the modal state
// before them: axes the program has not named yet, drilling and turning
// cycles after arcs, feed moves after moves that write no axis.
#include <gtest/gtest.h>

#include "ToolPath.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ConvertedMoves, AnAxisNotYetNamedIsNeverWritten) {
  // X and Y before the length offset brings Z: no output may rapid to a Z
  // the program never gave.
  const std::string program = Program({"O1001", "G90 G17 G40 G80", "T1 M6", "G54 G0 X0. Y0. S3000 M3",
                                       "G43 H1 Z1.", "G1 Z-.1 F10.", "X1.5 F20.", "M30"});
  const ConvertResult apt = Converted(program, kDocGCode, kOutAptCl);
  const std::vector<std::string> gotos = [&] {
    std::vector<std::string> g;
    for (const std::string& l : Lines(apt.text))
      if (l.rfind("GOTO/", 0) == 0) g.push_back(l);
    return g;
  }();
  ASSERT_FALSE(gotos.empty()) << apt.text;
  EXPECT_EQ(gotos.front(), "GOTO/  0.0000, 0.0000, 1.0000") << apt.text;
  EXPECT_TRUE(Contains(apt.text, "RAPID\r\nGOTO/  0.0000, 0.0000, 1.0000\r\n")) << apt.text;

  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  std::string firstMove;
  for (const std::string& l : Lines(conv.text))
    if (l.find(" L ") != std::string::npos && firstMove.empty()) firstMove = l;
  // X and Y are written (the program named them, at 0), Z is not.
  EXPECT_NE(firstMove.find("L X+0.0000  Y+0.0000"), std::string::npos) << conv.text;
  EXPECT_EQ(firstMove.find(" Z"), std::string::npos) << conv.text;
  EXPECT_TRUE(Contains(conv.text, " L Z+1.0000  FMAX")) << conv.text;

  // From APT CL the first GOTO names every axis, 0 included.
  const ConvertResult g = Converted("RAPID\r\nGOTO/0,0,50\r\nFEDRAT/100\r\nGOTO/10,0,50\r\nFINI\r\n", kDocAptCl,
                                      kOutGCodeRelative);
  EXPECT_TRUE(Contains(g.text, "G0 X0.0000 Y0.0000 Z50.0000 \r\n")) << g.text;
}

TEST(ConvertedMoves, ACycleAfterAnArcIsAPositioningAndItsCycle) {
  // The arc's motion code stays modal in the records; a cycle block is never
  // an arc, in any output.
  const std::string drill = Program({"G17 G0 X0. Y-5. Z5.", "G1 Z-1. F100.", "G3 X-5. Y-5. I5. J0.", "G0 Z5.",
                                     "G81 X5. Y5. Z-5. R2. F50.", "X10.", "G80", "M30"});
  const std::string turn = Program({"G18 G0 X40. Z2.", "G1 Z-5. F.2", "G2 X30. Z-15. R10.", "G74 R0.5",
                                    "G74 Z-30. Q5. F0.1", "G0 X50. Z50.", "M30"});
  const struct {
    const char* name;
    const std::string& program;
    int type;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"drill relative", drill, kOutGCodeRelative, {"G81 X5. Y5. Z-5. R2. F50.", "X10."}, {"I5.0000 J0.0000 R"}},
      {"drill radius", drill, kOutGCodeRadius, {"G81 X5. Y5. Z-5. R2. F50."}, {"R-11", "R7."}},
      {"drill APT", drill, kOutAptCl, {"CYCLE/ DRILL, DEPTH, 10.0000, CLEAR, 2.0000, FEEDR, 50.0000", "GOTO/  5.0000, 5.0000, 5.0000", "GOTO/  10.0000, 5.0000, 5.0000"}, {}},
      {"drill conversational", drill, kOutConversational, {"L X+5.0000  Y+5.0000  FMAX", "L X+10.0000  FMAX"}, {"C X+5.0000  Y+5.0000"}},
      {"turn relative", turn, kOutGCodeRelative, {"G74 R0.5", "G74 Z-30. Q5. F0.1"}, {"Q5.0000"}},
      {"turn radius", turn, kOutGCodeRadius, {"G74 Z-30. Q5. F0.1"}, {"Q5.0000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertResult r = Converted(c.program, kDocGCode, c.type);
    ASSERT_TRUE(r.converted);
    const std::vector<std::string> lines = Lines(r.text);
    for (const std::string& want : c.present) {
      bool found = false;
      for (const std::string& l : lines) found = found || l.find(want) != std::string::npos;
      EXPECT_TRUE(found) << want << "\n" << r.text;
    }
    for (const std::string& bad : c.absent) EXPECT_FALSE(Contains(r.text, bad)) << bad << "\n" << r.text;
    // One arc only: the cycle's blocks draw none.
    if (c.type == kOutAptCl) {
      size_t circles = 0;
      for (const std::string& l : lines) circles += l.rfind("CIRCLE/", 0) == 0;
      EXPECT_EQ(circles, 1u) << r.text;
    }
  }
  const ConvertResult dxf = Converted(drill, kDocGCode, kOutDxf);
  size_t arcs = 0, points = 0;
  for (const std::string& l : Lines(dxf.text)) arcs += l == "ARC", points += l == "POINT";
  EXPECT_EQ(arcs, 1u) << dxf.text;
  EXPECT_EQ(points, 2u) << dxf.text;
}

TEST(ConvertedMoves, ATurningCycleEndsItsOwnCycleState) {
  // No G80 follows a lathe cycle: the contour after it, and every move after
  // that, is written as what it is.
  const std::string program = Program({"G18 G0 X50. Y0 Z2.", "G71 U2. R.5", "G71 P8 Q12 U.4 W.1 F.25", "N8 G0 X10.",
                                       "G1 Z-10.", "X12.", "N11 G3 X17. Z-25. R5.", "N12 G1 X30.", "G70 P8 Q12",
                                       "G0 X50. Z50.", "M30"});
  for (int type : {kOutGCodeRelative, kOutGCodeRadius}) {
    const ConvertResult r = Converted(program, kDocGCode, type);
    for (const std::string& l : Lines(r.text))
      if (l.rfind("N11", 0) == 0) {
        EXPECT_EQ(l.find("R5.0000 R"), std::string::npos) << r.text;
        EXPECT_EQ(l.find("I0.0000 K-5.0000 R"), std::string::npos) << r.text;
      }
  }
  const ConvertResult apt = Converted(program, kDocGCode, kOutAptCl);
  EXPECT_FALSE(Contains(apt.text, "CYCLE/")) << apt.text;
  EXPECT_FALSE(Contains(apt.text, "DWELL")) << apt.text;
  EXPECT_TRUE(Contains(apt.text, "$$( Not converted: G71 P8 Q12 U.4 W.1 F.25 ***********)\r\n")) << apt.text;
  EXPECT_TRUE(Contains(apt.text, "RAPID\r\nGOTO/  50.0000, 0.0000, 50.0000\r\n")) << apt.text;
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  EXPECT_FALSE(Contains(conv.text, "Q211 = 8")) << conv.text;
  EXPECT_FALSE(Contains(conv.text, "Q202 = 12")) << conv.text;
  EXPECT_TRUE(Contains(conv.text, ";( Not converted: G70 P8 Q12 ***********)")) << conv.text;
}

TEST(ConvertedMoves, AFeedMoveAfterAMoveThatWritesNoAxisStaysAFeed) {
  // CAM output repeats the position after FEDRAT: the repeat writes no axis,
  // so its G1 must go with the next move that does.
  const struct {
    const char* name;
    std::string text;
    int docType;
  } sources[] = {
      {"APT CL", "RAPID\r\nGOTO/0,0,5\r\nFEDRAT/100\r\nGOTO/0,0,5\r\nGOTO/1,0,5\r\nGOTO/1,2,5\r\nFINI\r\n", kDocAptCl},
      {"conversational", "0 BEGIN PGM 1 MM\r\n1 L X+0 Y+0 Z+5 R0 FMAX\r\n2 L F100\r\n3 L X+1\r\n4 L Y+2\r\n"
                         "5 END PGM 1 MM\r\n",
       kDocConversational},
  };
  for (const auto& src : sources) {
    const interp::RecordStream want = src.docType == kDocAptCl ? ReadApt(src.text) : ReadConversational(src.text);
    for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius}) {
      SCOPED_TRACE(std::string(src.name) + " to type " + std::to_string(type));
      const ConvertResult r = Converted(src.text, src.docType, type);
      const std::vector<Move> path = ToolPath(ReadBack(r.text, type));
      EXPECT_TRUE(SamePath(ToolPath(want), path, 1e-3)) << r.text;
      ASSERT_GE(path.size(), 2u) << r.text;
      EXPECT_EQ(path[path.size() - 2].kind, 1) << r.text;
    }
  }
}

}  // namespace
