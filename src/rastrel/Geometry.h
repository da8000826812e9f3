// Geometry of the renderer's own readers. The shared helpers (VectorAngle,
// SolveQuadratic, CheckArcRadius, CircleFrom3Points...) come from
// ncwords/Geometry.h; these are the renderer's variants. Angles in degrees.
#pragma once

#include "rastrel/MotionRecord.h"

namespace rastrel {

struct Point2 {
    double a = 0.0, b = 0.0;
};

// Centre of the arc of radius r from (x1,y1) to (x2,y2): r > 0 the arc that
// sweeps less than half a turn clockwise, r <= 0 the other one. False (outs
// untouched) when no centre exists.
bool ArcCentreFromRadius(double x1, double y1, double x2, double y2, double r, double& cx,
                         double& cy);

// (q.a - I) * ((Y - p.b) - J) - (q.b - J) * ((X - p.a) - I) with the record's
// X, Y, I, J. Positive: clockwise.
double SideOfLine(Point2 p, const tessikExportRecMemory& rec, Point2 q);

// Cross product of the chord A->B with a short step along d from A: positive
// when d points to the left of the chord. A and B are taken relative to C.
double ArcSideTest(Point2 d, Point2 A, Point2 B, Point2 C);

// 18 when X and Z are in the letter set and Y is not, 19 for Y and Z without X,
// else 17.
int PlaneFromLetters(uint32_t letters);

}  // namespace rastrel
