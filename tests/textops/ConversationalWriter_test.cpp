// The conversational writer of the converter, and round trips between the
// three program kinds through the project's own readers.
#include <gtest/gtest.h>

#include <algorithm>

#include "ToolPath.h"
#include "textops/ConversationalWriter.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

TEST(ConversationalWriter, HeaderProgramNumberAndUnits) {
  const ConvertResult plain = Converted(Program({"G1 X1. Y1. Z1. F100.", "M30"}), kDocGCode, kOutConversational);
  EXPECT_EQ(plain.docType, kDocConversational);
  const std::vector<std::string> lines = Lines(plain.text);
  ASSERT_GE(lines.size(), 3u);
  // Without a program number the file's name names the program, at both ends.
  EXPECT_EQ(lines[0], "0 BEGIN PGM a");
  EXPECT_EQ(lines[1], "1  ; Converted from: a.nc");
  EXPECT_EQ(lines.back(), std::to_string(lines.size() - 1) + " END PGM a");
  const ConvertResult named = Converted(Program({"O1234 G21", "G1 X1. Y1. Z1. F100."}), kDocGCode, kOutConversational);
  EXPECT_EQ(Lines(named.text).front(), "0 BEGIN PGM 1234 MM");
  EXPECT_EQ(Lines(named.text).back(), "3 END PGM 1234 MM");
  // A unit set later in the program still names both ends; a folder and a
  // blank of the file name do not.
  interp::TextLineSource source(Program({"G0 X1.", "G20", "G1 X2. F10."}));
  ConvertSettings s;
  s.outputType = kOutConversational;
  s.sourceName = "/tmp/my part.nc";
  const std::vector<std::string> inch = Lines(Convert(kDocGCode, source, s).text);
  EXPECT_EQ(inch.front(), "0 BEGIN PGM my_part INCH");
  EXPECT_EQ(inch.back(), std::to_string(inch.size() - 1) + " END PGM my_part INCH");
}

TEST(ConversationalWriter, SkeletonsMovesAndMCodes) {
  const ConvertResult r = Converted(Program({"G0 X10. Y0 Z5.", "G1 Z-1. F200. M3", "G0 X5. F300.", "G1 X6.",
                                        "G81 X20. Y20. Z-5. R2. Q1. F50.", "G80", "G92 X0", "G1 X3."}),
                               kDocGCode, kOutConversational);
  const std::string& t = r.text;
  // The first move writes every axis the program named, 0 too; a rapid ends in FMAX.
  EXPECT_NE(t.find("2 L X+10.0000  Y+0.0000  Z+5.0000  FMAX\r\n"), std::string::npos) << t;
  // A move with M3 keeps the move; M03 follows on its own line.
  EXPECT_NE(t.find("3 L Z-1.0000  F200.000 \r\n4 M03\r\n"), std::string::npos) << t;
  // A rapid with a new feed stays a rapid; the feed goes with the next feed move.
  EXPECT_NE(t.find("5 L X+5.0000  FMAX\r\n6 L X+6.0000  F300.000 \r\n"), std::string::npos) << t;
  // Q lines of the cycle skeleton: indented, no number.
  EXPECT_NE(t.find("CYCL DEF 201 REAMING  ; Input block: G81 X20. Y20. Z-5. R2. Q1. F50.\r\n     Q200 =\r\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("     Q202 = 1.00000\r\n"), std::string::npos);
  // G92 X0 at the last hole's X20 moves the datum by +20: X is written again
  // by the next move.
  EXPECT_NE(t.find("CYCL DEF 7.1 X+20.0000\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("L X+3.0000"), std::string::npos) << t;
}

TEST(ConversationalWriter, ThePoleNamesItsPlanesTwoAxes) {
  // A third word would put the pole, and the arc, into the XY plane.
  const ConvertResult r = Converted(Program({"G0 X10. Y0 Z0", "G18 G1 Y5. F100.", "G2 X20. Z0 I5. K0", "G1 Y9.",
                                        "G2 X30. Z0 I5. K0", "M30"}),
                               kDocGCode, kOutConversational);
  EXPECT_NE(r.text.find(" CC X+15.0000  Z+0.0000 \r\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find(" CC X+25.0000  Z+0.0000 \r\n"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("CC X+25.0000  Y"), std::string::npos) << r.text;
}

TEST(ConversationalWriter, ArcsInEveryPlaneReadBackInTheirPlane) {
  // The C block names both of its plane's axes, so the arc reads back in the
  // pole's plane, not in X/Y.
  const std::string program = ArcsInEveryPlane();
  const ConvertResult r = Converted(program, kDocGCode, kOutConversational);
  EXPECT_NE(r.text.find(" CC X+30.0000  Z-11.0000 \r\n"), std::string::npos) << r.text;
  EXPECT_TRUE(SamePath(ToolPath(ReadIso(program, interp::rf::Conversion)), ToolPath(ReadConversational(r.text)), 1e-4))
      << r.text;
  const ConvertResult xz = Converted(Program({"G18 G0 X50. Y0 Z0", "G2 X60. Z0. I5. K0."}), kDocGCode,
                                     kOutConversational);
  EXPECT_NE(xz.text.find(" C X+60.0000  Z+0.0000  DR-\r\n"), std::string::npos) << xz.text;
}

TEST(ConversationalWriter, AHelixMarkIsALineOfItsOwn) {
  // Glued to the C block, the mark's words would be read as the arc's.
  const ConvertResult r = Converted(Program({"G0 X0 Y0 Z0", "N18 G2 X10. Y0. Z-5. I5. J0.", "M30"}), kDocGCode,
                                    kOutConversational);
  const std::vector<std::string> lines = Lines(r.text);
  size_t arc = 0;
  while (arc < lines.size() && lines[arc].find(" C X") == std::string::npos) ++arc;
  ASSERT_LT(arc + 1, lines.size()) << r.text;
  EXPECT_EQ(lines[arc].substr(lines[arc].find(' ')), " C X+10.0000  Y+0.0000  Z-5.0000  DR-") << r.text;
  EXPECT_EQ(lines[arc + 1].substr(lines[arc + 1].find(' ')),
            " ;( Not converted: N18 G2 X10. Y0. Z-5. I5. J0. ***********)")
      << r.text;
  const interp::RecordStream back = ReadConversational(r.text);
  bool clockwise = false;
  for (const auto& rec : back.Records()) clockwise = clockwise || (rec.gCodes & interp::gc::G2);
  EXPECT_TRUE(clockwise) << r.text;
}

// How often a line occurs in a text.
int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : Lines(text)) n += l == line;
  return n;
}

TEST(ConvertRecords, DatumShiftAndCyclesKeepNoMFunctionOfTheBlockBefore) {
  // The shift follows a call, the drilling cycle a program end: neither may
  // call or end the program again.
  const std::string conv =
      "0 BEGIN PGM 1 MM\r\n1 TOOL CALL 3 Z S2500\r\n2 L X+0 Y+0 Z+50 R0 FMAX M3\r\n3 CALL LBL 1\r\n"
      "4 CYCL DEF 7.0 DATUM SHIFT\r\n5 CYCL DEF 7.1 X+100\r\n6 L Z+100 R0 FMAX M30\r\n7 LBL 1\r\n"
      "8 CYCL DEF 200 DRILLING\r\n9 Q200=2\r\n10 Q201=-15\r\n11 Q206=150\r\n12 Q202=5\r\n13 Q203=+0\r\n"
      "14 Q204=50\r\n15 L X+10 Y+10 R0 FMAX M99\r\n16 LBL 0\r\n17 END PGM 1 MM\r\n";
  const ConvertResult apt = Converted(conv, kDocConversational, kOutAptCl);
  EXPECT_EQ(Count(apt.text, "CALSUB/ 1 "), 1) << apt.text;
  EXPECT_EQ(Count(apt.text, "END"), 1) << apt.text;
  EXPECT_EQ(apt.text.find("CALSUB/ \r\n"), std::string::npos) << apt.text;
  const ConvertResult g = Converted(conv, kDocConversational, kOutGCodeRelative);
  size_t m30 = 0, m98 = 0;
  for (const std::string& l : Lines(g.text)) {
    m30 += l.find("M30") != std::string::npos;
    m98 += l.find("M98") != std::string::npos;
  }
  EXPECT_EQ(m30, 1u) << g.text;
  EXPECT_EQ(m98, 1u) << g.text;
}

TEST(ConvertRecords, TheProgramsOwnNumberNamesItAfterAPercentLine) {
  // The O word of the main program is not on the first record ("%" is):
  // it still names the program, never a subprogram of it.
  const std::string program = Program({"%", "O1001 (POCKET)", "G0 X0. Y0. Z1.", "M30", "O2000", "G1 X1.", "M99", "%"});
  const ConvertResult apt = Converted(program, kDocGCode, kOutAptCl);
  EXPECT_EQ(Lines(apt.text).at(0), "PARTNO 1001 ") << apt.text;
  EXPECT_EQ(Count(apt.text, "DEFSUB/ 1001 "), 0) << apt.text;
  EXPECT_EQ(Count(apt.text, "DEFSUB/ 2000 "), 1) << apt.text;
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  EXPECT_EQ(Lines(conv.text).at(0), "0 BEGIN PGM 1001") << conv.text;
  EXPECT_EQ(conv.text.find("LBL 1001"), std::string::npos) << conv.text;
  EXPECT_NE(conv.text.find(" LBL 2000 \r\n"), std::string::npos) << conv.text;
}

TEST(ConvertRecords, ACallOfAComputedProgramIsMarkedNotConverted) {
  const std::string program = Program({"O1000", "#1=2000", "G0 X1. Y1. Z1.", "M98 P#1", "M98 P[#1+1]", "G4 P#2",
                                       "M98 P3000", "M30"});
  const ConvertResult apt = Converted(program, kDocGCode, kOutAptCl);
  // Each mark is a comment line of its own, never words of a statement.
  EXPECT_EQ(Count(apt.text, "$$(( Not converted: M98 P#1 ***********)"), 1) << apt.text;
  EXPECT_EQ(Count(apt.text, "$$(( Not converted: M98 P[#1+1] ***********)"), 1) << apt.text;
  EXPECT_EQ(Count(apt.text, "$$(( Not converted: G4 P#2 ***********)"), 1) << apt.text;
  EXPECT_EQ(apt.text.find("CALSUB/ $$"), std::string::npos) << apt.text;
  EXPECT_EQ(apt.text.find("CALSUB/ \r\n"), std::string::npos) << apt.text;
  EXPECT_EQ(Count(apt.text, "CALSUB/ 3000 "), 1) << apt.text;
  EXPECT_EQ(apt.text.find("CALSUB/ 0"), std::string::npos) << apt.text;
  const ConvertResult conv = Converted(program, kDocGCode, kOutConversational);
  EXPECT_NE(conv.text.find(" ;(( Not converted: M98 P#1 ***********)\r\n"), std::string::npos) << conv.text;
  EXPECT_EQ(conv.text.find("CALL LBL ;"), std::string::npos) << conv.text;
  EXPECT_EQ(conv.text.find("CALL LBL \r\n"), std::string::npos) << conv.text;
  EXPECT_NE(conv.text.find(" ;( Not converted: G4 P#2 ***********)\r\n"), std::string::npos) << conv.text;
  EXPECT_NE(conv.text.find(" CALL LBL 3000 \r\n"), std::string::npos) << conv.text;
  EXPECT_EQ(conv.text.find("CALL LBL 0"), std::string::npos) << conv.text;
}

TEST(ConversationalWriter, NumberedLines) {
  std::string out;
  int n = 7;
  InsertNumberedLines("/L X+1\r\n\r\nQ200 =\r\nM03\r\n", n, out);
  EXPECT_EQ(out, "/7 L X+1\r\n     Q200 =\r\n8 M03\r\n");
  EXPECT_EQ(n, 9);
}

TEST(ConversationalWriter, ArcsCarryANewFeedAndZeroHasOneSign) {
  // A cycle's feed changes the feed in force: the arc after it cuts at it.
  // A negative zero is +0, never "+-0" (which reads as no number).
  const ConvertResult r = Converted(Program({"G0 X0 Y0 Z5.", "G1 Z-0. F300.", "G81 X5. Y0 Z-5. R1. F100.", "G80",
                                             "G2 X15. Y0 I5. J0", "M30"}),
                                    kDocGCode, kOutConversational);
  EXPECT_NE(r.text.find(" C X+15.0000  Y+0.0000  DR- F100.000\r\n"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("+-"), std::string::npos) << r.text;
  const interp::RecordStream back = ReadConversational(r.text);
  ASSERT_FALSE(back.Records().empty());
  EXPECT_EQ(back.Records().back().F, 100) << r.text;
  EXPECT_EQ(ToolPath(back).at(1).end[2], 0) << r.text;
}

TEST(ConversationalWriter, ToolCallTakesTheSpeedOfItsOwnTool) {
  const ConvertResult r = Converted(Program({"T5 M6", "S1200 M3", "T6 M6", "G1 X1."}), kDocGCode, kOutConversational);
  EXPECT_NE(r.text.find("TOOL CALL 5 Z S1200\r\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("TOOL CALL 6 Z\r\n"), std::string::npos) << r.text;
}

// Every mark and comment of the output closes what it opens and nothing
// more; a turning program gets its tool by the T word (T0101: tool 1) and no
// Y, which it never names.
TEST(ConversationalWriter, MarksCloseWhatTheyOpenAndTurningKeepsItsOwnWords) {
  const std::string gcode = Program({"G0 X0 Y0 Z5.", "G1 F200.", "G1 X10.", "M30"});
  const std::string apt = "PARTNO P\r\nINSERT/ G4 P1\r\nGOTO/0,0,5\r\nFINI\r\n";
  const std::string lathe = Program({"G21 G18 G40 G97", "T0101", "S800 M3", "G0 X52. Z2.", "G1 Z-20. F100.",
                                     "T0202", "S600", "G1 X60. Z-25.", "M30"});
  ConvertSettings turning;
  turning.turning = kTurningYes;
  const struct {
    const char* name;
    std::string text;
    int docType;
    ConvertSettings settings;
    std::vector<std::string> shown;
  } cases[] = {
      {"feed alone", gcode, kDocGCode, {}, {"L F200.000    ; Partial conversion: G1 F200. ***********"}},
      {"APT INSERT", apt, kDocAptCl, {}, {"; Not converted: INSERT/ G4 P1 ***********"}},
      {"turning", lathe, kDocGCode, turning, {"TOOL CALL 1 Y S800", "TOOL CALL 2 Y S600", "L Z-20.0000  F100.000 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ConvertResult r = Converted(c.text, c.docType, kOutConversational, c.settings);
    std::vector<std::string> lines;
    for (const std::string& l : Lines(r.text)) {
      int depth = 0;
      for (char ch : l) {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        EXPECT_GE(depth, 0) << l;
      }
      lines.push_back(l.substr(l.find(' ') + 1));  // without its block number
    }
    for (const std::string& want : c.shown)
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want << "\n" << r.text;
    if (c.settings.turning == kTurningYes) EXPECT_EQ(r.text.find(" Y+"), std::string::npos) << r.text;
  }
}

const char* const kMilling[] = {"G21 G90 G17", "G0 X10. Y10. Z5.", "G1 Z-1. F200.", "G1 X20. Y15.",
                                "G2 X30. Y25. I0 J10.", "G3 X20. Y35. I-10. J0", "G2 X20. Y35. I0 J-5.",
                                "G1 X12. Y11.", "G0 Z5.", "M30"};

std::string Milling() {
  std::string s;
  for (const char* l : kMilling) s += std::string(l) + "\r\n";
  return s;
}

TEST(ConvertRoundTrip, GCodeToConversationalAndApt) {
  const std::vector<Move> want = ToolPath(ReadIso(Milling(), interp::rf::Conversion));
  const ConvertResult conv = Converted(Milling(), kDocGCode, kOutConversational);
  EXPECT_TRUE(SamePath(want, ToolPath(ReadConversational(conv.text)), 1e-4)) << conv.text;
  const ConvertResult apt = Converted(Milling(), kDocGCode, kOutAptCl);
  EXPECT_TRUE(SamePath(want, ToolPath(ReadApt(apt.text)), 1e-4)) << apt.text;
}

TEST(ConvertRoundTrip, AptAndConversationalToGCode) {
  const std::string apt = "PARTNO TEST\r\nUNITS/MM\r\nRAPID\r\nGOTO/10,10,5\r\nFEDRAT/200\r\nGOTO/10,10,-1\r\n"
                          "GOTO/20,15,-1\r\nCIRCLE/20,25,-1,0,0,-1,10\r\nGOTO/30,25,-1\r\n"
                          "CIRCLE/20,25,-1,0,0,1,10\r\nGOTO/20,15,-1\r\nGOTO/30,40,-1\r\nFINI\r\n";
  const std::string conv = "0 BEGIN PGM 1 MM\r\n1 L X+10 Y+10 Z+5 R0 FMAX\r\n2 L Z-1 F200\r\n3 L X+20 Y+15\r\n"
                           "4 CC X+20 Y+25\r\n5 C X+30 Y+25 DR-\r\n6 L IX+5 IY-5\r\n7 CC X+35 Y+10\r\n"
                           "8 C X+25 Y+10 DR+\r\n9 END PGM 1 MM\r\n";
  struct Source {
    std::string text;
    int docType;
    interp::RecordStream records;
  };
  const Source sources[] = {{apt, kDocAptCl, ReadApt(apt)}, {conv, kDocConversational, ReadConversational(conv)}};
  for (const Source& src : sources) {
    for (int type : {0, 1, 2}) {
      const ConvertResult g = Converted(src.text, src.docType, type);
      const int flags =
          interp::rf::Conversion | (type == 0 ? interp::rf::IjkRelative : type == 1 ? interp::rf::IjkAbsolute : 0);
      EXPECT_TRUE(SamePath(ToolPath(src.records), ToolPath(ReadIso(g.text, flags)), 1e-4))
          << "type " << type << "\n" << g.text;
    }
  }
}

}  // namespace
