/*
 * Finds the other sizes of a regular polygon from the right triangle between its centre, a corner
 * and the middle of a side.
 */
#include "calc/RegularPolygon.h"

#include "calc/CalcConstants.h"

#include <cmath>

namespace calc {

PolygonValues RegularPolygon::solve(int sides, Given given, double value)
{
    PolygonValues p;
    const double n = sides;
    // Half the central angle in radians: 30 degrees for a hexagon, so 2 across corners gives side
    // 1 and about 1.732 across flats.
    const double h = 360.0 / n * kRadPerDeg * 0.5;
    switch (given) {
    case AcrossCorners:
        p.acrossCorners = value;
        p.side = value * std::sin(h);
        p.acrossFlats = value * std::cos(h);
        break;
    case AcrossFlats:
        p.acrossFlats = value;
        p.side = value * std::tan(h);
        p.acrossCorners = value / std::cos(h);
        break;
    case Side:
        p.side = value;
        p.acrossCorners = value / std::sin(h);
        p.acrossFlats = value / std::tan(h);
        break;
    }
    p.area = (p.side * 0.5 * n) * (p.acrossFlats * 0.5);
    return p;
}

}  // namespace calc
