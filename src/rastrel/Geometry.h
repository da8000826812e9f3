// Plane and space geometry of the renderer's readers and builder. Pure
// functions; angles in degrees unless a name says otherwise.
#pragma once

#include "rastrel/MotionRecord.h"

namespace rastrel {

struct Point2 {
    double a = 0.0, b = 0.0;
};

// Direction of (dx, dy) in degrees, 0 <= angle < 360; -999 for the zero vector.
double VectorAngle(double dx, double dy);

// Real roots of a*x^2 + b*x + c = 0, larger first; false (outs untouched) when
// a is 0 or there is no real root.
bool SolveQuadratic(double a, double b, double c, double& root1, double& root2);

// In the plane 17 (X,Y), 18 (X,Z) or 19 (Y,Z): 2 when start equals end (a full
// circle), 1 when centre-start and centre-end differ by 0.0002 or more, else 0.
int CheckArcRadius(const Position3& start, const Position3& end, const Position3& centre,
                   int plane);

double PointDistance(double x1, double y1, double z1, double x2, double y2, double z2);

// Centre and radius of the circle through three points; false when they are
// collinear. The points may be reordered in place.
bool CircleFrom3Points(Point2& p1, Point2& p2, Point2& p3, Point2& centre, double& radius);

// Line y = m*x + c through two points, written as (m, 1.0, c); m is 5e7 for a
// (nearly) vertical line.
struct SlopeLine {
    double m = 0.0, one = 1.0, c = 0.0;
};
SlopeLine LineThroughPoints(double x1, double y1, double x2, double y2);

// The four intersections of the two lines each moved by +d and -d, in the
// order (+,+), (+,-), (-,+), (-,-). Parallel lines give non-finite points.
void OffsetLineIntersections(const SlopeLine& l1, const SlopeLine& l2, double d, Point2 out[4]);

// Whether the point, moved 0.8 of the way towards the second corner, lies in
// the triangle (area test with tolerance 0.001).
bool PointInTriangle(Point2 c1, Point2 c2, Point2 c3, Point2 p);

// Foot of the perpendicular from p onto the line through p1 and p2.
Point2 FootOfPerpendicular(Point2 p1, Point2 p2, Point2 p);

// Centre of the arc of radius r from (x1,y1) to (x2,y2): r > 0 the arc that
// sweeps less than half a turn clockwise, r <= 0 the other one. False (outs
// untouched) when no centre exists.
bool ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, double& cx,
                         double& cy);

// (q.a - I) * ((Y - p.b) - J) - (q.b - J) * ((X - p.a) - I) with the record's
// X, Y, I, J. Positive: clockwise.
double SideOfLine(Point2 p, const tessikExportRecMemory& rec, Point2 q);

// Cross product of the chord A->B with a short step along d from A: positive
// when d points to the left of the chord. A and B are taken relative to C.
double ArcSideTest(Point2 d, Point2 A, Point2 B, Point2 C);

// 18 when X and Z are in the letter set and Y is not, 19 for Y and Z without X,
// else 17.
int PlaneFromLetters(uint32_t letters);

}  // namespace rastrel
