// Arc interpolation, the drawable test and the extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "backplot/ArcInterpolation.h"
#include "backplot/DrawableRecord.h"
#include "backplot/PlotScene.h"
#include "ncwords/Geometry.h"
#include "PlotHelper.h"

using namespace backplot;

namespace {

struct ArcCase {
  const char* name;
  double end[2];
  double start[2];
  int motion;
  int points;  // returned count, intermediate points + the end point
};

class ArcCounts : public ::testing::TestWithParam<ArcCase> {};

ArcMove XyArc(const double end[2], const double start[2], int motion) {
  return ArcMove{{end[0], end[1], 0}, {0, 0, 0}, {start[0], start[1], 0}, motion, 17};
}

double Deg(double d) { return d * M_PI / 180; }

TEST_P(ArcCounts, FollowTheThreeDegreeRule) {
  const ArcCase& c = GetParam();
  PointList pts;
  PlotExtents ext;
  PlotPoint proto;
  const int n = AddArcPoints(XyArc(c.end, c.start, c.motion), proto, {}, pts, ext);
  EXPECT_EQ(n, c.points);
  ASSERT_EQ(pts.size(), static_cast<size_t>(c.points));
  for (const PlotPoint& p : pts) {
    EXPECT_EQ(p.Flags, pf::Arc);
    EXPECT_NEAR(std::hypot(p.X, p.Y), 10, 1e-4);
  }
  EXPECT_DOUBLE_EQ(pts.back().X, c.end[0]);
  EXPECT_DOUBLE_EQ(pts.back().Y, c.end[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcCounts,
    ::testing::Values(ArcCase{"Quarter", {0, 10}, {10, 0}, 3, 30}, ArcCase{"ThreeQuarters", {0, 10}, {10, 0}, 2, 90},
                      ArcCase{"FullCircle", {10, 0}, {10, 0}, 3, 120},
                      ArcCase{"FiveDegrees", {10 * 0.9961946980917455, 10 * 0.08715574274765817}, {10, 0}, 3, 2},
                      // Just over 3 degrees (the angle of exactly 3 comes out a hair below 3):
                      // one intermediate point at the end point, then the end point.
                      ArcCase{"ThreeDegrees", {10 * 0.9986286211677203, 10 * 0.05235338560836085}, {10, 0}, 3, 2},
                      // Below 3 degrees: steps of a fifth of the sweep.
                      ArcCase{"TwoDegrees", {10 * 0.9993908270190958, 10 * 0.03489949670250097}, {10, 0}, 3, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A helical full circle (several batches of points) at a tilted table, the
// first arc of an overplot: written across a chunk boundary of the list, its
// points are those of the same arc in an empty list, marks on the right ones.
TEST(ArcInterpolation, LongArcAcrossAChunkBoundaryKeepsEveryPoint) {
  const ArcMove arc{{10, 0, -3}, {0, 0, 0}, {10, 0, 0}, 3, 17};
  PlotPoint proto;
  proto.A = 30;
  proto.Feed = 250;
  proto.BlockNo = 7;
  proto.StepNo = 5;
  proto.Marks = pm::OverplotStart;
  PointList alone, behind;
  PlotExtents extAlone, extBehind;
  constexpr int kPoints = 120;  // 119 steps of 3 degrees, then the end
  ASSERT_EQ(AddArcPoints(arc, proto, {1, 2, 3}, alone, extAlone), kPoints);
  const size_t filler = ChunkedList<PointList::Core>::kChunk - 50;
  for (size_t i = 0; i < filler; ++i) behind.push_back(PlotPoint{});
  ASSERT_EQ(AddArcPoints(arc, proto, {1, 2, 3}, behind, extBehind), kPoints);
  ASSERT_EQ(behind.size(), filler + kPoints);
  for (size_t k = 0; k < kPoints; ++k) {
    const PlotPoint a = alone[k], b = behind[filler + k];
    // Every field, bit for bit (the struct's tail padding aside).
    EXPECT_EQ(std::memcmp(&a, &b, offsetof(PlotPoint, RecordMarks) + sizeof a.RecordMarks), 0) << "point " << k;
    EXPECT_EQ(a.Marks, (k == 0 ? pm::OverplotStart : 0u) | (k == 0 || k == kPoints - 1 ? pm::Tilted : 0u)) << k;
    EXPECT_EQ(a.Feed, 250);
    EXPECT_EQ(a.U, kNone);
    EXPECT_EQ(a.StepNo, 5);
  }
  // The axial coordinate steps evenly down to the end's, shifted by 3.
  EXPECT_NEAR(alone[59].Z, 3 - 3.0 * 60 / 119, 1e-9);
  EXPECT_NEAR(alone[kPoints - 2].Z, 0, 1e-9);
  EXPECT_EQ(alone.back().Z, 0);
  EXPECT_EQ(alone.back().X, 11);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(extAlone.min[i], extBehind.min[i]);
    EXPECT_EQ(extAlone.max[i], extBehind.max[i]);
  }
  EXPECT_NEAR(extAlone.max[2], 3 - 3.0 / 119, 1e-9);
  EXPECT_NEAR(extAlone.min[2], 0, 1e-9);
  EXPECT_NEAR(extAlone.max[1], 12, 1e-4);
  EXPECT_NEAR(extAlone.min[0], -9, 1e-4);
  EXPECT_TRUE(extAlone.haveSize);
}

TEST(ArcInterpolation, QuarterCirclePointsLieAtThreeDegreeSteps) {
  PointList pts;
  PlotExtents ext;
  const double end[2] = {0, 10}, start[2] = {10, 0};
  AddArcPoints(XyArc(end, start, 3), PlotPoint{}, {}, pts, ext);
  for (int k = 0; k < 29; ++k) {
    EXPECT_NEAR(pts[k].X, 10 * std::cos(Deg(3 * (k + 1))), 1e-4);
    EXPECT_NEAR(pts[k].Y, 10 * std::sin(Deg(3 * (k + 1))), 1e-4);
  }
  // Widened by every arc point (the start point belongs to the move before).
  EXPECT_NEAR(ext.max[0], 10 * std::cos(Deg(3)), 1e-4);
  EXPECT_DOUBLE_EQ(ext.max[1], 10);
}

TEST(ArcInterpolation, TinyRadiusKeepsTheAngularCount) {
  PointList pts;
  PlotExtents ext;
  const ArcMove arc{{0, 1e-6, 0}, {0, 0, 0}, {1e-6, 0, 0}, 3, 17};
  EXPECT_EQ(AddArcPoints(arc, PlotPoint{}, {}, pts, ext), 30);
}

TEST(ArcInterpolation, HelixStepsTheAxialCoordinate) {
  PointList pts;
  PlotExtents ext;
  const ArcMove arc{{0, -10, -9}, {0, 0, 0}, {10, 0, 0}, 2, 17};
  ASSERT_EQ(AddArcPoints(arc, PlotPoint{}, {}, pts, ext), 30);
  EXPECT_NEAR(pts[0].Z, -9.0 / 29, 1e-12);
  EXPECT_NEAR(pts[28].Z, -9, 1e-12);
  EXPECT_DOUBLE_EQ(pts[29].Z, -9);
}

TEST(ArcInterpolation, StartOnTheCentreDrawsAFullCircleFromZeroDegrees) {
  PointList pts;
  PlotExtents ext;
  const ArcMove arc{{0, 10, 0}, {0, 0, 0}, {0, 0, 0}, 3, 17};
  ASSERT_EQ(AddArcPoints(arc, PlotPoint{}, {}, pts, ext), 120);
  EXPECT_NEAR(pts[0].X, 10 * std::cos(Deg(3)), 1e-4);
}

TEST(ArcInterpolation, UnsetCentreGivesNoPoint) {
  PointList pts;
  PlotExtents ext;
  const ArcMove arc{{0, 10, 0}, {kNone, 0, 0}, {10, 0, 0}, 3, 17};
  EXPECT_EQ(AddArcPoints(arc, PlotPoint{}, {}, pts, ext), -1);
  EXPECT_TRUE(pts.empty());
}

TEST(ArcInterpolation, PlanesMeasureAnglesFromTheirFirstAxis) {
  // G18: Z-X plane, from +Z towards +X. A quarter from Z10 to X10 counter-clockwise.
  PointList pts;
  PlotExtents ext;
  const ArcMove g18{{10, 0, 0}, {0, 0, 0}, {0, 0, 10}, 3, 18};
  ASSERT_EQ(AddArcPoints(g18, PlotPoint{}, {}, pts, ext), 30);
  EXPECT_NEAR(pts[0].Z, 10 * std::cos(Deg(3)), 1e-4);
  EXPECT_NEAR(pts[0].X, 10 * std::sin(Deg(3)), 1e-4);
  EXPECT_DOUBLE_EQ(pts[0].Y, 0);
  // G19: Y-Z plane, from +Y towards +Z.
  PointList yz;
  const ArcMove g19{{0, 0, 10}, {0, 0, 0}, {0, 10, 0}, 3, 19};
  ASSERT_EQ(AddArcPoints(g19, PlotPoint{}, {}, yz, ext), 30);
  EXPECT_NEAR(yz[0].Y, 10 * std::cos(Deg(3)), 1e-4);
  EXPECT_NEAR(yz[0].Z, 10 * std::sin(Deg(3)), 1e-4);
}

TEST(ArcInterpolation, TiltedArcMarksItsFirstAndLastPointAndTakesTheShift) {
  PointList pts;
  PlotExtents ext;
  PlotPoint proto;
  proto.B = 30;
  proto.StepNo = 7;
  const double end[2] = {0, 10}, start[2] = {10, 0};
  AddArcPoints(XyArc(end, start, 3), proto, {1, 2, 3}, pts, ext);
  EXPECT_EQ(pts[0].Marks, pm::Tilted);
  EXPECT_EQ(pts[1].Marks, 0u);
  EXPECT_EQ(pts.back().Marks, pm::Tilted);
  EXPECT_EQ(pts.back().StepNo, 7);
  EXPECT_DOUBLE_EQ(pts.back().X, 1);
  EXPECT_DOUBLE_EQ(pts.back().Y, 12);
  EXPECT_DOUBLE_EQ(pts.back().Z, 3);
}

// The rule of an arc's points, stated plainly: the angle summed step by step
// (kept within 0 .. 360 degrees after each), the axial coordinate likewise,
// then the exact end. A point's place on the circle is the cosine and sine
// of its angle at every fourth point and after the angle wraps, and the point
// before it turned by one step otherwise; `exact` takes them all from the
// angle instead.
std::vector<std::array<double, 3>> RulePoints(const ArcMove& arc, const Offset3& shift, bool exact = false) {
  const int f = arc.plane == 18 ? 2 : arc.plane == 19 ? 1 : 0, g = arc.plane == 18 ? 0 : arc.plane == 19 ? 2 : 1,
            h = 3 - f - g;
  const double c1 = arc.centre[f], c2 = arc.centre[g];
  const double r = std::sqrt((arc.end[f] - c1) * (arc.end[f] - c1) + (arc.end[g] - c2) * (arc.end[g] - c2));
  double a0 = VectorAngle(arc.start[f] - c1, arc.start[g] - c2), a1 = VectorAngle(arc.end[f] - c1, arc.end[g] - c2);
  if (a0 == kNoDirection || a1 == kNoDirection) a0 = a1 = 0;
  const ArcSteps st = ArcStepsFor(a0, a1, arc.motion == 2);
  const double axialStep = arc.end[h] != arc.start[h] ? (arc.end[h] - arc.start[h]) / st.count : 0;
  double angle = a0 * kDegToRad, axial = arc.start[h];
  const double shiftXyz[3] = {shift.X, shift.Y, shift.Z};
  const double step = (arc.motion == 2 ? -st.step : st.step) * kDegToRad;
  double c = 0, s = 0;
  std::vector<std::array<double, 3>> out;
  for (int k = 1; k <= st.count + 1; ++k) {
    double v[3];
    if (k <= st.count) {
      angle += step;
      bool wrapped = false;
      if (angle > 360 * kDegToRad) angle -= 360 * kDegToRad, wrapped = true;
      if (angle < 0) angle += 360 * kDegToRad, wrapped = true;
      axial += axialStep;
      if (exact || (k - 1) % 4 == 0 || wrapped) {
        c = std::cos(angle), s = std::sin(angle);
      } else {
        const double turned = c * std::cos(step) - s * std::sin(step);
        s = s * std::cos(step) + c * std::sin(step);
        c = turned;
      }
      v[f] = c1 + r * c, v[g] = c2 + r * s, v[h] = axial;
    } else {
      v[f] = arc.end[f], v[g] = arc.end[g], v[h] = arc.end[h];
    }
    out.push_back({v[0] + shiftXyz[0], v[1] + shiftXyz[1], v[2] + shiftXyz[2]});
  }
  return out;
}

// Arcs of every plane and direction, tiny to huge radii, sweeps from a
// fraction of a degree to two turns, helical and flat, far from the origin:
// the list keeps only each arc's parameters, yet every point read back (in
// order, backwards, or one alone) is the rule's, bit for bit, and the box is
// the one all the points give. The turned points lie within a few units in
// the last place of the ones the cosine and sine of each angle give, and the
// picture's floats of the two are the same.
TEST(ArcInterpolation, PointsAreMadeAgainBitForBitAndTheBoxIsTheirs) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0, 1);
  PointList list;
  PlotExtents ext;
  ext.Reset();
  std::vector<std::array<double, 3>> all;
  std::vector<bool> arcPoint;
  const double radii[] = {1e-6, 0.05, 3, 250, 40000};
  for (int i = 0; i < 300; ++i) {
    const double r = radii[i % 5] * (0.5 + unit(random));
    const double centre[3] = {(unit(random) - 0.5) * 2000, (unit(random) - 0.5) * 2000, (unit(random) - 0.5) * 50};
    const double sweep = i % 7 == 0 ? unit(random) * 3 : unit(random) * (i % 11 == 0 ? 720 : 360);
    const double a = unit(random) * 2 * M_PI, b = a + sweep * M_PI / 180;
    ArcMove arc{};
    arc.plane = 17 + i % 3;
    arc.motion = 2 + (i / 3) % 2;
    const int f = arc.plane == 18 ? 2 : arc.plane == 19 ? 1 : 0, g = arc.plane == 18 ? 0 : arc.plane == 19 ? 2 : 1,
              h = 3 - f - g;
    const double dir = arc.motion == 3 ? 1 : -1;
    arc.start[f] = centre[f] + r * std::cos(a), arc.start[g] = centre[g] + r * std::sin(a);
    arc.end[f] = centre[f] + r * std::cos(dir * b), arc.end[g] = centre[g] + r * std::sin(dir * b);
    arc.start[h] = centre[h];
    arc.end[h] = i % 2 ? centre[h] : centre[h] - unit(random) * 20;
    for (int k = 0; k < 3; ++k) arc.centre[k] = centre[k];
    const Offset3 shift{unit(random), -unit(random), 0};
    const auto rule = RulePoints(arc, shift);
    ASSERT_EQ(AddArcPoints(arc, PlotPoint{}, shift, list, ext), static_cast<int>(rule.size())) << "arc " << i;
    const auto exact = RulePoints(arc, shift, true);
    for (size_t k = 0; k < rule.size(); ++k)
      for (int c = 0; c < 3; ++c) {
        const double scale = std::fabs(exact[k][c]) + r;
        EXPECT_LE(std::fabs(rule[k][c] - exact[k][c]), 1e-13 * scale) << "arc " << i << " point " << k;
        EXPECT_EQ(VertexFloat(rule[k][c]), VertexFloat(exact[k][c])) << "arc " << i << " point " << k;
      }
    all.insert(all.end(), rule.begin(), rule.end());
    arcPoint.insert(arcPoint.end(), rule.size(), true);
    list.push_back(PlotPoint{});  // a straight point between arcs
    all.push_back({0, 0, 0});
    arcPoint.push_back(false);
  }
  ASSERT_EQ(list.size(), all.size());
  auto same = [&](const PlotPoint& p, size_t i) {
    return std::memcmp(&p.X, &all[i][0], sizeof(double)) == 0 && std::memcmp(&p.Y, &all[i][1], sizeof(double)) == 0 &&
           std::memcmp(&p.Z, &all[i][2], sizeof(double)) == 0;
  };
  size_t i = 0;
  for (const PlotPoint& p : list) {
    EXPECT_TRUE(same(p, i)) << "in order, point " << i << ": " << p.X << " " << p.Y << " " << p.Z << " rule " << all[i][0] << " " << all[i][1] << " " << all[i][2];
    ++i;
  }
  PointList::Cursor back(list);
  for (size_t k = all.size(); k-- > 0;) EXPECT_TRUE(same(back[k], k)) << "backwards, point " << k;
  for (size_t k = 0; k < all.size(); k += 37) EXPECT_TRUE(same(list[k], k)) << "alone, point " << k;
  PlotExtents box;
  box.Reset();
  for (size_t k = 0; k < all.size(); ++k) {
    if (!arcPoint[k]) continue;
    PlotPoint p;
    p.X = all[k][0], p.Y = all[k][1], p.Z = all[k][2];
    box.Update(p, false);
  }
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(ext.min[c], box.min[c]) << c;
    EXPECT_EQ(ext.max[c], box.max[c]) << c;
  }
  EXPECT_TRUE(ext.haveSize);
}

// An arc in a box that already holds it widens nothing and needs none of
// its points worked out; one that reaches the box's edge, or passes it by the
// rounding of a point, widens it. Whatever the box, it ends as the box of
// its earlier points and every point of the arc: a full circle, a helix and
// a shifted arc in the Z-X plane, in boxes from well around the circle to
// ones whose edges lie a hair inside, on or outside its extreme points.
TEST(ArcInterpolation, AnArcInsideTheBoxLeavesItAsItsPointsWould) {
  struct BoxCase {
    ArcMove arc;
    Offset3 shift;
  };
  const BoxCase arcs[] = {
      {{{13, 4, -2}, {3, 4, 0}, {13, 4, -2}, 3, 17}, {}},                  // full circle, r 10
      {{{3, 14, -7}, {3, 4, 0}, {13, 4, -2}, 2, 17}, {}},                  // helical three quarters
      {{{100, 7, 250.5}, {100, 0, 200}, {100, 7.5, 250}, 3, 18}, {1.25, -3, 0.5}},  // Z-X, shifted
  };
  const double gaps[] = {5, 1e-6, 1e-12, 1e-15, 0, -1e-15, -1e-12, -1};
  for (size_t n = 0; n < std::size(arcs); ++n) {
    // The arc's own box, from its points read back.
    PointList alone;
    PlotExtents own;
    own.Reset();
    ASSERT_GT(AddArcPoints(arcs[n].arc, PlotPoint{}, arcs[n].shift, alone, own), 0);
    PlotExtents exact;
    exact.Reset();
    for (const PlotPoint& p : alone) exact.Update(p, false);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(own.min[c], exact.min[c]);
      ASSERT_EQ(own.max[c], exact.max[c]);
    }
    for (const double gap : gaps)
      for (int side = 0; side < 6; ++side) {
        // A box of two straight points around the arc's box, one of its
        // sides at `gap` (scaled to the coordinate) from the arc's.
        PlotExtents ext;
        ext.Reset();
        PlotPoint lo, hi;
        lo.X = exact.min[0] - 50, lo.Y = exact.min[1] - 50, lo.Z = exact.min[2] - 50;
        hi.X = exact.max[0] + 50, hi.Y = exact.max[1] + 50, hi.Z = exact.max[2] + 50;
        const int c = side / 2;
        double* edge = side % 2 ? &(&hi.X)[c] : &(&lo.X)[c];
        const double at = side % 2 ? exact.max[c] : exact.min[c];
        *edge = at + (side % 2 ? 1 : -1) * gap * (std::fabs(at) + 1);
        ext.Update(lo, false);
        ext.Update(hi, false);
        PlotExtents want = ext;
        for (const PlotPoint& p : alone) want.Update(p, false);
        PointList list;
        list.push_back(lo);
        list.push_back(hi);
        AddArcPoints(arcs[n].arc, PlotPoint{}, arcs[n].shift, list, ext);
        for (int k = 0; k < 3; ++k) {
          EXPECT_EQ(ext.min[k], want.min[k]) << "arc " << n << " gap " << gap << " side " << side << " axis " << k;
          EXPECT_EQ(ext.max[k], want.max[k]) << "arc " << n << " gap " << gap << " side " << side << " axis " << k;
        }
        EXPECT_TRUE(ext.haveSize);
      }
  }
}

// An arc's last point read alone (as the scene build reads it, straight
// after the first) is the one a walk over all its points makes, bit for bit,
// also where the end has no axial coordinate and the walk's summed one
// stands: a step of zero (either sign, from -0 too) and a step that does
// not add up to a round number.
TEST(ArcInterpolation, LastPointReadAloneIsTheWalksLastPoint) {
  struct AxialCase {
    double axial0, axialStep, eAxial;
    uint32_t count;
  };
  const AxialCase cases[] = {
      {-0.0, 0.0, kNone, 2},   {-0.0, 0.0, kNone, 121},  {-0.0, -0.0, kNone, 40}, {5.5, 0.0, kNone, 7},
      {0.1, 0.1, kNone, 121},  {-3.7, 0.013, kNone, 241}, {1e-9, -7.3e-3, kNone, 2}, {2.0, 0.0, kNone, 1},
      {-0.0, 0.0, -0.0, 30},   {4.0, 0.25, 9.0, 21},
  };
  PointList list;
  for (const AxialCase& c : cases) {
    PointList::Arc a{};
    a.c1 = 12.5, a.c2 = -3.25, a.r = 7.125;
    a.angle0 = 0.3, a.angleStep = -3 * kDegToRad, a.turn = 360 * kDegToRad;
    a.axial0 = c.axial0, a.axialStep = c.axialStep, a.eAxial = c.eAxial;
    a.e1 = 19.0, a.e2 = -1.0;
    a.shift[0] = 0.5, a.shift[1] = -0.0, a.shift[2] = 0;  // -0 keeps the sign of the axial coordinate (Y)
    a.from[0] = 1, a.from[1] = 2, a.from[2] = 0;
    a.count = c.count;
    list.AddArc(a);
    list.push_back(PlotPoint{});
  }
  for (size_t n = 0; n < list.ArcCount(); ++n) {
    const PointList::Arc& a = list.ArcAt(n);
    PointList::ArcWalker walk(a);
    double walked[3];
    for (uint32_t k = 0; k < a.count; ++k) walk.Next(walked);
    PointList::Cursor afterFirst(list), alone(list);
    afterFirst.CoreAt(a.start);
    for (PointList::Core p : {afterFirst.CoreAt(a.end() - 1), alone.CoreAt(a.end() - 1)})
      EXPECT_EQ(std::memcmp(&p.X, walked, sizeof walked), 0)
          << "case " << n << ": " << p.X << " " << p.Y << " " << p.Z << " walk " << walked[0] << " " << walked[1]
          << " " << walked[2];
  }
}

struct DrawCase {
  const char* name;
  const char* block;
  bool drawable;
};

class Drawable : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Drawable, Records) {
  const auto r = interp::test::Read(interp::test::Program({GetParam().block}));
  ASSERT_EQ(r.recs.size(), 1u);
  bool y = false;
  EXPECT_EQ(IsDrawableRecord(r.recs[0], false, y), GetParam().drawable);
}

INSTANTIATE_TEST_SUITE_P(Records, Drawable,
                         ::testing::Values(DrawCase{"Dwell", "G4 X2.0", false}, DrawCase{"OffsetMove", "G90 G54 X1", true},
                                           DrawCase{"G92", "G92 X0", false}, DrawCase{"ArcCode", "G2", true},
                                           DrawCase{"NoAxis", "M3 S100", false}, DrawCase{"Home", "G28 X0", false},
                                           DrawCase{"OnlyJ", "J5.", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Drawable, YWordIsRemembered) {
  const auto r = interp::test::Read(interp::test::Program({"Y5."}));
  bool y = false;
  EXPECT_TRUE(IsDrawableRecord(r.recs[0], false, y));
  EXPECT_TRUE(y);
}

TEST(Extents, WireEdmUpperGuideWidensTheBox) {
  PlotExtents ext;
  PlotPoint p;
  p.X = 1;
  p.U = 5;
  ext.Update(p, true);
  EXPECT_DOUBLE_EQ(ext.max[0], 5);
  EXPECT_TRUE(ext.haveSize);
  PlotExtents mill;
  mill.Update(p, false);
  EXPECT_DOUBLE_EQ(mill.max[0], 1);
  EXPECT_FALSE(mill.haveSize);
}

}  // namespace
