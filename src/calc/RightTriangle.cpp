/*
 * Completes a right triangle from two sides, or from one side and an angle. canSolve belongs
 * before solve, whose square roots for a missing leg need the hypotenuse to be the longest side.
 */
#include "calc/RightTriangle.h"

#include "calc/CalcConstants.h"

#include <cmath>

namespace calc {

bool RightTriangle::canSolve(double side0, double side1, double side2, double angle0)
{
    int n = (side0 != 0) + (side1 != 0) + (side2 != 0);
    if (n >= 2)
        return side1 == 0 || (side1 > side0 && side1 > side2);
    return n == 1 && angle0 != 0;
}

std::optional<RightTriangleValues> RightTriangle::solve(const RightTriangleValues& in)
{
    RightTriangleValues r = in;
    // The tests follow one another without else, so the last matching pair wins: with all three
    // sides given, rule ends as 3.
    int rule = 0;
    if (in.side1 != 0 && in.side2 != 0)
        rule = 1;
    if (in.side1 != 0 && in.side0 != 0)
        rule = 2;
    if (in.side0 != 0 && in.side2 != 0)
        rule = 3;
    if (rule != 0) {
        switch (rule) {
        case 1: r.side0 = std::sqrt(in.side1 * in.side1 - in.side2 * in.side2); break;
        case 2: r.side2 = std::sqrt(in.side1 * in.side1 - in.side0 * in.side0); break;
        default: r.side1 = std::sqrt(in.side0 * in.side0 + in.side2 * in.side2); break;
        }
        r.angle0 = std::atan(r.side2 / r.side0) * kDegPerRad;
        r.angle1 = std::atan(r.side0 / r.side2) * kDegPerRad;
        return r;
    }

    int given = in.side0 != 0 ? 0 : in.side1 != 0 ? 1 : in.side2 != 0 ? 2 : -1;
    double angle = in.angle1 != 0 ? in.angle1 : in.angle0;
    if (given < 0 || angle == 0)
        return std::nullopt;
    const bool useAngle1 = in.angle1 != 0;
    // These are references into r, so assigning to them fills the result directly; which leg is
    // adjacent depends on the angle used.
    double& adjacent = useAngle1 ? r.side2 : r.side0;
    double& opposite = useAngle1 ? r.side0 : r.side2;
    double& hypotenuse = r.side1;
    const double t = angle * kRadPerDeg;
    const bool adjacentGiven = (useAngle1 ? 2 : 0) == given;
    if (adjacentGiven) {
        hypotenuse = adjacent / std::cos(t);
        opposite = std::tan(t) * adjacent;
    } else if (given == 1) {
        adjacent = std::cos(t) * hypotenuse;
        opposite = std::sin(t) * hypotenuse;
    } else {
        adjacent = opposite / std::tan(t);
        hypotenuse = opposite / std::sin(t);
    }
    return r;
}

double RightTriangle::inscribedRadius(double a, double b, double c)
{
    double s = (a + b + c) * 0.5;
    if (!(s > 0))
        return 0;
    // Heron's area divided by s: sides 3, 4, 5 give s = 6 and the root of 3 * 2 * 1 / 6, radius 1.
    // Sides 1, 1, 5 make the product negative, and the resulting NaN is returned as 0.
    double r = std::sqrt((s - a) * (s - b) * (s - c) / s);
    return std::isfinite(r) ? r : 0;
}

}  // namespace calc
