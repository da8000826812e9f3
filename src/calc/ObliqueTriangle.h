#pragma once
// Oblique triangle: side0 the bottom side, side1 the right side, side2 the left
// side; angle0 at the top corner (facing side0), angle1 at the bottom-right corner
// (facing side2), angle2 at the bottom-left corner (facing side1). Angles in
// degrees; 0 means "not given".
namespace calc {

struct ObliqueValues {
    double side[3] = {0, 0, 0};
    double angle[3] = {0, 0, 0};
};

class ObliqueTriangle {
public:
    enum Case { None = 0, ThreeSides = 1, SidesAngleBetween = 2, SidesAngleOpposite = 3,
                SideTwoAngles = 4 };

    // Keeps the entries that can be part of a triangle (angles strictly between 0
    // and 180, sides above 0) and sets the others to 0, in place; then names the
    // case that the kept values solve, or None (too few or too many values,
    // angles of 180 or more, no triangle, or the single right-angled solution of
    // two sides and an opposite angle).
    static Case classify(ObliqueValues& values);

    struct Result {
        ObliqueValues values;   // a 0 entry is not written (the field keeps its text)
        bool multipleSolutions = false;  // two sides and an opposite angle fit two triangles
    };
    // Solves the stored values of `classify`. With two triangles possible, the
    // one with the acute angle facing the longer given side is given.
    static Result solve(Case c, const ObliqueValues& values);
};

}  // namespace calc
