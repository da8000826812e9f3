#include "ncwords/NcNumber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Fast(double v, int decimals) {
  char buf[400];
  return std::string(buf, FixedToChars(buf, buf + sizeof buf, v, decimals));
}

std::string Reference(double v, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Values at and around the places where rounding turns: exact ties (round
// half to even), the doubles next to them, negative zero and values that
// round to zero, the edges of the fast path, and values it leaves to the
// library.
TEST(FixedToChars, WritesWhatToCharsWrites) {
  const double cases[] = {0.0,     -0.0,         0.5,         1.5,       2.5,       -2.5,     0.125,
                          0.375,   1.0005,       2.0005,      0.00049,   -0.00049,  -0.0001,  1e-300,
                          123.4567, -99999.99995, 4503599627370495.5, 8.9e15, 9e15,  1e15,     999999999.9999999,
                          1e20,    -1e300,       5e-324,      0.1,       0.2,       0.3,      2.675,
                          1.005,   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::nan("")};
  for (double v : cases) {
    for (int d = 0; d <= 10; ++d) {
      for (double w : {v, std::nextafter(v, 1e308), std::nextafter(v, -1e308)})
        EXPECT_EQ(Fast(w, d), Reference(w, d)) << w << " with " << d;
    }
  }
}

TEST(FixedToChars, MatchesOnRandomCoordinates) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wide(-1e6, 1e6);
  std::uniform_int_distribution<int> digits(0, 9);
  for (int k = 0; k < 200000; ++k) {
    const int d = digits(random);
    double v = wide(random);
    // Every other value is one of the short decimals programs hold, whose
    // doubles lie close to the rounding points.
    if (k & 1) v = std::round(v * 1e4) / 1e4 + (k % 3 == 0 ? 0.00005 : 0.0);
    ASSERT_EQ(Fast(v, d), Reference(v, d)) << v << " with " << d;
  }
}

// A value that does not fit writes nothing, as to_chars does.
TEST(FixedToChars, TooLittleRoom) {
  char buf[8];
  EXPECT_EQ(FixedToChars(buf, buf + sizeof buf, 1e300, 2), buf);
  EXPECT_EQ(FixedToChars(buf, buf + 4, 123.456, 3), buf);
  EXPECT_EQ(std::string(buf, FixedToChars(buf, buf + sizeof buf, -1.25, 1)), "-1.2");
}

}  // namespace
