#include "ncwords/NcNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The table the readers scale implied decimals by gives, bit for bit, what
// std::pow gives, inside the table and on both sides of it.
TEST(PowerOfTen, IsWhatThePowerFunctionGives) {
  for (int n = -30; n <= 30; ++n) {
    const double table = PowerOfTen(n), library = std::pow(10.0, n);
    EXPECT_EQ(0, std::memcmp(&table, &library, sizeof table)) << n;
  }
}

}  // namespace
