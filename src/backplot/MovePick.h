#pragma once
// Picking a move on the plot panel: model points projected through the
// view onto the panel's pixels, the move whose drawn line passes through a
// small box around the cursor (the earliest drawn one when several do), and
// what the move-data window shows of the picked move. Qt-free and GL-free.

#include <string>

#include "backplot/PlotData.h"
#include "backplot/PlotScene.h"
#include "backplot/PlotView.h"

namespace backplot {

// Panel pixel (origin top left) of a model point; false when the view has no
// size to place it in.
bool ModelToScreen(const PlotView& view, const double p[3], double& px, double& py);

// The move (its start point index) whose line, as the scene draws it, passes
// through the box of `half` pixels each side of (px, py): of several, the one
// drawn first. Moves from `cut` on (the replay limit) and, when rapids are
// hidden, rapid moves are not drawn and so not picked. -1 when none.
long long PickMove(const SceneArrays& scene, const PlotView& view, long long cut, bool rapidsShown, double px,
                   double py, double half = 2.5);

// What the move-data window shows of the move ending at point `end`.
struct MoveData {
  long long point = -1;  // the point shown: the end point, for an arc its block's last point
  int block = 0;         // BlockNo of the end point
  bool penUp = false;    // the end point draws nothing (no block text, no picture)
  int picture = -1;      // 0 other move, 1 rapid, 2 arc; -1 none
  std::string coords;    // "X: %-5.4f,  Y: %-5.4f  Z: %-5.4f"
  std::string feed = "--", speed = "--", tool = "--";
  bool hasTool = false;
  double toolNumber = 0;
  bool g91 = false, cycle = false;
  bool drill = false;  // the drill shape is offered
};
MoveData DescribeMove(const PointList& points, long long end);

}  // namespace backplot
