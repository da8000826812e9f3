#pragma once
// The moves of a scene (PlotScene.h) drawn on the processor into a picture of
// their own, which the view lays over the rest of its frame. What a frame
// costs follows what the screen shows, not how many points the program's
// arcs have:
// - an arc piece is drawn through every few of its points, as many as its
//   size on screen needs: each drawn chord stays within `tolerance` pixels
//   of the lines through all of them; an arc that cannot reach the picture
//   is passed over whole;
// - a line crosses one pixel a column (or a row, whichever it runs along
//   more): a run of short moves inside one pixel colours that pixel once.
// The lines come out as OpenGL's one-pixel lines do (a pixel for each column
// or row centre the line passes, half open at its end; a later move over an
// earlier one), rapid moves dashed 2 pixels on, 2 off from each move's start.
// Parts of the moves are drawn on helper threads, each into a layer of its
// own; the layers are then laid over each other in order. Qt-free, GL-free.

#include <cstdint>
#include <vector>

#include "backplot/PlotScene.h"

namespace backplot {

struct RasterFrame {
  Mat4 mvp = IdentityMatrix();  // model to clip coordinates (projection x model-view)
  int width = 1, height = 1;    // pixels
  // How many of the scene's line pairs, arc pieces and rapid pairs are drawn
  // (the frame plan's counts; rapids 0 when they are hidden).
  size_t lines = 0, arcs = 0, rapids = 0;
  // Pixels an arc's drawn chords may stray from its points' lines; 0 draws
  // through every point.
  double tolerance = 0.25;
};

class MoveRaster {
 public:
  // Moves of at least `fromWork` (a line 1, an arc more) are drawn in
  // `parts` parts side by side (0: as many as half the processors, at most
  // 4); fewer in one.
  explicit MoveRaster(int parts = 0, double fromWork = 20000);

  // Draws the moves and returns the picture: width x height packed RGBA
  // colours (red in the lowest byte, as a GL_RGBA, GL_UNSIGNED_BYTE image
  // holds them), the bottom row first, 0 where no move is drawn.
  const std::vector<uint32_t>& Draw(const SceneArrays& scene, const RasterFrame& frame);

  int Threads() const { return threads_; }

 private:
  int threads_;
  double fromWork_;
  std::vector<std::vector<uint32_t>> layers_;
};

}  // namespace backplot
