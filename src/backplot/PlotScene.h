#pragma once
// The drawable form of a plot, built once per build or settings change and
// drawn by the view as it is: vertex and colour arrays of the moves (rotary
// frames already applied to the vertices), the cycle points, and the symbols
// the moves ask for (axes, rotary markers, return arrows, tool-axis lines,
// cycle crosses and cylinders, approach/departure marks) with the frame each
// is drawn in. What depends on the view (symbol sizes), the show/hide word or
// the breakpoint set is left to the frame plan (PlotSymbols.h), so a redraw
// walks no point list. Qt-free and GL-free.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "backplot/PlotData.h"

namespace backplot {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
// A Windows colour value 0x00BBGGRR.
Rgb ColorFromWin(uint32_t c);
// The RGBA bytes of a Windows colour as an unsigned-byte colour array holds
// them (red first in memory), fully opaque.
inline uint32_t PackedColor(uint32_t win) { return (win & 0xFFFFFFu) | 0xFF000000u; }
// Entry i (taken modulo 16) of the palette the tool, feed, speed and rotary
// colour modes step through.
uint32_t PaletteColor(int i);
// The palette index after `index`: one step on (wrapping after 15), then on
// past every entry equal to the background or the rapid colour, so neither is
// ever used for feed moves.
int NextPaletteIndex(int index, uint32_t background, uint32_t rapid);

// A coordinate as a vertex float: beyond the float range it becomes an
// infinity (the drawers leave such segments out), never undefined.
float VertexFloat(double v);

// A 4 x 4 matrix in OpenGL's order (column-major).
using Mat4 = std::array<double, 16>;
Mat4 IdentityMatrix();
Mat4 MultiplyMatrix(const Mat4& a, const Mat4& b);
// The matrix glRotated(degrees, x, y, z) multiplies with, for a unit axis.
Mat4 RotationMatrix(double degrees, double x, double y, double z);
Mat4 TranslationMatrix(double x, double y, double z);
void TransformPoint(const Mat4& m, const double in[3], double out[3]);
void TransformVector(const Mat4& m, const double in[3], double out[3]);

// Tool data of a tool number: diameter and type (0 end mill, 1 ball end
// mill, 2 drill); false when the tool has no entry.
using ToolLookup = std::function<bool(double tool, double& diameter, int& type)>;

struct SceneOptions {
  int colorMode = 8;  // item of the colour-change list
  // Windows colour values.
  uint32_t background = 16777215, feed = 16711680, rapid = 255, highlight = 32768, cycle = 8421504;
  uint32_t overlay = 0x808080;  // colour of an overplotted second program
  bool multiaxis = false;  // Multiaxis Lathe: C angles turn the frame and count in the rotary mode
  bool wireEdm = false;    // Wire EDM: no tool symbol
  double boxLow[3] = {0, 0, 0}, boxHigh[3] = {0, 0, 0};  // Defined Box
  bool overplotLoaded = false;  // a second program is plotted (forces colour mode None)
  bool overplotShown = true;    // the overplotted second program is drawn
  int firstPoint = 0;           // the first point drawn (Clear the display)
  // The rotary axis lines: A along X through (Y, Z), B along Y through (X, Z).
  bool aAxis = false, bAxis = false;
  double aAxisY = 0, aAxisZ = 0, bAxisX = 0, bAxisZ = 0;
  // Tool images; unset where tool data is not looked up (Lathe, Wire EDM).
  ToolLookup toolLookup;
};

// Symbols the moves ask for, in drawing order.
enum class SymbolKind : uint8_t {
  Axes,            // main axis arrows, at the first move
  RotatedAxes,     // axis arrows of a turned frame, after an A or B change
  MarkerA,         // dashed A axis line with letters
  MarkerB,         // dashed B axis line with letters
  RefReturn,       // reference-point return arrow at e
  TiltMark,        // short tool-axis mark at s of a move at a tilted rotary axis
  AptAxis,         // tool-axis line from s along the vector g
  WireGuide,       // wire from s to the upper guide g, and the guide path g -> h
  CycleMark,       // cycle cross (and for tapping the tapping bitmap) at e
  DrillCylinder,   // drill depth at e, the hole from s
  CylinderZ,       // lathe face drilling (or marked cycle record) depth at e
  CylinderX,       // lathe side drilling depth at e
  MarkedMove,      // approach or departure move s -> e
};

struct SceneSymbol {
  SymbolKind kind = SymbolKind::Axes;
  uint8_t cycleKind = 0;  // Flags bits 24-30 of the end point
  uint8_t toolType = 0;
  uint8_t bits = 0;       // kRapidMove, kOverlay
  uint32_t frame = 0;     // index in SceneArrays::frames
  uint32_t move = 0;      // index of the move's start point
  uint32_t color = 0;     // packed RGBA: the move's colour; the point colour of a cycle mark
  int32_t block = 0;      // BlockNo of the end point (breakpoint test)
  float diameter = -1;    // tool diameter, negative when unknown
  float s[3] = {0, 0, 0}, e[3] = {0, 0, 0};  // model positions of the move
  float g[3] = {0, 0, 0}, h[3] = {0, 0, 0};  // second points or vectors
  static constexpr uint8_t kRapidMove = 0x1, kOverlay = 0x2;
};

// An arc of the point list drawn as one piece: its moves, from the point
// before the arc to its first point on to its last, share colour and frame.
// The vertices are made from the arc when drawn, as finely as the view needs.
struct SceneArc {
  uint32_t move = 0;         // first move: its start point is the one before the arc
  uint32_t arc = 0;          // the arc in the point list (PointList::ArcAt)
  uint32_t frame = 0;        // index in SceneArrays::frames
  uint32_t color = 0;        // packed RGBA
  uint32_t linesBefore = 0;  // line pairs drawn before it
  uint32_t count = 0;        // moves: the arc's points
  float s[3] = {0, 0, 0};    // the start point, in the frame
};

struct SceneArrays {
  // The plot's points, whose arcs the arc pieces draw; null when it has none.
  const PointList* pointList = nullptr;

  // Pairs of vertices (x, y, z each, in the frame of their move) with one
  // packed RGBA colour per vertex; the move's colour sits on both. The arcs
  // drawn whole come in between, each after `linesBefore` pairs.
  std::vector<float> lines;
  std::vector<uint32_t> lineColors;
  std::vector<uint32_t> lineMoves;  // move (start point index) of each pair
  std::vector<SceneArc> arcs;
  std::vector<float> rapids;        // drawn stippled
  std::vector<uint32_t> rapidColors;
  std::vector<uint32_t> rapidMoves;
  // Cycle points: one vertex each, in the current (or overlay) colour.
  std::vector<float> points;
  std::vector<uint32_t> pointColors;
  std::vector<uint32_t> pointMoves;

  // Frames: frames[0] is the identity; a frame changes with the A, B (and,
  // on a Multiaxis Lathe, C) angles of the start points.
  std::vector<Mat4> frames;
  std::vector<SceneSymbol> symbols;

  // Breakpoint lookup: (BlockNo of the end point, pair index), sorted; the
  // pair index has kRapidEntry set for the rapid array, kArcEntry for an
  // index in the arc pieces.
  std::vector<std::pair<int32_t, uint32_t>> blocks;
  static constexpr uint32_t kRapidEntry = 0x80000000u, kArcEntry = 0x40000000u;

  // The moves walked, from the first point walked on, and the end point's
  // StepNo of each (replay) as runs: the moves from `move` on up to the next
  // run's have step `step`.
  int firstMove = 0;
  long long movesWalked = 0;
  struct StepRun {
    uint32_t move;
    int32_t step;
  };
  std::vector<StepRun> stepRuns;
  // The step of move firstMove + k (0 <= k < movesWalked).
  int32_t StepOfMove(long long k) const;
  // Where the walk ended early (the hidden second program): moves from here
  // on are not walked. -1 when it ran to the end.
  long long walkEnd = -1;
  // Frame and tool data of the moves, as runs starting at a move.
  struct FrameRun {
    uint32_t move, frame;
  };
  struct ToolRun {
    uint32_t move;
    float diameter;
    int type;
  };
  std::vector<FrameRun> frameRuns;
  std::vector<ToolRun> toolRuns;
  uint32_t FrameOfMove(uint32_t move) const;
  const ToolRun* ToolOfMove(uint32_t move) const;

  // Extents of the plot, for the rotary markers.
  double extMin[3] = {0, 0, 0}, extMax[3] = {0, 0, 0};
  uint32_t highlight = PackedColor(32768), cycle = PackedColor(8421504), background = PackedColor(16777215),
           overlay = PackedColor(0x808080);
  bool multiaxis = false, wireEdm = false;
  double aAxisY = 0, aAxisZ = 0, bAxisX = 0, bAxisZ = 0;

  size_t LineCount() const { return lines.size() / 6; }
  size_t RapidCount() const { return rapids.size() / 6; }
  // A sphere (in the piece's frame, as drawn) that holds every vertex of an
  // arc piece.
  void ArcBounds(const SceneArc& a, double centre[3], double& radius) const;
  // The vertices of an arc piece in order: its start point, then the ends
  // of its moves, as vertex floats in its frame, as the move arrays would
  // hold them; f(const float v[3]) each.
  template <class F>
  void ForEachArcVertex(const SceneArc& a, F&& f) const;
};

// The scene in the form that holds every move as a pair of vertices: each
// arc piece's moves in the line arrays, at their place, with their block
// entries and colours; moveSteps one step per move walked. For checks that
// the pieces draw the very moves.
struct ExpandedScene {
  SceneArrays arrays;  // no arc pieces
  std::vector<int32_t> moveSteps;
};
ExpandedScene ExpandScene(const SceneArrays& scene);

// Walks the point list once: move i runs from point i to point i + 1, takes
// its colour, symbols and breakpoint test from the end point and its rotary
// frame and tool-axis lines from the start point; a pen-up end point draws
// nothing. An arc whose moves all take one colour and one frame and ask for
// no symbol becomes an arc piece; the scene then refers to data.points,
// which must outlive it unchanged. Nothing is made for a list of fewer than
// two points.
SceneArrays BuildSceneArrays(const PlotData& data, const SceneOptions& options);

template <class F>
void SceneArrays::ForEachArcVertex(const SceneArc& a, F&& f) const {
  f(static_cast<const float*>(a.s));
  const PointList::Arc& arc = pointList->ArcAt(a.arc);
  PointList::ArcWalker walk(arc);
  const Mat4* m = a.frame != 0 && a.frame < frames.size() ? &frames[a.frame] : nullptr;
  while (walk.Made() < arc.count) {
    double p[3];
    walk.Next(p);
    if (m) {
      double r[3];
      TransformPoint(*m, p, r);
      p[0] = r[0], p[1] = r[1], p[2] = r[2];
    }
    const float v[3] = {VertexFloat(p[0]), VertexFloat(p[1]), VertexFloat(p[2])};
    f(v);
  }
}

}  // namespace backplot
