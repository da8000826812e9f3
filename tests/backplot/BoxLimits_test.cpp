/*
 * Checks that ReadBoxLimits turns three axis entries into low and high bounds, and that
 * BoxEditAccepts takes digits, minus, dot and comma. A bound that is switched off, empty or
 * unreadable becomes the largest double with the matching sign, which means unlimited. The machine
 * flags drop one axis each, Y for a lathe and Z for EDM.
 */
#include "backplot/BoxLimits.h"

#include <gtest/gtest.h>

#include <limits>

using namespace backplot;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

TEST(BoxLimits, Table) {
  struct Case {
    const char* name;
    BoxAxisEntry x, y, z;
    bool lathe, edm;
    double low[3], high[3];
  } cases[] = {
      {"no axis down: unlimited", {}, {}, {}, false, false, {-kMax, -kMax, -kMax}, {kMax, kMax, kMax}},
      {"low above high is swapped", {true, "5", "-5"}, {}, {}, false, false, {-5, -kMax, -kMax}, {5, kMax, kMax}},
      {"empty low is unlimited", {true, "", "3"}, {}, {}, false, false, {-kMax, -kMax, -kMax}, {3, kMax, kMax}},
      {"lone minus is no number", {true, "-", "2,5"}, {}, {}, false, false, {-kMax, -kMax, -kMax}, {2.5, kMax, kMax}},
      {"lathe ignores Y", {}, {true, "0", "1"}, {}, true, false, {-kMax, -kMax, -kMax}, {kMax, kMax, kMax}},
      {"EDM ignores Z", {}, {}, {true, "0", "1"}, false, true, {-kMax, -kMax, -kMax}, {kMax, kMax, kMax}},
      {"axis up ignores its text", {false, "1", "2"}, {true, "1.5", "x"}, {}, false, false,
       {-kMax, 1.5, -kMax}, {kMax, kMax, kMax}},
  };
  for (const Case& c : cases) {
    const BoxAxisEntry axes[3] = {c.x, c.y, c.z};
    const BoxLimits b = ReadBoxLimits(axes, c.lathe, c.edm);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b.low[i], c.low[i]) << c.name << " axis " << i;
      EXPECT_EQ(b.high[i], c.high[i]) << c.name << " axis " << i;
    }
  }
}

// A lone minus passes this filter character by character, so ReadBoxLimits has to handle it as
// text without a number.
TEST(BoxLimits, EditFilter) {
  for (char c : std::string("0123456789-.,")) EXPECT_TRUE(BoxEditAccepts(c)) << c;
  for (char c : std::string("aX e+")) EXPECT_FALSE(BoxEditAccepts(c)) << c;
}

}  // namespace
