/*
 * Computes signed side tests from two-dimensional cross products and maps letters or plane codes
 * to planes and axes. The functions share no state.
 */
#include "interp/ReaderGeometry.h"

#include <cmath>

#include "ncwords/Geometry.h"

namespace interp {

double SideOfLine(const double p[2], const neutralformatRec& r, const double q[2]) {
  return (q[0] - r.I) * ((r.Y - p[1]) - r.J) - (q[1] - r.J) * ((r.X - p[0]) - r.I);
}

int PlaneFromLetters(uint32_t letters) {
  const bool x = letters & lt::Bit('X'), y = letters & lt::Bit('Y'), z = letters & lt::Bit('Z');
  if (x && z && !y) return 18;
  if (y && z && !x) return 19;
  // X, Y and Z together also end here.
  return 17;
}

double ArcSideTest(const double d[2], double p[2], double q[2], const double o[2]) {
  p[0] -= o[0];
  p[1] -= o[1];
  q[0] -= o[0];
  q[1] -= o[1];
  // Example: p (0,0), q (2,0) and d (0,1) after the move to the origin give a = 0.001 and a result
  // of 0.002.
  const double a = 0.0005 * std::hypot(q[0] - p[0], q[1] - p[1]);
  return a * ((q[0] - p[0]) * d[1] - (q[1] - p[1]) * d[0]);
}

void PlaneAxes(int plane, int& first, int& second, int& third) {
  if (plane == 18) {
    first = 0, second = 2, third = 1;
  } else if (plane == 19) {
    first = 1, second = 2, third = 0;
  } else {
    first = 0, second = 1, third = 2;
  }
}

}  // namespace interp
