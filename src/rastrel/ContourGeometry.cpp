#include "rastrel/ContourGeometry.h"

#include "rastrel/Geometry.h"

#include "ncwords/Geometry.h"
#include "ncwords/WordTests.h"

#include <cmath>

namespace rastrel {

namespace {

constexpr double kDegToRad = 0.017453293;

// The corner of two straight lines in the plane pair (a, b): A the start of the
// first line, C the corner (the current position), E the end of the new line.
struct Corner {
    int a = 0, b = 1;
    Point2 A, C, E;
    bool complete = false;  // every coordinate is known
};

Corner TakeCorner(ConversationalState& s)
{
    s.plane = PlaneFromLetters(s.rec.letters);
    Corner k;
    ConversationalState::PlaneAxes(s.plane, k.a, k.b);
    k.A = {s.lineStart[k.a], s.lineStart[k.b]};
    k.C = {s.cur[k.a], s.cur[k.b]};
    k.E = {s.EndOrCurrent(k.a), s.EndOrCurrent(k.b)};
    k.complete = k.A.a != kUnset && k.A.b != kUnset && k.C.a != kUnset && k.C.b != kUnset &&
                 k.E.a != kUnset && k.E.b != kUnset;
    return k;
}

// A completion goes on only when the element was the last statement (another
// statement in between ends the line) and every corner point is known.
bool StartCompletion(ConversationalState& s, const char* element, Corner& k)
{
    if (s.lastStatement != element) {
        s.endLine = true;
        return false;
    }
    k = TakeCorner(s);
    return k.complete;
}

void SetPair(tessikExportRecMemory& r, const Corner& k, Point2 p)
{
    double* axis[3] = {&r.X, &r.Y, &r.Z};
    *axis[k.a] = p.a;
    *axis[k.b] = p.b;
}

}  // namespace

void ContourGeometry::Rounding(ConversationalState& s)
{
    if (s.lastStatement != "L") {
        s.endLine = true;
        return;
    }
    roundingPending_ = true;
    roundingRadius_ = s.radius;
    s.recordDue = true;
    s.lastStatement = "RND";
}

void ContourGeometry::Chamfer(ConversationalState& s, const std::string* length)
{
    s.recordDue = false;
    if (s.lastStatement != "L") {
        s.endLine = true;
        return;
    }
    if (length) {
        s.recordDue = ParseFloatDot(*length, chamferLength_);
        chamferPending_ = s.recordDue;
    }
    s.lastStatement = "CHF";
}

void ContourGeometry::CompletePending(ConversationalState& s)
{
    if (roundingPending_)
        CompleteRounding(s);
    if (!s.endLine && chamferPending_)
        CompleteChamfer(s);
}

// The arc of radius r tangent to both lines replaces the corner: the line
// before ends at the first tangent point T1 and the rounding's own record
// becomes the arc from T1 to T2. Degenerate corners end the line (no straight
// line either); a corner without a centre for the radius stays sharp.
void ContourGeometry::CompleteRounding(ConversationalState& s)
{
    roundingPending_ = false;
    Corner k;
    if (!StartCompletion(s, "RND", k))
        return;
    if ((k.C.a == k.E.a && k.C.b == k.E.b) || (k.A.a == k.C.a && k.A.b == k.C.b)) {
        s.endLine = true;
        return;
    }
    double l1[3], l2[3];
    LineThroughPoints(k.A.a, k.A.b, k.C.a, k.C.b, l1);
    LineThroughPoints(k.C.a, k.C.b, k.E.a, k.E.b, l2);
    if (l1[0] == l2[0] && l1[2] == l2[2]) {
        s.endLine = true;
        return;
    }
    double cand[8];
    if (!OffsetLineIntersections(l1[0], l1[1], l1[2], l2[0], l2[1], l2[2], roundingRadius_, cand))
        return;
    const double triangle[6] = {k.A.a, k.A.b, k.C.a, k.C.b, k.E.a, k.E.b};
    int found = -1;
    for (int c = 0; c < 4 && found < 0; ++c)
        if (std::isfinite(cand[2 * c]) && std::isfinite(cand[2 * c + 1]) &&
            PointInTriangle(triangle, cand[2 * c], cand[2 * c + 1]))
            found = c;
    if (found < 0 || s.records.size() < 2)
        return;  // no centre for this radius: the corner stays sharp
    const Point2 M{cand[2 * found], cand[2 * found + 1]};
    Point2 T1, T2;
    FootOfPerpendicular(k.A.a, k.A.b, k.C.a, k.C.b, M.a, M.b, T1.a, T1.b);
    FootOfPerpendicular(k.C.a, k.C.b, k.E.a, k.E.b, M.a, M.b, T2.a, T2.b);

    SetPair(s.records[s.records.size() - 2], k, T1);
    tessikExportRecMemory& arc = s.records.back();
    SetPair(arc, k, T2);
    double* centre[3] = {&arc.I, &arc.J, &arc.K};
    *centre[k.a] = M.a;
    *centre[k.b] = M.b;
    arc.letters = LBit::G;
    const double len = std::hypot(k.C.a - k.A.a, k.C.b - k.A.b);
    Point2 u{(k.C.a - k.A.a) / len, (k.C.b - k.A.b) / len};
    if (std::fabs(u.a) == 1.0)
        u.b = 0.0;
    if (std::fabs(u.b) == 1.0)
        u.a = 0.0;
    double side = ArcSideTest(u, T1, T2, M);
    if (s.plane == 18)
        side = -side;
    arc.gCodes = (side > 0.0 ? GBit::G2 : GBit::G3) | PlaneBit(s.plane);

    if (s.previousFeed != kUnset)
        s.rec.F = s.previousFeed;
    s.cur[k.a] = T2.a;
    s.cur[k.b] = T2.b;
}

// The chamfer of length L cuts the corner: the line before ends L before the
// corner and the chamfer's own record runs to L after it. A zero-length side
// makes no chamfer.
void ContourGeometry::CompleteChamfer(ConversationalState& s)
{
    chamferPending_ = false;
    Corner k;
    if (!StartCompletion(s, "CHF", k))
        return;
    if (s.records.size() < 2)
        return;
    const Point2 d1{k.C.a - k.A.a, k.C.b - k.A.b}, d2{k.E.a - k.C.a, k.E.b - k.C.b};
    const double n1 = std::hypot(d1.a, d1.b), n2 = std::hypot(d2.a, d2.b);
    if (n1 == 0.0 || n2 == 0.0)
        return;
    const double L = chamferLength_;
    const Point2 F1{k.A.a + d1.a * (n1 - L) / n1, k.A.b + d1.b * (n1 - L) / n1};
    const Point2 F2{k.C.a + d2.a * L / n2, k.C.b + d2.b * L / n2};
    SetPair(s.records[s.records.size() - 2], k, F1);
    tessikExportRecMemory& cut = s.records.back();
    SetPair(cut, k, F2);
    cut.letters = LBit::G;
    cut.gCodes |= GBit::G1;
    if (s.previousFeed != kUnset)
        s.rec.F = s.previousFeed;
}

// The circle that leaves the current position S along the direction of the
// last straight move and passes through the line's end E. Its direction
// follows the side of the chord S->E from the tangent: to the left,
// counter-clockwise. Without a previous direction the line gets a record but
// no circle; an end on the tangent line is a straight move.
void ContourGeometry::TangentialCircle(ConversationalState& s)
{
    s.plane = PlaneFromLetters(s.rec.letters);
    int a, b;
    ConversationalState::PlaneAxes(s.plane, a, b);
    const std::array<double, 3> start = s.cur;
    s.MoveToProgrammedEnd();
    s.recordDue = true;
    const Point2 S{start[a], start[b]}, E{s.cur[a], s.cur[b]}, A{s.lineStart[a], s.lineStart[b]};
    if (S.a == kUnset || S.b == kUnset || E.a == kUnset || E.b == kUnset || A.a == kUnset ||
        A.b == kUnset)
        return;
    const Point2 D{S.a - A.a, S.b - A.b};
    const double angle = VectorAngle(D.a, D.b);
    if (angle == -999.0)
        return;
    const double t = angle * kDegToRad;
    const Point2 v{E.a - S.a, E.b - S.b};
    const Point2 u{v.a * std::cos(t) + v.b * std::sin(t), -v.a * std::sin(t) + v.b * std::cos(t)};
    const Point2 w{-u.a, u.b};
    const Point2 z{w.a * std::cos(t) - w.b * std::sin(t), w.a * std::sin(t) + w.b * std::cos(t)};
    double pts[6] = {S.a + z.a, S.b + z.b, S.a, S.b, E.a, E.b};
    double circle[3];
    s.rec.letters |= LBit::G;
    s.lastStatement = "CT";
    if (!CircleFrom3Points(pts, circle)) {
        s.rec.gCodes |= GBit::G1;
        return;
    }
    s.CentreAxis(a) = circle[0];
    s.CentreAxis(b) = circle[1];
    const int third = 3 - a - b;
    s.CentreAxis(third) = start[third] != kUnset ? start[third] : 0.0;
    double side = D.a * v.b - D.b * v.a;
    if (s.plane == 18)
        side = -side;
    s.rec.gCodes |= side > 0.0 ? GBit::G3 : GBit::G2;
}

}  // namespace rastrel
