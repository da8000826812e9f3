#pragma once
// Plane geometry helpers shared by the program readers, the analysis, the
// transform workers, the converter, the backplotter and the calculators.
// Stateless. Coordinates are doubles in program units, angles degrees
// counter-clockwise from the first axis in [0, 360); -999 means "no direction".
// The constants (57.29577951, 0.01745329, the tolerances) are the ones the
// programs of this field have always been computed with; keep them.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr double kNoDirection = -999;

// 'S': set with the upper-cased letter's bit (A = bit 0) added; 'Q': the
// letter's index 0..25 when its bit is in the set, else 0 ('A' answers 0
// either way). Any other op: 0.
uint32_t LetterSet(char op, int letter, uint32_t set);

// Points are X, Y, Z. Plane 18 uses X and Z, 19 Y and Z, any other X and Y.
// 2 when start and end coincide in the plane; 1 when centre-start and
// centre-end differ by 0.0002 or more; else 0.
int CheckArcRadius(const double start[3], const double end[3], const double centre[3], int plane);

// Centre of the arc of radius |r| from (x1, y1) to (x2, y2): r > 0 the arc
// whose clockwise sweep is the smaller, r <= 0 the larger. False when there is
// none (centre (0, 0) when the circles do not meet; nothing written when a
// candidate coincides with an end point).
bool ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, double& cx, double& cy);

// Real roots of a*t^2 + b*t + c = 0; root1 >= root2 for a > 0. False (roots
// untouched) when a = 0 or there is no real root.
bool SolveQuadratic(double a, double b, double c, double& root1, double& root2);

double VectorAngle(double dx, double dy);

// Replaces the first '.' by the given separator (the form's locale separator).
void FixDecimalSeparator(char* text, char separator);
void FixDecimalSeparator(std::string& text, char separator);

// in: x1, y1, x2, y2, r; out: the two centres (xa, ya, xb, yb) of the circles
// of radius r through both points, A the one with the larger y (or smaller x
// for a vertical chord). Outputs untouched when there is no centre, except
// that a chord within 0.001 of the diameter gives its midpoint twice.
void CentersFromChordAndRadius(const double in[5], double out[4]);

// Direction a -> b: 0 +X, 1 +X+Y, 2 +Y, 3 -X+Y, 4 -X, 5 -X-Y, 6 -Y (and equal
// points), 7 +X-Y.
int PointOctant(const double a[2], const double b[2]);

// points: x1, y1, x2, y2, x3, y3, rotated in place when the first two share x.
// circle: cx, cy, r. False (nothing written) for collinear points.
bool CircleFrom3Points(double points[6], double circle[3]);

// pair: x1, y1, z1, x2, y2, z2.
double PointDistance(const double pair[6]);

// line: (m, 1.0, c) for y = m*x + c; m = 5e7 for a (nearly) vertical pair.
bool LineThroughPoints(double x1, double y1, double x2, double y2, double line[3]);

// The four intersections of two lines (a*x - b*y + c = 0) each moved by +d and
// -d along its normal: (+,+), (+,-), (-,+), (-,-) into out[8]. False and out
// untouched for parallel lines.
bool OffsetLineIntersections(double a1, double b1, double c1, double a2, double b2, double c2, double d,
                             double out[8]);

// triangle: x1, y1, x2, y2, x3, y3; the point is first moved 80 % toward the
// second vertex, then tested with an area tolerance of 0.001.
bool PointInTriangle(const double triangle[6], double px, double py);

void FootOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py, double& x,
                         double& y);

// A point of the lathe plane: X (vertical axis) and Z (horizontal axis).
struct LathePoint {
  double x;
  double z;
};

// How an arc from start angle a0 to end angle a1 (degrees, as VectorAngle
// gives them) is cut into straight segments for drawing: sweep a0 - a1 when
// clockwise, else a1 - a0, plus 360 when not above 0 (equal angles make a full
// circle); step 3 degrees, a fifth of the sweep below 3; count = whole part of
// (sweep / step - 1), at least 1: the points before the exact end point.
// count 0 when the angles give no sweep (NaN); nothing is to be drawn then.
struct ArcSteps {
  double sweep;
  double step;
  int count;
};
ArcSteps ArcStepsFor(double a0, double a1, bool clockwise);

// arc: end X, Y, Z then centre X, Y, Z; start: X, Y, Z; direction 2 clockwise,
// else counter-clockwise (seen with Z right, X up). Appends the points in
// 3-degree steps (a fifth of the sweep below 3 degrees) and then the exact end
// point; returns how many, or -1 (nothing appended) when X or Z of the end or
// the centre is vacant.
int ArcToPoints(const double arc[6], const double start[3], double direction, std::vector<LathePoint>& points);

// Same, into any point record with members x and z (other members value-initialised).
template <class Point>
int ArcToPoints(const double arc[6], const double start[3], double direction, std::vector<Point>& points) {
  std::vector<LathePoint> tmp;
  const int n = ArcToPoints(arc, start, direction, tmp);
  for (const LathePoint& p : tmp) {
    Point q{};
    q.x = p.x;
    q.z = p.z;
    points.push_back(q);
  }
  return n;
}

// Intersection of the line through P1, P2 with the line through P3, P4 into
// out[2]. Parallel lines: a vertical second line gives (x3, min(y3, y4)),
// otherwise false and out untouched.
bool LineLineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                          double out[2]);
