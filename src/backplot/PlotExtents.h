#pragma once
// The box the plot occupies: what the view zooms to. Reset at the start of
// every build to an empty box (min the largest double, max its negative);
// HaveSize, once set, stays set for the window's life.

#include "backplot/PlotPoint.h"

namespace backplot {

class PlotExtents {
 public:
  void Reset();
  // Widens the box by the point's X, Y, Z; on a Wire EDM machine also by its
  // upper guide U, V, W where set.
  void Update(const PlotPoint& p, bool wireEdm);
  // Something widened the box since the last reset.
  bool Known() const { return min[0] <= max[0]; }

  double min[3] = {kNone, kNone, kNone};
  double max[3] = {-kNone, -kNone, -kNone};
  bool haveSize = false;  // min and max once differed in some axis
};

}  // namespace backplot
