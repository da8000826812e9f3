// Writing the tool-image comment block.
#include <gtest/gtest.h>

#include "backplot/PlotPoint.h"
#include "backplot/ToolImageBlock.h"

using namespace backplot;

namespace {

const char* kStart = "(*TOOL INFORMATION*)";
const char* kEnd = "(**)";
const char* kSkeleton = "( Tool number %T  Diameter %D  Type %C )";

// The width is a minimum: 1234567 with one decimal takes nine characters and is not cut to six.
// 0.25 is exact in binary, so with one decimal it is a tie and rounds to the even digit, 0.2.
TEST(ToolImageBlock, FieldsAsCFormatting) {
  struct Case {
    double v;
    int width, decimals;
    const char* text;
  } cases[] = {{3, 6, 1, "   3.0"},      {12, 6, 1, "  12.0"},    {0.5, 6, 4, "0.5000"}, {10, 6, 4, "10.0000"},
               {2, 2, 0, " 2"},          {1, 2, 0, " 1"},         {-3, 6, 1, "  -3.0"},  {0.25, 6, 1, "   0.2"},
               {1234567, 6, 1, "1234567.0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatToolImageField(c.v, c.width, c.decimals), c.text) << c.v;
}

// Tool numbers are written with width 6 and one decimal, diameters with width 6 and four, types
// with width 2 and none. Since 10.0000 is seven characters long, it pushes the rest of its line
// one column to the right. Lines are joined by CR LF, and none follows the end text.
TEST(ToolImageBlock, DefaultTextsGiveOneLinePerImageInTheOrderGiven) {
  const auto block = BuildToolImageBlock(kStart, kSkeleton, kEnd, {{3, 0.5, 2}, {12, 10, 0}});
  ASSERT_TRUE(block);
  EXPECT_EQ(*block,
            "(*TOOL INFORMATION*)\r\n"
            "( Tool number    3.0  Diameter 0.5000  Type  2 )\r\n"
            "( Tool number   12.0  Diameter 10.0000  Type  0 )\r\n"
            "(**)");
}

TEST(ToolImageBlock, NoImagesGiveStartAndEndOnly) {
  EXPECT_EQ(BuildToolImageBlock(kStart, kSkeleton, kEnd, {}), std::optional<std::string>("(*TOOL INFORMATION*)\r\n(**)"));
}

TEST(ToolImageBlock, FirstPlaceholderOfTheWholeTextIsReplaced) {
  // A start text with %D takes the first tool's diameter; each tool line then
  // takes the next one's, and the last keeps its %D.
  auto block = BuildToolImageBlock("(START %D)", "(T%T D%D C%C)", "(END)", {{1, 1, 0}, {2, 2, 0}});
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, "(START 1.0000)\r\n(T   1.0 D2.0000 C 0)\r\n(T   2.0 D%D C 0)\r\n(END)");
  // %T twice: the leftover of the first line takes the next tool's number.
  block = BuildToolImageBlock("(S)", "(%T %T %D %C)", "(E)", {{1, 1, 0}, {2, 2, 1}});
  ASSERT_TRUE(block);
  // Two images supply two tool numbers for four %T. Both numbers land in the first tool line, so
  // the second keeps its two %T, although its diameter and type are filled in.
  EXPECT_EQ(*block, "(S)\r\n(   1.0    2.0 1.0000  0)\r\n(%T %T 2.0000  1)\r\n(E)");
}

TEST(ToolImageBlock, SkeletonWithoutAPlaceholderWritesNothing) {
  // A refused skeleton gives an empty optional, not a partly filled block, so a caller can tell it
  // apart from a block without tools.
  EXPECT_FALSE(BuildToolImageBlock(kStart, "( Tool %T Dia %D )", kEnd, {{1, 1, 0}}));
  // Without images the skeleton is never used.
  EXPECT_TRUE(BuildToolImageBlock(kStart, "( Tool %T Dia %D )", kEnd, {}));
}

TEST(ToolImageBlock, TargetLine) {
  struct Case {
    const char* name;
    int oldLine, insertLine, lineCount, target;
  } cases[] = {
      {"no line recorded", 3, kNoInt, 10, -1},
      {"after the first plotted block", -1, 2, 10, 2},
      {"old block replaced in place", 5, 2, 10, 5},
      {"end of the document appends", -1, 10, 10, 10},
      {"past the end is limited", -1, 14, 10, 10},
      {"negative is limited", -1, -3, 10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolImageBlockTarget(c.oldLine, c.insertLine, c.lineCount), c.target) << c.name;
}

}  // namespace
