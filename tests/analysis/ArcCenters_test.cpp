#include "analysis/ArcCenters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using analysis::AnalyseArcCenters;

namespace {

struct ArcCase {
  const char* name;
  std::string text;
  bool diameter;
  int bits;
  std::vector<int> zero;
  std::vector<int> chord;
};

class ArcCentersTable : public testing::TestWithParam<ArcCase> {};

TEST_P(ArcCentersTable, BitsAndLists) {
  const ArcCase& c = GetParam();
  std::vector<int> zero{99}, chord{99};  // emptied first
  EXPECT_EQ(AnalyseArcCenters(c.text, c.diameter, &zero, &chord), c.bits);
  EXPECT_EQ(zero, c.zero);
  EXPECT_EQ(chord, c.chord);
  // The early-stopping question the rotate worker asks gives the same answer.
  if (!c.diameter) EXPECT_EQ(analysis::ArcCentresAbsolute(c.text), (c.bits & analysis::kArcCentresAbsolute) != 0);
}

// The vote ends after 16 arcs: later arcs of the other kind change neither answer.
TEST(ArcCenters, AbsoluteQuestionStopsWhenTheVoteIsOver) {
  std::string text = "G90 G17\r\nG0 X10 Y0\r\n";
  for (int k = 0; k < 26; ++k) text += "G2 X0 Y-10 I0 J0\r\nG0 X10 Y0\r\n";
  const std::string settled = text;
  for (int k = 0; k < 40; ++k) text += "G2 X0 Y-10 I-10 J0\r\nG0 X10 Y0\r\n";
  EXPECT_EQ(AnalyseArcCenters(text, false, nullptr, nullptr), 1 | 2);
  EXPECT_TRUE(analysis::ArcCentresAbsolute(text));
  EXPECT_TRUE(analysis::ArcCentresAbsolute(settled));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ArcCentersTable,
    testing::Values(
        ArcCase{"AbsoluteCentres", "G90 G17\r\nG0 X10 Y0\r\nG2 X0 Y-10 I0 J0\r\n", false, 1 | 2, {}, {}},
        ArcCase{"RelativeCentres", "G0 X10 Y0\r\nG2 X0 Y-10 I-10 J0\r\n", false, 1 | 4, {}, {}},
        // Nothing decides: relative, as the program reader takes it, and a guess.
        ArcCase{"FullCircleCastsNoVote", "G0 X10 Y0\r\nG2 X10 Y0 I-10 J0\r\n", false, 1 | 4 | 0x10, {}, {}},
        // A half circle from (30, 0) to (30, 20) with I0 J10 is an arc about
        // (30, 10) and one about (0, 10): it casts no vote either.
        ArcCase{"ArcThatFitsBothWaysIsAGuess", "G0 X30 Y0\r\nG3 Y20 I0 J10\r\n", false, 1 | 4 | 0x10, {}, {}},
        ArcCase{"AnotherArcDecides", "G0 X30 Y0\r\nG3 Y20 I0 J10\r\nG0 X10 Y0\r\nG2 X0 Y-10 I0 J0\r\n", false,
                1 | 2, {}, {}},

        ArcCase{"ZeroRadiusOnUnterminatedLastLine", "G0 X0 Y0\r\nG2 X10 Y0 R0", false, 8, {2}, {}},
        ArcCase{"ZeroRadiusWrittenCrEquals", "G0 X0 Y0\nG2 X10 Y0 CR=0\n", false, 8, {2}, {}},
        ArcCase{"LongChord", "G0 X0 Y0\r\nG2 X30 Y0 R10\r\nG2 X50 Y0 R10\r\n", false, 8, {}, {2}},
        ArcCase{"ChordEqualToDiameterIsNotLong", "G0 X0 Y0\rG3 X20 Y0 R10\r", false, 8, {}, {}},
        // R is not modal: the later I/J arc votes by its centre, not by the last R.
        ArcCase{"RadiusIsNotModal", "G2 X10 Y0 R5\r\nG0 X10 Y0\r\nG2 X0 Y-10 I0 J0\r\n", false, 1 | 2 | 8,
                {}, {}},
        // A drilling cycle's R is its level: no arc, whatever motion came before.
        ArcCase{"CycleRIsNoRadius", "G0 X0 Y0\r\nG2 X10 Y0 R5\r\nG81 X40 Y0 Z-1 R1\r\nX60\r\n", false, 8, {},
                {}},
        ArcCase{"DiameterHalvesX", "G0 X20 Z0\r\nG2 X0 Z-10 I0 K0\r\n", true, 1 | 2, {}, {}},
        ArcCase{"SameProgramWithoutDiameter", "G0 X20 Z0\r\nG2 X0 Z-10 I0 K0\r\n", false, 1 | 4, {}, {}},
        ArcCase{"IncrementalPositions", "G0 X10 Y0\r\nG91\r\nG2 X-10 Y-10 I0 J0\r\n", false, 1 | 2, {}, {}},
        ArcCase{"NoArcs", "G0 X10 Y0\r\nG1 X20\r\n", false, 0, {}, {}}),
    [](const testing::TestParamInfo<ArcCase>& info) { return std::string(info.param.name); });

TEST(ArcCenters, ListsStopAtTwentyOneEntries) {
  std::string zeros = "G0 X0 Y0\r\n", chords = "G0 X0 Y0\r\n";
  for (int i = 0; i < 30; ++i) {
    zeros += "G2 X10 Y0 R0\r\n";
    chords += "G2 X" + std::to_string(i % 2 ? 0 : 30) + " Y0 R10\r\n";
  }
  chords += "G2 X40 Y0 I0 J0\r\n";  // after the scan ended: never seen
  std::vector<int> zero, chord;
  EXPECT_EQ(AnalyseArcCenters(zeros, false, &zero, &chord), 8);
  ASSERT_EQ(zero.size(), 21u);
  EXPECT_EQ(zero.front(), 2);
  EXPECT_EQ(zero.back(), 22);
  EXPECT_EQ(AnalyseArcCenters(chords, false, &zero, &chord), 8);
  EXPECT_TRUE(zero.empty());
  EXPECT_EQ(chord.size(), 21u);
  // Without lists the scan runs on, but the centre vote, as the program
  // reader's, has heard its arcs before the I/J arc.
  EXPECT_EQ(AnalyseArcCenters(chords, false, nullptr, nullptr), 8);
}

}  // namespace
