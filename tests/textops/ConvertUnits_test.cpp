// Units of converted programs: dwells written in each language's own unit,
// spindle limits kept apart from speeds, turning programs read with the
// document's lathe settings and written back with X as a diameter, and arcs
// the read cannot resolve marked instead of drawn about the origin.
#include <gtest/gtest.h>

#include "ToolPath.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

bool HasLine(const ConvertResult& r, const std::string& line) {
  for (const std::string& l : Lines(r.text))
    if (l == line) return true;
  return false;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The dwell of every block in each output's own unit: milliseconds after P
// in G-code, seconds in DELAY/, DWELL and a cycle's DWELL and Q211.
TEST(ConvertDwell, EachLanguageWritesItsOwnUnit) {
  const std::string gcode =
      Program({"G0 X0 Y0 Z5.", "G4 P1500", "G4 X2.5", "G4 U0.75", "G82 X5. Y5. Z-2. R1. P500 F100.", "G80", "M30"});
  const ConvertResult apt = Converted(gcode, kDocGCode, kOutAptCl);
  EXPECT_TRUE(HasLine(apt, "DELAY/ 1.500 ")) << apt.text;
  EXPECT_TRUE(HasLine(apt, "DELAY/ 2.500 ")) << apt.text;
  EXPECT_TRUE(HasLine(apt, "DELAY/ 0.750 ")) << apt.text;
  EXPECT_NE(apt.text.find(", DWELL, 0.5000"), std::string::npos) << apt.text;

  const ConvertResult conv = Converted(gcode, kDocGCode, kOutConversational);
  EXPECT_EQ(CountOf(conv.text, "CYCL DEF 9.1 DWELL 1.500 \r\n"), 1) << conv.text;
  EXPECT_EQ(CountOf(conv.text, "CYCL DEF 9.1 DWELL 2.500 \r\n"), 1) << conv.text;
  EXPECT_EQ(CountOf(conv.text, "CYCL DEF 9.1 DWELL 0.750 \r\n"), 1) << conv.text;
  EXPECT_NE(conv.text.find("Q211 = 0.50000\r\n"), std::string::npos) << conv.text;

  // APT CL and conversational dwells to G-code: milliseconds.
  const ConvertResult fromApt =
      Converted("PARTNO T\r\nGOTO/0,0,5\r\nDELAY/1.5\r\nFINI\r\n", kDocAptCl, kOutGCodeRelative);
  EXPECT_TRUE(HasLine(fromApt, "G4 P1500 ")) << fromApt.text;
  const std::string heidenhain =
      "0 BEGIN PGM D MM\r\n1 TOOL CALL 1 Z S1000\r\n2 L X+0 Y+0 Z+50 R0 FMAX\r\n3 CYCL DEF 9.0 DWELL TIME\r\n"
      "4 CYCL DEF 9.1 DWELL 1.5\r\n5 CYCL DEF 200 DRILLING\r\n   Q200=2 ;SET-UP CLEARANCE\r\n"
      "   Q201=-15 ;DEPTH\r\n   Q206=150 ;FEED RATE FOR PLNGNG\r\n   Q202=5 ;PLUNGING DEPTH\r\n"
      "   Q210=0 ;DWELL TIME AT TOP\r\n   Q203=+0 ;SURFACE COORDINATE\r\n   Q204=50 ;2ND SET-UP CLEARANCE\r\n"
      "   Q211=0.5 ;DWELL TIME AT DEPTH\r\n6 L X+10 Y+10 R0 FMAX M99\r\n7 END PGM D MM\r\n";
  const ConvertResult fromConv = Converted(heidenhain, kDocConversational, kOutGCodeRelative);
  EXPECT_EQ(CountOf(fromConv.text, " G4 P1500 \r\n"), 1) << fromConv.text;
  bool cycleDwell = false;
  for (const std::string& l : Lines(fromConv.text))
    if (l.find("G83") != std::string::npos) cycleDwell = l.find(" P500 ") != std::string::npos;
  EXPECT_TRUE(cycleDwell) << fromConv.text;
}

// The shipped turning sample: G50 S2500 is the spindle's limit, 180 stays the
// speed (APT SPINDL/ MAXRPM, then the speed again; a conversational TOOL
// CALL takes no surface speed for one in RPM).
TEST(ConvertSpeedLimit, TheLimitIsNeverWrittenAsTheSpeed) {
  const std::string lathe =
      Program({"N1 G21 G18 G40 G99", "N2 T0101 M6", "N3 G50 S2500", "N4 G96 S180 M3", "N5 G0 X52. Z2.",
               "N6 G1 Z-20. F.25", "N7 M30"});
  ConvertSettings s;
  s.turning = kTurningYes;
  const ConvertResult apt = Converted(lathe, kDocGCode, kOutAptCl, s);
  EXPECT_TRUE(HasLine(apt, "SPINDL/ MAXRPM, 2500")) << apt.text;
  EXPECT_TRUE(HasLine(apt, "SPINDL/ SMM, 180, CLW")) << apt.text;
  EXPECT_EQ(CountOf(apt.text, "SPINDL/ 2500"), 0) << apt.text;
  const ConvertResult conv = Converted(lathe, kDocGCode, kOutConversational, s);
  EXPECT_NE(conv.text.find("TOOL CALL 1 Y\r\n"), std::string::npos) << conv.text;
  EXPECT_EQ(CountOf(conv.text, "2500"), 0) << conv.text;

  // Read back, and to G-code again: the limit stays a limit.
  const ConvertResult back = Converted(apt.text, kDocAptCl, kOutGCodeRelative);
  EXPECT_TRUE(HasLine(back, "G50 S2500")) << back.text;
  EXPECT_TRUE(HasLine(back, "G96 M3 S180")) << back.text;
}

// The spindle speed and the feed at each feed move, with what they mean: a
// surface speed (G96) or RPM, a feed per revolution (G95, a turning
// program's G99) or per minute.
std::vector<std::string> SpeedsAndFeeds(const interp::RecordStream& records, bool turningGCode) {
  using namespace interp;
  std::vector<std::string> out;
  std::string speed = "?", feed = "?";
  double motion = kVacant;
  for (const neutralformatRec& r : records.Records()) {
    const uint32_t g = r.gCodes;
    if (g & gc::G96) speed = "surface";
    if (g & gc::G97) speed = "rpm";
    if ((g & gc::G95) || (turningGCode && (g & gc::G99))) feed = "per rev";
    if ((g & gc::G94) || (turningGCode && (g & gc::G98))) feed = "per min";
    const bool moves = IsMotionRecord(r, motion);
    if (g & gc::G0) motion = 0;
    else if (g & gc::G1) motion = 1;
    if (!moves || motion != 1) continue;
    char line[128];
    std::snprintf(line, sizeof line, "S%g %s, F%g %s", r.S, speed.c_str(), r.F, feed.c_str());
    out.push_back(line);
  }
  return out;
}

// A turning program's surface speed and feed per revolution, and an APT
// program's SMM and MMPR, keep their meaning in the other language, read
// back by its reader; the conversational output has no word for them and
// marks the blocks instead of writing the numbers as RPM and per minute.
TEST(ConvertSpeedFeedModes, SurfaceSpeedAndFeedPerRevolutionKeepTheirMeaning) {
  const std::string lathe = Program({"N1 G21 G18 G40 G99", "N2 T0101", "N3 G96 S180 M3", "N4 G50 S2500",
                                     "N5 G0 X52. Z2.", "N6 G1 Z-20. F.25", "N7 X60. Z-30.", "N8 G97 S1000",
                                     "N9 G98 G1 X70. F150.", "N10 M30"});
  const std::vector<std::string> want = {"S180 surface, F0.25 per rev", "S180 surface, F0.25 per rev",
                                         "S1000 rpm, F150 per min"};
  ConvertSettings turning;
  turning.turning = kTurningYes;
  const int latheFlags = interp::rf::Lathe | interp::rf::UvwIncremental | interp::rf::StartG18 | interp::rf::Diameter;
  EXPECT_EQ(SpeedsAndFeeds(ReadIso(lathe, interp::rf::Conversion | latheFlags), true), want);

  const ConvertResult apt = Converted(lathe, kDocGCode, kOutAptCl, turning);
  for (const char* line : {"SPINDL/ SMM, 180, CLW", "FEDRAT/ 0.2500, MMPR", "SPINDL/ RPM, 1000", "FEDRAT/ 150.0000, MMPM"})
    EXPECT_TRUE(HasLine(apt, line)) << line << "\n" << apt.text;
  EXPECT_EQ(SpeedsAndFeeds(ReadApt(apt.text), false), want) << apt.text;

  // And back to G-code, for a lathe (G98, G99) and for a mill (G94, G95).
  for (const bool toLathe : {true, false}) {
    SCOPED_TRACE(toLathe ? "lathe" : "mill");
    ConvertSettings s;
    s.turning = toLathe ? kTurningYes : kTurningNo;
    const ConvertResult back = Converted(apt.text, kDocAptCl, kOutGCodeRelative, s);
    EXPECT_TRUE(HasLine(back, "G96 M3 S180")) << back.text;
    EXPECT_TRUE(HasLine(back, toLathe ? "G99 F0.250 " : "G95 F0.250 ")) << back.text;
    EXPECT_TRUE(HasLine(back, "G97 M3 S1000")) << back.text;
    EXPECT_EQ(SpeedsAndFeeds(ReadIso(back.text, interp::rf::Conversion | (toLathe ? latheFlags : 0)), toLathe), want)
        << back.text;
  }

  // APT in the order the words come in the other form.
  const std::string cl = "PARTNO P\r\nSPINDL/SMM,180,CLW\r\nFEDRAT/0.2,MMPR\r\nGOTO/0,0,5\r\nGOTO/10,0,5\r\n"
                         "FEDRAT/MMPM,150\r\nGOTO/20,0,5\r\nFINI\r\n";
  const std::vector<std::string> clWant = {"S180 surface, F0.2 per rev", "S180 surface, F0.2 per rev",
                                           "S180 surface, F150 per min"};
  EXPECT_EQ(SpeedsAndFeeds(ReadApt(cl), false), clWant);
  const ConvertResult mill = Converted(cl, kDocAptCl, kOutGCodeRelative);
  EXPECT_EQ(SpeedsAndFeeds(ReadIso(mill.text, interp::rf::Conversion), false), clWant) << mill.text;

  const ConvertResult conv = Converted(lathe, kDocGCode, kOutConversational, turning);
  EXPECT_NE(conv.text.find("TOOL CALL 1 Y\r\n"), std::string::npos) << conv.text;
  for (const char* block : {"N3 G96 S180 M3", "N6 G1 Z-20. F.25"})
    EXPECT_NE(conv.text.find(";(( Partial conversion: " + std::string(block) + " ***********)"), std::string::npos)
        << block << "\n" << conv.text;
  EXPECT_EQ(CountOf(conv.text, "F0.250"), 0) << conv.text;
  EXPECT_EQ(CountOf(conv.text, " F150.000 "), 1) << conv.text;
}

// The arc of the sample in each G-code style: X as the program wrote it (a
// diameter), a relative I as a radius, an absolute I as a diameter.
TEST(ConvertTurning, ArcsKeepTheProgramsDiameter) {
  const std::string program = Program({"G18 G21", "G0 X24. Z-20.", "G2 X34. Z-25. R5. F.1", "M30"});
  ConvertSettings s;
  s.turning = kTurningYes;
  const struct {
    int type;
    const char* line;
  } cases[] = {{kOutGCodeRelative, "G2 X34.0000 Z-25.0000 I5.0000 K0.0000 F0.100 "},
               {kOutGCodeAbsolute, "G2 X34.0000 Z-25.0000 I34.0000 K-20.0000 F0.100 "},
               {kOutGCodeRadius, "G2 X34.0000 Z-25.0000 R5.0000 F0.100 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const ConvertResult r = Converted(program, kDocGCode, c.type, s);
    EXPECT_TRUE(HasLine(r, c.line)) << r.text;
  }
  // Read as a radius program, X is written as the radius it was.
  s.diameterProgramming = false;
  const ConvertResult radius = Converted(Program({"G18 G21", "G0 X12. Z-20.", "G2 X17. Z-25. R5. F.1", "M30"}),
                                           kDocGCode, kOutGCodeAbsolute, s);
  EXPECT_TRUE(HasLine(radius, "G2 X17.0000 Z-25.0000 I17.0000 K-20.0000 F0.100 ")) << radius.text;
  // U and W move by so much: the end point is written in their place.
  ConvertSettings turningSettings;
  turningSettings.turning = kTurningYes;
  const ConvertResult inc =
      Converted(Program({"G18", "G0 X24. Z-20.", "G2 U10. W-5. R5. F.1", "M30"}), kDocGCode, kOutGCodeRadius,
                  turningSettings);
  EXPECT_TRUE(HasLine(inc, "G2 X34.0000 Z-25.0000 R5.0000 F0.100 ")) << inc.text;
}

// A turning program through APT CL and back to G-code for a lathe: its T
// words are tool changes with their offsets (T0202: LOADTL/ 2, OSETNO, 2),
// X comes back as a diameter and no Y is written; for a mill the same CL
// gives M6 and the length offset. Read back, the path is the source's.
TEST(ConvertTurning, ALatheProgramComesBackThroughCLInItsOwnTerms) {
  const std::string lathe = Program({"N1 G21 G18 G40 G97", "N2 T0101", "N3 S1000 M3", "N4 G0 X52. Z2.",
                                     "N5 G1 Z-20. F100.", "N6 X60.", "N7 T0202", "N8 G0 X80. Z5.", "N9 G1 X70. Z-5.",
                                     "N10 M30"});
  ConvertSettings s;
  s.turning = kTurningYes;
  const int latheFlags = interp::rf::Lathe | interp::rf::UvwIncremental | interp::rf::StartG18 | interp::rf::Diameter;
  const interp::RecordStream source = ReadIso(lathe, interp::rf::Conversion | latheFlags);
  const ConvertResult apt = Converted(lathe, kDocGCode, kOutAptCl, s);
  EXPECT_TRUE(HasLine(apt, "LOADTL/ 1 , OSETNO, 1 ")) << apt.text;
  EXPECT_TRUE(HasLine(apt, "LOADTL/ 2 , OSETNO, 2 ")) << apt.text;
  EXPECT_EQ(CountOf(apt.text, "SELCTL"), 0) << apt.text;
  EXPECT_TRUE(SamePath(ToolPath(source), ToolPath(ReadApt(apt.text)), 1e-4)) << apt.text;

  const ConvertResult back = Converted(apt.text, kDocAptCl, kOutGCodeRelative, s);
  EXPECT_TRUE(HasLine(back, "T0101 ")) << back.text;
  EXPECT_TRUE(HasLine(back, "T0202 ")) << back.text;
  EXPECT_TRUE(HasLine(back, "G0 X52.0000 Z2.0000 ")) << back.text;
  for (const char* word : {"Y", "M6", "G43", "H"}) EXPECT_EQ(CountOf(back.text, word), 0) << word << "\n" << back.text;
  EXPECT_TRUE(SamePath(ToolPath(source), ToolPath(ReadIso(back.text, interp::rf::Conversion | latheFlags)), 1e-4))
      << back.text;

  ConvertSettings mill;
  mill.turning = kTurningNo;
  const ConvertResult milled = Converted(apt.text, kDocAptCl, kOutGCodeRelative, mill);
  EXPECT_TRUE(HasLine(milled, "T2 M6 ")) << milled.text;
  EXPECT_TRUE(HasLine(milled, "G0 G43 X40.0000 Z5.0000 H2 ")) << milled.text;
}

// A milling program (it names Y) is read as one whatever its X and Z.
TEST(ConvertTurning, AProgramWithYIsNoTurningProgram) {
  ConvertSettings s;
  s.turning = kTurningAuto;
  const ConvertResult r = Converted(Program({"G0 X10. Y0 Z5.", "G18 G2 X30. Z5. R10. F100.", "M30"}), kDocGCode,
                                      kOutGCodeRadius, s);
  EXPECT_FALSE(r.turningRead);
  EXPECT_EQ(CountOf(r.text, "G2 X30.0000 "), 1) << r.text;
}

// An arc whose radius cannot reach its end point, a zero radius and a full
// circle by radius: marked in every output and counted, never drawn about the
// origin.
TEST(ConvertUnresolvedArc, MarkedAndCountedInEveryOutput) {
  const std::string program =
      Program({"G17 G0 X5. Y5. Z5.", "G1 Z0 F100.", "G2 X20. Y5. R1.", "G1 X30. Y5.", "G2 X40. Y5. R0",
               "G3 X40. Y5. R5.", "G1 X50.", "M30"});
  const char* marks[] = {"G2 X20. Y5. R1.", "G2 X40. Y5. R0", "G3 X40. Y5. R5."};
  for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius, kOutAptCl, kOutDxf, kOutConversational}) {
    SCOPED_TRACE(type);
    const ConvertResult r = Converted(program, kDocGCode, type);
    EXPECT_EQ(r.notConverted, 3);
    EXPECT_EQ(r.radiusErrorLine, -1);
    for (const char* m : marks) {
      const std::string mark = (type == kOutDxf ? std::string("Not drawn: ") : std::string("Not converted: ")) + m;
      EXPECT_EQ(CountOf(r.text, mark), 1) << m << "\n" << r.text;
    }
    EXPECT_EQ(CountOf(r.text, "CIRCLE/"), 0) << r.text;
    EXPECT_EQ(CountOf(r.text, "CC X+0.0000 Y+0.0000"), 0) << r.text;
    EXPECT_EQ(CountOf(r.text, "ARC"), 0) << r.text;
    if (type <= kOutGCodeRadius) {
      // The blocks stay as written, so the moves after them start where the program said.
      for (const char* m : marks) EXPECT_TRUE(HasLine(r, m)) << m << "\n" << r.text;
      EXPECT_TRUE(HasLine(r, "G1 X50.")) << r.text;
    }
  }
}

}  // namespace
