#pragma once
// Small plane-geometry tests that the APT/CL and conversational readers share
// for arc directions, corner rounding and the pole angle.

#include <cstdint>

#include "interp/neutralformatRec.h"

namespace interp {

// Which side of the arc's end the start point Q lies on, seen along the
// direction P: (Q.x - r.I) * ((r.Y - P.y) - r.J) - (Q.y - r.J) * ((r.X - P.x) - r.I).
// Only X, Y, I and J of the record are used.
double SideOfLine(const double p[2], const neutralformatRec& r, const double q[2]);

// Plane code from a block's letters: 18 for X and Z without Y, 19 for Y and Z
// without X, else 17.
int PlaneFromLetters(uint32_t letters);

// p and q are moved to the origin o (written back); the result is
// 0.0005 * |pq| * ((q.x - p.x) * d.y - (q.y - p.y) * d.x): positive when d
// points to the left of the chord p -> q, 0 when p equals q or d is parallel.
double ArcSideTest(const double d[2], double p[2], double q[2], const double o[2]);

// X, Y or Z of a record by axis index 0, 1, 2.
inline double& RecordAxis(neutralformatRec& r, int axis) { return axis == 0 ? r.X : axis == 1 ? r.Y : r.Z; }

// The gCodes bit of a plane code (G17 for anything but 18 and 19).
inline uint32_t PlaneBit(int plane) { return plane == 18 ? gc::G18 : plane == 19 ? gc::G19 : gc::G17; }

// First and second plane axes (0 X, 1 Y, 2 Z) and the remaining axis of a plane code.
void PlaneAxes(int plane, int& first, int& second, int& third);

}  // namespace interp
