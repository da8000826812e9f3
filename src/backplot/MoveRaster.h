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
// own; the layers are then laid over each other in order. A layer drawn whole
// takes its moves from the last one back and colours only pixels not yet
// coloured, passing over moves whose pixels all are: the same picture, with
// a dense program's many moves over one place drawn once. Where its last
// moves leave few to pass over, the moves before them are drawn in order on
// a layer under them. Qt-free, GL-free.

#include <cstdint>
#include <functional>
#include <vector>

#include "backplot/PlotScene.h"

namespace backplot {

struct MovePainter;

struct RasterFrame {
  Mat4 mvp = IdentityMatrix();  // model to clip coordinates (projection x model-view)
  int width = 1, height = 1;    // pixels
  // How many of the scene's line pairs, arc pieces and rapid pairs are drawn
  // (the frame plan's counts; rapids 0 when they are hidden).
  size_t lines = 0, arcs = 0, rapids = 0;
  // Pixels an arc's drawn chords may stray from its points' lines; 0 draws
  // through every point.
  double tolerance = 0.25;
  // Names the scene's contents: a frame of the same scene (the same key, not
  // 0), view and size with more moves draws only the moves added over the
  // last picture. 0 draws every frame whole.
  uint64_t sceneKey = 0;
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
  // Draws count moves in parts side by side, each into a layer of its own
  // (draw(painter, from, to)), and lays the layers over each other into out.
  void Parts(size_t count, const std::function<double(size_t)>& costBefore, int width, int height,
             const std::function<void(const MovePainter&, size_t, size_t)>& draw, std::vector<uint32_t>& out);

  int threads_;
  double fromWork_;
  std::vector<std::vector<uint32_t>> layers_;
  std::vector<std::vector<uint8_t>> covers_;  // each layer's coloured pixels and full marks per tile
  std::vector<std::vector<uint32_t>> unders_;  // each layer's earlier moves where drawn in order
  // The lines' and arcs' picture, the rapids' and the two laid over each
  // other; what the last frame drew.
  std::vector<uint32_t> lines_, rapids_, picture_;
  struct Kept {
    const SceneArrays* scene = nullptr;
    uint64_t key = 0;
    Mat4 mvp{};
    int width = 0, height = 0;
    double tolerance = -1;
    size_t lines = 0, arcs = 0, rapids = 0;
  } kept_;
};

}  // namespace backplot
