/*
 * Pins the exact text of the code list rows and the three parallel strings of the hex view.
 */
#include <gtest/gtest.h>

#include "editor/CharCodes.h"

namespace {

TEST(AsciiList, Items)
{
  EXPECT_EQ(AsciiListItem(9), "09 009 HT  Ctrl-I");
  EXPECT_EQ(AsciiListItem(1), "01 001 SOH Ctrl-A");
  EXPECT_EQ(AsciiListItem(26), "1A 026 SUB Ctrl-Z");
  EXPECT_EQ(AsciiListItem(27), "1B 027 ESC\x1B");
  EXPECT_EQ(AsciiListItem(31), "1F 031 US \x1F");
  EXPECT_EQ(AsciiListItem(65), "41 065 A");
  // 127, 129 and 160 end after the decimal code; 161 and 255 append the raw byte.
  EXPECT_EQ(AsciiListItem(127), "7F 127 ");
  EXPECT_EQ(AsciiListItem(129), "81 129 ");
  EXPECT_EQ(AsciiListItem(160), "A0 160 ");
  EXPECT_EQ(AsciiListItem(161), "A1 161 \xA1");
  EXPECT_EQ(AsciiListItem(255), "FF 255 \xFF");
  EXPECT_EQ(AsciiListItem(0), "");
  EXPECT_EQ(AsciiListItem(256), "");
}

TEST(HexView, ThreeAlignedLines)
{
  const HexLines h = MakeHexLines(std::string("G1\tX\x7F\xE9", 6));
  // Read down a column: G is 47, the tab 09, and both control bytes show as a bar.
  EXPECT_EQ(h.high, "43057E");
  EXPECT_EQ(h.low, "7198F9");
  EXPECT_EQ(h.chars, "G1|X|\xE9");
  EXPECT_EQ(h.high.size(), h.chars.size());
  const HexLines empty = MakeHexLines("");
  EXPECT_TRUE(empty.high.empty() && empty.low.empty() && empty.chars.empty());
}

}  // namespace
