#include "ncwords/ArcCenterMode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ArcCase {
  const char* name;
  std::string program;
  bool lathe;
  int expected;
  bool guessed = false;  // nothing in the program decided
};
void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class ArcCenters : public ::testing::TestWithParam<ArcCase> {};
TEST_P(ArcCenters, Votes) {
  const auto& c = GetParam();
  bool guessed = !c.guessed;
  EXPECT_EQ(DetectArcCenterMode(c.program, c.lathe, NcWordContext{}, &guessed), c.expected);
  EXPECT_EQ(guessed, c.guessed);
}

// A quarter arc from (20, 0) to (30, 10) about (30, 0) written with an absolute
// centre (as offsets the centre would be (50, 0), 30 and 22.4 away), and one
// from (10, 0) to (0, 10) about (0, 0) written with offsets from its start
// (taken as an absolute centre (-10, 0) the distances are 20 and 14.1).
const std::string kAbsoluteArc = "G1 X20 Y0\r\nG2 X30 Y10 I30 J0\r\n";
const std::string kRelativeArc = "G1 X10 Y0\r\nG3 X0 Y10 I-10 J0\r\n";
// Arcs that fit both ways: a half circle from (30, 0) to (30, 20) with I0 J10
// is one about (30, 10) of radius 10 and one about (0, 10) of radius 31.6; a
// quarter arc that starts at the origin has the same centre either way.
const std::string kEitherWay = "G1 X30 Y0\r\nG3 Y20 I0 J10\r\n";
const std::string kFromOrigin = "G1 X0 Y0\r\nG2 X10 Y10 I10 J0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, ArcCenters,
    ::testing::Values(
        ArcCase{"RadiusWordsOnly", "G0 X0 Y0\r\nG2 X10 Y10 R10\r\nG3 X0 Y0 R10\r\n", false, 0},
        ArcCase{"NoArcs", "G0 X0 Y0\r\nG1 X10\r\n", false, 0},
        ArcCase{"AbsoluteFits", kAbsoluteArc, false, 2},
        ArcCase{"RelativeMisfits", kRelativeArc, false, 1},
        ArcCase{"ThreeAbsoluteOneRelative", kAbsoluteArc + kAbsoluteArc + kRelativeArc + kAbsoluteArc,
                false, 2},
        ArcCase{"TieIsRelative", kAbsoluteArc + kRelativeArc, false, 1, true},
        ArcCase{"FullCirclesDoNotVote", "G1 X5 Y0\r\nG2 X5 Y0 I-5 J0\r\nG2 X5 Y0 I-5 J0\r\n", false, 1, true},
        ArcCase{"AnArcThatFitsBothWaysDoesNotVote", kEitherWay, false, 1, true},
        ArcCase{"NorDoesOneFromTheOrigin", kFromOrigin + kEitherWay, false, 1, true},
        ArcCase{"AnotherArcDecides", kEitherWay + kAbsoluteArc + kFromOrigin, false, 2},
        // An arc given by its radius tells nothing about centre words, whatever
        // I and J were written before it, and a drilling cycle's block is no arc.
        ArcCase{"RadiusArcsDoNotVote",
                "G1 X10 Y0\r\nG2 X0 Y-10 I0 J0\r\nG0 X20 Y0\r\nG2 X0 Y-10 R15\r\nG0 X20 Y0\r\nG2 X0 Y-10 L15\r\n",
                false, 2},
        ArcCase{"DrillingCycleIsNoArc", "G1 X10 Y0\r\nG2 X0 Y-10 I0 J0\r\nG81 X40 Y0 Z-1 R1\r\nX60\r\n", false, 2},
        ArcCase{"LastLineWithoutLineEndIsIgnored", "G1 X20 Y0\r\nG2 X30 Y10 I30 J0", false, 0},
        ArcCase{"LfLineEnds", "G1 X20 Y0\nG2 X30 Y10 I30 J0\n", false, 2},
        ArcCase{"WordsAfterACommentAreNotRead", "G1 X20 Y0\r\nG2 X30 Y10 (CENTRE) I30 J0\r\n", false, 0},
        ArcCase{"IncrementalMoves", "G1 X20 Y0\r\nG91\r\nG2 X10 Y10 I30 J0\r\n", false, 2},
        // Lathe: X20 read as X10 in the XZ plane; start (0,0,0), end X10 Z10,
        // centre I20 K0 (halved 10) fits; as an offset I is a radius: (20, 0)
        // does not.
        ArcCase{"LatheHalvesXAndI", "G1 X0 Z0\r\nG2 X20 Z10 I20 K0\r\n", true, 2},
        ArcCase{"WithoutLatheFlagTheXYPlaneVotes", "G1 X0 Z0\r\nG2 X20 Z10 I20 K0\r\n", false, 1},
        ArcCase{"LatheG17SelectsXY", "G17\r\nG1 X0 Y0\r\nG2 X20 Y10 I20 J0\r\n", true, 2}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ArcCenters, OnlyTheFirst16ArcsVote) {
  std::string program;
  for (int k = 0; k < 16; ++k) program += kRelativeArc;
  for (int k = 0; k < 40; ++k) program += kAbsoluteArc;
  EXPECT_EQ(DetectArcCenterMode(program, false, NcWordContext{}), 1);
}

}  // namespace
