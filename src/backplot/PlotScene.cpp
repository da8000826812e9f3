#include "backplot/PlotScene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backplot/BackplotSettings.h"
#include "platform/LargeMemory.h"
#include "platform/PrefaultAhead.h"

namespace backplot {

namespace {

constexpr uint32_t kPalette[16] = {0x000000, 0xFFFF00, 0x000080, 0x008000, 0x800000, 0x00FF00,
                                   0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x008080, 0x0000FF,
                                   0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFFFF};

bool InBox(const PlotPoint& p, const SceneOptions& o) {
  return o.boxLow[0] <= p.X && p.X <= o.boxHigh[0] && o.boxLow[1] <= p.Y && p.Y <= o.boxHigh[1] &&
         o.boxLow[2] <= p.Z && p.Z <= o.boxHigh[2];
}

void Set3(float out[3], double x, double y, double z) {
  out[0] = VertexFloat(x);
  out[1] = VertexFloat(y);
  out[2] = VertexFloat(z);
}

}  // namespace

float VertexFloat(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);  // also NaN
}

Rgb ColorFromWin(uint32_t c) {
  return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
          static_cast<float>((c >> 16) & 0xFF) / 255.0f};
}

uint32_t PaletteColor(int i) { return kPalette[((i % 16) + 16) % 16]; }

int NextPaletteIndex(int index, uint32_t background, uint32_t rapid) {
  background &= 0xFFFFFF;
  rapid &= 0xFFFFFF;
  auto step = [](int i) { return i + 1 > 15 ? 0 : i + 1; };
  index = step(((index % 16) + 16) % 16);
  // At most two entries are skipped: the palette's entries differ.
  for (int guard = 0; guard < 16 && (kPalette[index] == background || kPalette[index] == rapid); ++guard)
    index = step(index);
  return index;
}

Mat4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4 MultiplyMatrix(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

Mat4 RotationMatrix(double degrees, double x, double y, double z) {
  const double a = degrees * 0.017453292519943295, c = std::cos(a), s = std::sin(a), t = 1 - c;
  return {x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0,  //
          x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,  //
          x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,  //
          0,                 0,                 0,                 1};
}

Mat4 TranslationMatrix(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

void TransformPoint(const Mat4& m, const double in[3], double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
}

void TransformVector(const Mat4& m, const double in[3], double out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2];
}

uint32_t SceneArrays::FrameOfMove(uint32_t move) const {
  auto it = std::upper_bound(frameRuns.begin(), frameRuns.end(), move,
                             [](uint32_t m, const FrameRun& r) { return m < r.move; });
  return it == frameRuns.begin() ? 0 : std::prev(it)->frame;
}

const SceneArrays::ToolRun* SceneArrays::ToolOfMove(uint32_t move) const {
  auto it = std::upper_bound(toolRuns.begin(), toolRuns.end(), move,
                             [](uint32_t m, const ToolRun& r) { return m < r.move; });
  return it == toolRuns.begin() ? nullptr : &*std::prev(it);
}

int32_t SceneArrays::StepOfMove(long long k) const {
  const long long move = firstMove + k;
  auto it = std::upper_bound(stepRuns.begin(), stepRuns.end(), move,
                             [](long long m, const StepRun& r) { return m < static_cast<long long>(r.move); });
  return it == stepRuns.begin() ? 0 : std::prev(it)->step;
}

void SceneArrays::ArcBounds(const SceneArc& a, double centre[3], double& radius) const {
  const PointList::Arc& arc = pointList->ArcAt(a.arc);
  const double axialEnd = arc.eAxial == kNone ? arc.axial0 + arc.axialStep * (arc.count - 1) : arc.eAxial;
  const double plane[3] = {arc.c1, arc.c2, (arc.axial0 + axialEnd) / 2};
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = plane[arc.from[i]] + arc.shift[i];
  // The end and the start point may lie off the circle by a rounding of the
  // program's numbers; the frame turns and shifts, keeping sizes.
  const double e[3] = {arc.e1 - arc.c1, arc.e2 - arc.c2, 0};
  radius = std::max(arc.r, std::hypot(e[0], e[1])) + std::fabs(axialEnd - arc.axial0) / 2;
  if (a.frame != 0 && a.frame < frames.size()) {
    TransformPoint(frames[a.frame], c, centre);
  } else {
    for (int i = 0; i < 3; ++i) centre[i] = c[i];
  }
  // The start point, as drawn.
  const double s[3] = {a.s[0] - centre[0], a.s[1] - centre[1], a.s[2] - centre[2]};
  radius = std::max(radius, std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]));
  radius *= 1 + 1e-9;
  radius += 1e-9;
}

ExpandedScene ExpandScene(const SceneArrays& scene) {
  ExpandedScene x;
  SceneArrays& a = x.arrays;
  a = scene;
  a.lines.clear(), a.lineColors.clear(), a.lineMoves.clear(), a.arcs.clear(), a.blocks.clear();
  // The block of each pair and piece, from the lookup.
  std::vector<int32_t> lineBlock(scene.LineCount()), rapidBlock(scene.RapidCount()), arcBlock(scene.arcs.size());
  for (const auto& [block, entry] : scene.blocks) {
    if (entry & SceneArrays::kArcEntry)
      arcBlock[entry & ~SceneArrays::kArcEntry] = block;
    else if (entry & SceneArrays::kRapidEntry)
      rapidBlock[entry & ~SceneArrays::kRapidEntry] = block;
    else
      lineBlock[entry] = block;
  }
  // Lines and pieces in drawing order, the block entries in the order of the
  // moves (as the walk made them), then sorted as the walk sorts them.
  size_t line = 0, arc = 0, rapid = 0;
  const size_t lines = scene.LineCount(), rapids = scene.RapidCount();
  auto pair = [&](const float* s, const float* e, uint32_t color, uint32_t move, int32_t block) {
    a.blocks.push_back({block, static_cast<uint32_t>(a.lineMoves.size())});
    a.lines.insert(a.lines.end(), {s[0], s[1], s[2], e[0], e[1], e[2]});
    a.lineColors.insert(a.lineColors.end(), {color, color});
    a.lineMoves.push_back(move);
  };
  while (line < lines || arc < scene.arcs.size() || rapid < rapids) {
    const uint64_t none = ~uint64_t{0};
    const uint64_t lm = line < lines ? scene.lineMoves[line] : none;
    const uint64_t am = arc < scene.arcs.size() ? scene.arcs[arc].move : none;
    const uint64_t rm = rapid < rapids ? scene.rapidMoves[rapid] : none;
    if (rm < lm && rm < am) {
      a.blocks.push_back({rapidBlock[rapid], static_cast<uint32_t>(rapid) | SceneArrays::kRapidEntry});
      ++rapid;
    } else if (am < lm) {
      const SceneArc& p = scene.arcs[arc];
      std::vector<float> v;
      scene.ForEachArcVertex(p, [&](const float* q) { v.insert(v.end(), q, q + 3); });
      for (size_t k = 0; k + 1 < v.size() / 3; ++k)
        pair(&v[k * 3], &v[k * 3 + 3], p.color, p.move + static_cast<uint32_t>(k), arcBlock[arc]);
      ++arc;
    } else {
      pair(&scene.lines[line * 6], &scene.lines[line * 6 + 3], scene.lineColors[line * 2 + 1], scene.lineMoves[line],
           lineBlock[line]);
      ++line;
    }
  }
  const auto byBlock = [](const auto& p, const auto& q) { return p.first < q.first; };
  if (!std::is_sorted(a.blocks.begin(), a.blocks.end(), byBlock))
    std::stable_sort(a.blocks.begin(), a.blocks.end(), byBlock);
  for (long long k = 0; k < scene.movesWalked; ++k) x.moveSteps.push_back(scene.StepOfMove(k));
  return x;
}

SceneArrays BuildSceneArrays(const PlotData& data, const SceneOptions& o) {
  SceneArrays out;
  out.frames.push_back(IdentityMatrix());
  out.highlight = PackedColor(o.highlight);
  out.cycle = PackedColor(o.cycle);
  out.background = PackedColor(o.background);
  out.overlay = PackedColor(o.overlay);
  out.multiaxis = o.multiaxis;
  out.wireEdm = o.wireEdm;
  out.aAxisY = o.aAxisY, out.aAxisZ = o.aAxisZ, out.bAxisX = o.bAxisX, out.bAxisZ = o.bAxisZ;
  if (data.extents.Known())
    for (int k = 0; k < 3; ++k) out.extMin[k] = data.extents.min[k], out.extMax[k] = data.extents.max[k];
  const size_t n = data.points.size();
  const size_t first = o.firstPoint > 0 ? static_cast<size_t>(o.firstPoint) : 0;
  out.firstMove = static_cast<int>(std::min(first, n));
  if (n < 2 || first + 1 >= n) return out;

  const uint32_t rapidColor = PackedColor(o.rapid), highlight = out.highlight, cycleColor = out.cycle,
                 overlayColor = PackedColor(o.overlay);
  const int mode = (o.overplotLoaded || o.colorMode < 0 || o.colorMode > 8) ? kColorNone : o.colorMode;
  uint32_t current = PackedColor(o.feed);
  int palette = 0;
  auto advance = [&] {
    palette = NextPaletteIndex(palette, o.background, o.rapid);
    current = PackedColor(PaletteColor(palette));
  };
  double lastA = 0, lastB = 0, lastC = 0;
  Mat4 m = IdentityMatrix();
  bool turned = false;  // m is not the identity
  uint32_t frame = 0;
  bool axesDrawn = false, rotatedDrawn = false, aMarked = false, bMarked = false, overlay = false;
  double lastTool = 0;
  bool toolLooked = false;
  float diameter = -1;
  int toolType = 0;

  // The moves become line pairs and arc pieces: room for one each of the
  // straight points and the arcs; the line pairs (filled ahead, see below)
  // come from the straight points, the arcs' moves going into pieces.
  const size_t moves = std::min(n - 1 - first, data.points.CoreCount() + data.points.ArcCount());
  const size_t straight = std::min(moves, data.points.CoreCount());
  // Tens of megabytes for a big plot, filled once from start to end: on huge
  // pages they take a fault every 2 MB instead of every 4 KB.
  auto reserve = [](auto& v, size_t count) {
    v.reserve(count);
    platform::AdviseHugePages(v.data(), v.capacity() * sizeof(v[0]));
  };
  reserve(out.lines, straight * 6);
  reserve(out.lineColors, straight * 2);
  reserve(out.lineMoves, straight);
  reserve(out.blocks, moves);
  // The arc pieces, the step runs (a run a block) and the rapids grow as
  // the walk goes: reserved at their most, only the pages they fill are
  // touched, where doubling would fill fresh memory again at every step.
  reserve(out.arcs, std::min(moves, data.points.ArcCount()));
  reserve(out.stepRuns, moves);
  reserve(out.rapids, moves * 6);
  reserve(out.rapidColors, moves * 2);
  reserve(out.rapidMoves, moves);
  auto room = [](auto& v) {
    return platform::PrefaultAhead::Range{v.data(), v.capacity() * sizeof(v[0])};
  };
  const platform::PrefaultAhead prefault({room(out.lines), room(out.lineColors), room(out.lineMoves), room(out.blocks)});
  out.pointList = &data.points;

  auto vertex = [&](const PlotPoint& p, float out3[3]) {
    if (!turned) {
      Set3(out3, p.X, p.Y, p.Z);
      return;
    }
    const double in[3] = {p.X, p.Y, p.Z};
    double r[3];
    TransformPoint(m, in, r);
    Set3(out3, r[0], r[1], r[2]);
  };
  auto put = [&](std::vector<float>& v, const PlotPoint& p) {
    float f[3];
    vertex(p, f);
    // One element at a time: the room is there, where a list insert takes
    // the general path of a range insert.
    v.push_back(f[0]);
    v.push_back(f[1]);
    v.push_back(f[2]);
  };
  auto stepOf = [&](uint32_t move, int32_t step) {
    ++out.movesWalked;
    if (out.stepRuns.empty() || out.stepRuns.back().step != step) out.stepRuns.push_back({move, step});
  };

  PointList::Cursor cursor(data.points);
  // A walk that starts inside the second program (the display was cleared
  // there) is in it from its first move: hidden, nothing is walked; shown, in
  // the overlay colour.
  if (mode == kColorNone && o.overplotLoaded)
    for (size_t k = 0; k <= first; ++k) {
      if (!(cursor.CoreAt(k).Marks & pm::OverplotStart)) continue;
      if (!o.overplotShown) {
        out.walkEnd = static_cast<long long>(first);
        return out;
      }
      overlay = true;
      break;
    }

  // An arc's moves take one colour unless the colour mode looks at each
  // move's ends or steps the palette at each of its points.
  auto arcKeepsColour = [&](uint32_t flags) {
    if (mode == kColorBox) return false;
    if (mode == kColorTool && (flags & pf::ToolChanged)) return false;
    if (mode == kColorFeed && (flags & pf::FeedChanged)) return false;
    if (mode == kColorSpeed && (flags & pf::SpeedChanged)) return false;
    return true;
  };

  PlotPoint s, e = cursor[first];
  for (size_t i = first; i + 1 < n; ++i) {
    s = e;
    e = cursor[i + 1];
    const uint32_t move = static_cast<uint32_t>(i);
    stepOf(move, e.StepNo);
    const bool rapid = (e.Flags & pf::Rapid) != 0;
    uint32_t col = rapid ? rapidColor : ((e.Flags & (pf::CyclePoint | pf::CycleMove)) ? cycleColor : current);

    // Tool data of the end point, looked up when the tool number changes.
    float d = -1;
    int t = 0;
    if (e.Tool != kNone && o.toolLookup) {
      if (!toolLooked || e.Tool != lastTool) {
        double dd = -1;
        int tt = 0;
        if (o.toolLookup(e.Tool, dd, tt)) {
          diameter = std::isfinite(dd) ? static_cast<float>(dd) : -1;
          toolType = tt;
        } else {
          diameter = -1, toolType = 0;
        }
        lastTool = e.Tool;
        toolLooked = true;
      }
      d = diameter, t = toolType;
    }
    if (out.toolRuns.empty() || out.toolRuns.back().diameter != d || out.toolRuns.back().type != t)
      out.toolRuns.push_back({move, d, t});

    if (mode == kColorNone) {
      if (!o.overplotShown && (e.Marks & pm::OverplotStart)) {
        out.walkEnd = static_cast<long long>(i);
        break;
      }
      if (o.overplotLoaded && (e.Marks & pm::OverplotStart)) overlay = true;
    } else if ((mode == kColorBox && (InBox(s, o) || InBox(e, o))) || (mode == kColorArcs && (e.Flags & pf::Arc)) ||
               (mode == kColorG91 && (e.Flags & pf::Incremental)) ||
               (mode == kColorRadiusComp && (e.Flags & (pf::CompLeft | pf::CompRight)))) {
      col = highlight;  // this move only
    } else if ((mode == kColorTool && (e.Flags & pf::ToolChanged)) ||
               (mode == kColorFeed && (e.Flags & pf::FeedChanged)) ||
               (mode == kColorSpeed && (e.Flags & pf::SpeedChanged))) {
      advance();
      col = current;  // also on a rapid move: stippled in the new colour
    }
    if (overlay) col = overlayColor;

    // Rotary frame from the start point's angles; the increments add up.
    if ((o.multiaxis && s.C != lastC) || s.B != lastB || s.A != lastA) {
      Mat4 inc = IdentityMatrix();
      if (o.multiaxis && s.C != lastC) {
        inc = MultiplyMatrix(inc, RotationMatrix(s.C - lastC, 0, 0, 1));
        lastC = s.C;
        if (mode == kColorRotary) advance(), col = current;
      }
      if (s.B != lastB) {
        inc = MultiplyMatrix(inc, TranslationMatrix(o.bAxisX, 0, o.bAxisZ));
        inc = MultiplyMatrix(inc, RotationMatrix(s.B - lastB, 0, 1, 0));
        inc = MultiplyMatrix(inc, TranslationMatrix(-o.bAxisX, 0, -o.bAxisZ));
        lastB = s.B;
        rotatedDrawn = false;
        if (mode == kColorRotary) advance(), col = current;
      }
      if (s.A != lastA) {
        inc = MultiplyMatrix(inc, TranslationMatrix(0, o.aAxisY, o.aAxisZ));
        inc = MultiplyMatrix(inc, RotationMatrix(s.A - lastA, 1, 0, 0));
        inc = MultiplyMatrix(inc, TranslationMatrix(0, -o.aAxisY, -o.aAxisZ));
        lastA = s.A;
        rotatedDrawn = false;
        if (mode == kColorRotary) advance(), col = current;
      }
      m = MultiplyMatrix(m, inc);
      turned = true;
      out.frames.push_back(m);
      frame = static_cast<uint32_t>(out.frames.size() - 1);
      out.frameRuns.push_back({move, frame});
    }

    // A symbol of this move (few moves ask for one).
    auto symbol = [&](SymbolKind k) {
      SceneSymbol& y = out.symbols.emplace_back();
      y.kind = k;
      y.frame = frame;
      y.move = move;
      y.color = col;
      y.block = e.BlockNo;
      y.diameter = d;
      y.toolType = static_cast<uint8_t>(t);
      y.cycleKind = static_cast<uint8_t>((e.Flags >> 24) & 0x7F);
      y.bits = (rapid ? SceneSymbol::kRapidMove : 0) | (overlay ? SceneSymbol::kOverlay : 0);
      Set3(y.s, s.X, s.Y, s.Z);
      Set3(y.e, e.X, e.Y, e.Z);
      return &y;
    };

    if (!axesDrawn) symbol(SymbolKind::Axes), axesDrawn = true;
    if ((lastB != 0 || lastA != 0) && !rotatedDrawn) symbol(SymbolKind::RotatedAxes), rotatedDrawn = true;
    if (data.bRange != 0 && o.bAxis && !bMarked) symbol(SymbolKind::MarkerB), bMarked = true;
    if (data.aRange != 0 && o.aAxis && !aMarked) symbol(SymbolKind::MarkerA), aMarked = true;

    if (e.Flags & pf::PenUp) continue;

    // The first move of an arc whose other moves would change nothing but
    // their ends (no palette step, no new frame, no symbol): the arc is drawn
    // as one piece from here to its last point.
    const PointList::Arc* arc = rapid ? nullptr : cursor.ArcOf(i + 1);
    const bool piece = arc && arc->start == i + 1 && !(arc->Flags & pf::CycleMove) &&
                       !(arc->firstMarks & pm::Tilted) && arcKeepsColour(arc->Flags) && e.A == s.A &&
                       e.B == s.B && (!o.multiaxis || e.C == s.C);
    std::vector<float>& v = rapid ? out.rapids : out.lines;
    std::vector<uint32_t>& c = rapid ? out.rapidColors : out.lineColors;
    std::vector<uint32_t>& mv = rapid ? out.rapidMoves : out.lineMoves;
    if (piece) {
      SceneArc a;
      a.move = move;
      a.arc = static_cast<uint32_t>(cursor.ArcIndexOf(i + 1));
      a.frame = frame;
      a.color = col;
      a.linesBefore = static_cast<uint32_t>(out.LineCount());
      a.count = arc->count;
      vertex(s, a.s);
      out.blocks.push_back({e.BlockNo, static_cast<uint32_t>(out.arcs.size()) | SceneArrays::kArcEntry});
      out.arcs.push_back(a);
    } else {
      out.blocks.push_back({e.BlockNo, static_cast<uint32_t>(mv.size()) | (rapid ? SceneArrays::kRapidEntry : 0)});
      put(v, s);
      put(v, e);
      c.push_back(col);
      c.push_back(col);
      mv.push_back(move);
    }

    if (e.Marks & pm::RefReturn) symbol(SymbolKind::RefReturn);
    if (s.Marks & pm::Tilted) symbol(SymbolKind::TiltMark);
    if (s.Marks & (pm::AptVector | pm::EdmGuide)) {
      SceneSymbol* g = symbol((s.Marks & pm::EdmGuide) ? SymbolKind::WireGuide : SymbolKind::AptAxis);
      Set3(g->g, s.U, s.V, s.W);
      Set3(g->h, e.U, e.V, e.W);
    }
    if (e.Flags & pf::CycleMove) {
      const uint32_t pc = overlay ? overlayColor : current;
      put(out.points, e);
      out.pointColors.push_back(pc);
      out.pointMoves.push_back(move);
      symbol(SymbolKind::CycleMark)->color = pc;
    }
    if (e.Marks & pm::MillDepth) symbol(SymbolKind::DrillCylinder);
    if ((e.Marks & (pm::LatheFaceDepth | pm::LatheSideDepth)) || (e.RecordMarks & 0xA400)) {
      if (e.Marks & pm::LatheFaceDepth)
        symbol(SymbolKind::CylinderZ);
      else if (e.Marks & pm::LatheSideDepth)
        symbol(SymbolKind::CylinderX);
    }
    if ((e.RecordMarks & rm::ApproachDeparture) == rm::ApproachDeparture) symbol(SymbolKind::MarkedMove);

    if (piece) {
      // The arc's other moves: each ends on its next point, with its step
      // (one run: the first of them starts it if the step changed).
      if (arc->count > 1) {
        stepOf(move + 1, arc->StepNo);
        out.movesWalked += arc->count - 2;
      }
      i += arc->count - 1;
      e = cursor[i + 1];
    }
  }
  // Mostly in order already (the walk goes through the program's blocks),
  // where sorting would still merge every element.
  const auto byBlock = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(out.blocks.begin(), out.blocks.end(), byBlock))
    std::stable_sort(out.blocks.begin(), out.blocks.end(), byBlock);
  return out;
}

}  // namespace backplot
