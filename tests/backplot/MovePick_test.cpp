// Picking a move: projection onto the panel, the move through the pick box
// (the earliest drawn of several), and what the move-data window shows.
#include <gtest/gtest.h>

#include "PlotHelper.h"
#include "backplot/MovePick.h"

using namespace backplot;
using namespace backplot::test;

namespace {

// Points: 0 rapid start (pen up), 1 X10 (feed), 2 back to X0 over the same
// line, 3 rapid to Y10, 4.. the arc to X20 Y10 about X10 Y0, then the end
// marker. The arc's I J fit as offsets too: it is read with absolute centres.
const char* kProgram = "G0 X0. Y0. Z0.\nG1 X10. F100.\nX0.\nG0 Y10.\nG2 X20. Y10. I10. J0. S800 T3\nM30\n";

struct Fixture {
  PlotRun run;
  SceneArrays scene;
  PlotView view;
  Fixture() {
    PlotOptions o;
    o.settings.arcOverride = 2;
    Plot(run, kProgram, o);
    scene = BuildSceneArrays(run.data, SceneOptions{});
    view.width = 200, view.height = 200;
    view.volume[0] = -20, view.volume[1] = 20, view.volume[2] = -20, view.volume[3] = 20;
    view.pan[0] = view.pan[1] = 0;
  }
  long long Pick(double x, double y, bool rapids = true, long long cut = 1 << 30) const {
    double p[3] = {x, y, 0}, px, py;
    EXPECT_TRUE(ModelToScreen(view, p, px, py));
    return PickMove(scene, view, cut, rapids, px + 1, py - 1);  // a pixel off the line
  }
};

TEST(MovePick, EarliestDrawnMoveThroughTheBox) {
  Fixture f;
  double p[3] = {10, 0, 0}, px, py;
  ASSERT_TRUE(ModelToScreen(f.view, p, px, py));
  EXPECT_DOUBLE_EQ(px, 150);
  EXPECT_DOUBLE_EQ(py, 99);
  // Two moves over one line: the first drawn wins.
  EXPECT_EQ(f.Pick(5, 0), 0);
  EXPECT_EQ(f.Pick(0, 5), 2);  // the rapid up to Y10
  EXPECT_EQ(f.Pick(0, 5, false), -1);  // hidden rapids are not there to pick
  EXPECT_EQ(f.Pick(5, 0, true, 0), -1);  // nothing drawn before the replay cut
  EXPECT_EQ(f.Pick(5, -10), -1);
  const PlotPoint a = f.run.data.points[15], b = f.run.data.points[16];
  ASSERT_EQ(b.Flags & pf::Arc, pf::Arc);
  EXPECT_EQ(f.Pick((a.X + b.X) / 2, (a.Y + b.Y) / 2), 15);

  PlotView none = f.view;
  none.width = 0;
  EXPECT_FALSE(ModelToScreen(none, p, px, py));
  EXPECT_EQ(PickMove(f.scene, none, 1 << 30, true, 10, 10), -1);
}

TEST(MovePick, DescribesTheMove) {
  Fixture f;
  const PointList& pts = f.run.data.points;
  MoveData d = DescribeMove(pts, 1);
  EXPECT_EQ(d.picture, 0);
  EXPECT_EQ(d.coords, "X: 10.0000,  Y: 0.0000  Z: 0.0000");
  EXPECT_EQ(d.feed, "100.0000");
  EXPECT_EQ(d.speed, "--");
  EXPECT_EQ(d.tool, "--");
  EXPECT_FALSE(d.hasTool);
  EXPECT_EQ(d.block, 2);

  EXPECT_EQ(DescribeMove(pts, 3).picture, 1);

  // Inside an arc: the arc's end and the arc picture.
  d = DescribeMove(pts, 6);
  EXPECT_EQ(d.picture, 2);
  EXPECT_EQ(d.coords, "X: 20.0000,  Y: 10.0000  Z: 0.0000");
  EXPECT_EQ(d.speed, "800.0");
  EXPECT_EQ(d.tool, "3       ");
  EXPECT_TRUE(d.hasTool);
  EXPECT_EQ(pts[static_cast<size_t>(d.point) + 1].Flags & pf::EndMarker, pf::EndMarker);

  EXPECT_EQ(DescribeMove(pts, -1).point, -1);
  EXPECT_EQ(DescribeMove(pts, static_cast<long long>(pts.size())).point, -1);
}

}  // namespace
