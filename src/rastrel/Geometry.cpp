#include "rastrel/Geometry.h"

#include <cmath>
#include <utility>

namespace rastrel {

double VectorAngle(double dx, double dy)
{
    if (dx == 0.0) {
        if (dy > 0.0)
            return 90.0;
        if (dy < 0.0)
            return 270.0;
        return -999.0;
    }
    if (dy == 0.0)
        return dx > 0.0 ? 0.0 : 180.0;
    double a = std::atan(dy / dx) * 57.29577951;
    if (dx < 0.0)
        a += 180.0;
    else if (dy < 0.0)
        a += 360.0;
    return a;
}

bool SolveQuadratic(double a, double b, double c, double& root1, double& root2)
{
    if (a == 0.0)
        return false;
    const double disc = b * b / (4.0 * a * a) - c / a;
    if (disc < 0.0)
        return false;
    const double mid = -b / (2.0 * a);
    root1 = mid + std::sqrt(disc);
    root2 = mid - std::sqrt(disc);
    return true;
}

namespace {
Point2 PlanePair(const Position3& p, int plane)
{
    if (plane == 18)
        return {p.X, p.Z};
    if (plane == 19)
        return {p.Y, p.Z};
    return {p.X, p.Y};
}
}  // namespace

int CheckArcRadius(const Position3& start, const Position3& end, const Position3& centre,
                   int plane)
{
    const Point2 s = PlanePair(start, plane), e = PlanePair(end, plane), c = PlanePair(centre, plane);
    if (s.a == e.a && s.b == e.b)
        return 2;
    const double r1 = std::hypot(s.a - c.a, s.b - c.b);
    const double r2 = std::hypot(e.a - c.a, e.b - c.b);
    return std::fabs(r1 - r2) >= 0.0002 ? 1 : 0;
}

double PointDistance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

bool CircleFrom3Points(Point2& p1, Point2& p2, Point2& p3, Point2& centre, double& radius)
{
    for (int turn = 0; turn < 2 && p2.a - p1.a == 0.0; ++turn) {
        const Point2 first = p1;
        p1 = p2;
        p2 = p3;
        p3 = first;
    }
    if (p2.a - p1.a == 0.0)
        return false;
    const double det = 2.0 * ((p2.a - p1.a) * (p3.b - p1.b) - (p2.b - p1.b) * (p3.a - p1.a));
    if (det == 0.0)
        return false;
    const double s2 = (p2.a - p1.a) * (p2.a + p1.a) + (p2.b - p1.b) * (p2.b + p1.b);
    const double s3 = (p3.a - p1.a) * (p3.a + p1.a) + (p3.b - p1.b) * (p3.b + p1.b);
    const double cx = (s2 * (p3.b - p1.b) - s3 * (p2.b - p1.b)) / det;
    const double cy = (s3 * (p2.a - p1.a) - s2 * (p3.a - p1.a)) / det;
    centre = {cx, cy};
    radius = std::hypot(p1.a - cx, p1.b - cy);
    return true;
}

SlopeLine LineThroughPoints(double x1, double y1, double x2, double y2)
{
    SlopeLine l;
    l.m = std::fabs(x1 - x2) < 3e-6 ? 5e7 : (y2 - y1) / (x2 - x1);
    l.c = y1 - l.m * x1;
    return l;
}

void OffsetLineIntersections(const SlopeLine& l1, const SlopeLine& l2, double d, Point2 out[4])
{
    const double d1 = d * std::sqrt(l1.m * l1.m + 1.0);
    const double d2 = d * std::sqrt(l2.m * l2.m + 1.0);
    const double c1[2] = {l1.c + d1, l1.c - d1};
    const double c2[2] = {l2.c + d2, l2.c - d2};
    int k = 0;
    for (double a : c1)
        for (double b : c2) {
            const double x = (b - a) / (l1.m - l2.m);
            out[k++] = {x, l1.m * x + a};
        }
}

namespace {
double TriangleArea(Point2 p, Point2 q, Point2 r)
{
    return std::fabs((q.a - p.a) * (r.b - p.b) - (r.a - p.a) * (q.b - p.b)) / 2.0;
}
}  // namespace

bool PointInTriangle(Point2 c1, Point2 c2, Point2 c3, Point2 p)
{
    p.a += 0.8 * (c2.a - p.a);
    p.b += 0.8 * (c2.b - p.b);
    const double whole = TriangleArea(c1, c2, c3);
    const double parts = TriangleArea(p, c1, c2) + TriangleArea(p, c2, c3) + TriangleArea(p, c3, c1);
    return std::fabs(whole - parts) < 0.001;
}

Point2 FootOfPerpendicular(Point2 p1, Point2 p2, Point2 p)
{
    const SlopeLine l = LineThroughPoints(p1.a, p1.b, p2.a, p2.b);
    const double x = (p.a + l.m * (p.b - l.c)) / (l.m * l.m + 1.0);
    return {x, l.m * x + l.c};
}

bool ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, double& cx,
                         double& cy)
{
    if (std::fabs(x1 - x2) < 0.003) {
        if (x2 > x1) {
            x1 -= 0.0005;
            x2 += 0.0005;
        } else {
            x1 += 0.0005;
            x2 -= 0.0005;
        }
    }
    const double e = -(y2 - y1) / (x2 - x1);
    const double f = -(x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2) / (2.0 * (x2 - x1));
    double ya = 0.0, yb = 0.0;
    if (!SolveQuadratic(e * e + 1.0, 2.0 * e * f - 2.0 * x1 * e - 2.0 * y1,
                        f * f - 2.0 * x1 * f + x1 * x1 + y1 * y1 - r * r, ya, yb)) {
        const double half = std::hypot(x2 - x1, y2 - y1) / 2.0;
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
