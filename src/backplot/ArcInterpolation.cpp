#include "backplot/ArcInterpolation.h"

#include <algorithm>
#include <cmath>

#include "ncwords/Geometry.h"
#include "platform/TraceCodes.h"

namespace backplot {

namespace {

// Which of X, Y, Z are the plane's first, second and axial axis.
struct PlaneAxes {
  int first, second, axial;
};

constexpr double kPi = 3.14159265358979323846;

PlaneAxes AxesOf(int plane) {
  switch (plane) {
    case 18: return {2, 0, 1};
    case 19: return {1, 2, 0};
    default: return {0, 1, 2};
  }
}

// Whether every point of the arc lies strictly inside the box lo .. hi, with
// room to spare: its whole circle and axial run do, by far more than the
// rounding of a point (a few units in the last place of its coordinates).
// Such an arc widens nothing. Any value that is not a number fails the test.
bool InsideTheBox(const PointList::Arc& a, const double lo[3], const double hi[3]) {
  const double axialEnd = a.eAxial == kNone ? a.axial0 : a.eAxial;
  const double low[3] = {a.c1 - a.r, a.c2 - a.r, std::min(a.axial0, axialEnd)};
  const double high[3] = {a.c1 + a.r, a.c2 + a.r, std::max(a.axial0, axialEnd)};
  for (int i = 0; i < 3; ++i) {
    const int role = a.from[i];
    const double room = 1e-9 * (std::fabs(low[role]) + std::fabs(high[role]) + std::fabs(a.shift[i])) + 1e-300;
    if (!(lo[i] < low[role] + a.shift[i] - room && high[role] + a.shift[i] + room < hi[i])) return false;
  }
  return true;
}

}  // namespace

int AddArcPoints(const ArcMove& arc, const PlotPoint& proto, const Offset3& shift, PointList& points,
                 PlotExtents& extents) {
  SetTraceCode(11017);
  const PlaneAxes ax = AxesOf(arc.plane);
  const double e1 = arc.end[ax.first], e2 = arc.end[ax.second], eAxial = arc.end[ax.axial];
  const double c1 = arc.centre[ax.first], c2 = arc.centre[ax.second];
  if (e1 == kNone || e2 == kNone || c1 == kNone || c2 == kNone) return -1;
  const double s1 = arc.start[ax.first], s2 = arc.start[ax.second], sAxial = arc.start[ax.axial];

  const double r = std::sqrt((e1 - c1) * (e1 - c1) + (e2 - c2) * (e2 - c2));
  double a0 = VectorAngle(s1 - c1, s2 - c2);
  SetTraceCode(11002);
  double a1 = VectorAngle(e1 - c1, e2 - c2);
  SetTraceCode(11003);
  if (a0 == kNoDirection || a1 == kNoDirection) a0 = a1 = 0;

  const bool clockwise = arc.motion == 2;
  const ArcSteps steps = ArcStepsFor(a0, a1, clockwise);
  const int n = steps.count;
  if (n == 0) return -1;
  // An unset start axial (never the case for a reader's records) draws the arc flat.
  const double axialStart = sAxial == kNone ? eAxial : sAxial;
  const double axialStep = eAxial != axialStart && eAxial != kNone ? (eAxial - axialStart) / n : 0;

  const bool tilted = proto.A != 0 || proto.B != 0;
  // Every point of the arc has the same U..Speed: one state for them all.
  PlotPoint p = proto;
  p.U = p.V = p.W = kNone;
  PointList::Arc a{};
  a.c1 = c1;
  a.c2 = c2;
  a.r = r;
  a.angle0 = a0 * kDegToRad;
  a.angleStep = (clockwise ? -steps.step : steps.step) * kDegToRad;
  a.turn = 360 * kDegToRad;
  a.axial0 = axialStart;
  a.axialStep = axialStep;
  a.e1 = e1;
  a.e2 = e2;
  a.eAxial = eAxial;
  a.shift[0] = shift.X, a.shift[1] = shift.Y, a.shift[2] = shift.Z;
  a.from[ax.first] = 0;
  a.from[ax.second] = 1;
  a.from[ax.axial] = 2;
  a.count = static_cast<uint32_t>(n + 1);
  a.BlockNo = proto.BlockNo;
  a.StepNo = proto.StepNo;
  a.Flags = proto.Flags | pf::Arc;
  // An arc that starts the second program of an overplot marks its first point.
  a.firstMarks = (tilted ? pm::Tilted : 0) | (proto.Marks & pm::OverplotStart);
  a.lastMarks = tilted ? pm::Tilted : 0;
  a.state = points.StateOf(p);

  // The box takes every point of the arc. Arc points have no upper guide, so
  // on a Wire EDM machine too only X, Y and Z widen it. Of the points on the
  // circle those nearest the quarter angles reach furthest, and the axial
  // coordinate runs one way: only those points (and the first and last few)
  // are worked out.
  SetTraceCode(11018);
  double lo[3] = {extents.min[0], extents.min[1], extents.min[2]};
  double hi[3] = {extents.max[0], extents.max[1], extents.max[2]};
  if (InsideTheBox(a, lo, hi)) {
    extents.haveSize = true;  // the box has room around the arc
    points.AddArc(a);
    return n + 1;
  }
  const int last = n;  // index of the exact end
  // An arc has at most 240 points (two turns of 3-degree steps); any more
  // are all worked out.
  constexpr int kMarks = 256;
  bool wanted[kMarks] = {};
  const bool all = n <= 16 || last >= kMarks;
  auto want = [&](int k) {
    if (k >= 0 && k <= last) wanted[k] = true;
  };
  if (!all) {
    for (int k : {0, 1, 2, last - 2, last - 1, last}) want(k);
    // Point k (k < n) is k + 1 steps from the start angle.
    const double quarter = kPi / 2, from = a.angle0 + a.angleStep, span = a.angleStep * (n - 1);
    const double lowAngle = std::min(from, from + span), highAngle = std::max(from, from + span);
    for (double q = std::floor(lowAngle / quarter) * quarter; q <= highAngle + quarter; q += quarter) {
      const int k = static_cast<int>(std::floor((q - from) / a.angleStep));
      for (int d = -2; d <= 3; ++d)
        if (k + d < last) want(k + d);
    }
  }
  PointList::ArcWalker walk(a);
  for (int k = 0; k <= last; ++k) {
    if (!all && !wanted[k]) {
      walk.Skip();
      continue;
    }
    double v[3];
    walk.Next(v);
    for (int i = 0; i < 3; ++i) {
      if (v[i] < lo[i]) lo[i] = v[i];
      if (v[i] > hi[i]) hi[i] = v[i];
    }
  }
  for (int i = 0; i < 3; ++i) {
    extents.min[i] = lo[i];
    extents.max[i] = hi[i];
  }
  if (lo[0] != hi[0] || lo[1] != hi[1] || lo[2] != hi[2]) extents.haveSize = true;
  points.AddArc(a);
  SetTraceCode(11018);
  return n + 1;
}

}  // namespace backplot
