/*
 * Checks the demo's colour schemes and the list of steps that makes up one round. DemoRound takes
 * a round number and a source of random numbers and returns its steps as plain data, so the tests
 * read them by index or replay them into counters without drawing. Step 0 sets the colours and the
 * tumble follows from step 1, which the fixed indices below rely on.
 */
#include "backplot/DemoScript.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <set>

using namespace backplot;

namespace {

unsigned Counter() {
  static unsigned n = 0;
  return n++;
}

}  // namespace

TEST(DemoScript, SchemesInOrder) {
  // Indices outside 0 to 3 are covered too: 4 and -3 both give scheme 0, where a mathematical
  // modulo would turn -3 into 1.
  struct Case {
    int index;
    DemoColors want;
  } cases[] = {
      {0, {0xFFFFFF, 0xFF0000, 0x0000FF, 0x008000}}, {1, {0x808000, 0xFFFFFF, 0x0000FF, 0x008000}},
      {2, {0x00FFFF, 0xFF0000, 0x0000FF, 0x008000}}, {3, {0xC0C0C0, 0x000000, 0x0000FF, 0x00FFFF}},
      {4, {0xFFFFFF, 0xFF0000, 0x0000FF, 0x008000}}, {-3, {0xFFFFFF, 0xFF0000, 0x0000FF, 0x008000}},
  };
  for (const Case& c : cases) {
    const DemoColors got = DemoScheme(c.index);
    EXPECT_EQ(got.background, c.want.background) << c.index;
    EXPECT_EQ(got.feed, c.want.feed) << c.index;
    EXPECT_EQ(got.rapid, c.want.rapid) << c.index;
    EXPECT_EQ(got.highlight, c.want.highlight) << c.index;
  }
  // Six rounds run past the four schemes, so rounds 4 and 5 must start with 0 and 1 again.
  for (int round = 0; round < 6; ++round) {
    const std::vector<DemoStep> s = DemoRound(round, Counter);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front().op, DemoOp::Colors);
    EXPECT_EQ(s.front().a, round % 4);
  }
}

TEST(DemoScript, RoundShape) {
  const std::vector<DemoStep> s = DemoRound(0, [] { return UINT_MAX; });
  // The tumble: 500 frames of 1.0 to 1.2 degrees, checked only after them.
  for (size_t i = 1; i <= 500; ++i) {
    ASSERT_EQ(s[i].op, DemoOp::Turn) << i;
    EXPECT_GE(s[i].a, 1.0);
    EXPECT_LE(s[i].a, 1.2 + 1e-9);
    EXPECT_LE(s[i].c, 1.1 + 1e-9);
    EXPECT_EQ(s[i].waitMs, kDemoFrameMs);
  }
  EXPECT_EQ(s[501].op, DemoOp::StopCheck);
  // Ten zooms by compounding factors.
  for (int k = 1; k <= 10; ++k) {
    ASSERT_EQ(s[501 + k].op, DemoOp::Zoom);
    // Each step carries the total factor so far, not the increment: the second holds 1.0201.
    EXPECT_NEAR(s[501 + k].a, std::pow(1.01, k), 1e-12);
  }

  std::vector<int> modes;
  int next = 0, prev = 0, pan[2] = {0, 0}, restoresAfterMode = 0;
  double shown[3] = {1, 1, 1};  // rapids, axis, cycle symbols as last set
  for (size_t i = 0; i < s.size(); ++i) {
    const DemoStep& st = s[i];
    EXPECT_GE(st.waitMs, 0);
    switch (st.op) {
      case DemoOp::ColorMode:
        modes.push_back(static_cast<int>(st.a));
        // Only a restore in the very next step counts; the size check keeps a mode in last place
        // from reading past the end.
        if (i + 1 < s.size() && s[i + 1].op == DemoOp::RestoreColorMode) ++restoresAfterMode;
        break;
      case DemoOp::NextBlock: ++next; break;
      case DemoOp::PrevBlock: ++prev; break;
      // The a field picks the axis and a nonzero b counts as forward, so a zero sum means equally
      // many pans each way.
      case DemoOp::Pan: pan[static_cast<int>(st.a)] += st.b != 0 ? 1 : -1; break;
      case DemoOp::ShowRapids: shown[0] = st.a; break;
      case DemoOp::ShowAxis: shown[1] = st.a; break;
      case DemoOp::ShowCycleSymbols: shown[2] = st.a; break;
      default: break;
    }
  }
  // Every colour mode but the A/B angle mode, each followed by the user's again.
  EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8}));
  EXPECT_EQ(restoresAfterMode, 8);
  EXPECT_EQ(next, 50);
  EXPECT_EQ(prev, 40);
  // The pan square comes back to its start; the switches end shown.
  EXPECT_EQ(pan[0], 0);
  EXPECT_EQ(pan[1], 0);
  EXPECT_EQ(shown[0], 1);
  EXPECT_EQ(shown[1], 1);
  EXPECT_EQ(shown[2], 1);
  EXPECT_EQ(s.back().op, DemoOp::StopCheck);
}

TEST(DemoScript, TumbleVariesWithTheRandomNumbers) {
  // A null source is accepted and gives the slowest speeds.
  const std::vector<DemoStep> fixed = DemoRound(0, nullptr);
  EXPECT_EQ(fixed[1].a, 1.0);
  EXPECT_EQ(fixed[1].c, 1.0);
  std::minstd_rand random(7);
  const std::vector<DemoStep> varied = DemoRound(0, [&random] { return static_cast<unsigned>(random()); });
  std::set<double> speeds;
  // Scaling and rounding give whole keys, 1.2 becoming 12, so the set compares exactly.
  for (size_t i = 1; i <= 500; ++i) speeds.insert(std::round(varied[i].a * 10));
  EXPECT_EQ(speeds, (std::set<double>{10, 11, 12}));
}
