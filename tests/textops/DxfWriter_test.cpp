// The DXF writer of the converter, and its output read back by an
// independent DXF reader (Debian's python3-ezdxf, through
// tests/textops/dxf_entities.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <array>

#include "ToolPath.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

// The fixed source name a.nc comes back in the output's comment group, so a test can compare the
// whole text.
ConvertResult ToDxf(const std::string& text, int docType = kDocGCode) {
  interp::TextLineSource source(text);
  ConvertSettings s;
  s.outputType = kOutDxf;
  s.sourceName = "a.nc";
  return Convert(docType, source, s);
}

// The group values of every entity of a kind, in order: code -> value text.
std::vector<std::vector<std::pair<std::string, std::string>>> Entities(const std::string& dxf, const std::string& kind) {
  const std::vector<std::string> l = Lines(dxf);
  std::vector<std::vector<std::pair<std::string, std::string>>> out;
  // DXF text is pairs of lines, a group code and then its value, so the walk goes by two; the
  // bound on i + 1 drops a last line without a partner.
  for (size_t i = 0; i + 1 < l.size(); i += 2) {
    if (l[i] == "0") {
      if (l[i + 1] == kind) out.emplace_back();
      else if (!out.empty() && out.back().empty()) out.pop_back();
      else if (!out.empty()) out.emplace_back(), out.pop_back();
      continue;
    }
    if (!out.empty()) out.back().emplace_back(l[i], l[i + 1]);
  }
  return out;
}

// Returns the first value found under the code; a missing code gives "(none)", which makes the
// caller's comparison fail with readable text.
std::string Group(const std::vector<std::pair<std::string, std::string>>& e, const std::string& code) {
  for (const auto& [c, v] : e)
    if (c == code) return v;
  return "(none)";
}

// Rapids draw nothing, but the section frame and the closing EOF are still written, so the result
// is a complete DXF.
TEST(DxfWriter, RapidsOnlyGiveAnEmptySection) {
  const ConvertResult r = ToDxf(Program({"G0 X1. Y1.", "G0 X5. Y5.", "M30"}));
  EXPECT_EQ(r.docType, kDocText);
  EXPECT_EQ(r.text, "0\r\nSECTION\r\n2\r\nENTITIES\r\n999\r\nConverted from: a.nc\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
}

TEST(DxfWriter, QuarterArcAnglesLayersAndNoTrailingBlanks) {
  const ConvertResult r = ToDxf(Program({"G0 X0 Y10.", "T5 G1 X0 Y10. F100.", "G2 X10. Y0 I0 J-10."}));
  const auto arcs = Entities(r.text, "ARC");
  ASSERT_EQ(arcs.size(), 1u) << r.text;
  // The clockwise quarter runs from (0, 10), at 90 degrees, to (10, 0), at 0 degrees, about the
  // centre (0, 0). A DXF ARC is drawn counter-clockwise, so start angle 50 takes the arc's end, 0,
  // and end angle 51 takes its start, 90.
  EXPECT_EQ(Group(arcs[0], "50"), "0.0000");
  EXPECT_EQ(Group(arcs[0], "51"), "90.0000");
  EXPECT_EQ(Group(arcs[0], "40"), "10.0000");
  // The layer is the tool number of the T5 before the arc.
  EXPECT_EQ(Group(arcs[0], "8"), "5");
  EXPECT_EQ(Entities(ToDxf(Program({"G0 X0 Y0", "G1 X1.", "G1 X2."})).text, "LINE").at(0).at(0).second, "1");
  for (const std::string& line : Lines(r.text)) EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
}

// A GOTO's tool axis is a direction, no point of the path: the drawing is
// the path alone.
TEST(DxfWriter, FiveAxisAptDrawsThePathOnly) {
  const std::string apt = "GOTO/0,0,0,0,0,1\r\nFEDRAT/100\r\nGOTO/10,0,0,0,0.6,0.8\r\nGOTO/20,0,0,0,0,1\r\nFINI\r\n";
  const ConvertResult r = ToDxf(apt, kDocAptCl);
  const auto lines = Entities(r.text, "LINE");
  // Three GOTOs give two lines, 0 to 10 and 10 to 20 in X. Z stays 0 at both ends: the 0.8 and 1
  // of the tool axis must not turn up in groups 30 and 31.
  ASSERT_EQ(lines.size(), 2u) << r.text;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(Group(lines[i], "10"), i == 0 ? "0.0000" : "10.0000");
    EXPECT_EQ(Group(lines[i], "11"), i == 0 ? "10.0000" : "20.0000");
    for (const char* code : {"30", "31"}) EXPECT_EQ(Group(lines[i], code), "0.0000");
  }
  EXPECT_EQ(r.text.find("UVW"), std::string::npos) << r.text;
}

TEST(DxfWriter, AnIndependentReaderSeesThePath) {
  const std::string program = Program({"G21 G90 G17", "G0 X0 Y0 Z0", "G1 X10. F100.", "G2 X20. Y10. I0 J10.",
                                       "G3 X10. Y20. I-10. J0", "G18 G1 X10. Y20. Z5.", "G2 X20. Z15. I0 K10.",
                                       "G3 X30. Z5. I10. K0", "G19 G1 Y15. Z5.", "G2 Y25. Z15. J0 K10.",
                                       "G3 Y35. Z5. J10. K0", "G17 G0 Z10.", "G81 X50. Y50. Z-5. R2. F50.",
                                       "X60.", "G80", "M30"});
  const ConvertResult r = ToDxf(program);
  ASSERT_TRUE(r.converted);
  int status = -1;
  const std::vector<std::string> seen = RunPythonOn("dxf_entities.py", r.text, status);
  ASSERT_EQ(status, 0) << "ezdxf (python3-ezdxf, see scripts/setup.sh) could not read the output";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "VERSION AC1009");

  // The program's feed moves, from the G-code reader, and its holes.
  const std::vector<DxfEntity> entities = DxfEntities(seen);
  EXPECT_TRUE(DxfShowsFeeds(ToolPath(ReadIso(program, interp::rf::Conversion)), entities, 1e-4)) << r.text;
  size_t lines = 0, arcs = 0, points = 0;
  for (const DxfEntity& e : entities) {
    lines += e.kind == "LINE";
    arcs += e.kind == "ARC";
    if (e.kind != "POINT") continue;
    ++points;
    EXPECT_EQ(e.layer, "CYCLE");
    // G81 stays modal, so X60. alone drills the second hole at the same Y50.
    const double hole = points == 1 ? 50.0 : 60.0;
    EXPECT_NEAR(e.v.at(0), hole, 1e-4);
    EXPECT_NEAR(e.v.at(1), 50.0, 1e-4);
  }
  // The lines are the three G1 blocks, one before the arcs of each plane; the arcs are a G2 and a
  // G3 in each of G17, G18 and G19.
  EXPECT_EQ(lines, 3u);
  EXPECT_EQ(arcs, 6u);
  EXPECT_EQ(points, 2u);
}

}  // namespace
