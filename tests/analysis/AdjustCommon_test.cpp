// The Adjust dialog's separator and axis helpers and the shared number text.
#include "analysis/AdjustCommon.h"

#include <gtest/gtest.h>

namespace {

// Compares the helpers' results on short literal inputs with exact values; the tests share no
// state.
TEST(AdjustCommon, SeparatorHelpers)
{
    EXPECT_EQ(LocaleCommaToDot("1,5", ','), "1.5");
    EXPECT_EQ(LocaleCommaToDot("1,5", '.'), "1,5");
    EXPECT_EQ(DotToLocaleDecimal("1.5", ','), "1,5");
    EXPECT_EQ(DotToLocaleDecimal("1.5", '.'), "1.5");
    std::string s = "1.5.2";
    DotToLocaleInPlace(s, ',');
    // Only the first dot is replaced; the second stays.
    EXPECT_EQ(s, "1,5.2");
}

TEST(AdjustCommon, AxisLettersPresent)
{
    NcWordContext c;
    // The result is a bit mask, X 1, Y 2, Z 4, so X and Z give 5.
    EXPECT_EQ(AxisLettersPresent("G0 X1 Z2\r\nx3", c), 5);
    EXPECT_EQ(AxisLettersPresent("G0 X1 Y1\r\nZ2", c), 7);
    EXPECT_EQ(AxisLettersPresent("", c), 0);
    // Letters in the comment are skipped; lowercase z alone gives 4.
    EXPECT_EQ(AxisLettersPresent("G0 (X Y Z)\r\nz1", c), 4);
}

TEST(AdjustCommon, FixedNumberText)
{
    EXPECT_EQ(adjust::FormatFixed(1.5, 3), "1.500");
    // An exact binary tie goes to the even digit, as 0.5 does below.
    EXPECT_EQ(adjust::FormatFixed(-0.25, 1), "-0.2");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(adjust::FormatFixed(-0.0001, 3), "0.000");
    EXPECT_EQ(adjust::FormatFixed(0.5, 0), "0");
    std::string s;
    adjust::AppendSignedFixed(s, 0.0, 3);
    EXPECT_EQ(s, "+0.000");
}

}  // namespace
