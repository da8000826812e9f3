/*
 * Grows a box around the points handed to it one at a time, each axis on its own.
 */
#include "backplot/PlotExtents.h"

#include "platform/TraceCodes.h"

namespace backplot {

namespace {
inline void Widen(double v, double& lo, double& hi) {
  // Two separate tests, because the first value after a reset has to replace both ends, lo and hi.
  if (v < lo) lo = v;
  if (v > hi) hi = v;
}
}  // namespace

void PlotExtents::Reset() {
  for (int i = 0; i < 3; ++i) {
    min[i] = kNone;
    max[i] = -kNone;
  }
}

void PlotExtents::Update(const PlotPoint& p, bool wireEdm) {
  SetTraceCode(11018);
  Widen(p.X, min[0], max[0]);
  Widen(p.Y, min[1], max[1]);
  Widen(p.Z, min[2], max[2]);
  if (wireEdm) {
    if (p.U != kNone) Widen(p.U, min[0], max[0]);
    if (p.V != kNone) Widen(p.V, min[1], max[1]);
    if (p.W != kNone) Widen(p.W, min[2], max[2]);
  }
  if (min[0] != max[0] || min[1] != max[1] || min[2] != max[2]) haveSize = true;
}

}  // namespace backplot
