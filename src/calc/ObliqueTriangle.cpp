#include "calc/ObliqueTriangle.h"

#include "calc/CalcConstants.h"

#include <cmath>

namespace calc {

namespace {

double sinDeg(double a) { return std::sin(a * kRadPerDeg); }
double cosDeg(double a) { return std::cos(a * kRadPerDeg); }
double acosDeg(double x) { return std::acos(x) * kDegPerRad; }
double asinDeg(double x) { return std::asin(x) * kDegPerRad; }

// Where the given angle of two sides and an angle sits: the angle index and the
// side it faces, the side between it and the third corner, and the index of the
// other given side.
struct OppositeLayout {
    int angle;      // index of the given angle
    int facing;     // side a facing it
    int otherA;     // candidate b when given ...
    int otherB;     // ... else this one
};

// angle0 faces side0, angle1 faces side2, angle2 faces side1.
constexpr OppositeLayout kLayouts[3] = {
    {0, 0, 2, 1},
    {1, 2, 0, 1},
    {2, 1, 0, 2},
};

// For each given angle and each b: which result B and (C, c) fill and whether the
// given angle is written again.
struct OppositeWrite {
    int angle;       // given angle A
    int b;           // side b
    int angleB;      // B faces b
    int angleC;      // C
    int sideC;       // c
    bool rewriteA;
};

constexpr OppositeWrite kWrites[6] = {
    {1, 0, 0, 2, 1, true},  {1, 1, 2, 0, 0, false},
    {2, 2, 1, 0, 0, true},  {2, 0, 0, 1, 2, false},
    {0, 1, 2, 1, 2, true},  {0, 2, 1, 2, 1, false},
};

int givenAngle(const ObliqueValues& v)
{
    for (int i = 0; i < 3; ++i)
        if (v.angle[i] != 0)
            return i;
    return -1;
}

}  // namespace

ObliqueTriangle::Case ObliqueTriangle::classify(ObliqueValues& v)
{
    for (double& a : v.angle)
        if (!(a > 0 && a < 180))
            a = 0;
    for (double& s : v.side)
        if (!(s > 0))
            s = 0;
    const int j = (v.side[0] != 0) + (v.side[1] != 0) + (v.side[2] != 0);
    const int p = (v.angle[0] != 0) + (v.angle[1] != 0) + (v.angle[2] != 0);
    if (j == 0 || j + p != 3 || v.angle[0] + v.angle[1] + v.angle[2] >= 180)
        return None;
    const double* s = v.side;
    if (j == 3)
        return (s[0] + s[1] > s[2] && s[1] + s[2] > s[0] && s[0] + s[2] > s[1]) ? ThreeSides : None;
    if (j == 1)
        return SideTwoAngles;
    // Two sides and one angle: between them, or facing one of them.
    if ((s[0] != 0 && s[1] != 0 && v.angle[1] != 0) || (s[1] != 0 && s[2] != 0 && v.angle[0] != 0)
        || (s[2] != 0 && s[0] != 0 && v.angle[2] != 0))
        return SidesAngleBetween;
    const OppositeLayout& l = kLayouts[givenAngle(v)];
    const double A = v.angle[l.angle];
    const double a = s[l.facing];
    const double b = s[l.otherA] != 0 ? s[l.otherA] : s[l.otherB];
    if (A >= 90 && a <= b)
        return None;
    return b * sinDeg(A) < a ? SidesAngleOpposite : None;
}

ObliqueTriangle::Result ObliqueTriangle::solve(Case c, const ObliqueValues& in)
{
    Result r;
    ObliqueValues& out = r.values;
    const double* S = in.side;
    const double* A = in.angle;
    switch (c) {
    case ThreeSides:
        out.angle[0] = acosDeg((S[2] * S[2] + S[1] * S[1] - S[0] * S[0]) / (2 * S[2] * S[1]));
        out.angle[1] = acosDeg((S[0] * S[0] + S[1] * S[1] - S[2] * S[2]) / (2 * S[0] * S[1]));
        out.angle[2] = 180 - out.angle[0] - out.angle[1];
        for (int i = 0; i < 3; ++i)
            out.side[i] = S[i];
        break;
    case SidesAngleBetween:
        out = in;
        if (S[0] != 0 && S[1] != 0 && A[1] != 0) {
            out.side[2] = std::sqrt(S[1] * S[1] + S[0] * S[0] - 2 * S[1] * S[0] * cosDeg(A[1]));
            const double s2 = out.side[2];
            out.angle[2] = acosDeg((S[0] * S[0] + s2 * s2 - S[1] * S[1]) / (2 * S[0] * s2));
            out.angle[0] = 180 - out.angle[2] - A[1];
        } else if (S[0] != 0 && S[2] != 0 && A[2] != 0) {
            out.side[1] = std::sqrt(S[2] * S[2] + S[0] * S[0] - 2 * S[2] * S[0] * cosDeg(A[2]));
            const double s1 = out.side[1];
            out.angle[0] = acosDeg((S[2] * S[2] + s1 * s1 - S[0] * S[0]) / (2 * S[2] * s1));
            out.angle[1] = 180 - A[2] - out.angle[0];
        } else {
            out.side[0] = std::sqrt(S[2] * S[2] + S[1] * S[1] - 2 * S[2] * S[1] * cosDeg(A[0]));
            const double s0 = out.side[0];
            out.angle[1] = acosDeg((S[1] * S[1] + s0 * s0 - S[2] * S[2]) / (2 * S[1] * s0));
            out.angle[2] = 180 - A[0] - out.angle[1];
        }
        break;
    case SidesAngleOpposite: {
        const int given = givenAngle(in);
        const OppositeLayout& l = kLayouts[given];
        const double a = S[l.facing];
        const int bIndex = S[l.otherA] != 0 ? l.otherA : l.otherB;
        const double b = S[bIndex];
        const double angA = A[given];
        for (const OppositeWrite& w : kWrites) {
            if (w.angle != given || w.b != bIndex)
                continue;
            const double B = asinDeg(sinDeg(angA) * b / a);
            const double C = 180 - angA - B;
            out.angle[w.angleB] = B;
            out.angle[w.angleC] = C;
            out.side[w.sideC] = sinDeg(C) / sinDeg(angA) * a;
            if (w.rewriteA)
                out.angle[given] = angA;
        }
        r.multipleSolutions = b > a && b * sinDeg(angA) < a;
        break;
    }
    case SideTwoAngles: {
        out = in;
        double* g = out.angle;
        if (g[0] == 0)
            g[0] = 180 - g[1] - g[2];
        else if (g[1] == 0)
            g[1] = 180 - g[0] - g[2];
        else if (g[2] == 0)
            g[2] = 180 - g[0] - g[1];
        double* s = out.side;
        if (S[0] != 0) {
            s[1] = S[0] * sinDeg(g[2]) / sinDeg(g[0]);
            s[2] = S[0] * sinDeg(g[1]) / sinDeg(g[0]);
        } else if (S[1] != 0) {
            s[2] = S[1] * sinDeg(g[1]) / sinDeg(g[2]);
            s[0] = S[1] * sinDeg(g[0]) / sinDeg(g[2]);
        } else {
            s[0] = S[2] * sinDeg(g[0]) / sinDeg(g[1]);
            s[1] = S[2] * sinDeg(g[2]) / sinDeg(g[1]);
        }
        break;
    }
    case None: break;
    }
    return r;
}

}  // namespace calc
