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

PlaneAxes AxesOf(int plane) {
  switch (plane) {
    case 18: return {2, 0, 1};
    case 19: return {1, 2, 0};
    default: return {0, 1, 2};
  }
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

  const double shiftXyz[3] = {shift.X, shift.Y, shift.Z};
  const bool tilted = proto.A != 0 || proto.B != 0;
  // Every point of the arc has the same U..Speed: one state for them all.
  PlotPoint p = proto;
  p.U = p.V = p.W = kNone;
  const uint32_t state = points.StateOf(p);
  const uint32_t flags = proto.Flags | pf::Arc;
  // An arc that starts the second program of an overplot marks its first point.
  uint32_t overplot = proto.Marks & pm::OverplotStart;
  // The box is widened in registers and stored once. Arc points have no
  // upper guide, so on a Wire EDM machine too only X, Y and Z widen it.
  SetTraceCode(11018);
  double lo[3] = {extents.min[0], extents.min[1], extents.min[2]};
  double hi[3] = {extents.max[0], extents.max[1], extents.max[2]};
  bool haveSize = extents.haveSize;

  // Points k = 1 .. n step around the centre, point n + 1 is the exact end.
  // They are made in batches: the plane coordinates first (the sine and
  // cosine calls in a loop of their own), then the points, straight into the
  // list's memory.
  constexpr int kBatch = 32;
  double plane[3][kBatch];
  const double* axisOf[3];
  axisOf[ax.first] = plane[0];
  axisOf[ax.second] = plane[1];
  axisOf[ax.axial] = plane[2];
  const double turn = 360 * kDegToRad;
  const double angleStep = (clockwise ? -steps.step : steps.step) * kDegToRad;
  double angle = a0 * kDegToRad;
  double axial = axialStart;
  for (int k = 1; k <= n + 1;) {
    const int batch = std::min(kBatch, n + 2 - k);
    for (int j = 0; j < batch; ++j) {
      if (k + j <= n) {
        angle += angleStep;
        if (angle > turn) angle -= turn;
        if (angle < 0) angle += turn;
        axial += axialStep;
        plane[0][j] = c1 + r * std::cos(angle);
        plane[1][j] = c2 + r * std::sin(angle);
        plane[2][j] = axial;
      } else {
        plane[0][j] = e1;
        plane[1][j] = e2;
        plane[2][j] = eAxial == kNone ? axial : eAxial;
      }
    }
    for (int j = 0; j < batch;) {
      size_t fit = 0;
      PointList::Core* out = points.Room(static_cast<size_t>(batch - j), fit);
      for (size_t q = 0; q < fit; ++q, ++j) {
        PointList::Core& c = out[q];
        c.X = axisOf[0][j] + shiftXyz[0];
        c.Y = axisOf[1][j] + shiftXyz[1];
        c.Z = axisOf[2][j] + shiftXyz[2];
        c.BlockNo = proto.BlockNo;
        c.StepNo = proto.StepNo;
        c.Flags = flags;
        const bool marked = k + j == 1 || k + j == n + 1;
        c.Marks = (marked && tilted ? pm::Tilted : 0) | overplot;
        c.RecordMarks = 0;
        c.state = state;
        overplot = 0;
        const double v[3] = {c.X, c.Y, c.Z};
        for (int i = 0; i < 3; ++i) {
          if (v[i] < lo[i]) lo[i] = v[i];
          if (v[i] > hi[i]) hi[i] = v[i];
        }
        if (lo[0] != hi[0] || lo[1] != hi[1] || lo[2] != hi[2]) haveSize = true;
      }
      points.Grow(fit);
    }
    k += batch;
  }
  for (int i = 0; i < 3; ++i) {
    extents.min[i] = lo[i];
    extents.max[i] = hi[i];
  }
  extents.haveSize = haveSize;
  SetTraceCode(11018);
  return n + 1;
}

}  // namespace backplot
