#include "backplot/MoveRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ParallelFor.h"
#include "platform/UsableCpus.h"

namespace backplot {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Model (vertex floats) to window coordinates: x and y in pixels from the
// bottom left, z in the clip volume's -1 .. 1.
struct ToWindow {
  double m[16];
  double halfW, halfH;
  void Apply(const float v[3], double out[3]) const {
    const double x = v[0], y = v[1], z = v[2];
    const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double cz = m[2] * x + m[6] * y + m[10] * z + m[14];
    const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    const double iw = cw != 0 ? 1 / cw : 1;
    out[0] = (cx * iw + 1) * halfW;
    out[1] = (cy * iw + 1) * halfH;
    out[2] = cz * iw;
  }
};

// floor and ceil for the window coordinates (within +-1e9), without the
// library calls a baseline x86-64 build makes of std::floor and std::ceil.
inline double Floor(double v) {
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t > v ? t - 1 : t;
}
inline double Ceil(double v) {
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t < v ? t + 1 : t;
}

}  // namespace

// One layer: lines drawn as OpenGL's one-pixel lines are.
//
// A layer drawn whole takes its moves from the last to the first and colours
// only the pixels no move has coloured yet (`cover` set): each pixel ends in
// the colour of the last move over it, as drawn in order. It counts the
// pixels coloured in each tile of kTile x kTile pixels, so a move whose
// pixels all lie in full tiles (most of a dense program's, once the moves
// drawn after them have filled the picture) is passed over at once.
struct MovePainter {
  static constexpr int kTileShift = 3, kTile = 1 << kTileShift;
  uint32_t* pixels;
  int width, height;
  // Per tile, row by row: the pixels coloured, and 1 once all are. Null:
  // colour over.
  uint8_t* cover = nullptr;
  uint8_t* full = nullptr;
  int tilesX = 0;
  // Tiles with a pixel coloured, and those full.
  mutable size_t touched = 0, filled = 0;

  // Whether every pixel of the picture within [x0, x1] x [y0, y1] (window
  // coordinates) and a pixel around is coloured, looking at no more than
  // `most` tiles; false when that cannot be told.
  bool Covered(double x0, double x1, double y0, double y1, int most) const {
    if (!(x0 >= -1e9 && x1 <= 1e9 && y0 >= -1e9 && y1 <= 1e9)) return false;
    // Below 0 the conversion's rounding toward 0 ends at 0 all the same.
    const int px0 = std::max(0, static_cast<int>(x0) - 1), px1 = std::min(width - 1, static_cast<int>(x1) + 1);
    const int py0 = std::max(0, static_cast<int>(y0) - 1), py1 = std::min(height - 1, static_cast<int>(y1) + 1);
    if (px0 > px1 || py0 > py1) return true;  // nothing of it in the picture
    const int tx0 = px0 >> kTileShift, tx1 = px1 >> kTileShift, ty0 = py0 >> kTileShift, ty1 = py1 >> kTileShift;
    if ((tx1 - tx0 + 1) * (ty1 - ty0 + 1) > most) return false;
    for (int ty = ty0; ty <= ty1; ++ty) {
      const uint8_t* row = full + static_cast<size_t>(ty) * static_cast<size_t>(tilesX);
      for (int tx = tx0; tx <= tx1; ++tx)
        if (!row[tx]) return false;
    }
    return true;
  }

  // Notes pixel (x, y) coloured.
  void Colour(int x, int y) const {
    const size_t t = static_cast<size_t>(y >> kTileShift) * static_cast<size_t>(tilesX) + (x >> kTileShift);
    const int across = std::min(kTile, width - (x & ~(kTile - 1))), down = std::min(kTile, height - (y & ~(kTile - 1)));
    if (cover[t] == 0) ++touched;
    if (++cover[t] == across * down) full[t] = 1, ++filled;
  }

  // a and b in window coordinates (x, y, z).
  void Line(const double a[3], const double b[3], uint32_t color, bool dashed) const {
    const double x0 = a[0], y0 = a[1], x1 = b[0], y1 = b[1];
    if (cover && Covered(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1), 16)) return;
    constexpr double kFar = 1e9;
    // Off the picture (a pixel's margin) or not a number: nothing.
    const double w1 = width + 1.0, h1 = height + 1.0;
    if (!(std::max(x0, x1) >= -1 && std::min(x0, x1) <= w1 && std::max(y0, y1) >= -1 && std::min(y0, y1) <= h1))
      return;
    double t0 = 0, t1 = 1;
    const bool inside = x0 >= -1 && x0 <= w1 && x1 >= -1 && x1 <= w1 && y0 >= -1 && y0 <= h1 && y1 >= -1 &&
                        y1 <= h1 && a[2] >= -1 && a[2] <= 1 && b[2] >= -1 && b[2] <= 1;
    if (!inside) {
      if (!(std::fabs(x0) < kFar && std::fabs(y0) < kFar && std::fabs(x1) < kFar && std::fabs(y1) < kFar &&
            std::isfinite(a[2]) && std::isfinite(b[2])))
        return;
      // The part inside the picture and the depth range.
      auto clip = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
          if (t > t1) return false;
          if (t > t0) t0 = t;
        } else {
          if (t < t0) return false;
          if (t < t1) t1 = t;
        }
        return true;
      };
      const double dx = x1 - x0, dy = y1 - y0, dz = b[2] - a[2];
      if (!(clip(-dx, x0 + 1) && clip(dx, w1 - x0) && clip(-dy, y0 + 1) && clip(dy, h1 - y0) &&
            clip(-dz, a[2] + 1) && clip(dz, 1 - a[2]) && t0 <= t1))
        return;
    }
    const double dx = x1 - x0, dy = y1 - y0;
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const double major0 = alongX ? x0 : y0, dMajor = alongX ? dx : dy;
    const double minor0 = alongX ? y0 : x0, dMinor = alongX ? dy : dx;
    if (dMajor == 0) return;  // no length: nothing, as OpenGL draws
    const int majorSize = alongX ? width : height, minorSize = alongX ? height : width;
    // The pixels whose diamonds (|dx| + |dy| < 1/2 about the centre) the
    // line leaves: one a column (row) whose centre it passes, half open at
    // its end; the pixel it starts in when it starts inside the diamond, not
    // the one it ends in when it ends inside the diamond.
    const double major1 = major0 + dMajor, minor1 = minor0 + dMinor;
    auto inDiamond = [](double u, double v) {
      return std::fabs(u - (Floor(u) + 0.5)) + std::fabs(v - (Floor(v) + 0.5)) < 0.5;
    };
    const bool startIn = inDiamond(major0, minor0), endIn = inDiamond(major1, minor1);
    if (startIn && endIn && Floor(major0) == Floor(major1) && Floor(minor0) == Floor(minor1)) return;
    double lo, hi;
    if (dMajor > 0) {
      lo = Ceil(major0 - 0.5);
      hi = Ceil(major1 - 0.5) - 1;
      if (startIn) lo = std::min(lo, Floor(major0));
      if (endIn) hi = std::min(hi, Floor(major1) - 1);
    } else {
      lo = Floor(major1 - 0.5) + 1;
      hi = Floor(major0 - 0.5);
      if (startIn) hi = std::max(hi, Floor(major0));
      if (endIn) lo = std::max(lo, Floor(major1) + 1);
    }
    // Within the clipped part and the picture.
    if (!inside) {
      const double c0 = major0 + dMajor * t0, c1 = major0 + dMajor * t1;
      lo = std::max(lo, Floor(std::min(c0, c1) - 0.5));
      hi = std::min(hi, Ceil(std::max(c0, c1) - 0.5));
    }
    lo = std::max(lo, 0.0);
    hi = std::min(hi, static_cast<double>(majorSize - 1));
    if (lo > hi) return;
    const double slope = dMinor / dMajor;
    const int from = static_cast<int>(lo), to = static_cast<int>(hi);
    // The minor coordinate in 32.32 fixed point: its floor is a shift, and
    // one unsigned comparison tells whether it lies in the picture.
    constexpr double kOne = 4294967296.0;
    const double first = minor0 + (from + 0.5 - major0) * slope;
    if (!(std::fabs(first) < kFar)) return;
    int64_t minor = static_cast<int64_t>(first * kOne);
    const int64_t step = static_cast<int64_t>(slope * kOne);
    const size_t stepMajor = alongX ? 1 : static_cast<size_t>(width);
    const size_t stepMinor = alongX ? static_cast<size_t>(width) : 1;
    uint32_t* row = pixels + static_cast<size_t>(from) * stepMajor;
    if (!cover) {
      if (!dashed) {
        for (int m = from; m <= to; ++m, minor += step, row += stepMajor) {
          const uint64_t at = static_cast<uint64_t>(minor >> 32);
          if (at < static_cast<uint64_t>(minorSize)) row[at * stepMinor] = color;
        }
        return;
      }
      // 2 pixels on, 2 off along the major axis from the move's start (the
      // pattern repeats before it too: the first pixel's centre may lie there).
      const double direction = dMajor > 0 ? 1 : -1;
      for (int m = from; m <= to; ++m, minor += step, row += stepMajor) {
        const double along = (m + 0.5 - major0) * direction;
        if ((static_cast<int64_t>(Floor(along * 0.5)) & 1) == 0) continue;
        const uint64_t at = static_cast<uint64_t>(minor >> 32);
        if (at < static_cast<uint64_t>(minorSize)) row[at * stepMinor] = color;
      }
      return;
    }
    // The same pixels, coloured where not coloured yet.
    const double direction = dMajor > 0 ? 1 : -1;
    for (int m = from; m <= to; ++m, minor += step, row += stepMajor) {
      if (dashed && (static_cast<int64_t>(Floor((m + 0.5 - major0) * direction * 0.5)) & 1) == 0) continue;
      const uint64_t at = static_cast<uint64_t>(minor >> 32);
      if (at >= static_cast<uint64_t>(minorSize)) continue;
      uint32_t& pixel = row[at * stepMinor];
      if (pixel) continue;
      pixel = color;
      const int x = alongX ? m : static_cast<int>(at), y = alongX ? static_cast<int>(at) : m;
      Colour(x, y);
    }
  }
};


namespace {

// The distance from p to the nearest and to the farthest point of the
// picture [0, width] x [0, height].
void RectDistances(const double p[2], int width, int height, double& nearest, double& farthest) {
  const double dx = std::max({0.0, -p[0], p[0] - width}), dy = std::max({0.0, -p[1], p[1] - height});
  nearest = std::sqrt(dx * dx + dy * dy);
  const double fx = std::max(std::fabs(p[0]), std::fabs(p[0] - width)),
               fy = std::max(std::fabs(p[1]), std::fabs(p[1] - height));
  farthest = std::sqrt(fx * fx + fy * fy);
}

// The turns of a piece's short and long chords and the cosine of half the
// long one's angle, for an angle step and the points per short chord.
struct ArcTurns {
  double step = 0;
  uint32_t fine = 0;
  double fineC = 0, fineS = 0, coarseC = 0, coarseS = 0, halfCoarseCos = 0;
};

// The screen's view of an arc's plane: where its origin (the arc's shift)
// and its three axes go, and the ellipse a unit circle in it becomes. Arcs
// of one frame, plane and shift (most of a program's) share it.
struct ArcPlane {
  // The turns of the arcs drawn lately: most of a program's arcs share a
  // step and take one of a few chord lengths. The long chord's length
  // follows from the short one's (DrawArc): step and fine tell all the turns.
  ArcTurns turns[64];
  const ArcTurns& TurnsOf(double step, uint32_t fine, uint32_t coarse) {
    ArcTurns& t = turns[fine % 64];
    if (t.fine != fine || std::memcmp(&t.step, &step, sizeof step) != 0) {
      t.step = step;
      t.fine = fine;
      t.fineC = std::cos(step * fine), t.fineS = std::sin(step * fine);
      t.coarseC = std::cos(step * coarse), t.coarseS = std::sin(step * coarse);
      t.halfCoarseCos = std::cos(coarse * std::fabs(step) / 2);
    }
    return t;
  }

  uint32_t frame = ~0u;
  uint8_t from[3] = {9, 9, 9};
  double shift[3] = {0, 0, 0};
  double origin[3] = {0, 0, 0}, axes[3][3] = {};
  double major = 0, minor = 0, axialLength = 0;  // per unit of radius and of axial travel

  void Take(const SceneArrays& scene, const SceneArc& a, const PointList::Arc& arc, const ToWindow& w) {
    if (frame == a.frame && std::equal(from, from + 3, arc.from) && std::equal(shift, shift + 3, arc.shift)) return;
    frame = a.frame;
    std::copy(arc.from, arc.from + 3, from);
    std::copy(arc.shift, arc.shift + 3, shift);
    const Mat4* m = a.frame != 0 && a.frame < scene.frames.size() ? &scene.frames[a.frame] : nullptr;
    auto place = [&](const double p[3], double out[3]) {
      double q[3] = {p[0], p[1], p[2]};
      if (m) TransformPoint(*m, p, q);
      const float v[3] = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
      w.Apply(v, out);
    };
    place(shift, origin);
    for (int role = 0; role < 3; ++role) {
      double p[3] = {shift[0], shift[1], shift[2]};
      for (int i = 0; i < 3; ++i)
        if (from[i] == role) p[i] += 1;
      double q[3];
      place(p, q);
      for (int i = 0; i < 3; ++i) axes[role][i] = q[i] - origin[i];
    }
    // The ellipse's half axes: the singular values of the plane's two axes.
    const double aa = axes[0][0] * axes[0][0] + axes[0][1] * axes[0][1],
                 bb = axes[1][0] * axes[1][0] + axes[1][1] * axes[1][1],
                 ab = axes[0][0] * axes[1][0] + axes[0][1] * axes[1][1];
    const double mean = (aa + bb) / 2, spread = std::sqrt(std::max(0.0, (aa - bb) * (aa - bb) / 4 + ab * ab));
    major = std::sqrt(mean + spread);
    minor = std::sqrt(std::max(0.0, mean - spread));
    axialLength = std::sqrt(axes[2][0] * axes[2][0] + axes[2][1] * axes[2][1]);
  }
  void At(double first, double second, double axial, double out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = origin[i] + first * axes[0][i] + second * axes[1][i] + axial * axes[2][i];
  }
};

// An arc piece: its start point, then every few of the arc's points, as
// many as keep each chord within the tolerance of the lines through all of
// them, and its end. The points are placed on screen as the plane's
// coordinates mapped there (window = origin + first U + second V + axial Z).
// They lie within an ellipse's ring on screen (a circle seen at an angle): a
// ring that misses the picture draws nothing. A big arc is followed in long
// chords first; only those near the picture are drawn in short ones. The
// points are turned on from one to the next; only a long chord's first is
// worked out afresh.
void DrawArc(const SceneArrays& scene, const SceneArc& a, const ToWindow& w, double tolerance, const MovePainter& paint,
             ArcPlane& plane) {
  const PointList::Arc& arc = scene.pointList->ArcAt(a.arc);
  plane.Take(scene, a, arc, w);
  const double major = plane.major * arc.r, minor = plane.minor * arc.r;
  const uint32_t n = arc.count - 1;  // points on the circle; point n is the exact end
  const double axialEnd = arc.eAxial == kNone ? arc.axial0 + arc.axialStep * n : arc.eAxial;
  const double lift = plane.axialLength * std::max(std::fabs(axialEnd - arc.axial0), std::fabs(arc.axialStep * n)) / 2;
  double centre[3], start[3], end[3];
  plane.At(arc.c1, arc.c2, (arc.axial0 + axialEnd) / 2, centre);
  w.Apply(a.s, start);
  plane.At(arc.e1, arc.e2, axialEnd, end);
  if (!(std::isfinite(centre[0]) && std::isfinite(centre[1]) && std::isfinite(major))) return;
  auto distance = [&](const double p[3]) {
    const double dx = p[0] - centre[0], dy = p[1] - centre[1];
    return std::sqrt(dx * dx + dy * dy);
  };
  const double ds = distance(start), de = distance(end);
  const double outer = std::max({major, ds, de}) + lift + 2, inner = std::min({minor, ds, de}) - lift - 2;
  double nearest, farthest;
  RectDistances(centre, paint.width, paint.height, nearest, farthest);
  if (nearest > outer || farthest < inner) return;
  // Every pixel it could reach (its start and end among them) coloured
  // already, drawing the last move first.
  if (paint.cover && paint.Covered(centre[0] - outer, centre[0] + outer, centre[1] - outer, centre[1] + outer, 256)) return;

  // Every `fine`-th point keeps the chords within the tolerance: a chord over
  // the angle 2 t strays r (1 - cos t) from the arc; t is taken no larger
  // than acos(1 - x) by the first terms of its series, sqrt(2x) (1 + x/12).
  // The long chords take `coarse` steps.
  const double step = arc.angleStep, absStep = std::fabs(step);
  uint32_t fine = 1;
  if (tolerance > 0) {
    if (!(major > tolerance)) {
      fine = arc.count;
    } else if (absStep > 0) {
      const double x = tolerance / major, half = std::sqrt(2 * x) * (1 + x / 12);
      fine = static_cast<uint32_t>(std::clamp(std::floor(2 * half / absStep), 1.0, static_cast<double>(arc.count)));
    }
  }
  const uint32_t coarse = std::max<uint32_t>(fine * 8, 16);
  // Point k (k < n) of the circle, k + 1 steps on from the start angle, from
  // the unit vector (c, s) of its angle.
  auto point = [&](uint32_t k, double c, double s, double out[3]) {
    plane.At(arc.c1 + arc.r * c, arc.c2 + arc.r * s, arc.axial0 + arc.axialStep * (k + 1), out);
  };
  // The start and the end may lie off the circle: the moves to its first
  // point and from its last one are drawn as they are.
  double c = std::cos(arc.angle0 + step), s = std::sin(arc.angle0 + step);  // point 0
  double from[3];
  point(0, c, s, from);
  paint.Line(start, from, a.color, false);
  const ArcTurns& turns = plane.TurnsOf(step, fine, coarse);
  const double fineC = turns.fineC, fineS = turns.fineS, coarseC = turns.coarseC, coarseS = turns.coarseS;
  const double coarseAngle = coarse * absStep;
  const double coarseStray = coarseAngle >= kPi ? 2 * major : major * (1 - turns.halfCoarseCos);
  const uint32_t last = n - 1;
  for (uint32_t ka = 0; ka < last;) {
    const uint32_t kb = std::min(ka + coarse, last);
    // The long chord's end: turned on a long step, or the last point.
    double cb, sb;
    if (kb == ka + coarse) {
      cb = c * coarseC - s * coarseS;
      sb = s * coarseC + c * coarseS;
    } else {
      cb = std::cos(arc.angle0 + step * (kb + 1));
      sb = std::sin(arc.angle0 + step * (kb + 1));
    }
    double to[3];
    point(kb, cb, sb, to);
    // How far the arc strays from the long chord, and whether that reaches the picture.
    const double angle = static_cast<double>(kb - ka) * absStep;
    const double stray = (kb == ka + coarse ? coarseStray
                          : angle >= kPi    ? 2 * major
                                            : major * (1 - std::cos(angle / 2))) +
                         lift + 2;
    const bool near = std::min(from[0], to[0]) - stray <= paint.width && std::max(from[0], to[0]) + stray >= 0 &&
                      std::min(from[1], to[1]) - stray <= paint.height && std::max(from[1], to[1]) + stray >= 0;
    if (near && !(paint.cover && paint.Covered(std::min(from[0], to[0]) - stray, std::max(from[0], to[0]) + stray,
                                                std::min(from[1], to[1]) - stray, std::max(from[1], to[1]) + stray, 64))) {
      // The short chords: points ka + fine, ka + 2 fine, ... before kb.
      double fc = c, fs = s;
      for (uint32_t k = ka + fine; k < kb; k += fine) {
        const double c2 = fc * fineC - fs * fineS;
        fs = fs * fineC + fc * fineS;
        fc = c2;
        double p[3];
        point(k, fc, fs, p);
        paint.Line(from, p, a.color, false);
        std::copy(p, p + 3, from);
      }
      paint.Line(from, to, a.color, false);
    }
    std::copy(to, to + 3, from);
    c = cb, s = sb;
    ka = kb;
  }
  paint.Line(from, end, a.color, false);
}

}  // namespace

MoveRaster::MoveRaster(int parts, double fromWork) : fromWork_(fromWork) {
  threads_ = parts > 0 ? parts : std::clamp(platform::UsableCpus() / 2, 1, 4);
}

namespace {

// Lines and arc pieces [from, to) of the merged drawing order (arc j after
// its linesBefore lines), arcs [arcFrom, arcTo) among them; the last first
// where the painter colours only what is not coloured yet.
void DrawMerged(const SceneArrays& scene, const ToWindow& w, double tolerance, const MovePainter& paint, size_t from,
                size_t to, size_t arcFrom, size_t arcTo) {
  ArcPlane plane;
  auto draw = [&](size_t m, size_t& arc, size_t line) {
    if (arc < arcTo && scene.arcs[arc].linesBefore + arc == m) {
      DrawArc(scene, scene.arcs[arc], w, tolerance, paint, plane);
      return true;
    }
    const float* v = &scene.lines[line * 6];
    double s[3], e[3];
    w.Apply(v, s);
    w.Apply(v + 3, e);
    paint.Line(s, e, scene.lineColors[line * 2 + 1], false);
    return false;
  };
  if (!paint.cover) {
    for (size_t m = from, arc = arcFrom, line = from - arcFrom; m < to; ++m)
      if (draw(m, arc, line)) ++arc;
      else ++line;
    return;
  }
  // From the last: arc - 1 is the next arc back, line the line after the next one back.
  for (size_t m = to, arc = arcTo, line = to - arcTo; m-- > from;) {
    size_t back = arc > arcFrom ? arc - 1 : arcTo;
    if (draw(m, back, line - 1)) --arc;
    else --line;
  }
}

void DrawRapids(const SceneArrays& scene, const ToWindow& w, const MovePainter& paint, size_t from, size_t to) {
  auto draw = [&](size_t k) {
    const float* v = &scene.rapids[k * 6];
    double s[3], e[3];
    w.Apply(v, s);
    w.Apply(v + 3, e);
    paint.Line(s, e, scene.rapidColors[k * 2 + 1], true);
  };
  if (!paint.cover) {
    for (size_t k = from; k < to; ++k) draw(k);
    return;
  }
  for (size_t k = to; k-- > from;) draw(k);
}

}  // namespace

void MoveRaster::Parts(size_t count, const std::function<double(size_t)>& costBefore, int width, int height,
                       const std::function<void(const MovePainter&, size_t, size_t)>& draw, std::vector<uint32_t>& out) {
  const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
  const double work = costBefore(count);
  int parts = threads_;
  // Small plots are drawn in one part; big pictures with fewer layers.
  if (work < fromWork_) parts = 1;
  while (parts > 1 && area * 4 * static_cast<size_t>(parts) > (size_t{160} << 20)) --parts;
  if (layers_.size() < static_cast<size_t>(parts)) layers_.resize(static_cast<size_t>(parts));
  // Parts of about equal work.
  std::vector<size_t> bounds(static_cast<size_t>(parts) + 1, count);
  bounds[0] = 0;
  for (int p = 1; p < parts; ++p) {
    const double target = work * p / parts;
    size_t lo = bounds[static_cast<size_t>(p - 1)], hi = count;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (costBefore(mid) < target)
        lo = mid + 1;
      else
        hi = mid;
    }
    bounds[static_cast<size_t>(p)] = lo;
  }
  // Fewer moves than a few per pixel fill few tiles: they are drawn in order.
  const bool dense = work >= 3.0 * static_cast<double>(area);
  if (covers_.size() < static_cast<size_t>(parts)) covers_.resize(static_cast<size_t>(parts));
  if (unders_.size() < static_cast<size_t>(parts)) unders_.resize(static_cast<size_t>(parts));
  const int tilesX = (width + MovePainter::kTile - 1) / MovePainter::kTile;
  const size_t tiles = static_cast<size_t>(tilesX) * static_cast<size_t>((height + MovePainter::kTile - 1) / MovePainter::kTile);
  platform::ParallelFor(parts, parts, [&](int p) {
    std::vector<uint32_t>& layer = layers_[static_cast<size_t>(p)];
    if (layer.size() != area)
      layer.assign(area, 0);
    else
      std::memset(layer.data(), 0, area * sizeof(uint32_t));
    const size_t lo = bounds[static_cast<size_t>(p)], hi = bounds[static_cast<size_t>(p) + 1];
    if (!dense) {
      draw(MovePainter{layer.data(), width, height}, lo, hi);
      return;
    }
    std::vector<uint8_t>& cover = covers_[static_cast<size_t>(p)];
    cover.assign(2 * tiles, 0);
    // The last moves first, up to an eighth of them, until a quarter of the
    // tiles they reach are full: then the moves before them will often be
    // passed over. Where they are not (a sparse picture), the moves before
    // them are drawn in order, colouring over, on a layer of their own that
    // then goes under the ones drawn.
    const MovePainter last{layer.data(), width, height, cover.data(), cover.data() + tiles, tilesX};
    size_t probe = hi;
    for (const size_t share : {32, 16, 8}) {
      const size_t next = hi - (hi - lo) / share;
      draw(last, next, probe);
      probe = next;
      if (last.filled * 4 >= last.touched && last.touched > 0) {
        draw(last, lo, probe);
        return;
      }
    }
    std::vector<uint32_t>& under = unders_[static_cast<size_t>(p)];
    under.assign(area, 0);
    draw(MovePainter{under.data(), width, height}, lo, probe);
    uint32_t* top = layer.data();
    for (size_t i = 0; i < area; ++i)
      if (!top[i]) top[i] = under[i];
  });
  // The layers over each other: a pixel shows the last part's colour there.
  if (parts > 1)
    platform::ParallelFor(parts, parts, [&](int b) {
      const size_t lo = area * static_cast<size_t>(b) / static_cast<size_t>(parts);
      const size_t hi = area * static_cast<size_t>(b + 1) / static_cast<size_t>(parts);
      uint32_t* dst = layers_[0].data();
      for (int p = 1; p < parts; ++p) {
        const uint32_t* src = layers_[static_cast<size_t>(p)].data();
        for (size_t i = lo; i < hi; ++i)
          if (src[i]) dst[i] = src[i];
      }
    });
  std::swap(out, layers_[0]);
}

const std::vector<uint32_t>& MoveRaster::Draw(const SceneArrays& scene, const RasterFrame& f) {
  const int width = std::max(1, f.width), height = std::max(1, f.height);
  const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t lines = std::min(f.lines, scene.LineCount());
  const size_t arcs = scene.pointList ? std::min(f.arcs, scene.arcs.size()) : 0;
  const size_t rapids = std::min(f.rapids, scene.RapidCount());
  const size_t merged = lines + arcs;
  auto arcsBefore = [&](size_t m) {  // arcs among the first m merged items
    size_t lo = 0, hi = arcs;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (scene.arcs[mid].linesBefore + mid < m)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  ToWindow w;
  std::copy(f.mvp.begin(), f.mvp.end(), w.m);
  w.halfW = width / 2.0;
  w.halfH = height / 2.0;

  // The same view of the same scene with more moves (a replay going on):
  // only the moves added are drawn, over the pictures kept.
  const bool goOn = f.sceneKey != 0 && kept_.scene == &scene && kept_.key == f.sceneKey && kept_.mvp == f.mvp &&
                    kept_.width == width && kept_.height == height && kept_.tolerance == f.tolerance &&
                    lines >= kept_.lines && arcs >= kept_.arcs && rapids >= kept_.rapids && lines_.size() == area;
  if (goOn) {
    const size_t from = kept_.lines + kept_.arcs;
    DrawMerged(scene, w, f.tolerance, MovePainter{lines_.data(), width, height}, from, merged, arcsBefore(from), arcs);
    DrawRapids(scene, w, MovePainter{rapids_.data(), width, height}, kept_.rapids, rapids);
  } else {
    // The lines and arcs (a line 1, an arc by its points), then the rapids,
    // each in parts side by side.
    std::vector<double> arcCost(arcs + 1, 0);
    for (size_t j = 0; j < arcs; ++j) arcCost[j + 1] = arcCost[j] + 1 + scene.arcs[j].count / 4.0;
    Parts(
        merged,
        [&](size_t m) {
          const size_t a = arcsBefore(m);
          return static_cast<double>(m - a) + arcCost[a];
        },
        width, height,
        [&](const MovePainter& paint, size_t from, size_t to) {
          DrawMerged(scene, w, f.tolerance, paint, from, to, arcsBefore(from), arcsBefore(to));
        },
        lines_);
    Parts(
        rapids, [](size_t m) { return static_cast<double>(m); }, width, height,
        [&](const MovePainter& paint, size_t from, size_t to) { DrawRapids(scene, w, paint, from, to); }, rapids_);
  }
  kept_ = {&scene, f.sceneKey, f.mvp, width, height, f.tolerance, lines, arcs, rapids};

  // The rapids over the lines.
  if (picture_.size() != area) picture_.resize(area);
  const int bands = std::max(1, threads_);
  platform::ParallelFor(bands, bands, [&](int b) {
    const size_t lo = area * static_cast<size_t>(b) / static_cast<size_t>(bands);
    const size_t hi = area * static_cast<size_t>(b + 1) / static_cast<size_t>(bands);
    const uint32_t* l = lines_.data();
    const uint32_t* r = rapids_.data();
    uint32_t* out = picture_.data();
    for (size_t i = lo; i < hi; ++i) out[i] = r[i] ? r[i] : l[i];
  });
  return picture_;
}

}  // namespace backplot
