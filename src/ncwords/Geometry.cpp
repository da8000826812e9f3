/*
 * Solves small plane problems in closed form: circles through points, arc centres, line
 * intersections, and the cutting of arcs into points. VectorAngle is the base of the arc code:
 * ArcCentreFromRadius compares sweeps with it, and ArcToPoints turns its two angles into steps
 * through ArcStepsFor. The functions keep no state. Vertical lines, coinciding points and parallel
 * lines are sorted out before a division would meet them, or replaced by a very steep slope.
 */
#include "ncwords/Geometry.h"

#include <cmath>
#include <cstring>

#include "ncwords/MathParser.h"

namespace {

constexpr double kRadToDeg = 57.29577951;
constexpr double kDegToRad = 0.01745329;

double Sq(double v) { return v * v; }

// The line of the two circles' common chord substituted into the first circle:
// (J^2+1) y^2 + (2JL - 2x1 J - 2y1) y + (L^2 - 2x1 L + x1^2 + y1^2 - r^2) = 0
// with x = J y + L. False when D = 0 (no such line) or no real root.
bool ChordCircleRoots(double x1, double y1, double x2, double y2, double r, double& J, double& L, double& ya,
                      double& yb) {
  // Subtracting the two circle equations leaves D x + F y + G = 0, solved here for x. For (0,0),
  // (2,0) and r = √2: D = 4, F = 0, G = -4, so J = 0, L = 1 and y² - 1 = 0 gives y = ±1. The only
  // caller handles x1 == x2 itself, so D is not 0.
  const double D = 2 * (x2 - x1), F = 2 * (y2 - y1);
  const double G = (x1 * x1 + y1 * y1) - (x2 * x2 + y2 * y2);
  J = -F / D;
  L = -G / D;
  return SolveQuadratic(J * J + 1, 2 * J * L - 2 * x1 * J - 2 * y1, L * L - 2 * x1 * L + x1 * x1 + y1 * y1 - r * r,
                        ya, yb);
}

}  // namespace

uint32_t LetterSet(char op, int letter, uint32_t set) {
  // Folding to A..Z and testing the range keeps the shift within bits 0 to 25. Adding 'c' sets bit
  // 2, and a query for 'C' then answers 2.
  int c = letter;
  if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  const bool isLetter = c >= 'A' && c <= 'Z';
  if (op == 'S') return isLetter ? set | (1u << (c - 'A')) : set;
  if (op == 'Q') return (isLetter && (set & (1u << (c - 'A')))) ? static_cast<uint32_t>(c - 'A') : 0;
  return 0;
}

int CheckArcRadius(const double start[3], const double end[3], const double centre[3], int plane) {
  int a = 0, b = 1;
  if (plane == 18) b = 2;
  else if (plane == 19) a = 1, b = 2;
  // This exact test has to come first: a full circle has equal radii at both ends and would
  // otherwise pass as 0.
  if (start[a] == end[a] && start[b] == end[b]) return 2;
  const double ds = std::hypot(start[a] - centre[a], start[b] - centre[b]);
  const double de = std::hypot(end[a] - centre[a], end[b] - centre[b]);
  return std::fabs(ds - de) >= 0.0002 ? 1 : 0;
}

bool SolveQuadratic(double a, double b, double c, double& root1, double& root2) {
  if (a == 0) return false;
  // Both sides are divided by a first, so the roots are -b/2a ± s. For 1, -3, 2: d = 2.25 - 2 =
  // 0.25, s = 0.5, roots 2 and 1.
  const double d = b * b / (4 * a * a) - c / a;
  if (d < 0) return false;
  const double s = std::sqrt(d);
  root1 = s - b / (2 * a);
  root2 = -b / (2 * a) - s;
  return true;
}

double VectorAngle(double dx, double dy) {
  if (dx == 0) {
    if (dy > 0) return 90;
    if (dy < 0) return 270;
    return kNoDirection;
  }
  if (dy == 0) return dx > 0 ? 0 : 180;
  // atan only covers -90 to 90, so the quadrant is put back below: (-1,-1) gives 45 + 180 = 225,
  // and (1,-1) gives -45 + 360 = 315. The axis directions were returned above, exactly and without
  // a division by zero.
  double a = std::atan(dy / dx) * kRadToDeg;
  if (dx < 0) a += 180;
  else if (dy < 0) a += 360;
  return a;
}

bool ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, double& cx, double& cy) {
  const double ar = std::fabs(r);
  const double dx = x2 - x1, dy = y2 - y1;
  const double chord = std::hypot(dx, dy);
  const double halfChord = chord / 2;
  const double mx = x1 + dx / 2, my = y1 + dy / 2;
  // Start and end (nearly) the same point: no chord to stand on.
  if (x1 == x2 && std::fabs(dy) <= 0.00001) {
    cx = x2;
    cy = my;
    return true;
  }
  // A radius shorter than half the chord: the midpoint when it misses by a
  // rounding of the program's numbers, else no centre.
  if (ar <= halfChord) {
    // With a chord of 10, a radius of 4.999 misses by 0.001 and takes the midpoint; 4.99 misses by
    // 0.01 and fails.
    if (halfChord - ar < 0.0015) {
      cx = mx;
      cy = my;
      return true;
    }
    cx = cy = 0;
    return false;
  }
  // The two centres lie on the chord's perpendicular bisector, at w from its
  // midpoint; (ar - h)(ar + h) keeps w exact for short chords and long radii.
  const double w = std::sqrt((ar - halfChord) * (ar + halfChord));
  const double nx = -dy / chord, ny = dx / chord;
  double cand[2][2] = {{mx + w * nx, my + w * ny}, {mx - w * nx, my - w * ny}};
  double sweep[2];
  // Measures the clockwise sweep from start to end around each candidate. From (1,0) to (0,1) with
  // radius 1 the candidates are (0,0), where the angles 0 and 90 give 270, and (1,1), where 270
  // and 180 give 90. So r = 1 picks (1,1) and r = -1 picks (0,0).
  for (int i = 0; i < 2; ++i) {
    const double s = VectorAngle(x1 - cand[i][0], y1 - cand[i][1]);
    const double e = VectorAngle(x2 - cand[i][0], y2 - cand[i][1]);
    if (s == kNoDirection || e == kNoDirection) return false;
    sweep[i] = e <= s ? s - e : 360 - (e - s);
  }
  int pick;
  if (r > 0) pick = sweep[0] < sweep[1] ? 0 : 1;
  else pick = sweep[1] > sweep[0] ? 1 : 0;
  cx = cand[pick][0];
  cy = cand[pick][1];
  return true;
}

void FixDecimalSeparator(char* text, char separator) {
  if (!text) return;
  if (char* p = std::strchr(text, '.')) *p = separator;
}

void FixDecimalSeparator(std::string& text, char separator) {
  const size_t p = text.find('.');
  if (p != std::string::npos) text[p] = separator;
}

void CentersFromChordAndRadius(const double in[5], double out[4]) {
  const double x1 = in[0], y1 = in[1], x2 = in[2], y2 = in[3], r = in[4];
  const double halfChord = std::hypot(x2 - x1, y2 - y1) / 2;
  // Used when rounding leaves no real solution. Unless the radius is within 0.001 of half the
  // chord, it writes nothing and the caller's old values stay in out.
  auto midpointTwice = [&] {
    if (std::fabs(halfChord - std::fabs(r)) < 0.001) {
      out[0] = out[2] = (x1 + x2) / 2;
      out[1] = out[3] = (y1 + y2) / 2;
    }
  };
  // A vertical chord cannot be written as x = J y + L, so it is solved directly. For (0,0), (0,6)
  // and r = 5: h = 3, q = 16, d = 4, centres (-4,3) and (4,3).
  if (x1 == x2) {
    const double h = (y2 - y1) / 2;
    const double q = r * r - h * h;
    if (q < 0) return midpointTwice();
    const double d = std::sqrt(q);
    const double y = y1 + h;
    out[0] = x1 - d, out[1] = y;
    out[2] = x1 + d, out[3] = y;
    return;
  }
  double J, L, ya, yb;
  if (!ChordCircleRoots(x1, y1, x2, y2, r, J, L, ya, yb)) return midpointTwice();
  out[0] = J * ya + L, out[1] = ya;
  out[2] = J * yb + L, out[3] = yb;
}

int PointOctant(const double a[2], const double b[2]) {
  // The axes are tested first, by exact equality, so the diagonal cases below need only strict
  // comparisons. Equal points end in 6.
  if (b[0] == a[0]) return b[1] > a[1] ? 2 : 6;
  if (b[1] == a[1]) return b[0] > a[0] ? 0 : 4;
  if (b[0] > a[0]) return b[1] > a[1] ? 1 : 7;
  return b[1] > a[1] ? 3 : 5;
}

bool CircleFrom3Points(double p[6], double circle[3]) {
  // The formula for cx divides by dx2, so the points are rotated until the first two differ in x.
  // If they still agree after two turns, all three share one x. The caller's array keeps the
  // rotated order, even on failure.
  for (int turn = 0; turn < 2 && p[2] == p[0]; ++turn) {
    const double x1 = p[0], y1 = p[1];
    p[0] = p[2], p[1] = p[3];
    p[2] = p[4], p[3] = p[5];
    p[4] = x1, p[5] = y1;
  }
  if (p[2] == p[0]) return false;
  const double x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5];
  const double dx2 = x2 - x1, dy2 = y2 - y1, dx3 = x3 - x1, dy3 = y3 - y1;
  const double t2 = (x1 * x1 - x2 * x2 + y1 * y1 - y2 * y2) / 2;
  const double t3 = (x1 * x1 - x3 * x3 + y1 * y1 - y3 * y3) / 2;
  // Equal distance to the first and second point means dx2 cx + dy2 cy + t2 = 0, and likewise for
  // the third; m is what is left after eliminating cx, and 0 for collinear points. For (0,0),
  // (2,0), (0,2): t2 = t3 = -2, m = -4, centre (1,1).
  const double m = dx3 * dy2 - dx2 * dy3;
  if (m == 0) return false;
  const double cy = (dx2 * t3 - dx3 * t2) / m;
  const double cx = -(dy2 * cy + t2) / dx2;
  circle[0] = cx;
  circle[1] = cy;
  circle[2] = std::hypot(x1 - cx, y1 - cy);
  return true;
}

double PointDistance(const double q[6]) {
  return std::sqrt(Sq(q[3] - q[0]) + Sq(q[4] - q[1]) + Sq(q[5] - q[2]));
}

bool LineThroughPoints(double x1, double y1, double x2, double y2, double line[3]) {
  // The steep slope stands in for a vertical line, so the function has no failing case. Since
  // line[1] is 1, the result fits the a*x - b*y + c form that OffsetLineIntersections takes.
  const double m = std::fabs(x1 - x2) < 3e-6 ? 5e7 : (y2 - y1) / (x2 - x1);
  line[0] = m;
  line[1] = 1.0;
  line[2] = y1 - m * x1;
  return true;
}

bool OffsetLineIntersections(double a1, double b1, double c1, double a2, double b2, double c2, double d,
                             double out[8]) {
  const double det = a1 * b2 - b1 * a2;
  if (det == 0) return false;
  // Adding d times the normal's length to c moves a line by exactly d. With y = 0 as (0,1,0), x =
  // 0 as (1,0,0) and d = 2, det is -1 and the first result is (-2,2).
  const double o1 = d * std::sqrt(a1 * a1 + b1 * b1), o2 = d * std::sqrt(a2 * a2 + b2 * b2);
  const double us[4] = {c1 + o1, c1 + o1, c1 - o1, c1 - o1};
  const double vs[4] = {c2 + o2, c2 - o2, c2 + o2, c2 - o2};
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = -(b2 * us[i] - b1 * vs[i]) / det;
    out[2 * i + 1] = -(a2 * us[i] - a1 * vs[i]) / det;
  }
  return true;
}

bool PointInTriangle(const double t[6], double px, double py) {
  auto area = [](double xa, double ya, double xb, double yb, double xc, double yc) {
    return std::fabs(xa * yb + xb * yc + xc * ya - xa * yc - yb * xc - xb * ya) / 2;
  };
  const double qx = px + 0.8 * (t[2] - px), qy = py + 0.8 * (t[3] - py);
  // The three partial areas add up to the whole only when the point lies inside or on the edge;
  // outside they exceed it. The tolerance is an absolute area, whatever the triangle's size.
  const double whole = area(t[0], t[1], t[2], t[3], t[4], t[5]);
  const double parts = area(t[0], t[1], t[2], t[3], qx, qy) + area(t[2], t[3], t[4], t[5], qx, qy) +
                       area(t[4], t[5], t[0], t[1], qx, qy);
  return std::fabs(whole - parts) < 0.001;
}

void FootOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py, double& x,
                         double& y) {
  const double m = std::fabs(x1 - x2) < 3e-6 ? 5e7 : (y2 - y1) / (x2 - x1);
  const double k = y1 - m * x1;
  x = (px + m * py - m * k) / (m * m + 1);
  y = (k + m * m * py + m * px) / (m * m + 1);
}

ArcSteps ArcStepsFor(double a0, double a1, bool clockwise) {
  double sweep = clockwise ? a0 - a1 : a1 - a0;
  if (sweep <= 0) sweep += 360;
  const double step = sweep < 3 ? 0.2 * sweep : 3.0;
  // The negated test also catches NaN, which would be undefined in the cast to int below.
  if (!(sweep > 0 && sweep <= 720)) return {sweep, step, 0};  // NaN or out-of-range angles
  // The caller adds the exact end itself, hence the minus 1. A sweep of 90 gives 29 points, at 3
  // to 87 degrees; a sweep of 10 gives 2, at 3 and 6, and the last piece takes up the remaining 4.
  int n = static_cast<int>(sweep / step - 1);
  if (n < 1) n = 1;
  return {sweep, step, n};
}

int ArcToPoints(const double arc[6], const double start[3], double direction, std::vector<LathePoint>& points) {
  const double xe = arc[0], ze = arc[2], xc = arc[3], zc = arc[5];
  if (xe == kVacantValue || ze == kVacantValue || xc == kVacantValue || zc == kVacantValue) return -1;
  const double radius = std::hypot(xe - xc, ze - zc);
  // Angles run from Z towards X, which is why X comes from the sine and Z from the cosine below.
  // From X0 Z10 to X10 Z0 around the origin they are 0 and 90; counter-clockwise that makes 29
  // points plus the end, and 30 is returned.
  double as = VectorAngle(start[2] - zc, start[0] - xc);
  double ae = VectorAngle(ze - zc, xe - xc);
  // A start or end on the centre has no angle. Equal angles then make ArcStepsFor return a full
  // circle.
  if (as == kNoDirection || ae == kNoDirection) as = ae = 0;
  const bool clockwise = direction == 2.0;
  const ArcSteps steps = ArcStepsFor(as, ae, clockwise);
  const double step = steps.step;
  const int n = steps.count;
  if (n == 0) return -1;
  for (int k = 1; k <= n; ++k) {
    double theta = clockwise ? as - k * step : as + k * step;
    theta = std::fmod(theta, 360.0);
    if (theta < 0) theta += 360;
    points.push_back({xc + radius * std::sin(theta * kDegToRad), zc + radius * std::cos(theta * kDegToRad)});
  }
  points.push_back({xe, ze});
  return n + 1;
}

bool LineLineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                          double out[2]) {
  const double dx1 = x1 - x2, dy1 = y1 - y2, dx2 = x3 - x4, dy2 = y3 - y4;
  // The cross product of the two directions, 0 when they are parallel. The lines are unbounded, so
  // the result may lie outside both segments. For (0,0)-(2,2) and (0,2)-(2,0): den = 8, d1 = 0, d2
  // = 4, result (1,1).
  const double den = dy1 * dx2 - dx1 * dy2;
  if (den != 0) {
    const double d1 = y1 * x2 - y2 * x1, d2 = x4 * y3 - x3 * y4;
    out[0] = (dx2 * d1 - dx1 * d2) / den;
    out[1] = (dy2 * d1 - dy1 * d2) / den;
    return true;
  }
  if (std::fabs(x3 - x4) < 0.00001) {
    out[0] = x3;
    out[1] = std::min(y3, y4);
    return true;
  }
  return false;
}
