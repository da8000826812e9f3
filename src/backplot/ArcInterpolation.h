#pragma once
// A circular or helical arc of the plot cut into straight segments: 3-degree
// steps (a fifth of the sweep below 3 degrees) around the centre at the radius
// of the end point, the axial coordinate stepping evenly, then the exact end.

#include "backplot/PlotExtents.h"
#include "backplot/PlotPoint.h"
#include "backplot/PointList.h"
#include "backplot/PlotSettings.h"

namespace backplot {

// Degree-to-radian factor of the plot's arc angles (this value, not pi/180, so
// that points land where they always have).
inline constexpr double kDegToRad = 0.01745329;

struct ArcMove {
  double end[3];     // X, Y, Z of the end point (program coordinates; kNone = unset)
  double centre[3];  // I, J, K: the absolute centre
  double start[3];   // X, Y, Z of the start point
  int motion;        // 2 clockwise, 3 counter-clockwise
  int plane;         // 17 (X-Y), 18 (Z-X), 19 (Y-Z); other values act as 17
};

// Appends the arc's points to the list and widens the extents by each.
// proto gives A, B, C, Tool, Feed, Speed, BlockNo, StepNo and Flags of the
// points (Flags get Arc added); shift (fixture offset + G92 shift) is added
// to every point. Marks Tilted goes on the first and the last point when A or
// B is not 0. Returns the number of points, or -1 (nothing appended) when an
// end coordinate or centre component of the plane is unset or the sweep is 0.
int AddArcPoints(const ArcMove& arc, const PlotPoint& proto, const Offset3& shift, PointList& points,
                 PlotExtents& extents);

}  // namespace backplot
