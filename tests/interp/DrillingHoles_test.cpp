// The holes of a drilling cycle in the G-code reader's records: a record per
// hole (or, read for a conversion, one record with the repeat count), the R
// level and the bottom as absolute levels, whether written under G90 or G91.
#include <gtest/gtest.h>

#include <vector>

#include "ReadHelper.h"

using namespace interp;
using namespace interp::test;

namespace {

struct Hole {
  double x, r, bottom, repeat;
  bool operator==(const Hole&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Hole& h) {
  return o << "{X" << h.x << " R" << h.r << " bottom " << h.bottom << " repeat " << h.repeat << "}";
}

// The records between the program's first block (the start point) and its
// last (G80).
std::vector<Hole> Holes(const std::string& program, int flags) {
  ReadOptions o;
  o.flags = flags;
  const ReadResult r = Read(program, o);
  std::vector<Hole> holes;
  for (size_t i = 1; i + 1 < r.recs.size(); ++i)
    holes.push_back({r.recs[i].X, r.recs[i].R, r.recs[i].cycleZ, r.recs[i].repeatMark});
  return holes;
}

struct HoleCase {
  const char* name;
  std::vector<const char*> cycleBlocks;  // between G0 X0 Y0 Z10. and G80
  std::vector<Hole> read;                // a backplot's or analysis's read
  std::vector<Hole> converted;           // a conversion's read
};

constexpr double V = kVacant;

TEST(DrillingHoles, EveryHoleAtItsPlaceWithAbsoluteLevels) {
  const HoleCase cases[] = {
      // Under G91 R is measured from the initial level (10) and Z from the R
      // level: R level 3, bottom -5, each hole one X step further.
      {"IncrementalRepeat",
       {"G91 G99 G81 X10. Y0 Z-8. R-7. F100. L4"},
       {{10, 3, -5, V}, {20, 3, -5, V}, {30, 3, -5, V}, {40, 3, -5, V}},
       {{10, 3, -5, 4}}},
      {"AbsoluteRepeat",
       {"G90 G99 G81 X10. Y0 Z-5. R3. F100. L3"},
       {{10, 3, -5, V}, {10, 3, -5, V}, {10, 3, -5, V}},
       {{10, 3, -5, 3}}},
      {"OneHole", {"G81 X10. Y0 Z-5. R3. F100. L1"}, {{10, 3, -5, V}}, {{10, 3, -5, 1}}},
      {"NoHole", {"G81 X10. Y0 Z-5. R3. F100. L0"}, {{10, 3, -5, 0}}, {{10, 3, -5, 0}}},
      // A later block's Z alone is a new depth below the R level in force,
      // its R alone a new R level above the same depth.
      {"IncrementalDepthAndLevelLater",
       {"G91 G81 X10. Z-8. R-7. F100.", "X10. Z-2.", "X10. R-9."},
       {{10, 3, -5, V}, {20, 3, 1, V}, {30, 1, -1, V}},
       {{10, 3, -5, V}, {20, 3, 1, V}, {30, 1, -1, V}}},
      // Levels written under G90 stay what they are after a G91.
      {"AbsoluteLevelsKept",
       {"G81 X10. Z-5. R3. F100.", "G91 X10."},
       {{10, 3, -5, V}, {20, 3, -5, V}},
       {{10, 3, -5, V}, {20, 3, -5, V}}},
  };
  for (const HoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string program = "G0 X0 Y0 Z10.\r\n";
    for (const char* b : c.cycleBlocks) program += std::string(b) + "\r\n";
    program += "G90 G80\r\n";
    EXPECT_EQ(Holes(program, 0), c.read);
    EXPECT_EQ(Holes(program, rf::Conversion), c.converted);
  }
}

}  // namespace

// After an incremental cycle block with a repeat the tool is at the last
// hole: the blocks after it (an increment, an arc's centre relative to its
// start, an axis they do not name) build on that place, read for a
// conversion as for the plot.
TEST(DrillingHoles, TheBlocksAfterARepeatStartAtTheLastHole) {
  const std::string program =
      "G0 X0 Y0 Z10.\r\nG91 G99 G81 X10. Y5. Z-8. R-7. F100. L4\r\nG80\r\nG1 X5. F200.\r\nG90 G2 X55. I5. J0\r\n"
      "G1 Y0\r\n";
  for (int flags : {0, static_cast<int>(rf::Conversion)}) {
    SCOPED_TRACE(flags);
    ReadOptions o;
    o.flags = flags;
    const ReadResult r = Read(program, o);
    ASSERT_GE(r.recs.size(), 4u);
    const auto& last = r.recs[r.recs.size() - 3];
    const auto& arc = r.recs[r.recs.size() - 2];
    const auto& after = r.recs.back();
    EXPECT_EQ(std::vector<double>({last.X, last.Y}), std::vector<double>({45, 20}));
    EXPECT_EQ(std::vector<double>({arc.X, arc.Y, arc.I, arc.J}), std::vector<double>({55, 20, 50, 20}));
    EXPECT_EQ(std::vector<double>({after.X, after.Y}), std::vector<double>({55, 0}));
  }
}

// G80, or a G0-G3 block, ends a cycle where its last hole left the tool: at
// the R level under G99, at the initial level (50) under G98 and by default.
// The holes' records carry the initial level; the records after the end
// carry the level the tool is at, and G91 moves build on it.
TEST(DrillingHoles, TheCycleEndsAtTheLevelOfItsLastHole) {
  const struct {
    const char* name;
    std::vector<const char*> blocks;  // after G0 X0 Y0 Z50.
    std::vector<double> read;         // Z of each record after the first
    std::vector<double> converted;    // a conversion's read (empty: the same)
  } cases[] = {
      {"G99ByG80", {"G99 G81 X10. Y10. Z-5. R2. F100.", "X20.", "G80", "G1 X30. F200."}, {50, 50, 2, 2}, {}},
      {"G98ByG80", {"G98 G81 X10. Y10. Z-5. R2. F100.", "X20.", "G80", "G1 X30. F200."}, {50, 50, 50, 50}, {}},
      {"DefaultByG80", {"G81 X10. Y10. Z-5. R2. F100.", "X20.", "G80", "G1 X30. F200."}, {50, 50, 50, 50}, {}},
      {"G99ByG0", {"G99 G81 X10. Y10. Z-5. R2. F100.", "X20.", "G0 X30.", "G1 Y0 F200."}, {50, 50, 2, 2}, {}},
      {"G99ByArc", {"G99 G81 X10. Y10. Z-5. R2. F100.", "G2 X20. R5. F200."}, {50, 2}, {}},
      {"G99ByIncrementalZ", {"G99 G81 X10. Y10. Z-5. R2. F100.", "G91 G0 Z5.", "G90 G1 X30. F200."}, {50, 7, 7}, {}},
      // The last hole's own mode decides.
      {"G98OnTheLastHole", {"G99 G81 X10. Y10. Z-5. R2. F100.", "G98 X20.", "G80", "G1 X30. F200."},
       {50, 50, 50, 50}, {}},
      {"G99OnTheLastHole", {"G98 G81 X10. Y10. Z-5. R2. F100.", "G99 X20.", "G80", "G1 X30. F200."},
       {50, 50, 2, 2}, {}},
      // The R level of the last hole, not of the first.
      {"NewRLevel", {"G99 G81 X10. Y10. Z-5. R2. F100.", "X20. R5.", "G80", "G1 X30. F200."}, {50, 50, 5, 5}, {}},
      // L0 drills nothing: the tool stays at the initial level.
      {"G99NoHole", {"G99 G81 X10. Y10. Z-5. R2. F100. L0", "G80", "G1 X30. F200."}, {50, 50, 50}, {}},
      // Under G91 R is -48 from the initial level: the R level is 2.
      {"IncrementalRepeat", {"G91 G99 G81 X10. Y0 Z-7. R-48. F100. L3", "G90 G80", "G1 X50. F200."},
       {50, 50, 50, 2, 2}, {50, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string program = "G0 X0 Y0 Z50.\r\n";
    for (const char* b : c.blocks) program += std::string(b) + "\r\n";
    for (int flags : {0, static_cast<int>(rf::Conversion)}) {
      SCOPED_TRACE(flags);
      ReadOptions o;
      o.flags = flags;
      const ReadResult r = Read(program, o);
      std::vector<double> zs;
      for (size_t i = 1; i < r.recs.size(); ++i) zs.push_back(r.recs[i].Z);
      EXPECT_EQ(zs, flags == 0 || c.converted.empty() ? c.read : c.converted);
    }
  }
}
