#include "backplot/PlotScene.h"

namespace backplot {

namespace {

constexpr uint32_t kPalette[16] = {0x000000, 0xFFFF00, 0x000080, 0x008000, 0x800000, 0x00FF00,
                                   0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x008080, 0x0000FF,
                                   0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFFFF};

bool InBox(const PlotPoint& p, const SceneOptions& o) {
  return o.boxLow[0] <= p.X && p.X <= o.boxHigh[0] && o.boxLow[1] <= p.Y && p.Y <= o.boxHigh[1] &&
         o.boxLow[2] <= p.Z && p.Z <= o.boxHigh[2];
}

void Put(std::vector<float>& v, std::vector<float>& c, const PlotPoint& p, Rgb col) {
  v.insert(v.end(), {static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)});
  c.insert(c.end(), {col.r, col.g, col.b});
}

}  // namespace

Rgb ColorFromWin(uint32_t c) {
  return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
          static_cast<float>((c >> 16) & 0xFF) / 255.0f};
}

uint32_t PaletteColor(int i) { return kPalette[((i % 16) + 16) % 16]; }

SceneArrays BuildSceneArrays(const PlotData& data, const SceneOptions& o) {
  SceneArrays out;
  const size_t n = data.points.size();
  if (n < 2) return out;
  const Rgb feed = ColorFromWin(o.feed), rapid = ColorFromWin(o.rapid), highlight = ColorFromWin(o.highlight),
            cycle = ColorFromWin(o.cycle);
  const int mode = (o.colorMode < 0 || o.colorMode > 8) ? 8 : o.colorMode;
  Rgb current = feed;
  int palette = 0;
  auto advance = [&] { current = ColorFromWin(PaletteColor(++palette)); };
  double lastA = 0, lastB = 0, lastC = 0;
  const size_t first = o.firstPoint > 0 ? static_cast<size_t>(o.firstPoint) : 0;
  out.lines.reserve((n - first) * 6);
  out.lineColors.reserve((n - first) * 6);
  for (size_t i = first; i + 1 < n; ++i) {
    const PlotPoint& s = data.points[i];
    const PlotPoint& e = data.points[i + 1];
    const bool isRapid = (e.Flags & pf::Rapid) != 0;
    if (mode == 8 && !o.overplotShown && (e.Marks & pm::OverplotStart)) break;
    // Palette advances change the current colour for this and later moves.
    if ((mode == 0 && (e.Flags & pf::ToolChanged)) || (mode == 1 && (e.Flags & pf::FeedChanged)) ||
        (mode == 2 && (e.Flags & pf::SpeedChanged)))
      advance();
    if (mode == 6) {
      if (o.multiaxis && s.C != lastC) lastC = s.C, advance();
      if (s.B != lastB) lastB = s.B, advance();
      if (s.A != lastA) lastA = s.A, advance();
    }
    Rgb col = isRapid ? rapid : ((e.Flags & (pf::CyclePoint | pf::CycleMove)) ? cycle : current);
    // A highlight colours this move only.
    if ((mode == 7 && (InBox(s, o) || InBox(e, o))) || (mode == 5 && (e.Flags & pf::Arc)) ||
        (mode == 3 && (e.Flags & pf::Incremental)) || (mode == 4 && (e.Flags & (pf::CompLeft | pf::CompRight))))
      col = highlight;
    if (e.Flags & pf::PenUp) continue;
    if (isRapid) {
      Put(out.rapids, out.rapidColors, s, col);
      Put(out.rapids, out.rapidColors, e, col);
    } else {
      Put(out.lines, out.lineColors, s, col);
      Put(out.lines, out.lineColors, e, col);
      if (e.Flags & pf::CycleMove) Put(out.points, out.pointColors, e, col);
    }
  }
  return out;
}

}  // namespace backplot
