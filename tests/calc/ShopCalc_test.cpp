/*
 * Checks small workshop formulas and the coordinates of holes on a circle. The ShopCalc functions
 * mostly return text ready for display, padded with blanks on the left in some cases, and an empty
 * string when the input has no answer; the tests compare that text exactly. HoleCircle::compute
 * instead returns a list of coordinate lines with a computed flag, because a refused input has no
 * lines to show.
 */
#include "calc/HoleCircle.h"
#include "calc/ShopCalc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using calc::HoleCircle;
using calc::HoleCircleParams;
using calc::ShopCalc;

namespace {

TEST(ShopCalcConversion, InchesAndMillimetres)
{
    // Millimetre texts are padded to 5 characters and the inch texts below to 9.
    EXPECT_EQ(ShopCalc::millimetresText(1), " 25.4");
    EXPECT_EQ(ShopCalc::millimetresText(0.5), " 12.7");
    EXPECT_EQ(ShopCalc::millimetresText(0.375), "9.525");
    EXPECT_EQ(ShopCalc::inchesText(ShopCalc::inchesFromMillimetres(12.7)), "      0.5");
    EXPECT_EQ(ShopCalc::inchesText(ShopCalc::inchesFromMillimetres(25.4)), "        1");
    EXPECT_EQ(ShopCalc::inchesText(0.375), "    0.375");
}

struct FractionCase {
    const char* name;
    double x;
    int n, d;
};

class ShopCalcFraction : public ::testing::TestWithParam<FractionCase> {};

TEST_P(ShopCalcFraction, Finds)
{
    const FractionCase& c = GetParam();
    // Starting from -1 shows that a failed search also writes both outputs, setting them to 0.
    int n = -1, d = -1;
    EXPECT_EQ(ShopCalc::findFraction(c.x, n, d), c.n != 0);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(d, c.d);
}

// Matches are in lowest terms with denominators up to 64. The comparison needs a tolerance: 12.7 x
// 0.039370079 is slightly more than 0.5 and must still give 1/2. Values of 1 and above find
// nothing, so 25.4 millimetres has no fraction.
const FractionCase kFractions[] = {
    {"Half", 0.5, 1, 2},
    {"SixtyFourth", 0.015625, 1, 64},
    {"ThreeEighths", 0.375, 3, 8},
    {"FromMillimetres", 12.7 * 0.039370079, 1, 2},
    {"OneMatchesNothing", 1.0, 0, 0},
    {"NoFraction", 0.3, 0, 0},
    {"Zero", 0.0, 0, 0},
    {"AboveOne", 1.5, 0, 0},
    {"Negative", -0.5, 0, 0},
    {"FromInchOfMillimetres", 25.4 * 0.039370079, 0, 0},
    {"SixtyThree", 63.0 / 64.0, 63, 64},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShopCalcFraction, ::testing::ValuesIn(kFractions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShopCalcFeeds, AllModes)
{
    // The per-revolution modes don't need the first number, so 0 is passed. The per-tooth modes
    // use all three: 0.002 x 1200 x 3 = 7.2, and back 7.2 / (1200 x 3) = 0.002.
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerRevToPerMin, 0, 0.005, 1000), "        5");
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerToothToPerMin, 0.002, 1200, 3), "      7.2");
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerMinToPerRev, 0, 5, 1000), "    0.005");
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerMinToPerTooth, 7.2, 1200, 3), "    0.002");
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerMinToPerRev, 0, 5, -1000), "");
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerRevToPerMin, 0, 0.005, 0), "");
    EXPECT_EQ(ShopCalc::feed(ShopCalc::PerMinToPerTooth, 7.2, 0, 3), "");
}

TEST(ShopCalcSpeeds, BothUnits)
{
    // Inch results use the rounded factor 0.262 for pi / 12: 0.262 x 0.5 x 1000 = 131, and 100 /
    // 0.262 = 381.68. Exact pi would give 130.9 and 381.97, so these strings depend on the factor.
    // The metric results below do use pi.
    EXPECT_EQ(ShopCalc::speed(true, false, 1000, 0.5), "      131");
    EXPECT_EQ(ShopCalc::speed(false, false, 100, 1), "   381.68");
    EXPECT_EQ(ShopCalc::speed(false, true, 100, 10), "   3183.1");
    EXPECT_EQ(ShopCalc::speed(true, true, 1000, 10), "   31.416");
    EXPECT_EQ(ShopCalc::speed(true, false, 0, 10), "");
    EXPECT_EQ(ShopCalc::speed(false, true, 100, 0), "");
}

TEST(ShopCalcDrill, PointAndSteps)
{
    // The point is a cone: 0.25 / tan 59 = 0.1502, with half the diameter and half the point
    // angle.
    EXPECT_EQ(ShopCalc::drillPointLength(0.5, 118), "0.1502");
    auto steps = ShopCalc::drillSteps(0.5, 0.25, 118);
    // Half the difference of the diameters over tan 59: 0.125 / 1.6643 = 0.0751. Equal diameters
    // leave no step, hence the empty text further down.
    EXPECT_EQ(steps.stepLength, "0.0751");
    EXPECT_EQ(steps.pointToSmaller, "0.0751");
    EXPECT_EQ(ShopCalc::drillSteps(0.5, 0.5, 118).stepLength, "");
    EXPECT_EQ(ShopCalc::drillSteps(0.5, 0, 118).stepLength, "");
    EXPECT_EQ(ShopCalc::drillPointLength(0, 118), "");
    EXPECT_EQ(ShopCalc::drillPointLength(0.5, 0), "");
    EXPECT_EQ(ShopCalc::drillPointLength(12, 118), "3.6052");
}

TEST(ShopCalcTapping, FeedSpeedAndPitch)
{
    // The first flag asks for the speed instead of the feed; the second says that the last number
    // is a pitch and not threads per inch.
    EXPECT_EQ(ShopCalc::tapFeed(false, false, 500, 20), "25.000");   // rpm / tpi
    EXPECT_EQ(ShopCalc::tapFeed(false, true, 500, 1.25), "625.000"); // rpm x pitch
    EXPECT_EQ(ShopCalc::tapFeed(true, false, 25, 20), "500.000");    // feed x tpi
    EXPECT_EQ(ShopCalc::tapFeed(true, true, 625, 1.25), "500.000");  // feed / pitch
    EXPECT_EQ(ShopCalc::tapFeed(false, false, 0, 20), "");
    EXPECT_EQ(ShopCalc::threadPitch(20), "0.0500");
    EXPECT_EQ(ShopCalc::threadPitch(0), "");
}

struct HoleCase {
    const char* name;
    // The order is centre X and Y, radius, start angle, count, whether an included angle is used,
    // that angle, clockwise, decimals.
    HoleCircleParams p;
    std::vector<std::string> lines;
};

class HoleCircleLines : public ::testing::TestWithParam<HoleCase> {};

TEST_P(HoleCircleLines, Lines)
{
    auto r = HoleCircle::compute(GetParam().p);
    EXPECT_TRUE(r.computed);
    EXPECT_EQ(r.lines, GetParam().lines);
}

// Without an included angle the holes share the full circle: three holes are 120 degrees apart, so
// the second is at 1 - 2.5 = -1.5 and 2 + 4.330 = 6.330. With one, the angle is the step from hole
// to hole and is not divided: 90 puts three holes at 0, 90 and 180, and 0 puts them on one spot.
// Negative zeros keep their sign in the text.
const HoleCase kHoles[] = {
    {"FourClockwise", {0, 0, 10, 0, 4, false, 0, true, 4},
     {"X10.0000 Y0.0000", "X-0.0000 Y-10.0000", "X-10.0000 Y0.0000", "X0.0000 Y10.0000"}},
    {"FourFrom90", {0, 0, 10, 90, 4, false, 0, true, 4},
     {"X-0.0000 Y10.0000", "X10.0000 Y0.0000", "X-0.0000 Y-10.0000", "X-10.0000 Y0.0000"}},
    {"ThreeCounterclockwise", {1, 2, 5, 0, 3, false, 0, false, 3},
     {"X6.000 Y2.000", "X-1.500 Y6.330", "X-1.500 Y-2.330"}},
    {"NoDecimals", {0, 0, 10, 0, 2, false, 0, false, 0}, {"X10 Y0", "X-10 Y-0"}},
    {"IncludedZero", {0, 0, 10, 0, 3, true, 0, false, 1}, {"X10.0 Y0.0", "X10.0 Y0.0", "X10.0 Y0.0"}},
    {"IncludedAngle", {0, 0, 10, 0, 3, true, 90, false, 1}, {"X10.0 Y0.0", "X-0.0 Y10.0", "X-10.0 Y-0.0"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HoleCircleLines, ::testing::ValuesIn(kHoles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HoleCircle, IncrementAndLimits)
{
    HoleCircleParams p;
    p.radius = 10;
    p.count = 7;
    auto r = HoleCircle::compute(p);
    EXPECT_DOUBLE_EQ(r.increment, 360.0 / 7);
    EXPECT_EQ(r.lines.size(), 7u);
    // The count is limited at both ends: 0 would leave nothing to divide the circle by, and 1000
    // is refused as too many.
    p.count = 0;
    EXPECT_FALSE(HoleCircle::compute(p).computed);
    p.count = 1000;
    EXPECT_FALSE(HoleCircle::compute(p).computed);
}

}  // namespace
