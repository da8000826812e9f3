// The moves drawn on the processor: OpenGL's one-pixel lines, the rapids'
// dashes, the order of the moves over each other in any number of parts, and
// arcs drawn only as finely as the picture needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlotHelper.h"
#include "backplot/ArcInterpolation.h"
#include "backplot/MoveRaster.h"

using namespace backplot;
using namespace backplot::test;

namespace {

constexpr int kW = 40, kH = 30;

// Model x, y are window pixels of a kW x kH picture.
Mat4 PixelMatrix(int w = kW, int h = kH) {
  Mat4 m = IdentityMatrix();
  m[0] = 2.0 / w, m[12] = -1;
  m[5] = 2.0 / h, m[13] = -1;
  return m;
}

std::set<std::pair<int, int>> Inked(const std::vector<uint32_t>& picture, int w = kW) {
  std::set<std::pair<int, int>> out;
  for (size_t i = 0; i < picture.size(); ++i)
    if (picture[i]) out.insert({static_cast<int>(i % w), static_cast<int>(i / w)});
  return out;
}

SceneArrays Lines(const std::vector<std::array<float, 4>>& lines, bool rapid) {
  SceneArrays s;
  for (const auto& l : lines) {
    auto& v = rapid ? s.rapids : s.lines;
    auto& c = rapid ? s.rapidColors : s.lineColors;
    v.insert(v.end(), {l[0], l[1], 0, l[2], l[3], 0});
    c.insert(c.end(), {0xFF0000FFu, 0xFF0000FFu});
  }
  return s;
}

const std::vector<uint32_t>& Draw(MoveRaster& raster, const SceneArrays& s, double tolerance = 0.25, int w = kW,
                                  int h = kH) {
  RasterFrame f;
  f.mvp = PixelMatrix(w, h);
  f.width = w, f.height = h;
  f.lines = s.LineCount(), f.arcs = s.arcs.size(), f.rapids = s.RapidCount();
  f.tolerance = tolerance;
  return raster.Draw(s, f);
}

// `rounds` times a line, an arc and a rapid crossing the field of 80 x 60
// with the earlier ones, in `tools` tools by turns.
std::string CrossingMoves(int rounds, int tools) {
  std::string text = "G90 G17\nG0 X0 Y0\n";
  for (int i = 0; i < rounds; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "T%d G1 X%d Y%d F100\nG%d X%d Y%d R%d\nG0 X%d Y%d\n", i % tools + 1,
                  (i * 37) % 80, (i * 53) % 60, i % 2 ? 2 : 3, (i * 11) % 80, (i * 29) % 60, 20 + i % 30,
                  (i * 17) % 80, (i * 7) % 60);
    text += line;
  }
  return text + "M30\n";
}

struct LineCase {
  const char* name;
  std::array<float, 4> line;  // x0, y0, x1, y1 in window pixels
  std::set<std::pair<int, int>> pixels;
};

// A pixel for each column (row) whose centre the line passes, half open at
// its end; the start's pixel when the line starts inside its diamond, not
// the end's when it ends inside it; nothing for no length.
TEST(MoveRaster, LinesTakeThePixelsWhoseDiamondsTheyLeave) {
  const LineCase cases[] = {
      {"Right", {2.2f, 3.5f, 6.2f, 3.5f}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {"Left", {6.2f, 3.5f, 2.2f, 3.5f}, {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"StartsPastTheCentreInsideTheDiamond", {2.7f, 3.5f, 5.2f, 3.5f}, {{2, 3}, {3, 3}, {4, 3}}},
      {"StartsInACorner", {2.9f, 3.9f, 5.2f, 3.9f}, {{3, 3}, {4, 3}}},
      {"EndsInsideTheDiamond", {2.2f, 3.5f, 5.8f, 3.5f}, {{2, 3}, {3, 3}, {4, 3}}},
      {"Up", {4.5f, 1.2f, 5.5f, 5.2f}, {{4, 1}, {4, 2}, {5, 3}, {5, 4}}},
      {"Diagonal", {1.1f, 1.1f, 4.1f, 4.1f}, {{1, 1}, {2, 2}, {3, 3}}},
      {"NoLength", {3.5f, 3.5f, 3.5f, 3.5f}, {}},
      {"WithinOneDiamond", {3.4f, 3.5f, 3.6f, 3.5f}, {}},
      {"ClippedAtTheEdges", {-20.5f, 2.5f, 100.5f, 2.5f}, {}},
  };
  MoveRaster raster(1);
  for (const LineCase& c : cases) {
    std::set<std::pair<int, int>> want = c.pixels;
    if (std::string(c.name) == "ClippedAtTheEdges")
      for (int x = 0; x < kW; ++x) want.insert({x, 2});
    EXPECT_EQ(Inked(Draw(raster, Lines({c.line}, false))), want) << c.name;
  }
}

// Rapid moves: 2 pixels on, 2 off along the major axis from the move's
// start, the pattern running on before it for a first pixel whose centre
// lies there.
TEST(MoveRaster, RapidsAreDashedFromTheirStart) {
  MoveRaster raster(1);
  std::set<std::pair<int, int>> want;
  for (int x = 0; x < 20; ++x)
    if ((x / 2) % 2 == 1) want.insert({x, 5});
  EXPECT_EQ(Inked(Draw(raster, Lines({{0.3f, 5.5f, 20.3f, 5.5f}}, true))), want);
  // Going down from 20.3: the pixel of the start (centre 20.5, before it) is on.
  std::set<std::pair<int, int>> down;
  for (int y = 1; y <= 20; ++y)
    if (static_cast<int>(std::floor((20.3 - (y + 0.5)) / 2)) % 2 != 0) down.insert({7, y});
  EXPECT_EQ(Inked(Draw(raster, Lines({{7.5f, 20.3f, 7.5f, 0.3f}}, true))), down);
  EXPECT_TRUE(down.count({7, 20}));
}

// The plot of a program of arcs, lines and rapids crossing each other in many
// colours: the same picture in one part and in several; arcs drawn by detail
// within a pixel of the lines through every point; arcs outside the picture
// draw nothing.
TEST(MoveRaster, PartsAndDetailKeepThePicture) {
  PlotRun run;
  Plot(run, CrossingMoves(60, 7));
  SceneOptions o;
  o.colorMode = 0;  // a colour a tool
  const SceneArrays scene = BuildSceneArrays(run.data, o);
  ASSERT_GT(scene.arcs.size(), 50u);
  constexpr int w = 200, h = 160;
  // Model 0..100 x 0..80 fills the picture.
  Mat4 m = IdentityMatrix();
  m[0] = 2.0 / 100, m[12] = -1, m[5] = 2.0 / 80, m[13] = -1;
  RasterFrame f;
  f.mvp = m;
  f.width = w, f.height = h;
  f.lines = scene.LineCount(), f.arcs = scene.arcs.size(), f.rapids = scene.RapidCount();
  MoveRaster one(1, 0), four(4, 0);
  const std::vector<uint32_t> a = one.Draw(scene, f), b = four.Draw(scene, f);
  EXPECT_EQ(a, b);
  EXPECT_GT(Inked(a, w).size(), 3000u);

  // The arcs alone in one colour: each pixel drawn by detail has one within
  // a pixel in the picture through every point, and the other way round.
  const SceneArrays plain = BuildSceneArrays(run.data, SceneOptions{});
  f.lines = f.rapids = 0;
  const std::vector<uint32_t> detail = one.Draw(plain, f);
  f.tolerance = 0;
  const std::vector<uint32_t> every = one.Draw(plain, f);
  auto unmatched = [&](const std::vector<uint32_t>& x, const std::vector<uint32_t>& y) {
    int n = 0;
    for (int py = 1; py + 1 < h; ++py)
      for (int px = 1; px + 1 < w; ++px) {
        const uint32_t c = x[static_cast<size_t>(py * w + px)];
        if (!c) continue;
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) found |= y[static_cast<size_t>((py + dy) * w + px + dx)] == c;
        n += !found;
      }
    return n;
  };
  EXPECT_GT(Inked(detail, w).size(), 2000u);
  EXPECT_EQ(unmatched(detail, every), 0);
  EXPECT_EQ(unmatched(every, detail), 0);

  // The arcs moved far off the picture: nothing is drawn.
  f.mvp[12] = 5;
  const std::vector<uint32_t> off = one.Draw(plain, f);
  EXPECT_TRUE(Inked(off, w).empty());
}

// A replay: each frame of the same scene and view draws the moves up to the
// next block over the last picture (new lines still go under the rapids
// drawn before); going back draws the frame whole. Each picture is the one a
// whole drawing gives.
TEST(MoveRaster, MovesAddedOverTheLastPictureGiveTheWholePicture) {
  PlotRun run;
  Plot(run, CrossingMoves(40, 5));
  SceneOptions o;
  o.colorMode = 0;
  const SceneArrays scene = BuildSceneArrays(run.data, o);
  constexpr int w = 120, h = 100;
  RasterFrame f;
  f.mvp = IdentityMatrix();
  f.mvp[0] = 2.0 / 100, f.mvp[12] = -1, f.mvp[5] = 2.0 / 80, f.mvp[13] = -1;
  f.width = w, f.height = h;
  f.sceneKey = 1;
  auto upTo = [&](uint32_t cut) {
    auto before = [cut](const std::vector<uint32_t>& moves) {
      return static_cast<size_t>(std::lower_bound(moves.begin(), moves.end(), cut) - moves.begin());
    };
    f.lines = before(scene.lineMoves);
    f.rapids = before(scene.rapidMoves);
    f.arcs = static_cast<size_t>(
        std::lower_bound(scene.arcs.begin(), scene.arcs.end(), cut, [](const SceneArc& a, uint32_t c) { return a.move < c; }) -
        scene.arcs.begin());
  };
  MoveRaster replay(1), whole(1);
  const uint32_t moves = static_cast<uint32_t>(run.data.points.size());
  std::vector<uint32_t> cuts;
  for (uint32_t cut = 0; cut <= moves; cut += 7) cuts.push_back(cut);
  cuts.push_back(moves / 2);  // back
  cuts.push_back(moves);
  for (uint32_t cut : cuts) {
    upTo(cut);
    const std::vector<uint32_t> a = replay.Draw(scene, f);
    RasterFrame once = f;
    once.sceneKey = 0;
    EXPECT_EQ(a, whole.Draw(scene, once)) << "up to move " << cut;
  }
}

// Many moves over a small picture (at least 3 a pixel): drawn whole, a layer
// takes its moves from the last one back and passes over those whose pixels
// are all coloured, or, where few are (many moves along one row), draws the
// earlier ones in order under the last ones. Either way the picture, in one
// part or in three, with arcs between lines or one after another, is the one
// the moves give drawn in order over an empty picture (the replay's way).
TEST(MoveRaster, ADensePictureDrawnFromTheLastMoveIsTheOrderedOne) {
  std::string row = "G90 G17\nG0 X0 Y40\n";
  for (int i = 0; i < 4000; ++i) row += "T" + std::to_string(i % 5 + 1) + (i % 2 ? " G1 X0 Y40\n" : " G1 X100 Y40\n");
  row += "M30\n";
  // Runs of arcs one after another, a tool a run.
  std::string arcs = "G90 G17\nG0 X10 Y10\n";
  for (int i = 0; i < 3000; ++i) {
    char line[80];
    if (i % 6 == 0)
      std::snprintf(line, sizeof line, "T%d G1 X%d Y%d\n", i / 6 % 5 + 1, (i * 37) % 80 + 10, (i * 53) % 60 + 10);
    else
      std::snprintf(line, sizeof line, "G%d X%d Y%d R%d\n", i % 2 ? 2 : 3, (i * i * 7) % 79 + 10, (i * 29) % 59 + 10,
                    5 + i % 23);
    arcs += line;
  }
  arcs += "M30\n";
  struct DenseCase {
    const char* name;
    std::string program;
    int w, h;
  };
  const DenseCase cases[] = {{"crossing", CrossingMoves(600, 7), 40, 30},
                             {"crossing, small picture", CrossingMoves(2000, 7), 16, 12},
                             {"crossing, wider", CrossingMoves(2000, 5), 60, 45},
                             {"along one row", row, 40, 30},
                             {"arcs one after another", arcs, 16, 12}};
  for (const DenseCase& c : cases) {
    PlotRun run;
    Plot(run, c.program);
    SceneOptions o;
    o.colorMode = 0;  // a colour a tool
    const SceneArrays scene = BuildSceneArrays(run.data, o);
    RasterFrame f;
    f.mvp = IdentityMatrix();
    f.mvp[0] = 2.0 / 100, f.mvp[12] = -1, f.mvp[5] = 2.0 / 80, f.mvp[13] = -1;
    f.width = c.w, f.height = c.h;
    f.sceneKey = 1;
    MoveRaster ordered(1);
    (void)ordered.Draw(scene, f);  // nothing yet
    f.lines = scene.LineCount(), f.arcs = scene.arcs.size(), f.rapids = scene.RapidCount();
    const std::vector<uint32_t> want = ordered.Draw(scene, f);
    EXPECT_GE(Inked(want, c.w).size(), static_cast<size_t>(c.w)) << c.name;
    f.sceneKey = 0;
    MoveRaster one(1, 0), three(3, 0);
    EXPECT_EQ(one.Draw(scene, f), want) << c.name;
    EXPECT_EQ(three.Draw(scene, f), want) << c.name;
  }
}

}  // namespace
