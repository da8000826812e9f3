#pragma once
// The points and circles pages of the geometry calculator: two points in space,
// the circle through three points, and the centres of the circles of a given
// radius through two points.
namespace calc {

struct PointPairResult {
    double distance = 0;
    double dx = 0, dy = 0, dz = 0;
    // Plane angles in degrees [0, 360); -999 when the plane's increments are both 0.
    double angleXY = 0;  // c: direction of (dx, dy)
    double angleYZ = 0;  // a: direction of (dy, dz)
    double angleZX = 0;  // b: direction of (dz, dx)
};

struct CircleResult {
    double centreX = 0, centreY = 0, radius = 0;
};

struct CentresResult {
    bool found = false;
    double x1 = 0, y1 = 0;  // solution 1: the larger y (the smaller x for a vertical chord)
    double x2 = 0, y2 = 0;
};

class PointGeometry {
public:
    static PointPairResult pointPair(const double p1[3], const double p2[3]);

    // False for collinear or coincident points.
    static bool canFitCircle(const double pts[6]);
    // Only for points that canFitCircle admits; never gives a negative zero.
    static CircleResult circleThrough(const double pts[6]);

    // The two points differ and the chord between them is at most the
    // diameter; equal points give no centres (any centre on the circle of
    // the radius around them would do).
    static bool canFindCentres(double x1, double y1, double x2, double y2, double radius);
    static CentresResult centres(double x1, double y1, double x2, double y2, double radius);
};

}  // namespace calc
