/*
 * Checks the plane geometry helpers against figures that can be worked out by hand, and the arc
 * centre also against random input. Most helpers write to arrays or references of the caller and
 * return whether a solution exists, so the tests also look at what a failed call leaves in them.
 * Angles are in degrees, counter-clockwise from the first axis. The tests share no state and can
 * run in any order.
 */
#include "ncwords/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ncwords/MathParser.h"

namespace {

// A vector of length zero has no direction and gives -999. The slanted cases need the tolerance
// because the factor from radians to degrees is cut off after eight decimals.
TEST(Geometry, VectorAngle) {
  struct {
    double dx, dy, angle;
  } cases[] = {{0, 0, -999}, {-1, 0, 180}, {0, -2, 270}, {0, 3, 90}, {2, 0, 0},
               {1, 1, 45.0}, {-1, 1, 135.0}, {-1, -1, 225.0}, {1, -1, 315.0}};
  for (auto& c : cases) EXPECT_NEAR(VectorAngle(c.dx, c.dy), c.angle, 1e-6) << c.dx << "," << c.dy;
  EXPECT_EQ(VectorAngle(1, 1), std::atan(1.0) * 57.29577951);  // the truncated factor
}

// The set is a bit mask with A at bit 0: G is bit 6, hence 64. S adds a letter, in either case,
// and passes the set through for a non-letter. Q returns the letter's bit number, so A gives 0
// whether it is in the set or not; X gives 23.
TEST(Geometry, LetterSet) {
  EXPECT_EQ(LetterSet('S', 'g', 0), 64u);
  EXPECT_EQ(LetterSet('S', '1', 5), 5u);
  const uint32_t set = LetterSet('S', 'A', LetterSet('S', 'X', 0));
  EXPECT_EQ(LetterSet('Q', 'a', set), 0u);
  EXPECT_EQ(LetterSet('Q', 'a', 0), 0u);
  EXPECT_EQ(LetterSet('Q', 'x', set), 23u);
  EXPECT_EQ(LetterSet('Q', 'Y', set), 0u);
  EXPECT_EQ(LetterSet('Z', 'X', set), 0u);
}

// Returns 2 when start and end coincide in the plane, whatever the centre, 0 when both are equally
// far from the centre, and 1 when they are not. The third point of the last case differs from the
// start only in X, which plane 19 ignores.
TEST(Geometry, CheckArcRadius) {
  const double s[3] = {0, 0, 0}, far[3] = {100, 100, 100};
  EXPECT_EQ(CheckArcRadius(s, s, far, 17), 2);
  const double e[3] = {10, 0, 5}, c[3] = {5, 0, 0};
  EXPECT_EQ(CheckArcRadius(s, e, c, 17), 0);
  EXPECT_EQ(CheckArcRadius(s, e, c, 18), 1);  // X and Z: distances 5 and 7.07
  const double e2[3] = {10.0003, 0, 0};
  // The distances are 5 and 5.0003, so a difference of 0.0003 is already too much.
  EXPECT_EQ(CheckArcRadius(s, e2, c, 17), 1);
  // Plane 19 compares Y and Z only: equal there, so a full circle.
  const double e3[3] = {7, 0, 0};
  EXPECT_EQ(CheckArcRadius(s, e3, c, 19), 2);
}

// For radius 10 and half chord 5 the centre lies sqrt(100 - 25) = 8.66 from the midpoint. A
// positive radius puts it to the right of the direction from start to end, a negative one to the
// left.
TEST(Geometry, ArcCentreFromRadius) {
  double cx = 0, cy = 0;
  ASSERT_TRUE(ArcCentreFromRadius(0, 0, 10, 0, 5, cx, cy));
  EXPECT_NEAR(cx, 5, 1e-12);
  EXPECT_NEAR(cy, 0, 1e-12);
  ASSERT_TRUE(ArcCentreFromRadius(0, 0, 10, 0, 10, cx, cy));
  EXPECT_NEAR(cx, 5, 1e-9);
  EXPECT_NEAR(cy, -8.660254037844, 1e-9);
  ASSERT_TRUE(ArcCentreFromRadius(0, 0, 10, 0, -10, cx, cy));
  EXPECT_NEAR(cx, 5, 1e-9);
  EXPECT_NEAR(cy, 8.660254037844, 1e-9);
  // Too small a radius: no centre.
  EXPECT_FALSE(ArcCentreFromRadius(0, 0, 10, 0, 2, cx, cy));
  // Failure sets both outputs to 0, so the caller loses what they held before.
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);
  // Vertical chord, exact half chord: the midpoint.
  ASSERT_TRUE(ArcCentreFromRadius(3, 0, 3, 8, 4, cx, cy));
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 4);
  // Nearly vertical chords: the centre stays on the perpendicular bisector,
  // as far from the end as from the start.
  struct Near { double x2, y2, r; };
  for (const Near& n : {Near{0.002, 1, 50}, Near{0.002, 1, -50}, Near{0.0029, 0.1, -5}, Near{0.0029, 0.1, 5},
                        Near{0.001, 10, 10}}) {
    ASSERT_TRUE(ArcCentreFromRadius(0, 0, n.x2, n.y2, n.r, cx, cy));
    EXPECT_NEAR(std::hypot(cx, cy), std::fabs(n.r), 1e-9) << n.x2 << " " << n.r;
    EXPECT_NEAR(std::hypot(n.x2 - cx, n.y2 - cy), std::fabs(n.r), 1e-9) << n.x2 << " " << n.r;
  }
  // G3 X0.002 Y1. R50. from the origin (the reader passes -50 for a
  // counter-clockwise arc in G17): the centre a control computes.
  ASSERT_TRUE(ArcCentreFromRadius(0, 0, 0.002, 1, -50, cx, cy));
  // The centre is about 49.9975 from the midpoint (0.001, 0.5). The chord's slant of 0.002 raises
  // it by 0.1, from 0.5 to 0.6; treating the chord as vertical would miss that.
  EXPECT_NEAR(cx, -49.9964, 1e-4);
  EXPECT_NEAR(cy, 0.6000, 1e-4);
}

TEST(Geometry, ArcCentreIsEquidistantProperty) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-100, 100);
  for (int i = 0; i < 2000; ++i) {
    const double x1 = u(rng), y1 = u(rng), x2 = u(rng), y2 = u(rng);
    const double half = std::hypot(x2 - x1, y2 - y1) / 2;
    // The radius is at least half the chord, as no circle through both points can be smaller.
    const double r = (half + std::fabs(u(rng))) * (rng() % 2 ? 1 : -1);
    double cx, cy;
    if (!ArcCentreFromRadius(x1, y1, x2, y2, r, cx, cy)) continue;
    EXPECT_NEAR(std::hypot(x1 - cx, y1 - cy), std::fabs(r), 1e-6 * std::fabs(r) + 1e-6);
    EXPECT_NEAR(std::hypot(x2 - cx, y2 - cy), std::fabs(r), 1e-6 * std::fabs(r) + 1e-6);
    // The sign picks the short (r > 0) or long clockwise sweep.
    const double s = VectorAngle(x1 - cx, y1 - cy), e = VectorAngle(x2 - cx, y2 - cy);
    // Clockwise means falling angles: from 90 to 0 the sweep is 90, from 0 to 90 it is 360 - 90 =
    // 270.
    const double sweep = e <= s ? s - e : 360 - (e - s);
    if (r > 0) EXPECT_LE(sweep, 180 + 1e-6);
    else EXPECT_GE(sweep, 180 - 1e-6);
  }
}

TEST(Geometry, SolveQuadratic) {
  double a = 7, b = 7;
  EXPECT_FALSE(SolveQuadratic(0, 1, 1, a, b));
  EXPECT_FALSE(SolveQuadratic(1, 0, 1, a, b));
  EXPECT_EQ(a, 7);
  // The roots of x² - 3x + 2 come with the larger one first. The refused calls above leave the
  // outputs alone.
  ASSERT_TRUE(SolveQuadratic(1, -3, 2, a, b));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(Geometry, CircleFrom3Points) {
  double p[6] = {0, 0, 0, 2, 2, 0}, c[3] = {-1, -1, -1};
  ASSERT_TRUE(CircleFrom3Points(p, c));
  EXPECT_NEAR(c[0], 1, 1e-12);
  EXPECT_NEAR(c[1], 1, 1e-12);
  EXPECT_NEAR(c[2], std::sqrt(2.0), 1e-12);
  // The call reorders the caller's points. Here the first two share x = 0, and the rotation puts
  // the slanted pair (0, 2), (2, 0) in front.
  EXPECT_EQ(p[0], 0);  // rotated once: (0,2), (2,0), (0,0)
  EXPECT_EQ(p[1], 2);
  double col[6] = {0, 0, 1, 1, 2, 2}, d[3] = {-1, -1, -1};
  EXPECT_FALSE(CircleFrom3Points(col, d));
  EXPECT_EQ(d[0], -1);
  double same[6] = {1, 0, 1, 1, 1, 2};
  EXPECT_FALSE(CircleFrom3Points(same, d));
}

// The input is start, end and radius, the output both possible centres as x, y pairs. On the
// vertical chord, half of 8 with radius 5 gives a 3-4-5 triangle, so the centres lie 3 to either
// side, the smaller x first.
TEST(Geometry, CentersFromChordAndRadius) {
  double in[5] = {0, 0, 10, 0, 10}, out[4] = {};
  CentersFromChordAndRadius(in, out);
  EXPECT_NEAR(out[0], 5, 1e-9);
  EXPECT_NEAR(out[1], 8.660254037844, 1e-9);  // the larger y first
  EXPECT_NEAR(out[2], 5, 1e-9);
  EXPECT_NEAR(out[3], -8.660254037844, 1e-9);
  double vin[5] = {0, 0, 0, 8, 5}, vout[4] = {};
  CentersFromChordAndRadius(vin, vout);
  EXPECT_EQ(vout[0], -3);
  EXPECT_EQ(vout[1], 4);
  EXPECT_EQ(vout[2], 3);
  // Too small a radius on a vertical chord: nothing written, no NaN.
  double small[5] = {0, 0, 0, 8, 1}, sout[4] = {9, 9, 9, 9};
  CentersFromChordAndRadius(small, sout);
  EXPECT_EQ(sout[0], 9);
  // Within 0.001 of the diameter: the midpoint twice.
  double dia[5] = {0, 0, 10, 0, 4.9995}, dout[4] = {};
  CentersFromChordAndRadius(dia, dout);
  EXPECT_EQ(dout[0], 5);
  EXPECT_EQ(dout[3], 0);
}

// Even octants are the axis directions, odd ones the quadrants between them, counter-clockwise
// from +X. Coinciding points give 6, the same as straight down.
TEST(Geometry, OctantsDistancesLines) {
  const double o[2] = {0, 0};
  struct {
    double x, y;
    int octant;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 1, 2}, {-1, 1, 3}, {-1, 0, 4}, {-1, -1, 5}, {0, -1, 6}, {0, 0, 6}, {1, -1, 7}};
  for (auto& c : cases) {
    const double b[2] = {c.x, c.y};
    EXPECT_EQ(PointOctant(o, b), c.octant) << c.x << "," << c.y;
  }
  const double pair[6] = {1, 2, 3, 4, 6, 15};
  EXPECT_EQ(PointDistance(pair), 13);
  double line[3];
  EXPECT_TRUE(LineThroughPoints(1, 0, 1, 5, line));
  // A vertical line gets a very steep slope instead of a failure: a rise of 5 over 1e-7 is 5e7.
  EXPECT_EQ(line[0], 5e7);
  EXPECT_TRUE(LineThroughPoints(0, 1, 2, 5, line));
  EXPECT_EQ(line[0], 2);
  EXPECT_EQ(line[1], 1.0);
  EXPECT_EQ(line[2], 1);
}

// Each line is shifted to both of its sides, and the two pairs cross in four points, stored as x,
// y pairs. Parallel lines have no such crossings and return false.
TEST(Geometry, OffsetLineIntersections) {
  // y = x and y = -x (as m, 1, c), offset 1: each intersection lies at
  // distance 1 from both lines.
  double out[8];
  ASSERT_TRUE(OffsetLineIntersections(1, 1, 0, -1, 1, 0, 1, out));
  for (int i = 0; i < 4; ++i) {
    const double x = out[2 * i], y = out[2 * i + 1];
    EXPECT_NEAR(std::fabs(x - y) / std::sqrt(2.0), 1, 1e-12);
    EXPECT_NEAR(std::fabs(-x - y) / std::sqrt(2.0), 1, 1e-12);
  }
  EXPECT_FALSE(OffsetLineIntersections(1, 1, 0, 1, 1, 5, 1, out));
}

TEST(Geometry, PointInTriangleAndFoot) {
  const double t[6] = {0, 0, 10, 0, 0, 10};
  EXPECT_TRUE(PointInTriangle(t, 1, 1));
  EXPECT_FALSE(PointInTriangle(t, -30, -30));
  double x, y;
  // The line's two points come first, then the point to project, then the outputs.
  FootOfPerpendicular(0, 0, 10, 10, 0, 10, x, y);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 5, 1e-12);
  FootOfPerpendicular(0, 0, 10, 0, 3, 7, x, y);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
}

TEST(Geometry, LineLineIntersection) {
  double out[2] = {-1, -1};
  ASSERT_TRUE(LineLineIntersection(0, 0, 1, 1, 0, 1, 1, 0, out));
  EXPECT_NEAR(out[0], 0.5, 1e-12);
  EXPECT_NEAR(out[1], 0.5, 1e-12);
  out[0] = out[1] = -1;
  EXPECT_FALSE(LineLineIntersection(0, 0, 5, 0, 0, 1, 5, 1, out));
  EXPECT_EQ(out[0], -1);
  // Two vertical lines answer differently from the horizontal pair above: the call returns true
  // and gives the last point passed.
  ASSERT_TRUE(LineLineIntersection(2, 0, 2, 5, 4, 9, 4, 3, out));
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 3);
}

// A second point type with x and z, which shows that the point list may hold a caller's own
// struct; its extra member comes out as 0.
struct ContourPoint {
  double x, z, dir;
};

// The arc array holds the end point, then the centre. The third argument is the direction, 3 for
// counter-clockwise and 2 for clockwise, not a step. Points come every 3 degrees, so 90 degrees
// give 30 and 270 give 90. The start is left out, and the last point is the exact end.
TEST(Geometry, ArcToPoints) {
  // Centre (0, 0); start on +Z (angle 0), end on +X (angle 90), counter-clockwise.
  const double arc[6] = {10, 0, 0, 0, 0, 0}, start[3] = {0, 0, 10};
  std::vector<LathePoint> pts;
  ASSERT_EQ(ArcToPoints(arc, start, 3.0, pts), 30);
  ASSERT_EQ(pts.size(), 30u);
  EXPECT_EQ(pts.back().x, 10);
  EXPECT_EQ(pts.back().z, 0);
  EXPECT_NEAR(pts[0].x, 10 * std::sin(3 * 0.01745329), 1e-12);
  for (const auto& p : pts) EXPECT_NEAR(std::hypot(p.x, p.z), 10, 1e-9);
  // Clockwise the long way round: 270 degrees.
  pts.clear();
  EXPECT_EQ(ArcToPoints(arc, start, 2.0, pts), 90);
  // A small sweep uses a fifth of it.
  const double tiny[6] = {10 * std::sin(0.01745329), 0, 10 * std::cos(0.01745329), 0, 0, 0};
  pts.clear();
  EXPECT_EQ(ArcToPoints(tiny, start, 3.0, pts), 5);
  // Vacant coordinates append nothing.
  const double vac[6] = {kVacantValue, 0, 0, 0, 0, 0};
  pts.clear();
  EXPECT_EQ(ArcToPoints(vac, start, 3.0, pts), -1);
  EXPECT_TRUE(pts.empty());
  std::vector<ContourPoint> contour;
  EXPECT_EQ(ArcToPoints(arc, start, 3.0, contour), 30);
  EXPECT_EQ(contour.back().x, 10);
  EXPECT_EQ(contour.back().dir, 0);
}

TEST(Geometry, FixDecimalSeparator) {
  char text[] = "1.5.2";
  // Only the first point is replaced, and text without one stays as it is.
  FixDecimalSeparator(text, ',');
  EXPECT_STREQ(text, "1,5.2");
  std::string s = "12";
  FixDecimalSeparator(s, ',');
  EXPECT_EQ(s, "12");
}

}  // namespace
