// Random records and random or truncated programs: every build returns, with
// the end marker last and every index of the step list and tool list inside
// the point list.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PlotHelper.h"
#include "backplot/MovePick.h"
#include "backplot/PlotBuilder.h"
#include "backplot/PlotScene.h"
#include "backplot/PlotSymbols.h"
#include "backplot/ReplayStepper.h"

using namespace backplot;
using namespace backplot::test;

namespace {

void CheckInvariants(const PlotData& d) {
  // Stops here on an empty list, because back() below needs at least one point.
  ASSERT_FALSE(d.points.empty());
  EXPECT_TRUE(d.points.back().Flags & pf::EndMarker);
  EXPECT_EQ(d.points.back().StepNo, d.lastStepNo);
  for (const int e : d.stepEnds) {
    EXPECT_GE(e, 0);
    EXPECT_LT(e, static_cast<int>(d.points.size()));
  }
  for (const auto& t : d.tools.Entries()) {
    EXPECT_GE(t.FirstPoint, 0);
    // Unlike a step end, FirstPoint may equal the point count, one past the last point, so it
    // needs a range check before it is used as an index.
    EXPECT_LE(t.FirstPoint, static_cast<int>(d.points.size()));
  }
}

// What the window does with a plot: scene arrays in every colour mode, frame
// plans at random replay steps, show words and breakpoints, replay steps and
// picks. Nothing may read outside the point list.
void DriveTheWindowEngines(const PlotData& data, std::mt19937& rng) {
  const int points = static_cast<int>(data.points.size());
  SceneOptions so;
  // The cast comes before the subtraction, so 0 becomes -1 instead of a huge unsigned value; modes
  // run from -1 to 8, beyond both ends of a plain 0-based choice.
  so.colorMode = static_cast<int>(rng() % 10) - 1;
  so.multiaxis = rng() % 2;
  so.overplotLoaded = rng() % 2;
  so.overplotShown = rng() % 2;
  // Gives -1 to points + 1: with 4 points, -1 to 5, so starts before the list and past its end are
  // both tried.
  so.firstPoint = static_cast<int>(rng() % (points + 3)) - 1;
  so.aAxis = so.bAxis = rng() % 2;
  const SceneArrays scene = BuildSceneArrays(data, so);
  FrameParams fp;
  // One frame in five has no width, the case in which sizes taken from the view width become zero.
  fp.viewWidth = (rng() % 5 == 0) ? 0 : 40;
  fp.showFlags = static_cast<int>(rng() & 0x1ff);
  // Runs from 0, which draws the whole plot, to two steps past the last one.
  fp.replayPos = static_cast<int>(rng() % (data.lastStepNo + 3));
  // Up to three breakpoint lines from -2 to 27, so negative, repeated and unknown lines occur.
  for (int k = rng() % 4; k > 0; --k) fp.breakpoints.push_back(static_cast<int>(rng() % 30) - 2);
  const FramePlan plan = PlanFrame(scene, fp, &data);
  EXPECT_LE(plan.lines, scene.LineCount());

  ReplayState state;
  state.replayPos = static_cast<int>(rng() % (data.lastStepNo + 5));
  state.firstDrawnPoint = static_cast<int>(rng() % (points + 5));
  ReplayStepper stepper(data, state);
  // The random state can lie past the last step and the last point, so Limit() is called before
  // any stepping.
  stepper.Limit();
  const std::vector<int> marks = {1, 3, 7};
  for (int k = 0; k < 12; ++k) {
    ReplayMove m;
    switch (rng() % 7) {
      case 0: m = stepper.Forward(); break;
      case 1: m = stepper.Back(); break;
      case 2: m = stepper.Rewind(); break;
      case 3: m = stepper.NextToolChange(); break;
      case 4: m = stepper.NextOptionalStop(); break;
      case 5: m = stepper.NextBreakpoint(marks); break;
      default: m = stepper.ChooseEntry(static_cast<int>(rng() % 6) - 1); break;
    }
    // Only the upper bound is checked, so a negative point passes as well.
    EXPECT_LT(m.point, static_cast<long long>(points));
    EXPECT_GE(state.replayPos, 0);
  }
  PlotView view;
  view.width = 300, view.height = 200;
  PlotExtents e = data.extents;
  view.ShowAll(e);
  const long long hit = PickMove(scene, view, points, rng() % 2, rng() % 300, rng() % 200, 50);
  EXPECT_LT(hit, static_cast<long long>(points));
}

// Five of the eight cases are special values: unset (kNone), its negative, zero, NaN and a huge
// number. The other three give ordinary coordinates within 1000 of zero.
double RandomValue(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0: return kNone;
    case 1: return 0.0;
    case 2: return -kNone;
    case 3: return std::nan("");
    case 4: return 1e300;
    default: return std::uniform_real_distribution<double>(-1000, 1000)(rng);
  }
}

TEST(PlotFuzz, RandomRecordsAlwaysFinish) {
  // The fixed seed repeats the same engine sequence on each run, so a failing round can be reached
  // again.
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    // Zero records are possible; the plot must then still end with its marker.
    std::vector<interp::neutralformatRec> recs(rng() % 200);
    for (auto& r : recs) {
      r = interp::StartRecord();
      r.blockNo = static_cast<int32_t>(rng() % 50) - 5;
      // ANDing random words thins the bits: each is set with chance 1/4 for two words and 1/8 for
      // three, so a record carries a few codes instead of half of them.
      r.gCodes = rng() & rng();
      r.gCodes2 = rng() & rng() & rng();
      // M2 and M30 end a program in G-code; with them masked out, no random record carries a
      // program end.
      r.mCodes = rng() & rng() & rng() & ~(interp::mc::M2 | interp::mc::M30);
      r.letters = rng();
      r.cycleCodes = rng() & rng();
      r.status = rng() & rng();
      r.errors = rng() & rng() & rng();
      r.fixture = static_cast<int32_t>(rng() % 800) - 100;
      for (double* v : {&r.X, &r.Y, &r.Z, &r.I, &r.J, &r.K, &r.U, &r.V, &r.W, &r.A, &r.B, &r.C, &r.R, &r.F,
                        &r.S, &r.T, &r.cycleZ, &r.repeatMark})
        *v = RandomValue(rng);
    }
    PlotSettings set;
    set.aAxis = set.bAxis = rng() % 2;
    set.ignoreRapidsZoom = rng() % 2;
    PlotMachine machine;
    machine.lathe = rng() % 3 == 0;
    machine.multiaxis = rng() % 3 == 0;
    machine.wireEdm = rng() % 3 == 0;
    interp::ReaderTexts texts;
    PlotData data;
    PlotBuilder b(set, machine, texts, data);
    b.Begin();
    PlotWalkInput in;
    in.records = recs;
    // Splits the records in half, rounding down: 7 records give 3. overplotLoaded is drawn
    // separately, so the split also occurs without a loaded second program.
    in.firstProgramCount = recs.size() / 2;
    in.overplotLoaded = rng() % 2;
    in.docType = rng() % 4;
    b.Walk(in);
    CheckInvariants(data);
  }
}

TEST(PlotFuzz, RandomAndTruncatedProgramsAlwaysReturn) {
  // Unchanged, the WHILE loop runs twice, for #1 = 1 and 2. An inserted character can make it
  // endless, for instance "#11=#1+1", which leaves #1 at 1; the build must return even then.
  const std::string base = Program({"G0 X0 Y0 Z10", "G1 Z-1 F100", "G2 X10 Y0 I5 J0", "G3 X0 Y0 R5.",
                                    "G81 X5. Y5. Z-3. R1.", "X6.", "G80", "T2 M6", "G18 G2 X1. Z1. R1.",
                                    "G91 G1 X1. Y1.", "M01", "/G1 X3.", "G28 X0", "G92 X0", "G54.1 P7 X2.",
                                    "#1=1", "WHILE[#1LT3]DO1", "G1 X#1", "#1=#1+1", "END1", "M30"});
  const char alphabet[] = "GXYZIJKRFSTMNP0123456789.-#[]=/( )\r\n";
  std::mt19937 rng(99);
  for (int round = 0; round < 150; ++round) {
    // The + 1 lets the cut fall anywhere from empty text to the whole program, also in the middle
    // of a word.
    std::string text = base.substr(0, rng() % (base.size() + 1));
    // Inserts up to 39 characters, the end of the text included; sizeof counts the closing zero
    // byte, so 1 is taken off to keep it out.
    for (int k = rng() % 40; k > 0; --k) text.insert(rng() % (text.size() + 1), 1, alphabet[rng() % (sizeof alphabet - 1)]);
    PlotOptions o;
    o.settings.opskipSwitch = rng() % 2;
    o.machine.lathe = rng() % 4 == 0;
    PlotRun r;
    Plot(r, text, o);
    // A build may end with another result without failing the test; only finished plots are
    // examined.
    if (r.result == BuildResult::Built) {
      CheckInvariants(r.data);
      // The engine is shared with the program generator, so one more or one fewer draw in there
      // changes the programs of all later rounds.
      DriveTheWindowEngines(r.data, rng);
    }
  }
}

}  // namespace
