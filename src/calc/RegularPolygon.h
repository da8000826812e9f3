#pragma once
// A regular polygon of N sides from one of its sizes: the distance across corners
// D, the distance across flats d or the side length s.
namespace calc {

struct PolygonValues {
    double acrossCorners = 0;
    double acrossFlats = 0;
    double side = 0;
    double area = 0;
};

class RegularPolygon {
public:
    enum Given { AcrossCorners, AcrossFlats, Side };

    // The sizes and the area of the N-gon (N >= 3) with the given size.
    static PolygonValues solve(int sides, Given given, double value);

    // The central angle of one side (a1) and the angle between two sides seen
    // from outside the corner (a2 = 180 - a1), in degrees.
    static double centralAngle(int sides) { return 360.0 / sides; }
    static double cornerAngle(int sides) { return 180.0 - 360.0 / sides; }
};

}  // namespace calc
