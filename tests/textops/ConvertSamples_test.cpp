// Every shipped sample program and every program of the test data, converted
// to each output type the converter offers for it (turning programs read with
// the lathe's settings) and read back with that type's reader: the same moves, end points and arc centres, the same holes
// at the same bottoms, and no axis sent to a value the source never had.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <limits>
#include <sstream>

#include "ToolPath.h"
#include "textops/Converter.h"

using namespace pathtest;
using namespace textops;

namespace {

struct Sample {
  std::string path;
  int docType;
  bool lathe = false;
};

std::vector<Sample> Samples() {
  const std::string data = TESSIK_TEST_DATA;
  const std::string shipped = data + "/../../share/tessik/Samples/CNC Programs/";
  return {
      {shipped + "mill_pocket.nc", kDocGCode},      {shipped + "bolt_circle_macro.nc", kDocGCode},
      {shipped + "lathe_g71.nc", kDocGCode, true},        {shipped + "bracket.cl", kDocAptCl},
      {shipped + "plate.h", kDocConversational},    {data + "/interp/milling.nc", kDocGCode},
      {data + "/interp/macros.nc", kDocGCode},      {data + "/interp/lathe_cycles.nc", kDocGCode, true},
      {data + "/interp/lathe_words.nc", kDocGCode, true}, {data + "/interp/apt_sample.apt", kDocAptCl},
      {data + "/interp/conv_sample.h", kDocConversational},
  };
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The values each axis takes in the source from the record that first names
// it (or moves it) on; an unnamed axis's 0 is no value of the program.
std::array<std::vector<double>, 3> ProgrammedValues(const interp::RecordStream& records) {
  std::array<std::vector<double>, 3> values;
  bool named[3] = {false, false, false};
  // An axis no record names stays at the reader's value throughout (Y of a
  // lathe program): that value is its own.
  bool used[3] = {false, false, false};
  for (const interp::neutralformatRec& r : records.Records())
    for (int k = 0; k < 3; ++k) used[k] = used[k] || (r.letters & interp::lt::Bit(static_cast<char>('X' + k)));
  for (int k = 0; k < 3; ++k) named[k] = !used[k];
  double last[3] = {interp::kVacant, interp::kVacant, interp::kVacant};
  for (const interp::neutralformatRec& r : records.Records()) {
    const double v[3] = {r.X, r.Y, r.Z};
    for (int k = 0; k < 3; ++k) {
      if (interp::IsVacant(v[k])) continue;
      const bool letter = (r.letters & interp::lt::Bit(static_cast<char>('X' + k))) != 0;
      if (letter || (!interp::IsVacant(last[k]) && v[k] != last[k])) named[k] = true;
      if (named[k]) values[k].push_back(v[k]);
      last[k] = v[k];
    }
  }
  return values;
}

// The block from which on the program has named all three axes (none: a
// block past the last): a CL GOTO names all three, so the moves before it
// have no CL form. A lathe's Y is on the spindle's centre line throughout.
int BlockWithEveryAxis(const interp::RecordStream& records, bool lathe) {
  uint32_t named = lathe ? interp::lt::Bit('Y') : 0;
  const uint32_t all = interp::lt::Bit('X') | interp::lt::Bit('Y') | interp::lt::Bit('Z');
  for (const interp::neutralformatRec& r : records.Records()) {
    named |= r.letters & all;
    if (named == all) return r.blockNo;
  }
  return std::numeric_limits<int>::max();
}

// The blocks before `block` that name an axis of a move: each one a CL
// output leaves out has its mark.
int MovesNamedBefore(const interp::RecordStream& records, int block) {
  int n = 0;
  double motion = 1;
  const uint32_t axes = interp::lt::Bit('X') | interp::lt::Bit('Y') | interp::lt::Bit('Z');
  for (const interp::neutralformatRec& r : records.Records()) {
    if (r.blockNo < block && interp::IsMotionRecord(r, motion) && (r.letters & axes)) ++n;
    if (r.gCodes & interp::gc::G0) motion = 0;
    else if (r.gCodes & interp::gc::G1) motion = 1;
  }
  return n;
}

// The path without the rapids that position for the holes where the source
// has no move of its own: a conversational program reaches each hole with a
// move, a drilling cycle's block in G-code positions by itself.
std::vector<Move> WithoutHolePositioning(const std::vector<Move>& path, const std::vector<Move>& want,
                                         const std::vector<Hole>& holes) {
  auto near = [](const double* a, const double* b, int n) {
    for (int k = 0; k < n; ++k)
      if (std::fabs(a[k] - b[k]) > 1e-3) return false;
    return true;
  };
  std::vector<Move> out;
  size_t next = 0;
  for (const Move& m : path) {
    if (next < want.size() && want[next].kind == m.kind && near(want[next].end, m.end, 3)) {
      ++next;
      out.push_back(m);
      continue;
    }
    bool positioning = false;
    for (const Hole& h : holes) positioning = positioning || (m.kind == 0 && near(h.data(), m.end, 2));
    if (!positioning) out.push_back(m);
  }
  return out;
}

TEST(ConvertSamples, EveryOutputReadsBackToTheSourcesPath) {
  for (const Sample& sample : Samples()) {
    const std::string text = ReadFile(sample.path);
    ASSERT_FALSE(text.empty()) << sample.path;
    interp::TextLineSource source(text);
    // As the dialog reads a document by default: a program that names X and
    // Z and no Y is a turning program, X a diameter.
    ConvertSettings read;
    read.turning = kTurningAuto;
    interp::RecordStream records;
    bool turning = false;
    ASSERT_TRUE(ReadForConversion(sample.docType, source, read, records, &turning));
    EXPECT_EQ(turning, sample.lathe) << sample.path;
    const int latheFlags =
        turning ? interp::rf::Lathe | interp::rf::UvwIncremental | interp::rf::StartG18 | interp::rf::Diameter : 0;
    const std::vector<Move> want = ToolPath(records);
    const std::vector<Hole> holes = Holes(records);
    // The drawing is in the frame the program starts in.
    const interp::RecordStream drawn = InStartFrame(records);
    const auto programmed = ProgrammedValues(records);
    // DXF: the feed moves as ezdxf reads them, the holes as points (a CL
    // tool axis draws nothing); a turning program's R arcs need its lathe
    // settings.
    if (!sample.lathe) {
      SCOPED_TRACE(sample.path + " to DXF");
      ConvertSettings s;
      s.outputType = kOutDxf;
      const ConvertResult r = Convert(sample.docType, source, s);
      int status = -1;
      const std::vector<DxfEntity> seen = DxfEntities(RunPythonOn("dxf_entities.py", r.text, status));
      ASSERT_EQ(status, 0) << "ezdxf (python3-ezdxf) could not read the output";
      EXPECT_TRUE(DxfShowsFeeds(ToolPath(drawn), seen, 1e-3)) << r.text;
      std::vector<Hole> points;
      for (const DxfEntity& e : seen)
        if (e.kind == "POINT") points.push_back({e.v.at(0), e.v.at(1), 0});
      const std::vector<Hole> drawnHoles = Holes(drawn);
      EXPECT_EQ(points.size(), drawnHoles.size()) << r.text;
      for (size_t i = 0; i < std::min(points.size(), drawnHoles.size()); ++i)
        for (int k = 0; k < 2; ++k) EXPECT_NEAR(points[i][k], drawnHoles[i][k], 1e-3) << "hole " << i;
    }
    for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius, kOutAptCl, kOutConversational}) {
      if (!NeedsConversion(sample.docType, type)) continue;
      SCOPED_TRACE(sample.path + " to output type " + std::to_string(type));
      ConvertSettings s = read;
      s.outputType = type;
      s.sourceName = sample.path;
      const ConvertResult r = Convert(sample.docType, source, s);
      ASSERT_TRUE(r.converted);
      // A CL GOTO names all three axes: each move before the program has
      // named them is left out and marked, and nothing else.
      const int from = type == kOutAptCl ? BlockWithEveryAxis(records, turning) : 0;
      EXPECT_EQ(r.notConverted, MovesNamedBefore(records, from)) << r.text;
      // G-code output of a turning program is read back with the same lathe
      // settings; APT CL and conversational output hold the positions.
      const interp::RecordStream back = ReadBack(r.text, type, latheFlags);
      std::vector<Move> got = ToolPath(back);
      std::vector<Move> expected = want;
      std::erase_if(expected, [from](const Move& m) { return m.block < from; });
      if (type == kOutConversational) got = WithoutHolePositioning(got, expected, holes);
      EXPECT_TRUE(SamePath(expected, got, 1e-3)) << r.text;
      if (type != kOutConversational) {
        const std::vector<Hole> gotHoles = Holes(back);
        EXPECT_EQ(gotHoles.size(), holes.size()) << r.text;
        for (size_t i = 0; i < std::min(holes.size(), gotHoles.size()); ++i)
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(gotHoles[i][k], holes[i][k], 1e-3) << "hole " << i << "\n" << r.text;
      }
      for (const Move& m : got)
        for (int k = 0; k < 3; ++k) {
          if (interp::IsVacant(m.end[k])) continue;
          bool known = false;
          for (double v : programmed[k]) known = known || std::fabs(v - m.end[k]) <= 1e-3;
          EXPECT_TRUE(known) << Describe(m) << ": " << static_cast<char>('X' + k)
                             << " never programmed\n" << r.text;
        }
    }
  }
}

// The shipped conversational sample cuts its first feed move at F200 and
// every one after it, the corner rounding's arc and the moves after it too,
// at F300: so does each conversion of it, read back.
TEST(ConvertSamples, PlateCutsAtItsOwnFeeds) {
  const std::string text = ReadFile(std::string(TESSIK_TEST_DATA) + "/../../share/tessik/Samples/CNC Programs/plate.h");
  ASSERT_FALSE(text.empty());
  for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius, kOutAptCl}) {
    SCOPED_TRACE("output type " + std::to_string(type));
    const ConvertResult r = Converted(text, kDocConversational, type);
    ASSERT_TRUE(r.converted);
    const interp::RecordStream back = ReadBack(r.text, type);
    std::vector<double> feeds;
    double motion = interp::kVacant;
    for (const interp::neutralformatRec& rec : back.Records()) {
      const bool moves = interp::IsMotionRecord(rec, motion);
      if (rec.gCodes & interp::gc::G0) motion = 0;
      else if (rec.gCodes & interp::gc::G1) motion = 1;
      else if (rec.gCodes & interp::gc::G2) motion = 2;
      else if (rec.gCodes & interp::gc::G3) motion = 3;
      if (moves && motion != 0) feeds.push_back(rec.F);
    }
    // The plunge, the contour of five lines and a rounding, the way out, the circle.
    std::vector<double> expected(9, 300.0);
    expected[0] = 200;
    EXPECT_EQ(feeds, expected) << r.text;
  }
}

}  // namespace
