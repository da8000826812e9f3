#include "backplot/ArcInterpolation.h"

#include <cmath>

#include "ncwords/Geometry.h"
#include "platform/TraceCodes.h"

namespace backplot {

namespace {

// Which of X, Y, Z are the plane's first, second and axial axis.
struct PlaneAxes {
  int first, second, axial;
};

PlaneAxes AxesOf(int plane) {
  switch (plane) {
    case 18: return {2, 0, 1};
    case 19: return {1, 2, 0};
    default: return {0, 1, 2};
  }
}

}  // namespace

int AddArcPoints(const ArcMove& arc, const PlotPoint& proto, const Offset3& shift, bool wireEdm,
                 PointList& points, PlotExtents& extents) {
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

  const double shiftXyz[3] = {shift.X, shift.Y, shift.Z};
  const bool tilted = proto.A != 0 || proto.B != 0;
  // An arc that starts the second program of an overplot marks its first point.
  uint32_t overplot = proto.Marks & pm::OverplotStart;
  PlotPoint p = proto;
  p.U = p.V = p.W = kNone;
  p.Flags = proto.Flags | pf::Arc;
  p.RecordMarks = 0;
  double xyz[3];
  auto emit = [&](double first, double second, double axial, bool marked) {
    xyz[ax.first] = first;
    xyz[ax.second] = second;
    xyz[ax.axial] = axial;
    p.X = xyz[0] + shiftXyz[0];
    p.Y = xyz[1] + shiftXyz[1];
    p.Z = xyz[2] + shiftXyz[2];
    p.Marks = (marked && tilted ? pm::Tilted : 0) | overplot;
    overplot = 0;
    extents.Update(p, wireEdm);
    points.push_back(p);
  };

  const double turn = 360 * kDegToRad;
  const double angleStep = (clockwise ? -steps.step : steps.step) * kDegToRad;
  double angle = a0 * kDegToRad;
  double axial = axialStart;
  for (int k = 1; k <= n; ++k) {
    angle += angleStep;
    if (angle > turn) angle -= turn;
    if (angle < 0) angle += turn;
    axial += axialStep;
    emit(c1 + r * std::cos(angle), c2 + r * std::sin(angle), axial, k == 1);
  }
  emit(e1, e2, eAxial == kNone ? axial : eAxial, true);
  return n + 1;
}

}  // namespace backplot
