#pragma once
// Right triangle with the right angle at the bottom-left corner: side0 the vertical
// leg, side2 the horizontal leg, side1 the hypotenuse; angle0 at the top corner
// (facing side2), angle1 at the bottom-right corner (facing side0). Angles in
// degrees; a value of 0 means "not given".
#include <optional>

namespace calc {

struct RightTriangleValues {
    double angle0 = 0;
    double angle1 = 0;
    double side0 = 0;
    double side1 = 0;
    double side2 = 0;
};

class RightTriangle {
public:
    // The input check: two sides of which the hypotenuse (when given) is the
    // longest, or one side and an acute angle.
    static bool canSolve(double side0, double side1, double side2, double angle0);

    // Two or three sides: the missing side from the last applicable pair (with
    // three sides the hypotenuse is recomputed from the legs) and both angles.
    // At most one side: the other two sides from that side and angle1 (angle0 when
    // angle1 is not given); the angles stay as given. No side or no angle gives
    // nothing.
    static std::optional<RightTriangleValues> solve(const RightTriangleValues& in);

    // The radius of the circle inscribed in a triangle with these sides; 0 when
    // the sides form no triangle.
    static double inscribedRadius(double a, double b, double c);
};

}  // namespace calc
