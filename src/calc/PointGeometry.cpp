/*
 * Packs point coordinates into the arrays the shared geometry routines take and turns their output
 * into result structs. The yes/no checks are separate from the calculations and belong before
 * them, since circleThrough does not test its points itself.
 */
#include "calc/PointGeometry.h"

#include "ncwords/Geometry.h"

namespace calc {

PointPairResult PointGeometry::pointPair(const double p1[3], const double p2[3])
{
    PointPairResult r;
    const double pair[6] = {p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
    r.distance = PointDistance(pair);
    r.dx = p2[0] - p1[0];
    r.dy = p2[1] - p1[1];
    r.dz = p2[2] - p1[2];
    r.angleXY = VectorAngle(r.dx, r.dy);
    r.angleYZ = VectorAngle(r.dy, r.dz);
    r.angleZX = VectorAngle(r.dz, r.dx);
    return r;
}

bool PointGeometry::canFitCircle(const double p[6])
{
    const double x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3], x3 = p[4], y3 = p[5];
    // Twice the signed area of the triangle, 0 when the points are in line: (0,0), (1,0), (0,1)
    // give 1. The comparison is exact, without a tolerance.
    return x1 * y2 + x2 * y3 + x3 * y1 - x3 * y2 - x2 * y1 - x1 * y3 != 0;
}

CircleResult PointGeometry::circleThrough(const double pts[6])
{
    double work[6];
    for (int i = 0; i < 6; ++i)
        work[i] = pts[i];
    double circle[3] = {0, 0, 0};
    CircleFrom3Points(work, circle);
    for (double& v : circle)
        if (v == 0)
            v = 0.0;  // no negative zero on screen
    return {circle[0], circle[1], circle[2]};
}

bool PointGeometry::canFindCentres(double x1, double y1, double x2, double y2, double radius)
{
    const double pair[6] = {x1, y1, 0, x2, y2, 0};
    const double chord = PointDistance(pair);
    // A chord equal to the diameter is accepted, as with points 6 apart and radius 3. A negative
    // radius fails because the chord is above 0.
    return chord > 0 && chord <= 2 * radius;
}

CentresResult PointGeometry::centres(double x1, double y1, double x2, double y2, double radius)
{
    const double in[5] = {x1, y1, x2, y2, radius};
    // The largest double marks outputs that the routine left alone; an unchanged out[0] is read
    // below as no solution.
    const double unset = 1.7976931348623157e308;
    double out[4] = {unset, unset, unset, unset};
    CentersFromChordAndRadius(in, out);
    CentresResult r;
    // Two equal points lie on every circle of the radius through them: no
    // two centres to give.
    if (x1 == x2 && y1 == y2)
        return r;
    r.found = out[0] != unset;
    if (r.found) {
        for (double& v : out)
            if (v == 0)
                v = 0.0;  // no negative zero on screen
        r.x1 = out[0];
        r.y1 = out[1];
        r.x2 = out[2];
        r.y2 = out[3];
    }
    return r;
}

}  // namespace calc
