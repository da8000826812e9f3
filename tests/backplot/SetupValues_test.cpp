// Value rules of the backplot setup dialog.
#include <gtest/gtest.h>

#include "backplot/SetupValues.h"

using namespace backplot;

namespace {

// The whole cell text is compared, so rounding and padding are both fixed: 1.234567 is cut to six
// significant digits, whole values gain ".0", and 0.000004 becomes "0.0" instead of turning to an
// exponent.
TEST(SetupValues, OffsetCellKeepsOneDigitAfterThePoint) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0.125, "0.125"}, {3, "3.0"}, {-2.5, "-2.5"}, {1.5, "1.5"}, {-0.125, "-0.125"},
               {1.234567, "1.23457"}, {100, "100.0"}, {0.000004, "0.0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatOffsetCell(c.v), c.text) << c.v;
}

TEST(SetupValues, FieldNumbersLeftAligned) {
  EXPECT_EQ(FormatSetupNumber(-5, 4), "-5.0000");
  EXPECT_EQ(FormatSetupNumber(1, 5), "1.00000");
  // With no decimals the text is padded on the right to four characters; the two texts above are
  // already longer and get no blanks.
  EXPECT_EQ(FormatSetupNumber(0, 0), "0   ");
}

TEST(SetupValues, TypedNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double v;
  } cases[] = {{"1.5", true, 1.5},  {" -2 ", true, -2},  {"+.5", true, 0.5}, {"3.", true, 3},   {"1e2", true, 100},
               {"1.2.3", false, 0}, {"", false, 0},      {"  ", false, 0},   {"-", false, 0},   {".", false, 0},
               {"1,5", false, 0},   {"12abc", false, 0}, {"\t7\r", true, 7}};
  for (const Case& c : cases) {
    // No case expects -99, so a parser that reports success without storing a number fails the
    // comparison below.
    double v = -99;
    EXPECT_EQ(ParseSetupNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
    // The fallback form must agree with the parser: a refused text such as "12abc" gives the
    // fallback, here 0.
    EXPECT_DOUBLE_EQ(SetupNumberOr(c.text, 0), c.ok ? c.v : 0) << c.text;
  }
  EXPECT_EQ(SetupIntegerOr("3", 4), 3);
  EXPECT_EQ(SetupIntegerOr("", 4), 4);
  // A fraction is refused as a whole, so "2.5" gives the fallback 4 and not a truncated 2.
  EXPECT_EQ(SetupIntegerOr("2.5", 4), 4);
  EXPECT_EQ(SetupIntegerOr("x", 4), 4);
  // Control characters count as blanks at the ends of a cell, so the \x01 goes along with the
  // space after it.
  EXPECT_EQ(TrimCell(" \t 1.5\x01 "), "1.5");
}

TEST(SetupValues, StartCondTicksChangeOnlyTheirBits) {
  // Bits 0x4 (G18) and 0x400 stay; the six ticks go both ways.
  StartCondTicks t = StartCondTicksOf(0x4 | 0x400 | 0x8 | 0x40);
  EXPECT_TRUE(t.latheDiaProgramming);
  EXPECT_TRUE(t.showDecMsg);
  EXPECT_FALSE(t.startUpG91);
  t.latheDiaProgramming = false;
  t.startUpG91 = t.ijkNotModal = t.latheHonorG90G91 = t.ignoreMacroErrors = true;
  // The word goes from 0x44C to 0x4D7: 0x8 is cleared with the diameter tick, 0x40 stays because
  // its tick was left on, and the four new ticks add 0x1, 0x2, 0x10 and 0x80.
  EXPECT_EQ(ApplyStartCondTicks(0x4 | 0x400 | 0x8 | 0x40, t), 0x4 | 0x400 | 0x1 | 0x2 | 0x10 | 0x40 | 0x80);
  // With the six ticks off, 0xFF loses 0xDB and keeps 0x24, the two bits that belong to no tick.
  EXPECT_EQ(ApplyStartCondTicks(0xFF, StartCondTicks{}), 0x4 | 0x20);
}

// The two flags are independent bits, 1 for the first and 8 for the second, so both together give
// 9.
TEST(SetupValues, ToolbarWord) {
  EXPECT_EQ(ToolbarWordFromSetup(false, false), 0);
  EXPECT_EQ(ToolbarWordFromSetup(true, false), 1);
  EXPECT_EQ(ToolbarWordFromSetup(false, true), 8);
  EXPECT_EQ(ToolbarWordFromSetup(true, true), 9);
}

TEST(SetupValues, ToolImageStringChecks) {
  const NcWordContext cnc;  // G-code, starters "(%;:@["
  const char* start = "(*TOOL INFORMATION*)";
  const char* end = "(**)";
  const char* skeleton = "( Tool number %T  Diameter %D  Type %C )";
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    const char* skeleton;
    int text;
  } cases[] = {
      {"defaults pass", start, end, skeleton, 0},
      {"start not a comment", "TOOLS", end, skeleton, 1635},
      {"end not a comment", start, "END", skeleton, 1635},
      {"comment check comes first", "TOOLS", end, "( Tool %T )", 1635},
      {"skeleton without %C", start, end, "( Tool number %T  Diameter %D )", 1637},
      {"skeleton placeholder as last character", start, end, "( %T %D %C", 1636},
      {"other order passes", start, end, "(%C %T %D )", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckToolImageStrings(c.start, c.end, c.skeleton, cnc), c.text) << c.name;
}

}  // namespace
