#pragma once
// The backplotter's orthographic camera and the arithmetic of its view
// commands, free of OpenGL: a model point p is drawn at R p + pan with
// R = Rx(rot x) Ry(rot y) Rz(rot z); the projection is the box `volume`
// (left, right, bottom, top, near, far) with left and right widened by the
// panel's aspect (width / height). View coordinates are those of R p + pan.

#include <string>

#include "backplot/PlotExtents.h"

namespace backplot {

struct PlotView {
  double volume[6] = {-10, 10, -10, 10, -200000, 200000};
  double pan[3] = {0, 0, -8};
  double rot[3] = {0, 0, 0};
  double width = 1, height = 1;  // panel client size in pixels

  double Aspect() const { return height > 0 ? width / height : 1.0; }
  // View coordinates of a panel pixel (origin top left), as unprojecting the
  // window position (x, height - y - 1) gives them.
  void ScreenToView(double px, double py, double& vx, double& vy) const;
  void CentreToView(double& vx, double& vy) const;
  // Moves the view point (vx, vy) to the panel's centre.
  void Recentre(double vx, double vy);
  // Scales the view box; a factor that is not a positive finite number is ignored.
  void ZoomBy(double f);
  // R p: the rotation of the view applied to a model point.
  void Rotate(const double in[3], double out[3]) const;

  // Fits the extents into the panel: cleans them (not finite or beyond
  // +-9999999999 becomes 0), gives a plot along one axis a square box, then
  // zooms so the rotated box fills 1/1.1 of the panel in its tighter direction
  // and centres it. A box with no size on screen keeps the zoom and is centred.
  void ShowAll(PlotExtents& extents);
  // Left release at (x, y) after a press at (pressX, pressY): more than 3
  // pixels in both directions zooms into the window plus 2 pixels, else the
  // pressed point comes to the centre.
  void ZoomWindow(int pressX, int pressY, int x, int y);

  // One step of the pan button: 0.03 of the box width (before the aspect
  // factor) added to (plus) or taken from pan x (axis 0) or y (axis 1).
  void PanStep(int axis, bool plus);

  bool SetStandardView(int which);  // 0 XY, 1 ZX, 2 YZ; false for others
  // The cursor read-out in model axes, empty unless a plane view (or the
  // lathe view 90, 90, 0) is on.
  std::string Readout(int px, int py) const;
};

// The rotate buttons turn by 2 degrees, the direction chosen by the half of
// the button that was pressed (x, y relative to the button, integer halves):
// axis 0 "Rotate about horizontal": lower half +2, else -2; axis 1 "Rotate
// about vertical": right half +2, else -2; axis 2 "Rotate about Z": right
// half -2, else +2.
double RotateButtonDegrees(int axis, int x, int y, int width, int height);

// The four bands of the pan button: right and left pan x, top and bottom pan
// y (top and right are plus). False for a press outside them (the centre).
bool PanButtonBand(int x, int y, int width, int height, int& axis, bool& plus);

}  // namespace backplot
