// The plot's tool list, cursor entries and optional stops.
#include <gtest/gtest.h>

#include "PlotHelper.h"

using namespace backplot;
using namespace backplot::test;

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Flattens the tool list to its captions in list order, so a single comparison checks entry count,
// text and order together.
std::vector<std::string> Captions(const PlotData& d) {
  std::vector<std::string> c;
  for (const auto& e : d.tools.Entries()) c.push_back(e.Caption);
  return c;
}

// letter and number choose which word counts as a tool change. With 'T' and -1 the number is left
// open, so T12 is listed; with 'M' and 6 the block "T12 M6" is listed as M6, not as T12.
struct CaptionCase {
  const char* name;
  char letter;
  int number;
  const char* block;
  const char* caption;
};

class ToolCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ToolCaptions, OnBlock40) {
  const CaptionCase& c = GetParam();
  // The insert makes 40 lines and the resize cuts them back to 39, so the block pushed next is the
  // 40th. Block numbers count from 1, which gives the "(block 40)" in the captions.
  std::vector<std::string> lines(39, "G0 X1.");
  lines.insert(lines.begin(), "G0 X0 Y0 Z0");
  lines.resize(39);
  lines.push_back(c.block);
  lines.push_back("M30");
  PlotOptions o;
  o.reader.words.toolLetter = c.letter;
  o.reader.words.toolNumber = c.number;
  PlotRun r;
  Plot(r, Lines(lines), o);
  ASSERT_EQ(r.data.tools.Count(), 2);
  EXPECT_EQ(Captions(r.data), (std::vector<std::string>{"Show All", c.caption}));
  const ToolListEntry& e = r.data.tools.Entries()[1];
  EXPECT_EQ(e.FirstBlock, 40);
  // No later change closes this section, so its last block and last point stay 0, which marks it
  // as open to the end.
  EXPECT_EQ(e.LastBlock, 0);
  EXPECT_EQ(e.LastPoint, 0);
  EXPECT_EQ(e.FirstPoint, static_cast<int>(r.data.points.size()) - 2);  // the change point, before the end
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCaptions,
                         ::testing::Values(CaptionCase{"TWord", 'T', -1, "T12", "T12       (block 40)"},
                                           CaptionCase{"M6", 'M', 6, "T12 M6", "M6 (block 40)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Change t sits on block 2t and its move on block 2t + 1, so T1 covers blocks 2 to 3. The 99
// entries are "Show All" plus 98 tools, hence index 98 is T98. It stays open although T99 follows
// on block 198, because changes past the limit neither add an entry nor close the last one.
TEST(ToolList, RangesEndAtTheNextChangeAndStopAfter98) {
  std::vector<std::string> lines = {"G0 X0 Y0 Z0"};
  for (int t = 1; t <= 120; ++t) {
    lines.push_back("T" + std::to_string(t));
    lines.push_back("G1 X" + std::to_string(t) + ". F100.");
  }
  lines.push_back("M30");
  PlotRun r;
  Plot(r, Lines(lines));
  const auto& e = r.data.tools.Entries();
  ASSERT_EQ(r.data.tools.Count(), 99);
  EXPECT_EQ(e[1].FirstBlock, 2);
  EXPECT_EQ(e[1].LastBlock, 3);  // the next change is on block 4
  EXPECT_EQ(e[1].LastPoint, e[2].FirstPoint - 1);
  EXPECT_EQ(e[98].Caption.substr(0, 3), "T98");
  EXPECT_EQ(e[98].LastBlock, 0);
  EXPECT_EQ(e[98].LastPoint, 0);
}

TEST(ToolList, NoChangeLetterListsNoTools) {
  PlotOptions o;
  o.reader.words.toolLetter = 0;
  PlotRun r;
  Plot(r, Program({"G0 X0 Y0 Z0", "T1", "G1 X1. F1.", "M30"}), o);
  EXPECT_EQ(Captions(r.data), (std::vector<std::string>{"Show All"}));
}

// The stops fill blocks 2 to 1002, one more than the list holds. The last one must still have its
// point, flagged as an optional stop.
TEST(ToolList, OptionalStopsPast1000AreDrawnButNotListed) {
  std::vector<std::string> lines = {"G0 X0 Y0 Z0"};
  for (int i = 0; i < 1001; ++i) lines.push_back("M01");
  lines.push_back("M30");
  PlotRun r;
  Plot(r, Lines(lines));
  ASSERT_EQ(r.data.tools.OpStopCount(), 1000);
  EXPECT_TRUE(r.data.tools.OpStopButtonEnabled());
  EXPECT_EQ(r.data.tools.OpStopBlocks()[0], 2);
  // OpStops holds step numbers and OpStopBlocks block numbers, under the same index. Point 0
  // belongs to block 1, so point 1 is the first stop.
  EXPECT_EQ(r.data.tools.OpStops()[0], r.data.points[1].StepNo);
  // The final point is the end marker, so the last stop is one before it.
  const PlotPoint& last = r.data.points[r.data.points.size() - 2];
  EXPECT_EQ(last.BlockNo, 1002);
  EXPECT_TRUE(last.Flags & pf::OptionalStop);

  PlotRun none;
  Plot(none, Program({"G0 X0 Y0", "M30"}));
  EXPECT_FALSE(none.data.tools.OpStopButtonEnabled());
}

// Five moving blocks after a comment line; the cursor entries by caret and selection.
struct CursorCase {
  const char* name;
  // Caret and selection are line indexes from 0, with -1 for none: caret 0 is the comment on block
  // 1, caret 5 is "X4." on block 6. The captions leave out "Show All", which the test puts in
  // front.
  int caret;
  int selFirst, selLast;
  std::vector<std::string> captions;
};

class CursorEntries : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorEntries, Program) {
  const CursorCase& c = GetParam();
  PlotOptions o;
  o.caret = c.caret;
  o.selFirst = c.selFirst;
  o.selLast = c.selLast;
  PlotRun r;
  Plot(r, Program({"(PART)", "G0 X0 Y0 Z0", "G1 X1. F1.", "X2.", "X3.", "X4.", "X5.", "M30"}), o);
  std::vector<std::string> expected = {"Show All"};
  expected.insert(expected.end(), c.captions.begin(), c.captions.end());
  EXPECT_EQ(Captions(r.data), expected);
  // FirstPoint is used as an index into the points, so every entry must stay in range, including
  // those made from the caret or selection.
  for (const auto& e : r.data.tools.Entries()) {
    EXPECT_GE(e.FirstPoint, 0);
    EXPECT_LT(e.FirstPoint, static_cast<int>(r.data.points.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cursor, CursorEntries,
    ::testing::Values(CursorCase{"CaretInTheFirstSteps", 2, -1, -1, {"Start at cursor"}},
                      CursorCase{"CaretLater", 5, -1, -1, {"Stop at cursor", "Start at cursor"}},
                      CursorCase{"CaretOnComment", 0, -1, -1, {}},
                      CursorCase{"TwoAdjacentBlocksSelected", -1, 3, 4, {}},
                      CursorCase{"ThreeBlocksSelected", -1, 3, 5, {"Show selected"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CursorEntries, StartAtCursorOnTheLastBlockStaysInTheList) {
  PlotOptions o;
  o.caret = 3;
  PlotRun r;
  // The caret record's step is past the step list's end (steps are skipped by the holes).
  Plot(r, Program({"G0 X0 Y0 Z50", "G81 X1. Z-5. R2.", "X2.", "X3.", "M30"}), o);
  const int idx = r.data.tools.StartAtCursorEntry();
  ASSERT_GE(idx, 0);
  EXPECT_LT(r.data.tools.Entries()[idx].FirstPoint, static_cast<int>(r.data.points.size()));
}

}  // namespace
