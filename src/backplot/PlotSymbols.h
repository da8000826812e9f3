#pragma once
// What one frame draws of a cached scene (PlotScene.h): how much of the move
// arrays the replay limit leaves, the breakpoint moves to thicken, the
// symbols the show/hide word lets through, and the geometry whose size follows
// the view width (tool-axis lines, cycle crosses, arrow and cylinder sizes),
// so symbols keep their size on screen while zooming. The breakpoint set is
// taken once per frame. Qt-free and GL-free: the view draws the plan.

#include <cstdint>
#include <vector>

#include "backplot/PlotScene.h"
#include "backplot/ReplayStepper.h"

namespace backplot {

// The tapping cycles' mark: 18 x 18 pixels, one bit a pixel (most significant
// bit leftmost), rows from the bottom up, 4 bytes a row of which 3 are used.
inline constexpr int kTappingBitmapSize = 18;
extern const uint8_t kTappingBitmap[72];

// The axis pointing at the viewer (0 X, 1 Y, 2 Z) in the standard views,
// compared exactly: (0, 0, 0) Z, (-90, 0, 0) Y, (0, -90, 0) X, (90, 90, 0) Y;
// -1 in any other view. That axis gets neither letter nor cone.
int AxisTowardViewer(const double rot[3]);
// Return arrows would point at the viewer in the plain XY view: none there.
bool RefArrowsShown(const double rot[3]);

struct FrameParams {
  double viewWidth = 20;  // right minus left of the view volume
  double viewRot[3] = {0, 0, 0};
  int showFlags = 0;             // show:: bits
  std::vector<int> breakpoints;  // document lines (from 0) carrying a breakpoint
  int replayPos = 0;             // replay step drawn up to; 0 draws everything
  double axisLength = 2.0;       // axis length the previous frame left
  // Model to window: projection x model-view (the view's) and the viewport in
  // pixels; letters of turned axes landing on the same pixels as an earlier
  // one are then drawn once. A viewport of 0 keeps every letter.
  Mat4 mvp = IdentityMatrix();
  double viewportWidth = 0, viewportHeight = 0;
  // The caller still holds the tool-axis lines (marks) of an earlier plan
  // made with the same scene, view width, show word, replay step, axis
  // length, breakpoints and return-arrow view: they are not made again.
  bool keepMarks = false;
};

// A letter at a raster position (in the view's model space, frames applied).
struct FrameLetter {
  float p[3] = {0, 0, 0};
  char letter = 0;
  uint32_t color = 0;  // packed RGBA
};

struct FrameItem {
  uint32_t symbol = 0;  // index in SceneArrays::symbols
  float size = 0;       // axis length, arrow height or radius, by kind
};

struct ToolAt {
  uint32_t frame = 0;
  float p[3] = {0, 0, 0};
  float diameter = -1;
  int type = 0;
};

struct FramePlan {
  long long cutMove = 0;  // moves from this start point index on are not drawn
  // Pairs (lines, rapids), arc pieces and vertices (points) of the cached
  // arrays drawn.
  size_t lines = 0, rapids = 0, points = 0, arcs = 0;
  bool rapidsShown = true;
  // Breakpoint moves: highlight colour, 4 pixels wide (rapids stippled).
  std::vector<float> thickLines, thickRapids;
  // Two-coloured tool-axis lines (start colour to highlight), plain and, for
  // rapid moves, stippled like the rapids.
  std::vector<float> marks, markRapids;
  std::vector<uint32_t> markColors, markRapidColors;
  // Cycle crosses: cycle colour, 2 pixels wide, dashed.
  std::vector<float> crosses;
  std::vector<FrameItem> before;  // main axes and rotary markers, under the moves
  // The axes of turned frames: 1-pixel lines with their letters, under the moves.
  std::vector<float> turnedAxes;
  std::vector<uint32_t> turnedAxisColors;
  std::vector<FrameLetter> letters;
  std::vector<FrameItem> after;   // return arrows, tapping marks, marked moves
  std::vector<FrameItem> cylinders;  // drill and cycle cylinders, size = radius
  std::vector<ToolAt> tools;      // tool symbols at the replay position
  double axisLength = 2.0;        // left for the next frame
  int lastDrawnPoint = -1, drawnStep = 0;  // replay read-back, set while replayPos > 0
};

// How far the scene's walk gets for a replay position (ReplayReachOf over
// the scene's moves).
ReplayReach ReplayReachOfScene(const SceneArrays& scene, int replayPos);

// `data` (may be null) gives the end points for the tool symbols of a replay.
FramePlan PlanFrame(const SceneArrays& scene, const FrameParams& params, const PlotData* data);
// The same into an existing plan, whose arrays keep their memory from frame
// to frame.
void PlanFrame(const SceneArrays& scene, const FrameParams& params, const PlotData* data, FramePlan& plan);

// The rapid moves' dashes: pattern 0xAAAA, 2 pixels a bit (2 on, 2 off,
// starting afresh at every move).
inline constexpr uint16_t kRapidStipple = 0xAAAA;
inline constexpr int kRapidStippleFactor = 2;

// The translucent cylinders of a plan as triangles (x, y, z a vertex, in their
// frames) with packed RGBA colours: the wall and the point (cycle colour,
// alpha 0.15; the overlay colour, opaque, in overlay mode) and the cap (cycle
// colour, alpha 0.45), 16 sides each. A drill cylinder stands on its depth
// point along +Z with a point of 0.6008 r (none for tapping); a lathe side
// drilling one lies along +X. They cover the pixels a quadric of 16 slices
// covers.
void CylinderMesh(const SceneArrays& scene, const std::vector<FrameItem>& cylinders, std::vector<float>& vertices,
                  std::vector<uint32_t>& colors);

}  // namespace backplot
