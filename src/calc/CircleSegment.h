#pragma once
// A segment of a circle: radius R, segment height H, chord C, central angle A
// (degrees) and arc length L. Any two of them (the radius with one other, or
// chord and height) give the rest. A value of 0 means "not given".
namespace calc {

struct SegmentValues {
    double radius = 0;
    double height = 0;
    double chord = 0;
    double angle = 0;
    double length = 0;
};

class CircleSegment {
public:
    // The input check: a radius with at least one other value, each within the
    // radius (H < R, C < 2R, A < 180, L < 2 pi R); or, without a radius, chord and
    // height alone with C > 2H (a segment smaller than half the circle).
    static bool canSolve(const SegmentValues& v);

    struct Result {
        SegmentValues values;
        // Which values were computed; a given value is never written.
        bool radius = false, height = false, chord = false, angle = false, length = false;
    };
    // Up to six passes, each deriving what the values found so far allow; extra
    // given values are used as they stand.
    static Result solve(const SegmentValues& in);
};

}  // namespace calc
