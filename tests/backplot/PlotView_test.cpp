/*
 * Checks how PlotView relates model coordinates, its view box and panel pixels, and how the rotate
 * and pan buttons turn a click into an axis and direction. Tests that depend on pixels set width
 * and height first, since the mapping divides by them. Fitting, zooming and panning show their
 * results in the volume and pan arrays, which the tests read directly. Many expected values start
 * from an untouched view, whose volume[1] is 10.
 */
#include "backplot/PlotView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace backplot;

namespace {

PlotExtents Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  PlotExtents e;
  e.min[0] = x0, e.min[1] = y0, e.min[2] = z0;
  e.max[0] = x1, e.max[1] = y1, e.max[2] = z1;
  return e;
}

// The view rectangle (screen pixels) the box takes after ShowAll.
void ScreenSpan(const PlotView& v, double vx, double vy, double& px, double& py) {
  // Only the horizontal range is scaled by the aspect. The vertical one is flipped, because view y
  // grows upwards and pixel rows grow downwards.
  const double a = v.Aspect();
  px = (vx - v.volume[0] * a) / ((v.volume[1] - v.volume[0]) * a) * v.width;
  py = v.height - 1 - (vy - v.volume[2]) / (v.volume[3] - v.volume[2]) * v.height;
}

TEST(PlotView, ShowAllCentresAndFits) {
  PlotView v;
  v.width = 400, v.height = 200;
  PlotExtents e = Box(-120, -60, 0, -20, -10, 5);  // wholly negative
  v.ShowAll(e);
  double lx, ly, hx, hy;
  ScreenSpan(v, -120 + v.pan[0], -60 + v.pan[1], lx, ly);
  ScreenSpan(v, -20 + v.pan[0], -10 + v.pan[1], hx, hy);
  EXPECT_NEAR((lx + hx) / 2, 200, 1.0);
  EXPECT_NEAR((ly + hy) / 2, 100, 1.0);
  // The tighter direction (x: 100 wide in a 2:1 panel) spans about 1/1.1.
  EXPECT_NEAR((hx - lx) / 398.0, 1 / 1.1, 0.01);
}

TEST(PlotView, ShowAllOneAxisGivesSquareBox) {
  PlotView v;
  v.width = 300, v.height = 300;
  PlotExtents e = Box(0, 0, -4, 0, 0, 6);
  v.ShowAll(e);
  // ShowAll writes the widened box back into its argument. Z spans 10 here, so the flat X and Y
  // axes become 5 either side of their centre 0.
  EXPECT_DOUBLE_EQ(e.min[0], -5);
  EXPECT_DOUBLE_EQ(e.max[1], 5);
  EXPECT_NEAR(v.pan[0], 0, 1e-6 * (v.volume[1] - v.volume[0]) + 0.05);
}

TEST(PlotView, ShowAllDegenerateStaysUsable) {
  struct Case {
    const char* name;
    PlotExtents e;
  } cases[] = {
      {"never widened", PlotExtents{}},
      {"one point", Box(3, 3, 3, 3, 3, 3)},
      {"not a number", Box(NAN, 0, 0, NAN, 0, 0)},
  };
  // With no usable size to fit, the box must keep its untouched 10, and no NaN may reach volume or
  // pan, where later zooms would carry it on.
  for (Case& c : cases) {
    PlotView v;
    v.width = 200, v.height = 100;
    v.ShowAll(c.e);
    for (double d : v.volume) EXPECT_TRUE(std::isfinite(d)) << c.name;
    EXPECT_DOUBLE_EQ(v.volume[1], 10) << c.name;
    EXPECT_TRUE(std::isfinite(v.pan[0]) && std::isfinite(v.pan[1])) << c.name;
  }
}

TEST(PlotView, ZoomWindowAndClick) {
  PlotView v;
  v.width = 200, v.height = 200;
  // A click (3 pixels in one direction) re-centres on the press point.
  v.ZoomWindow(150, 50, 153, 120);
  // The drag is 70 pixels high but only 3 wide, and one short side is enough to make it a click,
  // so the zoom stays. Pixel 150 of 200 lies three quarters across a box from -10 to 10, which is
  // the 5.0 below.
  EXPECT_DOUBLE_EQ(v.volume[1], 10);
  double cx, cy;
  v.CentreToView(cx, cy);
  EXPECT_NEAR(v.pan[0], cx - 5.0, 1e-9);
  // A window of 4+ pixels both ways zooms to it with a 2 pixel margin.
  PlotView z;
  z.width = 200, z.height = 200;
  z.ZoomWindow(10, 10, 56, 106);  // 50 x 100 with the margin
  // The longer side decides, so that the whole window fits: 100 of 200 pixels halves the box from
  // 10 to 5.
  EXPECT_NEAR(z.volume[1], 10 * 100.0 / 200.0, 1e-9);
}

TEST(PlotView, ZoomInOutAndGuards) {
  PlotView v;
  v.ZoomBy(0.9);
  v.ZoomBy(1.1);
  // Factors multiply: 10 * 0.9 * 1.1 = 9.9. Zero and NaN must be ignored, as either would ruin the
  // box for good.
  EXPECT_NEAR(v.volume[1], 9.9, 1e-12);
  v.ZoomBy(0);
  v.ZoomBy(NAN);
  EXPECT_NEAR(v.volume[1], 9.9, 1e-12);
}

TEST(PlotView, Readout) {
  PlotView v;
  v.width = 200, v.height = 200;
  v.pan[0] = 1, v.pan[1] = 2;
  // Pixel (100, 99) is the middle of the panel, view position 0, so the readout is the pan
  // negated.
  EXPECT_EQ(v.Readout(100, 99), " X: -1.000,  Y: -2.000");
  v.SetStandardView(1);
  EXPECT_EQ(v.Readout(100, 99).substr(0, 3), " Z:");
  v.rot[0] = 90, v.rot[1] = 90, v.rot[2] = 0;
  EXPECT_EQ(v.Readout(100, 99), " Z: -1.000,  X: -2.000");
  // Two degrees off a right angle, screen directions no longer match single model axes, so the
  // text is empty.
  v.rot[2] = 2;
  EXPECT_EQ(v.Readout(100, 99), "");
}

TEST(PlotView, RotationOrder) {
  PlotView v;
  v.rot[0] = -90;  // ZX view: model Z goes up the screen
  const double p[3] = {0, 0, 1};
  double r[3];
  v.Rotate(p, r);
  EXPECT_NEAR(r[1], 1, 1e-12);
}

// The Z and Y buttons go by x, the X button by y. The middle pixel 13 counts as left or upper, and
// Z turns the opposite way to Y.
TEST(PlotView, RotateButtonHalves) {
  struct Case {
    const char* name;
    int axis, x, y;
    double degrees;
  } cases[] = {
      {"Z right half", 2, 14, 5, -2},  {"Z left half", 2, 13, 5, 2},      // 27 wide: half 13
      {"Y right half", 1, 14, 5, 2},   {"Y left half", 1, 3, 5, -2},
      {"X lower half", 0, 3, 14, 2},   {"X upper half", 0, 3, 13, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(RotateButtonDegrees(c.axis, c.x, c.y, 27, 27), c.degrees) << c.name;
}

TEST(PlotView, PanButtonBands) {
  // 27 x 27: loX 8, hiX 19, loY 4, hiY 23.
  struct Case {
    const char* name;
    int x, y;
    bool hit;
    int axis;
    bool plus;
  } cases[] = {
      {"right band", 19, 13, true, 0, true},   {"left band", 8, 13, true, 0, false},
      {"top band", 13, 4, true, 1, true},      {"bottom band", 13, 23, true, 1, false},
      {"centre", 13, 13, false, 0, false},     {"right beyond the band's height", 25, 2, false, 0, false},
      {"corner", 2, 25, false, 0, false},      {"right band bottom edge", 20, 23, true, 0, true},
  };
  // Band edges are inclusive: (20, 23) still hits the right band, while (25, 2) misses because 2
  // is above loY.
  for (const Case& c : cases) {
    int axis = -1;
    bool plus = false;
    ASSERT_EQ(PanButtonBand(c.x, c.y, 27, 27, axis, plus), c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_EQ(axis, c.axis) << c.name;
    EXPECT_EQ(plus, c.plus) << c.name;
  }
}

TEST(PlotView, PanStepIsAFractionOfTheBoxWidth) {
  PlotView v;
  v.volume[0] = -50, v.volume[1] = 50;
  v.PanStep(0, true);
  // The box is 100 wide and a step is 3% of that; the vertical step uses the width too.
  EXPECT_DOUBLE_EQ(v.pan[0], 3.0);
  v.PanStep(1, false);
  EXPECT_DOUBLE_EQ(v.pan[1], -3.0);
  v.PanStep(2, true);  // no such axis
  EXPECT_DOUBLE_EQ(v.pan[2], -8.0);
}

}  // namespace
