#pragma once
// The plot symbols drawn with GL 1.x and GLU quadrics in the model-view matrix
// in force: axis arrows with letters, rotary-axis markers, the return arrow,
// the approach/departure line, the tapping mark and the tool; and a small
// bitmap font (characters 32-127 in display lists) for text at a raster
// position. Each drawer restores the stipple state it found.
// Needs the panel's context current from construction to Release().

#include <cstdint>

#include "backplot/PlotScene.h"

class QOpenGLFunctions_2_1;
class GLUquadric;

class PlotGLSymbols {
 public:
  explicit PlotGLSymbols(QOpenGLFunctions_2_1* gl);
  ~PlotGLSymbols();
  // Frees the display lists and the quadric; the context must be current.
  void Release();

  // Prints text at the current raster position; characters outside 32-127
  // draw nothing.
  void GLPrint(const char* text) const;

  // Axis arrows of length `length` from the origin; `rotated` draws the thin
  // set without cones. `towardViewer` (0-2, -1 none) gets no letter or cone.
  void DrawAxes(bool rotated, double length, int towardViewer);
  void DrawRotaryMarker(char letter, const backplot::SceneArrays& scene);
  void DrawRefReturnArrow(const float p[3], double height);
  void DrawMarkedMove(const float s[3], const float e[3]);
  void DrawTappingMark(const float p[3], uint32_t color);
  void DrawToolSymbol(const float p[3], double diameter, int type, double viewWidth,
                      const backplot::SceneArrays& scene);

 private:
  void Color(uint32_t packed, float alpha = 1) const;
  QOpenGLFunctions_2_1* gl_;
  unsigned fontBase_ = 0;  // first of the 96 font lists; 0 when none
  GLUquadric* quadric_ = nullptr;
};
