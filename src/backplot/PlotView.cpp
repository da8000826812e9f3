/*
 * Turns panel pixels into view coordinates and derives zoom, pan and rotation changes from them.
 * Centring, fitting, window zoom and the read-out all go through ScreenToView, so they follow the
 * current volume and panel size. Zooming scales the box about the view origin and leaves pan
 * alone, so a centre worked out before a zoom no longer holds after it.
 */
#include "backplot/PlotView.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>

namespace backplot {

namespace {
constexpr double kDegToRad = 0.017453292519943295;

// A finite double needs at most 309 digits, a sign, a point and 3 decimals, which 400 characters
// hold.
std::string Fixed3(double v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000");
}
}

// The panel's y runs down and the view's runs up, hence the flip. With the default volume and a
// 200 x 100 panel the aspect is 2: pixel (100, 49) gives winY 50, so vx = -20 + 0.5 * 20 * 2 = 0
// and vy = -10 + 0.5 * 20 = 0.
void PlotView::ScreenToView(double px, double py, double& vx, double& vy) const {
  const double a = Aspect();
  const double w = width > 0 ? width : 1, h = height > 0 ? height : 1;
  const double winY = h - py - 1;
  vx = volume[0] * a + (px / w) * (volume[1] - volume[0]) * a;
  vy = volume[2] + (winY / h) * (volume[3] - volume[2]);
}

void PlotView::CentreToView(double& vx, double& vy) const {
  ScreenToView(static_cast<int>(width) / 2, static_cast<int>(height) / 2, vx, vy);
}

// Pan is part of the view coordinates, so adding the difference shifts the whole picture: a point
// 5 to the right of the centre lowers pan x by 5.
void PlotView::Recentre(double vx, double vy) {
  double cx, cy;
  CentreToView(cx, cy);
  pan[0] += cx - vx;
  pan[1] += cy - vy;
}

void PlotView::ZoomBy(double f) {
  // The negated test refuses NaN as well. Below, only the first four sides scale; near and far
  // stay as they are.
  if (!(f > 0) || !std::isfinite(f)) return;
  for (int i = 0; i < 4; ++i) volume[i] *= f;
}

// The turn about Z comes first, then Y, then X. At rot (-90, 0, 0) a point (x, y, z) comes out as
// (x, z, -y): X runs to the right and Z up.
void PlotView::Rotate(const double in[3], double out[3]) const {
  // Rx * Ry * Rz * p.
  const double ax = rot[0] * kDegToRad, ay = rot[1] * kDegToRad, az = rot[2] * kDegToRad;
  double x = in[0], y = in[1], z = in[2];
  double x1 = x * std::cos(az) - y * std::sin(az), y1 = x * std::sin(az) + y * std::cos(az), z1 = z;
  double x2 = x1 * std::cos(ay) + z1 * std::sin(ay), y2 = y1, z2 = -x1 * std::sin(ay) + z1 * std::cos(ay);
  out[0] = x2;
  out[1] = y2 * std::cos(ax) - z2 * std::sin(ax);
  out[2] = y2 * std::sin(ax) + z2 * std::cos(ax);
}

void PlotView::ShowAll(PlotExtents& e) {
  for (int i = 0; i < 3; ++i) {
    // The cleaning and the widening below change the caller's extents. NaN fails both comparisons
    // and so becomes 0.
    for (double* v : {&e.min[i], &e.max[i]})
      if (!(*v >= -9999999999.0 && *v <= 9999999999.0)) *v = 0;
  }
  int sized = 0, axis = -1;
  for (int i = 0; i < 3; ++i)
    if (e.max[i] != e.min[i]) ++sized, axis = i;
  if (sized == 1) {
    // X from 0 to 40 with flat Y and Z gives both of them -20 to 20, around zero and not around
    // the value they had.
    const double w = std::fabs(e.max[axis] - e.min[axis]);
    for (int i = 0; i < 3; ++i)
      if (i != axis) e.min[i] = -w / 2, e.max[i] = w / 2;
  }
  double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  double hi[2] = {-lo[0], -lo[1]};
  // The bits of c pick min or max per axis, which covers the 8 corners; pan is left out of the
  // rotated box.
  for (int c = 0; c < 8; ++c) {
    const double p[3] = {(c & 1) ? e.max[0] : e.min[0], (c & 2) ? e.max[1] : e.min[1], (c & 4) ? e.max[2] : e.min[2]};
    double r[3];
    Rotate(p, r);
    for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], r[k]), hi[k] = std::max(hi[k], r[k]);
  }
  const double bw = hi[0] - lo[0], bh = hi[1] - lo[1];
  const double bx = lo[0] + bw / 2, by = lo[1] + bh / 2;
  double x1, y1, x2, y2;
  ScreenToView(1, 1, x1, y1);
  ScreenToView(width - 1, height - 1, x2, y2);
  const double vw = x2 - x1, vh = y1 - y2;
  // Only a direction with size limits the zoom; no size at all keeps it.
  double s = std::numeric_limits<double>::infinity();
  if (bw > 1e-12 && vw > 0) s = std::min(s, vw / bw);
  if (bh > 1e-12 && vh > 0) s = std::min(s, vh / bh);
  // A box 40 wide in a view 20 wide gives s = 0.5, so the volume grows by 2.2 to 44, and 40 is
  // 1/1.1 of that.
  if (std::isfinite(s) && s > 0) ZoomBy(1.1 / s);
  // Read after the zoom, since ZoomBy moves the centre's view coordinates.
  double cx, cy;
  CentreToView(cx, cy);
  pan[0] = cx - bx;
  pan[1] = cy - by;
}

void PlotView::ZoomWindow(int pressX, int pressY, int x, int y) {
  if (std::abs(pressX - x) > 3 && std::abs(pressY - y) > 3) {
    const int x0 = std::min(pressX, x) - 2, x1 = std::max(pressX, x) + 2;
    const int y0 = std::min(pressY, y) - 2, y1 = std::max(pressY, y) + 2;
    const int w = x1 - x0, h = y1 - y0;
    double vx, vy;
    ScreenToView(static_cast<int>(x0 + w / 2.0), static_cast<int>(y0 + h / 2.0), vx, vy);
    Recentre(vx, vy);
    // The smaller ratio keeps the whole window visible: 100 x 50 pixels in a 400 x 300 panel gives
    // min(4, 6) = 4, and the volume shrinks to a quarter.
    if (width > 0 && height > 0) ZoomBy(1.0 / std::min(width / w, height / h));
  } else {
    double vx, vy;
    ScreenToView(pressX, pressY, vx, vy);
    Recentre(vx, vy);
  }
}

void PlotView::PanStep(int axis, bool plus) {
  if (axis != 0 && axis != 1) return;
  const double d = 0.03 * (volume[1] - volume[0]);
  pan[axis] += plus ? d : -d;
}

double RotateButtonDegrees(int axis, int x, int y, int width, int height) {
  switch (axis) {
    case 0: return y > height / 2 ? 2 : -2;
    case 1: return x > width / 2 ? 2 : -2;
    case 2: return x > width / 2 ? -2 : 2;
    default: return 0;
  }
}

// A 40 x 40 button has its bands at x <= 12, x >= 28, y <= 8 and y >= 32. The corners belong to no
// band, and where two bands touch, as at (12, 8), pan x wins because it is tested first. On false,
// axis and plus keep their values.
bool PanButtonBand(int x, int y, int width, int height, int& axis, bool& plus) {
  const int loX = width / 4 + 2, hiX = width - (width / 4 + 2);
  const int loY = height / 4 - 2, hiY = height - height / 4 + 2;
  if (loY <= y && y <= hiY) {
    if (x >= hiX) return axis = 0, plus = true, true;
    if (x <= loX) return axis = 0, plus = false, true;
  }
  if (loX <= x && x <= hiX) {
    if (y <= loY) return axis = 1, plus = true, true;
    if (y >= hiY) return axis = 1, plus = false, true;
  }
  return false;
}

bool PlotView::SetStandardView(int which) {
  static const double kViews[3][3] = {{0, 0, 0}, {-90, 0, 0}, {90, -180, 90}};
  if (which < 0 || which > 2) return false;
  for (int i = 0; i < 3; ++i) rot[i] = kViews[which][i];
  return true;
}

std::string PlotView::Readout(int px, int py) const {
  double vx, vy;
  ScreenToView(px, py, vx, vy);
  const double h = vx - pan[0], v = vy - pan[1];
  // Exact comparison suits the whole degrees that SetStandardView stores; a view turned 2 degrees
  // away gets no read-out.
  auto is = [&](double x, double y, double z) { return rot[0] == x && rot[1] == y && rot[2] == z; };
  auto text = [](const char* n1, double a, const char* n2, double b) {
    return std::string(" ") + n1 + ": " + Fixed3(a) + ",  " + n2 + ": " + Fixed3(b);
  };
  if (is(0, 0, 0)) return text("X", h, "Y", v);
  if (is(-90, 0, 0)) return text("Z", v, "X", h);
  if (is(90, -180, 90)) return text("Y", h, "Z", v);
  if (is(90, 90, 0)) return text("Z", h, "X", v);
  return {};
}

}  // namespace backplot
