/*
 * Finds an arc's centre from its radius and offers side tests and a plane choice; the functions
 * keep no state and need no order of calls.
 */
#include "rastrel/Geometry.h"

#include "ncwords/Geometry.h"

#include <cmath>

namespace rastrel {

bool ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, double& cx,
                         double& cy)
{
    // The formulas below divide by x2 - x1, so a nearly vertical chord is widened by 0.001,
    // keeping its direction; equal values end up 0.001 apart.
    if (std::fabs(x1 - x2) < 0.003) {
        if (x2 > x1) {
            x1 -= 0.0005;
            x2 += 0.0005;
        } else {
            x1 += 0.0005;
            x2 -= 0.0005;
        }
    }
    // The centre lies on the chord's perpendicular bisector, written as x = e * y + f. Put into
    // the circle about the first point, this gives a quadratic in y.
    const double e = -(y2 - y1) / (x2 - x1);
    const double f = -(x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2) / (2.0 * (x2 - x1));
    double ya = 0.0, yb = 0.0;
    if (!SolveQuadratic(e * e + 1.0, 2.0 * e * f - 2.0 * x1 * e - 2.0 * y1,
                        f * f - 2.0 * x1 * f + x1 * x1 + y1 * y1 - r * r, ya, yb)) {
        const double half = std::hypot(x2 - x1, y2 - y1) / 2.0;
        // A chord just over the diameter still counts as a half circle: half chord 5 with r 4.999
        // gives the midpoint.
        if (std::fabs(half - std::fabs(r)) < 0.0015) {
            cx = (x1 + x2) / 2.0;
            cy = (y1 + y2) / 2.0;
            return true;
        }
        return false;
    }
    const Point2 cand[2] = {{e * ya + f, ya}, {e * yb + f, yb}};
    double sweep[2];
    for (int k = 0; k < 2; ++k) {
        const double a1 = VectorAngle(x1 - cand[k].a, y1 - cand[k].b);
        const double a2 = VectorAngle(x2 - cand[k].a, y2 - cand[k].b);
        if (a1 == -999.0 || a2 == -999.0)
            return false;
        // Clockwise sweep: from 90 to 0 degrees gives 90, from 0 to 90 gives 270.
        sweep[k] = a1 >= a2 ? a1 - a2 : 360.0 - (a2 - a1);
    }
    int pick;
    if (r > 0.0)
        pick = sweep[0] < sweep[1] ? 0 : 1;
    else
        pick = sweep[1] > sweep[0] ? 1 : 0;
    cx = cand[pick].a;
    cy = cand[pick].b;
    return true;
}

double SideOfLine(Point2 p, const tessikExportRecMemory& rec, Point2 q)
{
    return (q.a - rec.I) * ((rec.Y - p.b) - rec.J) - (q.b - rec.J) * ((rec.X - p.a) - rec.I);
}

double ArcSideTest(Point2 d, Point2 A, Point2 B, Point2 C)
{
    A = {A.a - C.a, A.b - C.b};
    B = {B.a - C.a, B.b - C.b};
    // The step scales with the chord, and equal A and B give 0.
    const double len = std::hypot(B.a - A.a, B.b - A.b) * 0.0005;
    const Point2 step{d.a * len, d.b * len};
    return (B.a - A.a) * step.b - (B.b - A.b) * step.a;
}

int PlaneFromLetters(uint32_t letters)
{
    const bool x = letters & LBit::X, y = letters & LBit::Y, z = letters & LBit::Z;
    if (x && z && !y)
        return 18;
    if (y && z && !x)
        return 19;
    return 17;
}

}  // namespace rastrel
