/*
 * Turns the cached scene and one frame's parameters into a plan of counts, vertex arrays and
 * symbol indexes. PlanFrame first finds the cut, the first move not drawn, because the array
 * counts, the thickened breakpoint moves, the symbols and the replay tools are all limited by it.
 * It then walks the symbols in order while two kinds of state carry over from earlier ones: the
 * axis length and the last moves that drew a tilt mark or a return arrow. ReplayReachOfScene
 * supplies the replay part of the cut. CylinderMesh later turns the plan's cylinder items into
 * triangles and needs the same scene, since the items hold only indexes into its symbols.
 */
#include "backplot/PlotSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "backplot/BackplotSettings.h"
#include "backplot/ReplayStepper.h"

namespace backplot {

const uint8_t kTappingBitmap[72] = {
    0x00, 0x70, 0x00, 0, 0x00, 0x0C, 0x00, 0, 0x00, 0x02, 0x00, 0, 0x00, 0x01, 0x00, 0,  //
    0x00, 0x00, 0x80, 0, 0x00, 0x00, 0x80, 0, 0x00, 0x00, 0x40, 0, 0x00, 0x00, 0x40, 0,  //
    0x00, 0x00, 0x40, 0, 0x80, 0x00, 0x40, 0, 0x80, 0x00, 0x40, 0, 0x80, 0x00, 0x40, 0,  //
    0x40, 0x00, 0x80, 0, 0x40, 0x00, 0x80, 0, 0x20, 0x01, 0x00, 0, 0x10, 0x02, 0x00, 0,  //
    0x0C, 0x0C, 0x00, 0, 0x03, 0xF0, 0x00, 0};

int AxisTowardViewer(const double rot[3]) {
  // Exact equality is meant: a view turned by 0.001 degrees is already "any other view" and keeps
  // all three letters. -0 equals 0 here.
  auto is = [rot](double x, double y, double z) { return rot[0] == x && rot[1] == y && rot[2] == z; };
  if (is(0, 0, 0)) return 2;
  if (is(-90, 0, 0)) return 1;
  if (is(0, -90, 0)) return 0;
  if (is(90, 90, 0)) return 1;
  return -1;
}

bool RefArrowsShown(const double rot[3]) { return !(rot[0] == 0 && rot[1] == 0 && rot[2] == 0); }

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;  // packed RGBA

bool Finite3(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Appends vertices with their frame already applied, so callers pass untransformed points and a
// frame index. Frame 0 is the identity and skips the multiplication.
struct Emitter {
  const SceneArrays& scene;
  void Put(std::vector<float>& out, uint32_t frame, const double p[3]) const {
    double r[3] = {p[0], p[1], p[2]};
    if (frame != 0) TransformPoint(scene.frames[frame], p, r);
    out.insert(out.end(), {VertexFloat(r[0]), VertexFloat(r[1]), VertexFloat(r[2])});
  }
  // A segment a -> b coloured ca -> cb; left out when not finite (an unset
  // guide or vector).
  void Line(std::vector<float>& v, std::vector<uint32_t>* c, uint32_t frame, const double a[3], const double b[3],
            uint32_t ca, uint32_t cb) const {
    // Dropping the whole segment keeps the arrays in step: either two vertices and two colours are
    // added or nothing. The test sees the coordinates before the frame is applied and before they
    // narrow to float.
    if (!Finite3(a) || !Finite3(b)) return;
    Put(v, frame, a);
    Put(v, frame, b);
    if (c) c->insert(c->end(), {ca, cb});
  }
};

// NaN and both infinities all become +infinity, which stays non-finite through the sums and
// products below, so Line leaves such a segment out.
void ToDouble(const float in[3], double out[3]) {
  for (int k = 0; k < 3; ++k)
    out[k] = std::isfinite(in[k]) ? static_cast<double>(in[k]) : std::numeric_limits<double>::infinity();
}

}  // namespace

// Starts from an empty plan and so allocates its arrays anew at each call; the overload taking a
// plan reuses their memory.
FramePlan PlanFrame(const SceneArrays& scene, const FrameParams& params, const PlotData* data) {
  FramePlan plan;
  PlanFrame(scene, params, data, plan);
  return plan;
}

void PlanFrame(const SceneArrays& scene, const FrameParams& p, const PlotData* data, FramePlan& plan) {
  // Start afresh but keep the arrays' memory.
  plan.lines = plan.rapids = plan.points = plan.arcs = 0;
  // These values remain when there is no replay limit or no move was walked; otherwise the replay
  // reach overwrites them.
  plan.lastDrawnPoint = -1, plan.drawnStep = 0;
  for (std::vector<float>* v : {&plan.thickLines, &plan.thickRapids, &plan.marks, &plan.markRapids, &plan.crosses,
                                &plan.turnedAxes})
    v->clear();
  for (std::vector<uint32_t>* v : {&plan.markColors, &plan.markRapidColors, &plan.turnedAxisColors}) v->clear();
  plan.before.clear();
  plan.after.clear();
  plan.cylinders.clear();
  plan.letters.clear();
  plan.tools.clear();
  // Marks are sized from this length. Until an axes symbol sets a new one in the walk below, or
  // when the axes are hidden, the length of the previous frame applies.
  plan.axisLength = p.axisLength;
  // A width that is infinite or NaN counts as 0, so the sizes derived from it become 0 instead of
  // spreading NaN into the vertices.
  const double w = std::isfinite(p.viewWidth) ? p.viewWidth : 0;
  const int show = p.showFlags;
  plan.rapidsShown = (show & show::Rapids) != 0;

  // Replay limit: the walk ends at the first move whose end point lies past
  // the replay step.
  const long long first = scene.firstMove;
  const long long walked = scene.movesWalked;
  // The first move not drawn. With firstMove 10, 5 moves walked and no early end, it is 15 and
  // moves 10 to 14 are drawn. A replay stop can only lower it.
  long long cut = scene.walkEnd >= 0 ? scene.walkEnd : first + walked;
  if (p.replayPos > 0 && walked > 0) {
    const ReplayReach r = ReplayReachOfScene(scene, p.replayPos);
    plan.drawnStep = r.drawnStep;
    plan.lastDrawnPoint = r.lastDrawnPoint;
    if (r.stopped) cut = std::min(cut, r.cut);
  }
  plan.cutMove = cut;
  // Counts the entries whose move lies before the cut, by binary search, so the move list must
  // ascend. With moves 3, 4, 7, 9 and a cut of 7 the result is 2, and the view draws just the
  // first two.
  auto countBefore = [cut](const std::vector<uint32_t>& moves) {
    return static_cast<size_t>(std::lower_bound(moves.begin(), moves.end(), cut,
                                                [](uint32_t m, long long c) { return m < c; }) -
                               moves.begin());
  };
  plan.lines = countBefore(scene.lineMoves);
  plan.rapids = countBefore(scene.rapidMoves);
  plan.points = countBefore(scene.pointMoves);
  // An arc piece's moves share their step: the cut never falls inside one.
  plan.arcs = static_cast<size_t>(std::lower_bound(scene.arcs.begin(), scene.arcs.end(), cut,
                                                   [](const SceneArc& a, long long c) { return a.move < c; }) -
                                  scene.arcs.begin());

  // Breakpoints: the moves whose end point's block carries one.
  std::vector<int32_t> marked;
  marked.reserve(p.breakpoints.size());
  for (int line : p.breakpoints)
    if (line >= 0 && line < kNoInt) marked.push_back(line + 1);
  std::sort(marked.begin(), marked.end());
  // Sorting serves the binary search in isMarked; removing duplicates keeps a line listed twice
  // from adding its moves twice.
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  auto isMarked = [&marked](int32_t block) { return std::binary_search(marked.begin(), marked.end(), block); };
  for (int32_t block : marked) {
    // The comparison looks at the block number alone, so the 0 in the key is a filler and the
    // range holds every entry of that block: lines, rapids and arc pieces.
    auto range = std::equal_range(scene.blocks.begin(), scene.blocks.end(), std::make_pair(block, 0u),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second & SceneArrays::kArcEntry) {
        const size_t k = it->second & ~SceneArrays::kArcEntry;
        // A piece past the cut is not drawn, so it must not be thickened either. The same test
        // follows for single pairs.
        if (k >= plan.arcs) continue;
        // Every move of the arc, as its own pair.
        bool started = false;
        float last[3];
        // An arc of 3 moves delivers 4 vertices. The first merely fills `last`; each later one
        // closes a pair with its predecessor, giving 3 pairs or 18 floats.
        scene.ForEachArcVertex(scene.arcs[k], [&](const float* v) {
          if (started) plan.thickLines.insert(plan.thickLines.end(), {last[0], last[1], last[2], v[0], v[1], v[2]});
          std::copy(v, v + 3, last);
          started = true;
        });
        continue;
      }
      const bool rapid = (it->second & SceneArrays::kRapidEntry) != 0;
      const size_t pair = it->second & ~SceneArrays::kRapidEntry;
      if (pair >= (rapid ? plan.rapids : plan.lines)) continue;
      const std::vector<float>& src = rapid ? scene.rapids : scene.lines;
      std::vector<float>& dst = rapid ? plan.thickRapids : plan.thickLines;
      // A pair is six floats, so pair 2 is copied from floats 12 to 17.
      dst.insert(dst.end(), src.begin() + static_cast<long>(pair * 6), src.begin() + static_cast<long>(pair * 6 + 6));
    }
  }

  const bool axes = (show & show::Axis) != 0, rotatedAxes = axes && (show & show::RotaryBlocks);
  const bool cycleSymbols = (show & show::CycleSymbols) != 0, toolAxis = (show & show::ToolAxis) != 0;
  const bool arrows = (show & show::RefReturn) && RefArrowsShown(p.viewRot);
  const Emitter em{scene};
  // Turned frames whose axes are drawn already: the same frame again would
  // draw the same axes.
  struct FrameHash {
    size_t operator()(const Mat4* m) const {
      size_t h = 0;
      for (double v : *m) {
        // FrameEq compares by value, where -0 equals 0. Equal matrices must hash alike, or the set
        // would miss the repeat.
        if (v == 0) v = 0;  // -0 hashes as 0
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        // The shift folds the high bits down, because simple values such as 1.0 and 0.5 differ
        // only there.
        h = h * 1000003u ^ static_cast<size_t>(b ^ (b >> 29));
      }
      return h;
    }
  };
  struct FrameEq {
    bool operator()(const Mat4* a, const Mat4* b) const { return *a == *b; }
  };
  // The keys point into scene.frames but are compared by content, so two frame indexes with the
  // same matrix count as one.
  std::unordered_set<const Mat4*, FrameHash, FrameEq> rotatedFrames;
  // The three axes of a turned frame, without cones; a letter whose bitmap
  // would land on the pixels of the same letter drawn before is left out.
  const int toward = AxisTowardViewer(p.viewRot);
  std::unordered_set<uint64_t> letterPixels;
  auto TurnedAxes = [&](uint32_t frame, double L) {
    static constexpr uint32_t kAxisColors[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFCCFF00u};  // red, green, (0, 1, 0.8)
    static constexpr char kLetters[3] = {'X', 'Y', 'Z'};
    const double origin[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
      double end[3] = {0, 0, 0}, at[3] = {0, 0, 0};
      end[a] = L;
      // The letter sits 5 percent beyond the line's end: for a length of 3 it stands at 3.15.
      at[a] = 1.05 * L;
      em.Line(plan.turnedAxes, &plan.turnedAxisColors, frame, origin, end, kAxisColors[a], kAxisColors[a]);
      if (a == toward) continue;
      double m[3] = {at[0], at[1], at[2]};
      // A FrameLetter carries no frame index, so its position is transformed here, while Line
      // above applies the frame by itself.
      if (frame != 0) TransformPoint(scene.frames[frame], at, m);
      if (p.viewportWidth > 0 && p.viewportHeight > 0) {
        const Mat4& t = p.mvp;
        const double cx = t[0] * m[0] + t[4] * m[1] + t[8] * m[2] + t[12];
        const double cy = t[1] * m[0] + t[5] * m[1] + t[9] * m[2] + t[13];
        const double cz = t[2] * m[0] + t[6] * m[1] + t[10] * m[2] + t[14];
        const double cw = t[3] * m[0] + t[7] * m[1] + t[11] * m[2] + t[15];
        // Outside the view volume the raster position is invalid: nothing drawn.
        if (!(cw > 0) || std::fabs(cx) > cw || std::fabs(cy) > cw || std::fabs(cz) > cw) continue;
        // Maps -1..1 across the view to pixels: a centred point in a viewport 800 wide gives (0 +
        // 1) * 0.5 * 800 = 400. The test above has ensured that cw is positive.
        const auto px = static_cast<int64_t>(std::floor((cx / cw + 1) * 0.5 * p.viewportWidth));
        const auto py = static_cast<int64_t>(std::floor((cy / cw + 1) * 0.5 * p.viewportHeight));
        // The key packs the column, the row and, in the low two bits, the axis. Column 100, row 50
        // and Y give 100 * 2^26 + 50 * 4 + 1, so different letters on one pixel are all kept.
        if (!letterPixels.insert((static_cast<uint64_t>(px & 0xFFFFFF) << 26) | (static_cast<uint64_t>(py & 0xFFFFFF) << 2) |
                                 static_cast<uint64_t>(a))
                 .second)
          continue;
      }
      FrameLetter l;
      l.p[0] = VertexFloat(m[0]), l.p[1] = VertexFloat(m[1]), l.p[2] = VertexFloat(m[2]);
      l.letter = kLetters[a];
      l.color = kAxisColors[a];
      plan.letters.push_back(l);
    }
  };
  // The last moves that drew a tilt mark or an arrow. The tool-axis line of the same move reads
  // them for its start colour, so those symbols must come before it in the list.
  long long tiltMove = -1, arrowMove = -1;
  for (size_t k = 0; k < scene.symbols.size(); ++k) {
    const SceneSymbol& sym = scene.symbols[k];
    // Ending the loop here relies on the symbols being ordered by move.
    if (sym.move >= cut) break;
    const uint32_t index = static_cast<uint32_t>(k);
    const bool rapid = (sym.bits & SceneSymbol::kRapidMove) != 0;
    double s[3], e[3];
    ToDouble(sym.s, s);
    ToDouble(sym.e, e);
    // A known diameter of 10 gives radius 5. An unknown one gives 1 percent of the view width, 0.2
    // for a width of 20; a diameter of 0 counts as known.
    const float r = sym.diameter >= 0 ? sym.diameter / 2 : static_cast<float>(0.01 * w);
    switch (sym.kind) {
      case SymbolKind::Axes:
        if (axes) plan.axisLength = 0.3 * w, plan.before.push_back({index, static_cast<float>(0.3 * w)});
        break;
      case SymbolKind::RotatedAxes:
        if (rotatedAxes) {
          // Set even when the same frame was drawn before, since the marks that follow take their
          // size from it: 3 for a view width of 20, against 6 after the main axes.
          plan.axisLength = 0.15 * w;
          if (rotatedFrames.insert(&scene.frames[sym.frame]).second) TurnedAxes(sym.frame, 0.15 * w);
        }
        break;
      case SymbolKind::MarkerA:
      case SymbolKind::MarkerB:
        plan.before.push_back({index, 0});
        break;
      case SymbolKind::RefReturn:
        // The comma ties both actions to the condition: arrowMove is set only if the arrow is
        // really drawn.
        if (arrows) plan.after.push_back({index, static_cast<float>(0.1 * w)}), arrowMove = sym.move;
        break;
      case SymbolKind::TiltMark:
        if (toolAxis && !p.keepMarks) {
          const double up[3] = {s[0], s[1], s[2] + 0.15 * plan.axisLength};
          if (rapid)
            em.Line(plan.markRapids, &plan.markRapidColors, sym.frame, s, up, scene.background, scene.highlight);
          else
            em.Line(plan.marks, &plan.markColors, sym.frame, s, up, scene.background, scene.highlight);
          tiltMove = sym.move;
        }
        break;
      case SymbolKind::AptAxis:
      case SymbolKind::WireGuide: {
        if (p.keepMarks) break;
        // The line starts in the colour the move left in force.
        uint32_t start = sym.color;
        // The order ranks the causes: a tilt mark wins over a return arrow, and the arrow over a
        // breakpoint. Without any of them the move's own colour stays.
        if (tiltMove == sym.move)
          start = scene.highlight;
        else if (arrowMove == sym.move)
          start = kRed;
        else if (isMarked(sym.block))
          start = scene.highlight;
        double g[3], h[3];
        ToDouble(sym.g, g);
        ToDouble(sym.h, h);
        std::vector<float>& v = rapid ? plan.markRapids : plan.marks;
        std::vector<uint32_t>& c = rapid ? plan.markRapidColors : plan.markColors;
        if (sym.kind == SymbolKind::AptAxis) {
          // A quarter of the current axis length scales the vector: length 6 and a unit vector
          // give a line of 1.5.
          const double f = 0.25 * plan.axisLength;
          const double far[3] = {s[0] + f * g[0], s[1] + f * g[1], s[2] + f * g[2]};
          em.Line(v, &c, sym.frame, s, far, start, scene.highlight);
        } else {
          // Each line is tested separately: a non-finite h drops only the guide path, a non-finite
          // g drops both lines.
          em.Line(v, &c, sym.frame, s, g, start, scene.highlight);
          em.Line(v, &c, sym.frame, g, h, scene.highlight, scene.highlight);
        }
        break;
      }
      case SymbolKind::CycleMark:
        if (cycleSymbols) {
          const double x0[3] = {e[0] - r, e[1], e[2]}, x1[3] = {e[0] + r, e[1], e[2]};
          const double y0[3] = {e[0], e[1] - r, e[2]}, y1[3] = {e[0], e[1] + r, e[2]};
          em.Line(plan.crosses, nullptr, sym.frame, x0, x1, 0, 0);
          em.Line(plan.crosses, nullptr, sym.frame, y0, y1, 0, 0);
          // Kinds 1 and 6 are the tapping cycles, as in CylinderMesh; they get the bitmap in
          // addition to the cross.
          if (sym.cycleKind == 1 || sym.cycleKind == 6) plan.after.push_back({index, 0});
        }
        break;
      case SymbolKind::DrillCylinder:
      case SymbolKind::CylinderZ:
      case SymbolKind::CylinderX:
        if (cycleSymbols) plan.cylinders.push_back({index, r});
        break;
      case SymbolKind::MarkedMove:
        plan.after.push_back({index, 0});
        break;
    }
  }

  // The tool at the replay position (not on drill depth points, which show
  // the drill cylinder).
  if (p.replayPos > 0 && (show & show::ToolSymbol) && data) {
    PointList::Cursor cursor(data->points);
    const std::vector<SceneArrays::StepRun>& runs = scene.stepRuns;
    // Several runs can carry the same step, so the search goes on after a match.
    for (size_t r = 0; r < runs.size(); ++r) {
      if (runs[r].step != p.replayPos) continue;
      // A run ends where the next begins, the last one at the end of the walk, and neither reaches
      // past the cut.
      const long long to = std::min(r + 1 < runs.size() ? static_cast<long long>(runs[r + 1].move) : first + walked, cut);
      for (long long i0 = runs[r].move; i0 < to; ++i0) {
        const size_t i = static_cast<size_t>(i0);
        if (i + 1 >= data->points.size()) break;
        const PointList::Core e = cursor.CoreAt(i + 1);
        if ((e.Flags & pf::PenUp) || (e.Marks & pm::MillDepth)) continue;
        ToolAt t;
        // The frame comes from the move's start point and the position from its end point. The
        // position stays untransformed, so the drawer has to apply the frame.
        t.frame = scene.FrameOfMove(static_cast<uint32_t>(i));
        t.p[0] = VertexFloat(e.X), t.p[1] = VertexFloat(e.Y), t.p[2] = VertexFloat(e.Z);
        if (const SceneArrays::ToolRun* run = scene.ToolOfMove(static_cast<uint32_t>(i)))
          t.diameter = run->diameter, t.type = run->type;
        plan.tools.push_back(t);
      }
    }
  }
}

ReplayReach ReplayReachOfScene(const SceneArrays& scene, int replayPos) {
  // A run of one step at a time.
  ReplayReachWalk walk(scene.firstMove, scene.movesWalked, replayPos);
  // The moves of a run share one step, so its first move stands for all of them. Feeding stops at
  // the first run that Moves refuses.
  if (walk.Walks())
    for (const SceneArrays::StepRun& run : scene.stepRuns)
      if (!walk.Moves(run.move, run.step)) break;
  return walk.Result();
}

// Appends to both arrays without clearing them, one colour per vertex.
void CylinderMesh(const SceneArrays& scene, const std::vector<FrameItem>& cylinders, std::vector<float>& vertices,
                  std::vector<uint32_t>& colors) {
  constexpr int kSides = 16;
  double ring[kSides + 1][2];
  for (int i = 0; i <= kSides; ++i) {
    // The modulo makes entry 16 identical to entry 0, so the last side meets the first without a
    // rounding gap.
    const double a = 2 * 3.14159265358979323846 * (i % kSides) / kSides;
    ring[i][0] = std::sin(a), ring[i][1] = std::cos(a);
  }
  auto withAlpha = [](uint32_t c, double alpha) {
    // Replaces the top byte: 0.15 becomes 38 and 0.45 becomes 115.
    return (c & 0xFFFFFFu) | (static_cast<uint32_t>(std::lround(alpha * 255)) << 24);
  };
  const Emitter em{scene};
  for (const FrameItem& item : cylinders) {
    const SceneSymbol& sym = scene.symbols[item.symbol];
    const double r = item.size;
    const bool alongX = sym.kind == SymbolKind::CylinderX;
    const bool tapping = sym.cycleKind == 1 || sym.cycleKind == 6;
    // Only a tapping drill cylinder loses its point; the lathe cylinders keep theirs for every
    // cycle kind. Radius 5 gives a point 3.004 high.
    const double tip = (sym.kind == SymbolKind::DrillCylinder && tapping) ? 0 : 0.6008 * r;
    // The absolute distance makes the cylinder extend from the depth point toward the positive
    // axis, whichever way the move ran: from Z 2 to Z -10 it is 12 long.
    const double depth = alongX ? std::fabs(static_cast<double>(sym.s[0]) - sym.e[0])
                                : std::fabs(static_cast<double>(sym.s[2]) - sym.e[2]);
    const uint32_t wall = (sym.bits & SceneSymbol::kOverlay) ? scene.overlay : withAlpha(scene.cycle, 0.15);
    const uint32_t cap = withAlpha(scene.cycle, 0.45);
    // A point at angle index i, radius rr, `along` from the depth point along
    // the cylinder's axis.
    auto at = [&](int i, double rr, double along, double out[3]) {
      const double u = rr * ring[i][0], v = rr * ring[i][1];
      if (alongX)  // the local frame turned 90 degrees about Y: (u, v, w) -> (w, v, -u)
        out[0] = sym.e[0] + along, out[1] = sym.e[1] + v, out[2] = sym.e[2] - u;
      else
        out[0] = sym.e[0] + u, out[1] = sym.e[1] + v, out[2] = sym.e[2] + along;
    };
    auto triangle = [&](const double a[3], const double b[3], const double c[3], uint32_t color) {
      em.Put(vertices, sym.frame, a);
      em.Put(vertices, sym.frame, b);
      em.Put(vertices, sym.frame, c);
      colors.insert(colors.end(), {color, color, color});
    };
    double a[3], b[3], c[3], d[3];
    for (int i = 0; i < kSides; ++i) {
      // Wall from the top of the point to the cap.
      at(i, r, tip, a), at(i + 1, r, tip, b), at(i + 1, r, depth, c), at(i, r, depth, d);
      // Two triangles share the diagonal a-c and fill one side of the wall. With a point a
      // cylinder takes 64 triangles, without one 48.
      triangle(a, b, c, wall);
      triangle(a, c, d, wall);
      // Without this test a tip of 0 would add a flat disc at the depth point; as it is, that end
      // stays open.
      if (tip != 0) {  // the point, down to the depth point
        double apex[3];
        // At radius 0 the angle index has no effect, so any index gives the point on the axis.
        at(0, 0, 0, apex);
        triangle(apex, a, b, wall);
      }
    }
    double centre[3];
    at(0, 0, depth, centre);
    for (int i = 0; i < kSides; ++i) {
      at(i, r, depth, a), at(i + 1, r, depth, b);
      triangle(centre, a, b, cap);
    }
  }
}

}  // namespace backplot
