#pragma once
// The drawable form of a plot: vertex and colour arrays of its moves, built
// once per build or settings change and drawn by the view as they are, so a
// redraw costs one draw call per array and no walk of the point list.
// Qt-free and GL-free.

#include <cstdint>
#include <vector>

#include "backplot/PlotData.h"

namespace backplot {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
// A Windows colour value 0x00BBGGRR.
Rgb ColorFromWin(uint32_t c);
// Entry i (taken modulo 16) of the palette the tool, feed, speed and rotary
// colour modes step through.
uint32_t PaletteColor(int i);

struct SceneOptions {
  int colorMode = 8;  // item of the colour-change list
  uint32_t feed = 16711680, rapid = 255, highlight = 32768, cycle = 8421504;
  bool multiaxis = false;     // C angle changes count in the rotary mode
  double boxLow[3] = {0, 0, 0}, boxHigh[3] = {0, 0, 0};  // Defined Box
  bool overplotShown = true;  // the overplotted second program is drawn
  int firstPoint = 0;         // the first point drawn (Clear the display)
};

struct SceneArrays {
  // Pairs of vertices (x, y, z each) with one colour (r, g, b) per vertex.
  std::vector<float> lines, lineColors;    // feed and cycle moves
  std::vector<float> rapids, rapidColors;  // drawn stippled
  std::vector<float> points, pointColors;  // cycle points
  size_t LineCount() const { return lines.size() / 6; }
  size_t RapidCount() const { return rapids.size() / 6; }
};

// Walks the point list once: move i runs from point i to point i + 1 and takes
// its colour from the end point; a pen-up end point draws nothing.
SceneArrays BuildSceneArrays(const PlotData& data, const SceneOptions& options);

}  // namespace backplot
