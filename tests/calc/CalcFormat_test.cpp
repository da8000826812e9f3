/*
 * Holds the calculators' number formatting to printf and checks their number parser. Each value is
 * formatted once by the helper and once by snprintf, and the two texts must be equal, down to
 * padding and the sign of zero. The parser gets a text and a decimal separator, and must either
 * convert the whole text or refuse it and leave the target alone. Both parts run from tables, so a
 * new case is one more row with a name of its own.
 */
#include "calc/CalcFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string printfText(const char* fmt, double v)
{
    // The longest text is 1e300 with five decimals: 301 digits, the point and five more, 307
    // characters, so nothing is truncated.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

struct FormatCase {
    const char* name;
    double value;
};

class CalcFormatMatchesPrintf : public ::testing::TestWithParam<FormatCase> {};

// The helpers stand in for printf formats; compare with printf in the C locale.
TEST_P(CalcFormatMatchesPrintf, FixedAndGeneral)
{
    // snprintf takes its decimal point from the process locale; with a comma there the expected
    // texts would differ from the helpers'.
    std::setlocale(LC_NUMERIC, "C");
    double v = GetParam().value;
    // The helpers take the precision before the width, the reverse of printf: 4, 5 here is
    // "%5.4f".
    EXPECT_EQ(calc::formatFixed(v, 4, 5), printfText("%5.4f", v));
    EXPECT_EQ(calc::formatFixed(v, 5, 2), printfText("%2.5f", v));
    // Leaving out the width means no padding. The HalfUp value 2.5 is a tie and gives "2", since
    // printf rounds it to the even digit.
    EXPECT_EQ(calc::formatFixed(v, 0), printfText("%.0f", v));
    EXPECT_EQ(calc::formatGeneral(v, 8, 5), printfText("%5.8g", v));
    EXPECT_EQ(calc::formatGeneral(v, 6, 9), printfText("%9.6g", v));
    EXPECT_EQ(calc::formatGeneral(v, 5, 9), printfText("%9.5g", v));
    EXPECT_EQ(calc::formatGeneral(v, 15), printfText("%.15g", v));
}

const FormatCase kValues[] = {
    {"Zero", 0.0},           {"NegativeZero", -0.0},  {"Inch", 25.4},
    {"Half", 0.5},           {"Third", 1.0 / 3.0},    {"Large", 123456789.125},
    {"Small", 0.000012345},  {"Negative", -10.0},     {"HalfUp", 2.5},
    {"Huge", 1e300},         {"Tiny", 1e-300},        {"Rpm", 3183.098861837907},
    {"Round", 0.99999999},   {"Seventh", 360.0 / 7.0},
};

INSTANTIATE_TEST_SUITE_P(Values, CalcFormatMatchesPrintf, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    char separator;
    bool ok;
    double value;
};

class CalcParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CalcParse, ReadsWholeText)
{
    const ParseCase& p = GetParam();
    // No case expects -7, so finding it afterwards shows that a refused text did not touch the
    // target.
    double v = -7;
    EXPECT_EQ(calc::parseNumber(p.text, p.separator, v), p.ok);
    EXPECT_DOUBLE_EQ(v, p.ok ? p.value : -7);
}

// The separator replaces the point and is not accepted beside it, so "0.25" fails when a comma is
// set. Inf, hex and overflowing texts are listed because strtod would read them, the last as
// infinity.
const ParseCase kParse[] = {
    {"Plain", "12.5", '.', true, 12.5},
    {"TrailingPoint", "5.", '.', true, 5},
    {"LeadingPoint", ".5", '.', true, 0.5},
    {"Negative", "-3", '.', true, -3},
    {"Plus", "+3", '.', true, 3},
    {"Blanks", "   0.5", '.', true, 0.5},
    {"Exponent", "1e3", '.', true, 1000},
    {"Comma", "0,25", ',', true, 0.25},
    {"DotInCommaLocale", "0.25", ',', false, 0},
    {"Empty", "", '.', false, 0},
    {"MinusOnly", "-", '.', false, 0},
    {"PointOnly", ".", '.', false, 0},
    {"TwoPoints", "1.2.3", '.', false, 0},
    {"Letters", "12a", '.', false, 0},
    {"Inf", "inf", '.', false, 0},
    {"Hex", "0x10", '.', false, 0},
    {"Overflow", "1e999", '.', false, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, CalcParse, ::testing::ValuesIn(kParse),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
