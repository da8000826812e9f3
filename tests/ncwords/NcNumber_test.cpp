#include "ncwords/NcNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The table the readers scale implied decimals by gives, bit for bit, what
// std::pow gives, inside the table and on both sides of it.
TEST(PowerOfTen, IsWhatThePowerFunctionGives) {
  for (int n = -30; n <= 30; ++n) {
    const double table = PowerOfTen(n), library = std::pow(10.0, n);
    EXPECT_EQ(0, std::memcmp(&table, &library, sizeof table)) << n;
  }
}


bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A plain decimal's value is the one the number readers give for it: bit
// for bit, signs of zero included; anything else is refused.
TEST(PlainDecimalValue, GivesWhatTheReadersGive) {
  const char* plain[] = {"0", "-0", "+0.", "5", "-.5", "+.5", "1.5", "400.", "-0.775", "0.1", "0.3", "2.675",
                         "123456789012345", "-12345678901234.5", ".000000000000001", "99999999999999.9",
                         "900719925474099", "0.10000000000000"};
  for (const char* t : plain) {
    const std::string_view s(t);
    double v = 12345;
    ASSERT_TRUE(PlainDecimalValue(s.data(), s.data() + s.size(), v)) << t;
    EXPECT_TRUE(SameBits(v, ReadAddressNumberAt(s, 0))) << t;
    EXPECT_TRUE(SameBits(v, ReadNumberAt(s, 0))) << t;
    const std::string behind = std::string(t) + "E5";  // never an exponent behind an address
    EXPECT_TRUE(SameBits(v, ReadAddressNumberAt(behind, 0))) << behind;
  }
  const char* refused[] = {"", "-", "+", ".", "-.", "1.2.3", "1-2", "1*2", "1/2", "1E5", " 1", "1 ",
                           "1234567890123456", "0.000000000000001", "--1", "1+"};
  for (const char* t : refused) {
    const std::string_view s(t);
    double v = 12345;
    EXPECT_FALSE(PlainDecimalValue(s.data(), s.data() + s.size(), v)) << t;
    EXPECT_EQ(v, 12345) << t;
  }
}

}  // namespace
