#pragma once
// Draws a cached scene (PlotScene.h) through a PlotView into the current
// compatibility-profile OpenGL context with GL 1.x calls: the moves drawn on
// the processor (MoveRaster.h) and laid over as one picture, then what the
// frame plan (PlotSymbols.h) adds for the view, the show/hide word and the
// breakpoints. The plot panel draws its frames with
// one, printing draws the page's picture with another in an off-screen
// context. Every GL resource belongs to the context current at construction:
// call Release() with that context current before it goes.

#include <cstdint>
#include <memory>
#include <vector>

#include "backplot/MoveRaster.h"
#include "backplot/PlotScene.h"
#include "backplot/PlotSymbols.h"
#include "backplot/PlotView.h"

class PlotGLLineLayers;
class PlotGLSymbols;
class QOpenGLFunctions_2_1;

struct PlotRenderOptions {
  uint32_t background = 16777215;  // Windows colour of the clear colour
  float clearAlpha = 1;
  int showFlags = 0x9F;            // show:: bits
  std::vector<int> breakpoints;    // document lines (from 0) carrying a breakpoint
  int replayPos = 0;               // replay step drawn up to; 0 draws everything
  const backplot::PlotData* replayData = nullptr;  // end points of the tool symbols
  double viewportWidth = 1, viewportHeight = 1;    // pixels
  // The printed picture leaves out the return arrows and the tool symbol.
  bool print = false;
};

class PlotGLRenderer {
 public:
  // `gl` belongs to the current context.
  explicit PlotGLRenderer(QOpenGLFunctions_2_1* gl);
  ~PlotGLRenderer();
  PlotGLRenderer(const PlotGLRenderer&) = delete;
  PlotGLRenderer& operator=(const PlotGLRenderer&) = delete;
  // Frees the buffers, the texture and the symbols' lists; the context must
  // be current. Nothing is drawn afterwards.
  void Release();
  // The scene's arrays changed: they go to the GL side again at the next Draw.
  void SceneChanged();

  // Clears the viewport and draws the scene in the view. Leaves the
  // projection of the view in force and the model-view matrix at identity.
  void Draw(const backplot::SceneArrays& scene, const backplot::PlotView& view, const PlotRenderOptions& o);

  // Frames with at least `fromLines` tool-axis lines draw parts of them on
  // the helpers of `layers` (see PlotGLLineLayers.h); null draws them all
  // here. The layers belong to the caller and outlive their use here.
  void UseLineLayers(PlotGLLineLayers* layers, long long fromLines) {
    layers_ = layers;
    layersFrom_ = fromLines;
  }
  // The moves are drawn in `parts` parts side by side from `fromWork` on
  // (MoveRaster); parts 0 picks them from the processors.
  void SetMoveParts(int parts, double fromWork) { raster_ = backplot::MoveRaster(parts, fromWork); }
  int MoveParts() const { return raster_.Threads(); }

  // The plan of the last frame (replay read-back, axis length).
  const backplot::FramePlan& Plan() const { return plan_; }
  double AxisLength() const { return axisLength_; }

 private:
  void UploadScene(const backplot::SceneArrays& scene);
  // The moves' picture into the texture, and over the frame.
  void DrawMoves(const backplot::SceneArrays& scene, const PlotRenderOptions& o);
  // Fills buffer object `buffer` with the array (leaves it bound).
  template <class T>
  void UploadArray(int buffer, const std::vector<T>& v);
  void DrawPlan(const backplot::SceneArrays& sc, const backplot::PlotView& view, const PlotRenderOptions& o);
  // The first `lines` lines of buffer `buffer` (its colours in the next
  // buffer), here or split over the helpers.
  void DrawLines(int buffer, long long lines, bool smooth, const PlotRenderOptions& o);
  // The helpers' layers over the picture, in order.
  void LayOver(const std::vector<unsigned>& textures);

  QOpenGLFunctions_2_1* gl_;
  // Buffer objects holding the move arrays on the GL side: uploaded once per
  // scene, so a redraw sends no move data. 0 while none exist.
  enum {
    kPoints, kPointColors, kCylinders, kCylinderColors, kMarks, kMarkColors, kMarkRapids, kMarkRapidColors,
    kBufferCount
  };
  unsigned buffers_[kBufferCount] = {};
  // The moves' picture of the last frame, as a texture of the viewport's size.
  backplot::MoveRaster raster_;
  unsigned moveTexture_ = 0;
  int moveTextureSize_[2] = {0, 0};
  bool sceneUploaded_ = false;
  uint64_t sceneGeneration_ = 1;
  // The cylinders' triangles, made again only when the view width (their
  // radius without tool data), the scene or the cylinders drawn change.
  struct CylinderKey {
    double width = -1;
    uint64_t scene = 0;
    size_t count = 0;
    long long cut = -1;
    bool operator==(const CylinderKey&) const = default;
  } cylinderKey_;
  size_t cylinderVertices_ = 0;
  // The tool-axis lines, made again only when what they depend on changes
  // (not on a pan or a turn of the view).
  struct MarksKey {
    uint64_t scene = 0;
    double width = -1, axisLength = 0;
    int showFlags = 0, replayPos = 0;
    bool arrows = false;
    std::vector<int> breakpoints;
    bool operator==(const MarksKey&) const = default;
  } marksKey_;
  size_t markVertices_ = 0, markRapidVertices_ = 0;
  backplot::Mat4 mvp_ = backplot::IdentityMatrix();  // model to clip, this frame
  backplot::FramePlan plan_;  // this frame's plan; its arrays are reused
  std::unique_ptr<PlotGLSymbols> symbols_;
  PlotGLLineLayers* layers_ = nullptr;
  long long layersFrom_ = 0;
  double axisLength_ = 2.0;
};
