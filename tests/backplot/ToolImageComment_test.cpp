// Reading tool images back from the program's tool-image comment block.
#include <gtest/gtest.h>

#include "PlotHelper.h"
#include "backplot/ToolImageComment.h"

using namespace backplot;
using namespace backplot::test;

namespace {

const char* kSkeleton = "( Tool number %T  Diameter %D  Type %C )";

// The image is listed as tool, diameter, type, whatever order the skeleton has. Cases that must be
// refused leave it empty, as it is not compared for them.
struct ParseCase {
  const char* name;
  const char* skeleton;
  const char* line;
  bool ok;
  ToolImage image;
};

class ParseToolImage : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseToolImage, Line) {
  const ParseCase& c = GetParam();
  ToolImage t;
  ASSERT_EQ(ParseToolImageComment(c.skeleton, c.line, NcWordContext{}, t), c.ok);
  // For a refused line the contents of t are left open; the test asks nothing of them.
  if (!c.ok) return;
  EXPECT_DOUBLE_EQ(t.tool, c.image.tool);
  EXPECT_DOUBLE_EQ(t.diameter, c.image.diameter);
  EXPECT_DOUBLE_EQ(t.type, c.image.type);
}

// Numbers are assigned by rank: the skeleton's placeholders are put in order, and the first number
// of the line goes to the first of them. With "(%C %T %D )" the line "( 1 5.0 0.25 )" therefore
// gives type 1, tool 5 and diameter 0.25. The count has to be exactly three, which is why "2)" at
// the end of a line fails: that number is lost and two remain. The case names become part of the
// test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseToolImage,
    ::testing::Values(
        ParseCase{"ToolLineOfTool12", kSkeleton, "( Tool number   12.0  Diameter 10.0000  Type  0 )", true, {12, 10, 0}},
        ParseCase{"ToolLineOfTool3", kSkeleton, "( Tool number    3.0  Diameter 0.5000  Type  2 )", true, {3, 0.5, 2}},
        ParseCase{"NumberBeforeTheLastCharacterIsLost", kSkeleton, "( Tool number 3.0 Diameter 0.5 Type 2)", false, {}},
        ParseCase{"TypeFirstSkeleton", "(%C %T %D )", "( 1 5.0 0.25 )", true, {5, 0.25, 1}},
        ParseCase{"FourNumbers", kSkeleton, "( 1 2 3 4 )", false, {}},
        ParseCase{"NumberThatDoesNotConvert", kSkeleton, "( 1.2.3 2 3 )", false, {}},
        ParseCase{"SignsAndLeadingPointsAreText", kSkeleton, "( -2 .5 7 )", true, {2, 5, 7}},
        ParseCase{"NotAComment", kSkeleton, "G1 X1 Y2 Z3 ", false, {}},
        ParseCase{"SkeletonLacksAPlaceholder", "( %T %D )", "( 1 2 3 )", false, {}},
        ParseCase{"PlaceholderAtTheSkeletonsEndIsNotSeen", "( %T %D %C", "( 1 2 3 )", false, {}},
        ParseCase{"RepeatedPlaceholderUsesARank", "(%T %T %D %C)", "( 1 2 3 )", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool line after "(**)" has three readable numbers as well, yet must not be taken: reading
// stops at the end text, which leaves two images.
TEST(ToolImageScan, BuildReadsTheBlockOfTheProgram) {
  PlotRun r;
  Plot(r, Program({"(*TOOL INFORMATION*)", "( Tool number    3.0  Diameter 0.5000  Type  2 )",
                   "( Tool number   12.0  Diameter 10.0000  Type  0 )", "(**)", "( Tool number 4.0 5.0 1 )",
                   "G0 X0 Y0 Z0", "M30"}));
  ASSERT_EQ(r.images.size(), 2u);
  EXPECT_DOUBLE_EQ(r.images[0].tool, 3);
  EXPECT_DOUBLE_EQ(r.images[0].diameter, 0.5);
  EXPECT_DOUBLE_EQ(r.images[0].type, 2);
  EXPECT_DOUBLE_EQ(r.images[1].tool, 12);
  // Counted from zero in the list above, 6 is the entry after the G0 block.
  EXPECT_EQ(r.data.toolImageInsertLine, 6);
}

// The tool line here would be refused anyway, as its last number stands right before the bracket.
TEST(ToolImageScan, StartTextIsCaseSensitive) {
  PlotRun r;
  Plot(r, Program({"(*tool information*)", "( Tool number 3.0 Diameter 0.5 Type 2 )", "(**)", "G0 X0", "M30"}));
  EXPECT_TRUE(r.images.empty());
}

}  // namespace
