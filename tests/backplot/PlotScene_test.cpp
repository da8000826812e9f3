// The cached scene of a plot and what one frame draws of it: colours and
// palette, rotary frames, breakpoints, symbols under the show/hide word,
// symbol sizes that follow the view width, the replay limit.
#include <gtest/gtest.h>

#include <cmath>

#include "PlotHelper.h"
#include "backplot/BackplotSettings.h"
#include "backplot/PlotScene.h"
#include "backplot/PlotSymbols.h"

using namespace backplot;
using namespace backplot::test;

namespace {

PlotPoint Pt(double x, double y, double z, uint32_t flags = 0, int block = 1) {
  PlotPoint p;
  p.X = x, p.Y = y, p.Z = z;
  p.Flags = flags;
  p.BlockNo = block;
  p.StepNo = block;
  return p;
}

PlotData Data(const std::vector<PlotPoint>& pts) {
  PlotData d;
  for (const PlotPoint& p : pts) d.points.push_back(p);
  return d;
}

// Vertex k of a pair array.
std::array<float, 3> V(const std::vector<float>& a, size_t k) { return {a[k * 3], a[k * 3 + 1], a[k * 3 + 2]}; }

void ExpectNear(std::array<float, 3> v, double x, double y, double z, const char* what) {
  EXPECT_NEAR(v[0], x, 1e-4) << what;
  EXPECT_NEAR(v[1], y, 1e-4) << what;
  EXPECT_NEAR(v[2], z, 1e-4) << what;
}

constexpr int kAllShown = show::Rapids | show::CycleSymbols | show::Axis | show::ToolSymbol | show::RefReturn |
                          show::RotaryBlocks | show::ToolAxis;

TEST(PlotScene, ToolModeSkipsBackgroundAndRapidColours) {
  // Default colours: white background, red rapids.
  std::vector<PlotPoint> pts{Pt(0, 0, 0, pf::PenUp)};
  for (int i = 1; i <= 15; ++i) pts.push_back(Pt(i, 0, 0, pf::ToolChanged));
  SceneOptions o;
  o.colorMode = kColorTool;
  const SceneArrays s = BuildSceneArrays(Data(pts), o);
  ASSERT_EQ(s.LineCount(), 15u);
  const uint32_t expected[15] = {0xFFFF00, 0x000080, 0x008000, 0x800000, 0x00FF00, 0x800080, 0x808000, 0x808080,
                                 0xC0C0C0, 0x008080, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x000000, 0xFFFF00};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(s.lineColors[i * 2 + 1], PackedColor(expected[i])) << "move " << i;
  // Other colours skip other entries: a black background skips black.
  EXPECT_EQ(NextPaletteIndex(15, 0x000000, 0x0000FF), 1);
  EXPECT_EQ(NextPaletteIndex(15, 0xFFFFFF, 0x0000FF), 0);
}

TEST(PlotScene, ColourModesActOnRapidsToo) {
  const std::vector<PlotPoint> pts{Pt(0, 0, 0, pf::PenUp), Pt(1, 0, 0, pf::Rapid | pf::ToolChanged),
                                   Pt(2, 0, 0, pf::Rapid | pf::Incremental), Pt(3, 0, 0, pf::Incremental),
                                   Pt(4, 0, 0, pf::CompLeft), Pt(5, 0, 0, pf::Arc), Pt(6, 0, 0, pf::CycleMove)};
  SceneOptions o;
  struct Case {
    const char* name;
    int mode;
    std::vector<uint32_t> rapids, lines;  // Windows colours of the moves
  } cases[] = {
      {"Tool", kColorTool, {0xFFFF00, 255}, {0xFFFF00, 0xFFFF00, 0xFFFF00, 8421504}},
      {"G91", kColorG91, {255, 32768}, {32768, 16711680, 16711680, 8421504}},
      {"RadiusComp", kColorRadiusComp, {255, 255}, {16711680, 32768, 16711680, 8421504}},
      {"Arcs", kColorArcs, {255, 255}, {16711680, 16711680, 32768, 8421504}},
      {"None", kColorNone, {255, 255}, {16711680, 16711680, 16711680, 8421504}},
  };
  for (const Case& c : cases) {
    o.colorMode = c.mode;
    const SceneArrays s = BuildSceneArrays(Data(pts), o);
    ASSERT_EQ(s.RapidCount(), c.rapids.size()) << c.name;
    ASSERT_EQ(s.LineCount(), c.lines.size()) << c.name;
    for (size_t i = 0; i < c.rapids.size(); ++i) EXPECT_EQ(s.rapidColors[i * 2 + 1], PackedColor(c.rapids[i])) << c.name;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(s.lineColors[i * 2 + 1], PackedColor(c.lines[i])) << c.name;
  }
}

TEST(PlotScene, DefinedBoxTakesEitherEndIncludingBounds) {
  const std::vector<PlotPoint> pts{Pt(-5, 0, 0, pf::PenUp), Pt(0, 0, 0), Pt(5, 0, 0), Pt(20, 0, 0), Pt(30, 0, 0)};
  SceneOptions o;
  o.colorMode = kColorBox;
  o.boxLow[0] = 0, o.boxHigh[0] = 10, o.boxLow[1] = o.boxLow[2] = -1, o.boxHigh[1] = o.boxHigh[2] = 1;
  const SceneArrays s = BuildSceneArrays(Data(pts), o);
  ASSERT_EQ(s.LineCount(), 4u);
  const uint32_t hl = PackedColor(o.highlight), feed = PackedColor(o.feed);
  EXPECT_EQ(s.lineColors[1], hl);  // ends on the box's edge
  EXPECT_EQ(s.lineColors[3], hl);
  EXPECT_EQ(s.lineColors[5], hl);  // starts inside
  EXPECT_EQ(s.lineColors[7], feed);
}

TEST(PlotScene, RotaryAnglesTurnTheMovesAboutTheAxisLines) {
  SceneOptions o;
  o.bAxisX = 5, o.bAxisZ = 0, o.aAxisY = 0, o.aAxisZ = 2;
  auto at = [](double x, double y, double z, double a, double b, double c) {
    PlotPoint p = Pt(x, y, z);
    p.A = a, p.B = b, p.C = c;
    return p;
  };
  {
    // B 90 about the line X 5, Z 0 parallel to Y: the start point's angle
    // turns both ends of its move.
    const SceneArrays s = BuildSceneArrays(Data({at(10, 0, 0, 0, 90, 0), at(10, 3, 0, 0, 90, 0)}), o);
    ASSERT_EQ(s.LineCount(), 1u);
    ExpectNear(V(s.lines, 0), 5, 0, -5, "B start");
    ExpectNear(V(s.lines, 1), 5, 3, -5, "B end");
  }
  {
    // A 90 about the line Y 0, Z 2 parallel to X.
    const SceneArrays s = BuildSceneArrays(Data({at(0, 1, 2, 90, 0, 0), at(4, 1, 2, 90, 0, 0)}), o);
    ExpectNear(V(s.lines, 0), 0, 0, 3, "A start");
    ExpectNear(V(s.lines, 1), 4, 0, 3, "A end");
  }
  {
    // The angle of the start point counts: a move to a turned point is drawn
    // in the old frame.
    const SceneArrays s = BuildSceneArrays(Data({at(10, 0, 0, 0, 0, 0), at(10, 0, 1, 0, 90, 0)}), o);
    ExpectNear(V(s.lines, 1), 10, 0, 1, "old frame");
  }
  {
    // C turns about Z only on a Multiaxis Lathe.
    const std::vector<PlotPoint> pts{at(1, 0, 0, 0, 0, 90), at(2, 0, 0, 0, 0, 90)};
    ExpectNear(V(BuildSceneArrays(Data(pts), o).lines, 0), 1, 0, 0, "C on a mill");
    o.multiaxis = true;
    ExpectNear(V(BuildSceneArrays(Data(pts), o).lines, 0), 0, 1, 0, "C on a multiaxis lathe");
    o.multiaxis = false;
  }
  {
    // The increments add up in the order they came: A 90 and then B 90 on
    // top of it is not the same as both at once.
    const std::vector<PlotPoint> pts{at(0, 0, 0, 90, 0, 0), at(0, 0, 0, 90, 90, 0), at(1, 0, 0, 90, 90, 0)};
    o.aAxisZ = 0, o.bAxisX = 0;
    const SceneArrays s = BuildSceneArrays(Data(pts), o);
    const Mat4 expected = MultiplyMatrix(RotationMatrix(90, 1, 0, 0), RotationMatrix(90, 0, 1, 0));
    const double one[3] = {1, 0, 0};
    double r[3];
    TransformPoint(expected, one, r);
    ExpectNear(V(s.lines, 3), r[0], r[1], r[2], "A then B");
    EXPECT_EQ(s.frames.size(), 3u);
  }
}

TEST(PlotScene, RotaryModeAdvancesOncePerChangedAxis) {
  PlotPoint a = Pt(0, 0, 0, pf::PenUp), b = Pt(1, 0, 0), c = Pt(2, 0, 0), d = Pt(3, 0, 0);
  b.A = 10, b.B = 20;  // both change at b: the move b -> c advances twice
  c.A = 10, c.B = 20;
  SceneOptions o;
  o.colorMode = kColorRotary;
  const SceneArrays s = BuildSceneArrays(Data({a, b, c, d}), o);
  ASSERT_EQ(s.LineCount(), 3u);
  EXPECT_EQ(s.lineColors[1], PackedColor(o.feed));
  EXPECT_EQ(s.lineColors[3], PackedColor(PaletteColor(2)));  // maroon: aqua was passed over
  EXPECT_EQ(s.lineColors[5], PackedColor(PaletteColor(2)));
}

TEST(PlotScene, HiddenSecondProgramEndsTheWalkShownTakesTheOverlayColour) {
  PlotPoint second = Pt(2, 0, 0, pf::Rapid);
  second.Marks = pm::OverplotStart;
  const PlotData d = Data({Pt(0, 0, 0, pf::PenUp), Pt(1, 0, 0), second, Pt(3, 0, 0)});
  SceneOptions o;
  o.colorMode = kColorTool;
  o.overplotLoaded = true;
  o.overlay = 0x00FF00;
  o.overplotShown = false;
  SceneArrays s = BuildSceneArrays(d, o);
  EXPECT_EQ(s.LineCount(), 1u);
  EXPECT_EQ(s.RapidCount(), 0u);
  EXPECT_EQ(s.walkEnd, 1);
  o.overplotShown = true;
  s = BuildSceneArrays(d, o);
  ASSERT_EQ(s.LineCount(), 2u);
  EXPECT_EQ(s.lineColors[1], PackedColor(o.feed));
  EXPECT_EQ(s.rapidColors[1], PackedColor(0x00FF00));  // the rapid colour too
  EXPECT_EQ(s.lineColors[3], PackedColor(0x00FF00));

  // The display cleared at or after the second program's first point: the
  // walk starts inside it, overlaid when shown, nothing when hidden.
  const PlotData longer = Data({Pt(0, 0, 0, pf::PenUp), Pt(1, 0, 0), second, Pt(3, 0, 0), Pt(4, 0, 0)});
  for (int firstPoint : {2, 3}) {
    o.firstPoint = firstPoint;
    o.overplotShown = true;
    s = BuildSceneArrays(longer, o);
    ASSERT_EQ(s.LineCount(), static_cast<size_t>(4 - firstPoint)) << firstPoint;
    EXPECT_EQ(s.lineColors[1], PackedColor(0x00FF00)) << firstPoint;
    o.overplotShown = false;
    s = BuildSceneArrays(longer, o);
    EXPECT_EQ(s.LineCount(), 0u) << firstPoint;
    EXPECT_TRUE(s.symbols.empty()) << firstPoint;
    EXPECT_EQ(s.walkEnd, firstPoint);
  }
  // Cleared before it, the walk meets it as usual.
  o.firstPoint = 1;
  EXPECT_EQ(BuildSceneArrays(longer, o).walkEnd, 1);
}

TEST(PlotScene, BreakpointBlocksAreThickenedOncePerFrame) {
  // Blocks 1-3 (lines 0-2); block 2 has a feed and a rapid move.
  const PlotData d = Data({Pt(0, 0, 0, pf::PenUp, 1), Pt(1, 0, 0, 0, 1), Pt(2, 0, 0, 0, 2), Pt(3, 0, 0, pf::Rapid, 2),
                           Pt(4, 0, 0, 0, 3)});
  const SceneArrays s = BuildSceneArrays(d, SceneOptions{});
  FrameParams p;
  p.showFlags = kAllShown;
  p.breakpoints = {1, 7, 1, -3};  // line 1 = block 2; unknown, repeated and negative lines are harmless
  const FramePlan plan = PlanFrame(s, p, &d);
  ASSERT_EQ(plan.thickLines.size(), 6u);
  ASSERT_EQ(plan.thickRapids.size(), 6u);
  ExpectNear(V(plan.thickLines, 1), 2, 0, 0, "feed move of block 2");
  ExpectNear(V(plan.thickRapids, 1), 3, 0, 0, "rapid of block 2");
  p.breakpoints.clear();
  EXPECT_TRUE(PlanFrame(s, p, &d).thickLines.empty());
}

TEST(PlotScene, CycleSymbolsFollowTheShowWord) {
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z50", "G99 G81 X10. Y10. Z-5. R2.", "G84 X20. Z-8. R2.", "G80", "G28 Z50.", "M30"}));
  ASSERT_EQ(r.result, BuildResult::Built);
  const SceneArrays s = BuildSceneArrays(r.data, SceneOptions{});
  auto count = [&s](SymbolKind k) { return std::count_if(s.symbols.begin(), s.symbols.end(), [k](const SceneSymbol& x) { return x.kind == k; }); };
  EXPECT_EQ(count(SymbolKind::DrillCylinder), 2);
  EXPECT_EQ(count(SymbolKind::CycleMark), static_cast<long>(s.points.size() / 3));
  EXPECT_EQ(count(SymbolKind::RefReturn), 1);
  EXPECT_EQ(count(SymbolKind::Axes), 1);

  auto afterKinds = [&s](const FramePlan& plan) {
    std::vector<SymbolKind> k;
    for (const FrameItem& i : plan.after) k.push_back(s.symbols[i.symbol].kind);
    return k;
  };
  FrameParams p;
  p.viewWidth = 100;
  p.viewRot[0] = 30;
  p.showFlags = kAllShown;
  FramePlan all = PlanFrame(s, p, &r.data);
  EXPECT_FALSE(all.crosses.empty());
  const std::vector<SymbolKind> kinds = afterKinds(all);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SymbolKind::CycleMark), 1);  // the tapping mark of G84
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SymbolKind::RefReturn), 1);
  // Without tool data the cylinders take 0.01 of the view width as radius.
  ASSERT_EQ(all.cylinders.size(), 2u);
  for (const FrameItem& i : all.cylinders) EXPECT_FLOAT_EQ(i.size, 1.0f);

  // Cycle symbols and rapids hidden: the cycle points stay.
  p.showFlags = kAllShown & ~(show::CycleSymbols | show::Rapids);
  FramePlan bare = PlanFrame(s, p, &r.data);
  EXPECT_TRUE(bare.crosses.empty());
  EXPECT_FALSE(bare.rapidsShown);
  EXPECT_EQ(bare.points, all.points);
  EXPECT_GT(bare.points, 0u);
  EXPECT_EQ(afterKinds(bare), std::vector<SymbolKind>{SymbolKind::RefReturn});
  EXPECT_TRUE(bare.cylinders.empty());
  // A plan reused from a fuller frame holds nothing of it.
  FramePlan reused = all;
  PlanFrame(s, p, &r.data, reused);
  EXPECT_EQ(afterKinds(reused), afterKinds(bare));
  EXPECT_EQ(reused.crosses, bare.crosses);
  EXPECT_EQ(reused.cylinders.size(), 0u);
  EXPECT_EQ(reused.points, bare.points);
  EXPECT_EQ(reused.before.size(), bare.before.size());
  // The plain XY view has no return arrows.
  p.viewRot[0] = 0;
  EXPECT_TRUE(PlanFrame(s, p, &r.data).after.empty());
}

TEST(PlotScene, ToolDataSizesTheCycleSymbols) {
  PlotRun r;
  Plot(r, Program({"T3 M6", "G0 X0 Y0 Z50", "G99 G81 X10. Y10. Z-5. R2.", "G80", "M30"}));
  SceneOptions o;
  int lookups = 0;
  o.toolLookup = [&lookups](double tool, double& d, int& t) {
    ++lookups;
    if (tool != 3) return false;
    d = 8, t = 2;
    return true;
  };
  const SceneArrays s = BuildSceneArrays(r.data, o);
  EXPECT_LE(lookups, 2);  // looked up when the tool changes, not per move
  FrameParams p;
  p.viewWidth = 100;
  p.showFlags = kAllShown;
  const FramePlan plan = PlanFrame(s, p, &r.data);
  ASSERT_EQ(plan.cylinders.size(), 1u);
  EXPECT_FLOAT_EQ(plan.cylinders[0].size, 4.0f);
  // The cross spans the tool's diameter.
  ASSERT_GE(plan.crosses.size(), 6u);
  EXPECT_NEAR(plan.crosses[3] - plan.crosses[0], 8.0, 1e-5);
}

TEST(PlotScene, AxisLengthAndToolAxisMarksFollowTheView) {
  PlotPoint a = Pt(0, 0, 0, pf::PenUp), b = Pt(1, 0, 0), c = Pt(2, 0, 0);
  b.B = 30, c.B = 30;
  b.Marks = pm::Tilted;
  const PlotData d = Data({a, b, c});
  const SceneArrays s = BuildSceneArrays(d, SceneOptions{});
  FrameParams p;
  p.viewWidth = 40;
  p.showFlags = kAllShown;
  FramePlan plan = PlanFrame(s, p, &d);
  // Main axes (0.3 w), then the turned ones (0.15 w) that the mark takes.
  ASSERT_EQ(plan.before.size(), 1u);
  EXPECT_FLOAT_EQ(plan.before[0].size, 12.0f);
  ASSERT_EQ(plan.turnedAxes.size(), 18u);
  const double x6[3] = {6, 0, 0};
  double t[3];
  TransformPoint(s.frames[1], x6, t);
  ExpectNear(V(plan.turnedAxes, 1), t[0], t[1], t[2], "turned X axis end");
  // In the XY view the Z axis points at the viewer: no Z letter.
  ASSERT_EQ(plan.letters.size(), 2u);
  EXPECT_EQ(plan.letters[0].letter, 'X');
  EXPECT_EQ(plan.letters[1].letter, 'Y');
  EXPECT_DOUBLE_EQ(plan.axisLength, 6.0);
  ASSERT_EQ(plan.marks.size(), 6u);
  const double up[3] = {1, 0, 0.15 * 6}, start[3] = {1, 0, 0};
  double r0[3], r1[3];
  TransformPoint(s.frames[1], start, r0);
  TransformPoint(s.frames[1], up, r1);
  ExpectNear(V(plan.marks, 0), r0[0], r0[1], r0[2], "mark start");
  ExpectNear(V(plan.marks, 1), r1[0], r1[1], r1[2], "mark end");
  EXPECT_EQ(plan.markColors[0], s.background);
  EXPECT_EQ(plan.markColors[1], s.highlight);
  // A caller that still holds the lines gets none made again.
  p.keepMarks = true;
  const FramePlan kept = PlanFrame(s, p, &d);
  EXPECT_TRUE(kept.marks.empty());
  EXPECT_EQ(kept.turnedAxes, plan.turnedAxes);
  EXPECT_DOUBLE_EQ(kept.axisLength, plan.axisLength);
  p.keepMarks = false;
  // Rotated axes hidden: the main axes' length holds.
  p.showFlags = kAllShown & ~show::RotaryBlocks;
  EXPECT_DOUBLE_EQ(PlanFrame(s, p, &d).axisLength, 12.0);
  // Axes hidden: the length the previous frame left stays.
  p.showFlags = kAllShown & ~show::Axis;
  p.axisLength = 2.0;
  plan = PlanFrame(s, p, &d);
  EXPECT_TRUE(plan.before.empty());
  EXPECT_TRUE(plan.turnedAxes.empty());
  EXPECT_DOUBLE_EQ(plan.axisLength, 2.0);
  // Tool-axis marks hidden.
  p.showFlags = kAllShown & ~show::ToolAxis;
  EXPECT_TRUE(PlanFrame(s, p, &d).marks.empty());
}

TEST(PlotScene, WireGuideLinesSkipUnsetGuides) {
  PlotPoint a = Pt(0, 0, 0, pf::PenUp), b = Pt(1, 0, 0), c = Pt(2, 0, 0);
  b.Marks = c.Marks = pm::EdmGuide;  // b's guide unset (kNone), c's set
  c.U = 2.5, c.V = 0, c.W = 1;
  PlotPoint e = Pt(3, 0, 0);
  e.U = 3.5, e.V = 0, e.W = 1;
  const PlotData d = Data({a, b, c, e});
  const SceneArrays s = BuildSceneArrays(d, SceneOptions{});
  FrameParams p;
  p.showFlags = kAllShown;
  const FramePlan plan = PlanFrame(s, p, &d);
  ASSERT_EQ(plan.marks.size(), 12u);  // the wire and the guide path of c only
  for (float v : plan.marks) EXPECT_TRUE(std::isfinite(v));
  ExpectNear(V(plan.marks, 1), 2.5, 0, 1, "upper guide");
  ExpectNear(V(plan.marks, 3), 3.5, 0, 1, "next guide");
}

TEST(PlotScene, ReplayLimitCutsTheWalk) {
  std::vector<PlotPoint> pts{Pt(0, 0, 0, pf::PenUp, 1)};
  for (int b = 1; b <= 5; ++b) pts.push_back(Pt(b, 0, 0, b == 4 ? pf::Rapid : 0, b));
  const PlotData d = Data(pts);
  const SceneArrays s = BuildSceneArrays(d, SceneOptions{});
  FrameParams p;
  p.showFlags = kAllShown | show::ToolSymbol;
  p.replayPos = 3;
  const FramePlan plan = PlanFrame(s, p, &d);
  EXPECT_EQ(plan.lines, 3u);
  EXPECT_EQ(plan.rapids, 0u);
  EXPECT_EQ(plan.lastDrawnPoint, 2);
  EXPECT_EQ(plan.drawnStep, 4);
  ASSERT_EQ(plan.tools.size(), 1u);  // at the end point of step 3
  EXPECT_FLOAT_EQ(plan.tools[0].p[0], 3.0f);
  p.replayPos = 0;
  const FramePlan whole = PlanFrame(s, p, &d);
  EXPECT_EQ(whole.lines, 4u);
  EXPECT_EQ(whole.rapids, 1u);
  EXPECT_TRUE(whole.tools.empty());
}

TEST(PlotScene, AxisTowardViewerInTheStandardViews) {
  struct {
    double rot[3];
    int axis;
    bool arrows;
  } cases[] = {{{0, 0, 0}, 2, false},  {{-90, 0, 0}, 1, true}, {{0, -90, 0}, 0, true},
               {{90, 90, 0}, 1, true}, {{30, 60, 0}, -1, true}, {{0, 0, 1e-9}, -1, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(AxisTowardViewer(c.rot), c.axis) << c.rot[0] << "," << c.rot[1] << "," << c.rot[2];
    EXPECT_EQ(RefArrowsShown(c.rot), c.arrows);
  }
}

TEST(PlotScene, FewerThanTwoPointsDrawNothing) {
  for (const PlotData& d : {Data({}), Data({Pt(1, 2, 3)})}) {
    const SceneArrays s = BuildSceneArrays(d, SceneOptions{});
    EXPECT_TRUE(s.lines.empty());
    EXPECT_TRUE(s.symbols.empty());  // not even the axes
    FrameParams p;
    p.showFlags = kAllShown;
    p.replayPos = 2;
    const FramePlan plan = PlanFrame(s, p, &d);
    EXPECT_TRUE(plan.before.empty());
    EXPECT_EQ(plan.lines, 0u);
  }
}

TEST(PlotScene, CylinderMeshStandsOnTheDepthPoint) {
  struct Case {
    const char* name;
    uint32_t marks, kind;
    double s[3], e[3];
    size_t triangles;
    int axis;           // along which the cylinder runs
    double low, high;   // its extent along that axis
  } cases[] = {
      {"drill", pm::MillDepth, 3, {1, 2, 10}, {1, 2, -5}, 64, 2, -5, 10},
      {"tap", pm::MillDepth, 6, {1, 2, 10}, {1, 2, -5}, 48, 2, -5, 10},
      {"lathe face", pm::LatheFaceDepth, 6, {0, 0, 3}, {0, 0, -7}, 64, 2, -7, 3},
      {"lathe side", pm::LatheSideDepth, 5, {12, 0, 0}, {2, 0, 0}, 64, 0, 2, 12},
  };
  for (const Case& c : cases) {
    PlotPoint s = Pt(c.s[0], c.s[1], c.s[2]), e = Pt(c.e[0], c.e[1], c.e[2], c.kind << 24);
    e.Marks = c.marks;
    const SceneArrays scene = BuildSceneArrays(Data({s, e}), SceneOptions{});
    FrameParams p;
    p.viewWidth = 200;  // radius 2 without tool data
    p.showFlags = kAllShown;
    const FramePlan plan = PlanFrame(scene, p, nullptr);
    ASSERT_EQ(plan.cylinders.size(), 1u) << c.name;
    std::vector<float> v;
    std::vector<uint32_t> col;
    CylinderMesh(scene, plan.cylinders, v, col);
    ASSERT_EQ(v.size(), c.triangles * 9) << c.name;
    ASSERT_EQ(col.size(), c.triangles * 3) << c.name;
    double lo = 1e9, hi = -1e9, across = 0;
    for (size_t k = 0; k < v.size(); k += 3) {
      lo = std::min<double>(lo, v[k + c.axis]);
      hi = std::max<double>(hi, v[k + c.axis]);
      const int other = c.axis == 2 ? 0 : 2;
      across = std::max(across, std::fabs(v[k + other] - c.e[other]));
    }
    EXPECT_NEAR(lo, c.low, 1e-5) << c.name;
    EXPECT_NEAR(hi, c.high, 1e-5) << c.name;
    EXPECT_NEAR(across, 2, 1e-5) << c.name;
    // Walls at alpha 0.15, the cap at 0.45, in the cycle colour.
    EXPECT_EQ(col.front(), (PackedColor(8421504) & 0xFFFFFF) | (38u << 24)) << c.name;
    EXPECT_EQ(col.back(), (PackedColor(8421504) & 0xFFFFFF) | (115u << 24)) << c.name;
  }
}

TEST(PlotScene, TurnedAxesDrawnOncePerFrameAndLetterPixel) {
  // A turns back and forth: the frames of 10 and 20 degrees come again, and
  // 20.00001 differs from 20 by less than a pixel.
  std::vector<PlotPoint> pts{Pt(0, 0, 0, pf::PenUp)};
  for (double a : {10.0, 20.0, 10.0, 20.0, 20.00001}) {
    PlotPoint p = Pt(1, 0, 0);
    p.A = a;
    pts.push_back(p);
  }
  pts.push_back(Pt(2, 0, 0));
  const PlotData d = Data(pts);
  const SceneArrays s = BuildSceneArrays(d, SceneOptions{});
  FrameParams p;
  p.viewWidth = 40;
  p.viewRot[0] = 30;  // no axis toward the viewer
  p.showFlags = kAllShown;
  FramePlan plan = PlanFrame(s, p, &d);
  // Frames accumulate increments, so equal angles need not give equal
  // matrices; every distinct one has its axes.
  const size_t sets = plan.turnedAxes.size() / 18;
  EXPECT_GE(sets, 3u);
  EXPECT_EQ(plan.letters.size(), sets * 3);
  // With the window known, letters on pixels already lettered are left out.
  p.viewportWidth = 400, p.viewportHeight = 400;
  p.mvp = IdentityMatrix();
  for (int k : {0, 5, 10}) p.mvp[k] = 1.0 / 40;
  plan = PlanFrame(s, p, &d);
  EXPECT_EQ(plan.turnedAxes.size() / 18, sets);
  // X stays put under A: one X; Y and Z at 10 and 20 degrees: two each.
  EXPECT_EQ(plan.letters.size(), 5u);
}

}  // namespace
