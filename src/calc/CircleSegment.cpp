/*
 * Fills in the missing values of a circle segment by running formulas for known pairs in repeated
 * passes, with 0 standing for unknown. Results go into the same struct the formulas read, so one
 * found value opens the way to the next. solve does not call canSolve; its roots, arc cosine and
 * divisions depend on the limits checked there.
 */
#include "calc/CircleSegment.h"

#include "calc/CalcConstants.h"

#include <cmath>

namespace calc {

bool CircleSegment::canSolve(const SegmentValues& v)
{
    const double R = v.radius, H = v.height, C = v.chord, A = v.angle, L = v.length;
    // C > 2H is the same as H < R for the radius that chord and height give.
    if (R == 0)
        return C > 0 && H > 0 && C > 2 * H && A == 0 && L == 0;
    return (H != 0 || C != 0 || A != 0 || L != 0) && H < R && C < 2 * R && A < 180
           && L < 6.2831853 * R;
}

CircleSegment::Result CircleSegment::solve(const SegmentValues& in)
{
    Result res;
    SegmentValues& v = res.values;
    v = in;
    double &R = v.radius, &H = v.height, &C = v.chord, &A = v.angle, &L = v.length;
    for (int pass = 0; pass < 6; ++pass) {
        // The flags show the state at the start of the pass, and only some are updated within it.
        // R = 10, H = 2 gives C = 12, A about 73.74 and L about 12.87 in the first pass; the
        // second finds all flags set and stops.
        bool fR = R != 0, fH = H != 0, fC = C != 0, fA = A != 0, fL = L != 0;
        const bool RH = fR && fH, LR = fL && fR;
        bool RA = fR && fA, RC = fR && fC;
        if (RH && !fC) {
            C = 2 * std::sqrt((2 * R - H) * H);
            res.chord = true;
        }
        if (!fC && !RH && R != 0 && A != 0) {
            C = std::sqrt(2 * R * R - 2 * R * R * std::cos(A * kRadPerDeg));
            res.chord = true;
            fC = true;
            RC = true;
        }
        if (LR && !fA) {
            A = L / R * kDegPerRad;
            res.angle = true;
            fA = true;
        }
        if (!fA && !LR && R != 0 && C != 0) {
            A = std::acos((2 * R * R - C * C) / (2 * R * R)) * kDegPerRad;
            res.angle = true;
            fA = true;
            RA = true;
        }
        if (RA && !fL) {
            L = kRadPerDeg * R * A;
            res.length = true;
        }
        if (RC && !fH) {
            H = R - 0.5 * std::sqrt(4 * R * R - C * C);
            res.height = true;
        }
        if (!fR && fC && fH) {
            // C = 12 and H = 2 give (144 + 16) / 16 = 10.
            R = (C * C + 4 * H * H) / (8 * H);
            res.radius = true;
        }
        if (fC && fA && fL && fR && fH)
            break;
    }
    return res;
}

}  // namespace calc
