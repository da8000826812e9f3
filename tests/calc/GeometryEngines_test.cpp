// Triangles, circle segments and regular polygons of the geometry calculator.
#include "calc/CalcFormat.h"
#include "calc/CircleSegment.h"
#include "calc/ObliqueTriangle.h"
#include "calc/RegularPolygon.h"
#include "calc/RightTriangle.h"

#include <gtest/gtest.h>

#include <string>

using namespace calc;

namespace {

// Angles are compared with 3 decimals and lengths with 5, which is the form of the expected
// strings in the tables below.
std::string ang(double v) { return formatFixed(v, 3, 2); }
std::string len(double v) { return formatFixed(v, 5, 2); }

// ---- right triangle -------------------------------------------------------

struct RightCase {
    const char* name;
    // A zero means the value is not given. The order is angle0, angle1, side0, side1, side2, with
    // side1 as the hypotenuse.
    RightTriangleValues in;
    const char* a0;
    const char* a1;
    const char* s0;
    const char* s1;
    const char* s2;
    const char* dia;
};

class RightTriangleSolve : public ::testing::TestWithParam<RightCase> {};

TEST_P(RightTriangleSolve, WritesAllFive)
{
    const RightCase& c = GetParam();
    auto r = RightTriangle::solve(c.in);
    // Must be an ASSERT, because the lines below dereference r.
    ASSERT_TRUE(r);
    EXPECT_EQ(ang(r->angle0), c.a0);
    EXPECT_EQ(ang(r->angle1), c.a1);
    EXPECT_EQ(len(r->side0), c.s0);
    EXPECT_EQ(len(r->side1), c.s1);
    EXPECT_EQ(len(r->side2), c.s2);
    // The diameter is computed from the texts written back.
    double a = 0, b = 0, h = 0;
    parseNumber(len(r->side0), '.', a);
    // The hypotenuse side1 is the middle argument of inscribedRadius. Sides 3, 5, 4 have an
    // inscribed circle of radius 1, so the text is DIA = 2.00000.
    parseNumber(len(r->side1), '.', h);
    parseNumber(len(r->side2), '.', b);
    EXPECT_EQ("DIA = " + len(2 * RightTriangle::inscribedRadius(a, h, b)), c.dia);
}

// Two legs decide the result even when a hypotenuse is given: 3 and 4 replace the given 10 by 5.
// Angle0 lies between side0 and the hypotenuse, so 30 degrees with side0 10 gives side2 = 10 tan
// 30 = 5.77350 and side1 = 10 / cos 30 = 11.54701. In the rows that start from angle0 alone,
// angle1 stays at 0.000 instead of being filled in.
const RightCase kRight[] = {
    {"Legs", {0, 0, 3, 0, 4}, "53.130", "36.870", "3.00000", "5.00000", "4.00000", "DIA = 2.00000"},
    {"HypotenuseAndVerticalLeg", {0, 0, 3, 5, 0}, "53.130", "36.870", "3.00000", "5.00000",
     "4.00000", "DIA = 2.00000"},
    {"HypotenuseAndHorizontalLeg", {0, 0, 0, 5, 4}, "53.130", "36.870", "3.00000", "5.00000",
     "4.00000", "DIA = 2.00000"},
    {"ThreeSidesRecomputesHypotenuse", {0, 0, 3, 10, 4}, "53.130", "36.870", "3.00000",
     "5.00000", "4.00000", "DIA = 2.00000"},
    {"Angle1WinsWithHypotenuse", {30, 60, 0, 10, 0}, "30.000", "60.000", "8.66025", "10.00000",
     "5.00000", "DIA = 3.66025"},
    {"Angle0WithAdjacentLeg", {30, 0, 10, 0, 0}, "30.000", "0.000", "10.00000", "11.54701",
     "5.77350", "DIA = 4.22650"},
    {"Angle0WithOppositeLeg", {30, 0, 0, 0, 5}, "30.000", "0.000", "8.66025", "10.00000",
     "5.00000", "DIA = 3.66025"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RightTriangleSolve, ::testing::ValuesIn(kRight),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RightTriangle, NothingWithoutSideOrAngle)
{
    // Angles fix the shape but not the size, and in the next line a lone hypotenuse leaves the
    // shape open. Both give an empty result.
    EXPECT_FALSE(RightTriangle::solve({30, 60, 0, 0, 0}));
    EXPECT_FALSE(RightTriangle::solve({0, 0, 0, 5, 0}));
}

TEST(RightTriangle, InputCheck)
{
    // The arguments are side0, hypotenuse, side2 and one angle, with 0 for a value that is not
    // given.
    EXPECT_TRUE(RightTriangle::canSolve(3, 0, 4, 0));
    EXPECT_FALSE(RightTriangle::canSolve(6, 5, 0, 0));  // hypotenuse must be longest
    EXPECT_TRUE(RightTriangle::canSolve(3, 5, 0, 0));
    EXPECT_FALSE(RightTriangle::canSolve(3, 0, 0, 0));  // one side, no angle
    EXPECT_TRUE(RightTriangle::canSolve(3, 0, 0, 30));
    EXPECT_FALSE(RightTriangle::canSolve(0, 0, 0, 30));
    EXPECT_EQ(RightTriangle::inscribedRadius(0, 0, 0), 0);
    // 1 + 1 is shorter than 5, so the sides can't meet. The function returns exactly 0 here, which
    // is why the value is compared without formatting.
    EXPECT_EQ(RightTriangle::inscribedRadius(1, 1, 5), 0);  // no triangle
}

// ---- oblique triangle -----------------------------------------------------

struct ObliqueCase {
    const char* name;
    ObliqueValues in;
    ObliqueTriangle::Case kind;
    // expected texts, "" where the field is not written
    const char* angle[3];
    // Sides and angles with the same index are not all opposite each other: side0 faces angle0,
    // side1 faces angle2 and side2 faces angle1. In the 3-4-5 row the right angle is therefore
    // angle1, opposite side2 = 5.
    const char* side[3];
    bool multiple;
};

class ObliqueSolve : public ::testing::TestWithParam<ObliqueCase> {};

TEST_P(ObliqueSolve, ClassifiesAndSolves)
{
    const ObliqueCase& c = GetParam();
    ObliqueValues v = c.in;
    // Stops the test on a wrong class, since solving with a case that doesn't fit the values would
    // only add misleading failures.
    ASSERT_EQ(ObliqueTriangle::classify(v), c.kind);
    auto r = ObliqueTriangle::solve(c.kind, v);
    for (int i = 0; i < 3; ++i) {
        // A zero in the result means the field was not written, which the tables show as "". Which
        // given values are repeated depends on the case: three sides come back in full, while the
        // opposite-angle rows leave the given sides at 0.
        EXPECT_EQ(r.values.angle[i] != 0 ? ang(r.values.angle[i]) : "", c.angle[i]) << "angle" << i;
        EXPECT_EQ(r.values.side[i] != 0 ? len(r.values.side[i]) : "", c.side[i]) << "side" << i;
    }
    EXPECT_EQ(r.multipleSolutions, c.multiple);
}

// In the opposite-angle rows, angle1 = 30 faces side2, and side0 = 10 needs side2 to reach 10 sin
// 30 = 5. With side2 = 6, between 5 and 10, two triangles fit: angle0 can be 56.443 or 123.557,
// and the acute one is returned with multiple set. With side2 = 12, longer than side0, just one
// fits. Angle1 is written back when it comes with side0, but left out when it comes with side1.
const ObliqueCase kOblique[] = {
    {"ThreeSides", {{3, 4, 5}, {0, 0, 0}}, ObliqueTriangle::ThreeSides,
     {"36.870", "90.000", "53.130"}, {"3.00000", "4.00000", "5.00000"}, false},
    {"TwoSidesAngleBetween", {{10, 10, 0}, {0, 60, 0}}, ObliqueTriangle::SidesAngleBetween,
     {"60.000", "60.000", "60.000"}, {"10.00000", "10.00000", "10.00000"}, false},
    {"TwoSidesAngle2Between", {{10, 0, 10}, {0, 0, 60}}, ObliqueTriangle::SidesAngleBetween,
     {"60.000", "60.000", "60.000"}, {"10.00000", "10.00000", "10.00000"}, false},
    {"TwoSidesAngle0Between", {{0, 10, 10}, {60, 0, 0}}, ObliqueTriangle::SidesAngleBetween,
     {"60.000", "60.000", "60.000"}, {"10.00000", "10.00000", "10.00000"}, false},
    {"AmbiguousOpposite", {{10, 0, 6}, {0, 30, 0}}, ObliqueTriangle::SidesAngleOpposite,
     {"56.443", "30.000", "93.557"}, {"", "11.97688", ""}, true},
    {"SingleOpposite", {{10, 0, 12}, {0, 30, 0}}, ObliqueTriangle::SidesAngleOpposite,
     {"24.624", "30.000", "125.376"}, {"", "19.56896", ""}, false},
    {"OppositeKeepsGivenAngle", {{0, 10, 12}, {0, 30, 0}}, ObliqueTriangle::SidesAngleOpposite,
     {"125.376", "", "24.624"}, {"19.56896", "", ""}, false},
    {"SideTwoAngles", {{10, 0, 0}, {50, 60, 0}}, ObliqueTriangle::SideTwoAngles,
     {"50.000", "60.000", "70.000"}, {"10.00000", "12.26682", "11.30516"}, false},
    {"Side1TwoAngles", {{0, 10, 0}, {50, 0, 70}}, ObliqueTriangle::SideTwoAngles,
     {"50.000", "60.000", "70.000"}, {"8.15207", "10.00000", "9.21605"}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObliqueSolve, ::testing::ValuesIn(kOblique),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    ObliqueValues in;
};

class ObliqueRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ObliqueRefused, IsNoCase)
{
    ObliqueValues v = GetParam().in;
    EXPECT_EQ(ObliqueTriangle::classify(v), ObliqueTriangle::None);
    // Solving with None is allowed and gives zeros, so a caller can pass on the result of classify
    // unchecked.
    EXPECT_EQ(ObliqueTriangle::solve(ObliqueTriangle::None, v).values.side[0], 0);
}

// The limits themselves are refused: 3 + 4 = 7 is a flat triangle, and with 10 and 30 degrees an
// opposite side of exactly 5 is turned down like the shorter 4. An obtuse angle needs its opposite
// side to be the longer one, so 6 against 10 fails at 120 degrees. An angle of 200 counts as not
// given, which leaves two sides and too few values. Four values are refused even when they agree,
// as 3, 4, 5 with a right angle do.
const RefusedCase kRefused[] = {
    {"FlatTriangle", {{3, 4, 7}, {0, 0, 0}}},
    {"AnglesTooLarge", {{5, 0, 0}, {100, 90, 0}}},
    {"OppositeTooShort", {{10, 0, 4}, {0, 30, 0}}},
    {"OppositeJustRight", {{10, 0, 5}, {0, 30, 0}}},
    {"ObtuseOppositeShorter", {{10, 0, 6}, {0, 120, 0}}},
    {"AnglesOnly", {{0, 0, 0}, {60, 60, 60}}},
    {"TooMany", {{3, 4, 5}, {0, 90, 0}}},
    {"TooFew", {{3, 4, 0}, {0, 0, 0}}},
    {"AngleOutOfRangeIsNotGiven", {{10, 0, 6}, {0, 200, 0}}},
    {"NegativeSide", {{-3, 4, 5}, {0, 0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ObliqueRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- circle segment -------------------------------------------------------

struct SegmentCase {
    const char* name;
    // The order is radius, height, chord, angle, arc length, with 0 for not given.
    SegmentValues in;
    const char* r;
    const char* h;
    const char* c;
    const char* a;
    const char* l;
};

class SegmentSolve : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentSolve, WritesOnlyComputed)
{
    const SegmentCase& t = GetParam();
    ASSERT_TRUE(CircleSegment::canSolve(t.in));
    auto r = CircleSegment::solve(t.in);
    // Separate flags tell which values were computed, so a given value shows up as "" here even
    // though it is not zero.
    EXPECT_EQ(r.radius ? len(r.values.radius) : "", t.r);
    EXPECT_EQ(r.height ? len(r.values.height) : "", t.h);
    EXPECT_EQ(r.chord ? len(r.values.chord) : "", t.c);
    EXPECT_EQ(r.angle ? ang(r.values.angle) : "", t.a);
    EXPECT_EQ(r.length ? len(r.values.length) : "", t.l);
}

// Radius 10 and height 2 put the chord 8 from the centre: half of it is sqrt(100 - 64) = 6, so the
// chord is 12, the angle 2 acos(0.8) = 73.740 and the arc 12.87002. Going back from chord and
// height, the radius is (36 + 4) / 4 = 10. In the last row the extra angle is taken as given
// although it disagrees with the height: the chord follows from the height, the arc from the 90
// degrees.
const SegmentCase kSegments[] = {
    {"RadiusHeight", {10, 2, 0, 0, 0}, "", "", "12.00000", "73.740", "12.87002"},
    {"RadiusAngle", {10, 0, 0, 90, 0}, "", "2.92893", "14.14214", "", "15.70796"},
    {"RadiusLength", {10, 0, 0, 0, 10}, "", "1.22417", "9.58851", "57.296", ""},
    {"RadiusChord", {10, 0, 12, 0, 0}, "", "2.00000", "", "73.740", "12.87002"},
    {"ChordHeight", {0, 2, 12, 0, 0}, "10.00000", "", "", "73.740", "12.87002"},
    {"ExtraValuesAsGiven", {10, 2, 0, 90, 0}, "", "", "12.00000", "", "15.70796"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SegmentSolve, ::testing::ValuesIn(kSegments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CircleSegment, InputCheck)
{
    EXPECT_FALSE(CircleSegment::canSolve({10, 10, 0, 0, 0}));   // H must be below R
    EXPECT_FALSE(CircleSegment::canSolve({10, 0, 0, 180, 0}));  // A below 180
    EXPECT_FALSE(CircleSegment::canSolve({10, 0, 20, 0, 0}));   // C below 2R
    EXPECT_FALSE(CircleSegment::canSolve({10, 0, 0, 0, 63}));   // L below 2 pi R
    EXPECT_FALSE(CircleSegment::canSolve({10, 0, 0, 0, 0}));    // R alone
    // A height of 6 is half the chord of 12, which is exactly a half circle.
    EXPECT_FALSE(CircleSegment::canSolve({0, 6, 12, 0, 0}));    // half circle or more
    EXPECT_FALSE(CircleSegment::canSolve({0, 2, 0, 0, 0}));
    // The full circumference is 62.83, so 62 just passes while the 63 above does not.
    EXPECT_TRUE(CircleSegment::canSolve({10, 0, 0, 0, 62}));
}

// ---- regular polygon ------------------------------------------------------

struct PolygonCase {
    const char* name;
    int n;
    RegularPolygon::Given given;
    // The meaning of this number depends on given: the distance across corners, the distance
    // across flats or the side length.
    double value;
    const char* D;
    const char* d;
    const char* s;
    const char* area;
};

class PolygonSolve : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonSolve, SizesAndArea)
{
    const PolygonCase& t = GetParam();
    auto p = RegularPolygon::solve(t.n, t.given, t.value);
    EXPECT_EQ(len(p.acrossCorners), t.D);
    EXPECT_EQ(len(p.acrossFlats), t.d);
    EXPECT_EQ(len(p.side), t.s);
    EXPECT_EQ(len(p.area), t.area);
}

// For the hexagon with 10 across corners, the flats are 10 cos 30 = 8.66025 apart, a side is 10
// sin 30 = 5, and the area is 6 x 5 x 8.66025 / 4 = 64.95191. The other rows start from the side
// or the flats, so each kind of given value is covered.
const PolygonCase kPolygons[] = {
    {"HexagonCorners", 6, RegularPolygon::AcrossCorners, 10, "10.00000", "8.66025", "5.00000",
     "64.95191"},
    {"OctagonSide", 8, RegularPolygon::Side, 10, "26.13126", "24.14213", "10.00000", "482.84270"},
    {"HexagonFlats", 6, RegularPolygon::AcrossFlats, 10, "11.54701", "10.00000", "5.77350",
     "86.60254"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PolygonSolve, ::testing::ValuesIn(kPolygons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegularPolygon, Angles)
{
    // The central angle is 360 / n and the corner angle 180 minus that, so 7 corners give 180 -
    // 51.429 = 128.571.
    EXPECT_EQ(ang(RegularPolygon::centralAngle(6)), "60.000");
    EXPECT_EQ(ang(RegularPolygon::cornerAngle(6)), "120.000");
    EXPECT_EQ(ang(RegularPolygon::cornerAngle(7)), "128.571");
}

}  // namespace

// ---- points and circles ---------------------------------------------------

#include "calc/PointGeometry.h"

namespace {

// -999 marks an angle that doesn't exist. It is a set value and not a computed one, so an exact
// comparison works.
std::string angOrEmpty(double v) { return v == -999 ? "" : ang(v); }

TEST(PointGeometry, TwoPoints)
{
    const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
    auto r = PointGeometry::pointPair(a, b);
    EXPECT_EQ(len(r.distance), "5.00000");
    EXPECT_EQ(len(r.dx), "3.00000");
    EXPECT_EQ(len(r.dy), "4.00000");
    EXPECT_EQ(len(r.dz), "0.00000");
    // The angles are those of the line seen in the three coordinate planes. With dx 3, dy 4 and dz
    // 0, XY gives atan(4/3), YZ lies along Y at 0 degrees, and ZX lies along X at 90.
    EXPECT_EQ(angOrEmpty(r.angleXY), "53.130");
    EXPECT_EQ(angOrEmpty(r.angleYZ), "0.000");
    EXPECT_EQ(angOrEmpty(r.angleZX), "90.000");
    auto same = PointGeometry::pointPair(b, b);
    EXPECT_EQ(len(same.distance), "0.00000");
    // Equal points have no direction, so all three angles must be the marker; a single real angle
    // would make the joined text non-empty.
    EXPECT_EQ(angOrEmpty(same.angleXY) + angOrEmpty(same.angleYZ) + angOrEmpty(same.angleZX), "");
}

TEST(PointGeometry, CircleThroughThreePoints)
{
    // Points are stored as x, y pairs. These three form a right angle at the origin, so the centre
    // is the middle of the long side, (5, 5), and the radius sqrt(50) = 7.07107.
    const double pts[6] = {0, 0, 10, 0, 0, 10};
    ASSERT_TRUE(PointGeometry::canFitCircle(pts));
    auto c = PointGeometry::circleThrough(pts);
    EXPECT_EQ(len(c.centreX), "5.00000");
    EXPECT_EQ(len(c.centreY), "5.00000");
    EXPECT_EQ(len(c.radius), "7.07107");
    const double line[6] = {0, 0, 1, 1, 2, 2};
    EXPECT_FALSE(PointGeometry::canFitCircle(line));
    // The same three points in another order. The first two now share their X, which would divide
    // by zero in a calculation based on slopes.
    const double vertical[6] = {0, 0, 0, 10, 10, 0};
    auto v = PointGeometry::circleThrough(vertical);
    EXPECT_EQ(len(v.centreX) + " " + len(v.centreY), "5.00000 5.00000");
}

TEST(PointGeometry, CentresOfRadius)
{
    // Half the distance is 5, so the centres lie sqrt(169 - 25) = 12 to either side of the
    // midpoint. The first one is to the left when looking from the first point to the second:
    // above for a line to the right, at negative X for a line going up.
    auto c = PointGeometry::centres(0, 0, 10, 0, 13);
    ASSERT_TRUE(c.found);
    EXPECT_EQ(len(c.x1) + " " + len(c.y1) + " " + len(c.x2) + " " + len(c.y2),
              "5.00000 12.00000 5.00000 -12.00000");
    // With a radius of half the distance, both centres fall on the midpoint, and it is reported
    // twice.
    c = PointGeometry::centres(0, 0, 10, 0, 5);
    EXPECT_EQ(len(c.x1) + " " + len(c.y1) + " " + len(c.x2) + " " + len(c.y2),
              "5.00000 0.00000 5.00000 0.00000");
    c = PointGeometry::centres(0, 0, 0, 10, 13);
    EXPECT_EQ(len(c.x1) + " " + len(c.y1) + " " + len(c.x2) + " " + len(c.y2),
              "-12.00000 5.00000 12.00000 5.00000");
    EXPECT_TRUE(PointGeometry::canFindCentres(0, 0, 10, 0, 5));
    EXPECT_FALSE(PointGeometry::canFindCentres(0, 0, 10, 0, 4.9));
    // Endlessly many circles of one radius pass through a single point, so equal points are
    // refused, both here and by the found flag.
    EXPECT_FALSE(PointGeometry::canFindCentres(3, 4, 3, 4, 5));
    EXPECT_FALSE(PointGeometry::centres(3, 4, 3, 4, 5).found);
}

}  // namespace
