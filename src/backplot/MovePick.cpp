/*
 * Projects model points to panel pixels, finds the earliest drawn move whose line crosses a box,
 * and gathers the display data of a chosen point. PickMove runs the searches over straight lines,
 * arc pieces and, if shown, rapids, all sharing one `best` index. Each search relies on its array
 * being in ascending move order and stops once it can no longer improve `best`. DescribeMove works
 * separately, from the point list alone.
 */
#include "backplot/MovePick.h"

#include <algorithm>
#include <cmath>

#include "backplot/ReplayStepper.h"

namespace backplot {

bool ModelToScreen(const PlotView& view, const double p[3], double& px, double& py) {
  const double a = view.Aspect();
  // The aspect factor widens x only, so the left edge needs it too when px is worked out below.
  const double spanX = (view.volume[1] - view.volume[0]) * a, spanY = view.volume[3] - view.volume[2];
  if (!(view.width > 0) || !(view.height > 0) || spanX == 0 || spanY == 0 || !std::isfinite(spanX) ||
      !std::isfinite(spanY))
    return false;
  double r[3];
  view.Rotate(p, r);
  const double vx = r[0] + view.pan[0], vy = r[1] + view.pan[1];
  px = (vx - view.volume[0] * a) / spanX * view.width;
  const double winY = (vy - view.volume[2]) / spanY * view.height;
  // Window y counts up from the bottom, panel y down from the top: with height 100, winY 0 gives
  // py 99.
  py = view.height - 1 - winY;
  return std::isfinite(px) && std::isfinite(py);
}

namespace {

// Whether the segment a-b passes through the box [x0, x1] x [y0, y1]
// (Liang-Barsky clipping).
bool SegmentTouchesBox(double ax, double ay, double bx, double by, double x0, double y0, double x1, double y1) {
  // t0 .. t1 is the stretch of the segment still inside the edges tested so far. From (0, 0) to
  // (10, 0) against x 4 .. 6, the two x edges narrow it to 0.4 .. 0.6.
  double t0 = 0, t1 = 1;
  const double dx = bx - ax, dy = by - ay;
  auto clip = [&](double p, double q) {
    // Parallel to this edge: inside or outside as a whole. A segment of no length takes this path
    // four times, which makes it a point-in-box test.
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  return clip(-dx, ax - x0) && clip(dx, x1 - ax) && clip(-dy, ay - y0) && clip(dy, y1 - ay) && t0 <= t1;
}

void Hit(const std::vector<float>& v, const std::vector<uint32_t>& moves, const PlotView& view, long long cut,
         double px, double py, double half, long long& best) {
  const size_t pairs = std::min(v.size() / 6, moves.size());
  for (size_t k = 0; k < pairs; ++k) {
    const long long move = moves[k];
    if (move >= cut) break;  // the arrays run in drawing order
    // An earlier search already found a move at or before this one.
    if (best >= 0 && move >= best) break;
    double s[3] = {v[6 * k], v[6 * k + 1], v[6 * k + 2]}, e[3] = {v[6 * k + 3], v[6 * k + 4], v[6 * k + 5]};
    double sx, sy, ex, ey;
    if (!ModelToScreen(view, s, sx, sy) || !ModelToScreen(view, e, ex, ey)) continue;
    if (SegmentTouchesBox(sx, sy, ex, ey, px - half, py - half, px + half, py + half)) {
      best = move;
      return;
    }
  }
}

// The arc pieces: the earliest move of one whose line passes through the box.
void HitArcs(const SceneArrays& scene, const PlotView& view, long long cut, double px, double py, double half,
             long long& best) {
  const double spanX = (view.volume[1] - view.volume[0]) * view.Aspect();
  const double pixels = spanX != 0 ? std::fabs(view.width / spanX) : 0;
  for (const SceneArc& a : scene.arcs) {
    if (a.move >= cut) break;
    if (best >= 0 && a.move >= best) break;
    // Only a piece whose bounding circle reaches the box is looked at move by move.
    double centre[3], radius = 0, cx, cy;
    scene.ArcBounds(a, centre, radius);
    // When the centre or radius can't be placed, the piece is not skipped but tested vertex by
    // vertex.
    if (ModelToScreen(view, centre, cx, cy) && std::isfinite(radius * pixels)) {
      const double r = radius * pixels + 1;
      if (cx + r < px - half || cx - r > px + half || cy + r < py - half || cy - r > py + half) continue;
    }
    double last[2] = {0, 0};
    bool have = false, lastOk = false;
    // Starts at -1 because the first vertex ends no segment: the second vertex is then tested with
    // k = 0, giving a.move itself, the third a.move + 1.
    long long k = -1, hit = -1;
    scene.ForEachArcVertex(a, [&](const float* v) {
      const double p[3] = {v[0], v[1], v[2]};
      double x = 0, y = 0;
      const bool ok = ModelToScreen(view, p, x, y);
      if (hit < 0 && have && ok && lastOk &&
          SegmentTouchesBox(last[0], last[1], x, y, px - half, py - half, px + half, py + half))
        hit = a.move + k;
      last[0] = x, last[1] = y;
      lastOk = ok;
      have = true;
      ++k;
    });
    if (hit >= 0) {
      // `best` may lie inside this piece: with a.move 10, best 12 and hit 14, 12 stays.
      best = best < 0 ? hit : std::min(best, hit);
      return;
    }
  }
}

}  // namespace

long long PickMove(const SceneArrays& scene, const PlotView& view, long long cut, bool rapidsShown, double px,
                   double py, double half) {
  long long best = -1;
  Hit(scene.lines, scene.lineMoves, view, cut, px, py, half, best);
  HitArcs(scene, view, cut, px, py, half, best);
  if (rapidsShown) Hit(scene.rapids, scene.rapidMoves, view, cut, px, py, half, best);
  return best;
}

MoveData DescribeMove(const PointList& points, long long end) {
  MoveData d;
  const long long n = static_cast<long long>(points.size());
  // Out of range leaves the defaults, with point -1.
  if (end < 0 || end >= n) return d;
  PlotPoint p = points[static_cast<size_t>(end)];
  d.point = end;
  d.block = p.BlockNo;
  d.penUp = (p.Flags & pf::PenUp) != 0;
  if (p.Feed != kNone) d.feed = LeftFixed(p.Feed, 4, 5);
  if (p.Speed != kNone) d.speed = LeftFixed(p.Speed, 1, 5);
  if (p.Tool != kNone) {
    d.tool = LeftFixed(p.Tool, 0, 8);
    d.hasTool = true;
    d.toolNumber = p.Tool;
  }
  d.g91 = (p.Flags & pf::Incremental) != 0;
  d.cycle = (p.Flags & (pf::CycleMove | pf::CyclePoint)) != 0;
  d.drill = (p.Marks & (pm::LatheFaceDepth | pm::LatheSideDepth | pm::MillDepth)) != 0 || d.cycle;
  // Tested before Arc, so a point with both flags shows as a rapid.
  if (p.Flags & pf::Rapid) {
    d.picture = 1;
  } else if (p.Flags & pf::Arc) {
    d.picture = 2;
    // The arc's end: the last point of its block (never the end marker).
    long long i = end;
    PointList::Cursor cursor(points);
    while (i < n - 2 && cursor.CoreAt(static_cast<size_t>(i + 1)).BlockNo == p.BlockNo) ++i;
    // Only the point index and the coordinates come from the arc's last point; feed, speed, tool
    // and flags were read from `end`.
    p = points[static_cast<size_t>(i)];
    d.point = i;
  } else if (!d.penUp) {
    d.picture = 0;
  }
  d.coords = CoordinatesText(p.X, p.Y, p.Z);
  return d;
}

}  // namespace backplot
