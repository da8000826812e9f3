// Search kinds, Replace then Find's selection test and Replace All over a plain-text view.
#include <gtest/gtest.h>

#include "editor/FindReplaceEngine.h"
#include "editor/TextSearchView.h"

namespace {

// The comment starter is set in two places, in the settings and in their word context. Keep both
// equal, or parts of a search could disagree on what a comment is.
FindSettings Settings(const char* find, bool numeric = false, bool ignoreComments = false, bool up = false)
{
  FindSettings s;
  s.findText = find;
  s.numeric = numeric;
  s.ignoreComments = ignoreComments;
  s.up = up;
  s.starters = "(";
  s.context.comments = "(";
  return s;
}

TEST(SearchKinds, ChosenFromTheOptions)
{
  FindSettings s = Settings("X1.0", true);
  EXPECT_EQ(FindNextKind(s), SearchKind::Numeric);
  EXPECT_EQ(ReplaceFindKind(s), SearchKind::Numeric);
  EXPECT_EQ(ReplaceAllKind(s), SearchKind::Numeric);
  // The numeric option is still on here, so the next checks show that a regular expression takes
  // precedence over it.
  s.regex = true;
  EXPECT_EQ(FindNextKind(s), SearchKind::Regex);
  EXPECT_EQ(ReplaceAllKind(s), SearchKind::Regex);
  // One character never searches numerically.
  s = Settings("X", true);
  EXPECT_EQ(FindNextKind(s), SearchKind::Plain);
  EXPECT_EQ(ReplaceAllKind(s), SearchKind::Plain);
  // Replace needs a digit and address words only; Replace All also a number after the first letter.
  EXPECT_EQ(ReplaceFindKind(Settings("#101", true)), SearchKind::Plain);
  // Two words still select the numeric kind here, but a numeric Replace All then changes nothing,
  // as the case numeric_two_words_replaces_nothing below shows.
  EXPECT_EQ(ReplaceAllKind(Settings("X1 Y2", true)), SearchKind::Numeric);
  EXPECT_EQ(ReplaceAllKind(Settings("XY2", true)), SearchKind::Plain);
  // "XY" has no digit, so the numeric option is dropped, while ignoring comments still applies and
  // selects the plain search that skips them.
  EXPECT_EQ(ReplaceAllKind(Settings("XY", true, true)), SearchKind::PlainSkipComments);
  // Show All accepts a single letter as a numeric search, unlike the Find Next and Replace All
  // checks above.
  EXPECT_EQ(ShowAllKind(Settings("X", true)), SearchKind::Numeric);
}

TEST(SearchKinds, SingleNumericWord)
{
  NcWordContext gcode;
  EXPECT_TRUE(IsSingleNumericWord("X1.0", 0, gcode));
  EXPECT_TRUE(IsSingleNumericWord("#101", 0, gcode));
  EXPECT_FALSE(IsSingleNumericWord("X1 Y2", 0, gcode));
  EXPECT_FALSE(IsSingleNumericWord("10", 0, gcode));
  EXPECT_FALSE(IsSingleNumericWord("X1", 1, gcode));
  EXPECT_TRUE(IsSingleNumericWord("IX+10", 3, gcode));
}

TEST(ReplaceThenFind, SelectionMustStillBeAHit)
{
  TextSearchView view({"G1 X1.0 Y2", "X1."});
  FindSettings s = Settings("X1", true);
  // The search for X1 selects the whole word X1.0, columns 3 to 7, because the values are equal.
  // The caret ends up behind it.
  ASSERT_EQ(SearchOnce(view, s, SearchKind::Numeric), kSearchHit);
  EXPECT_TRUE(SelectionStillMatches(view, s, SearchKind::Numeric));
  EXPECT_EQ(view.SelectedText(), "X1.0");  // the selection stays
  EXPECT_EQ(view.Caret(), (TextPos{0, 7}));
  // A selection that is not the hit the search would select does not count.
  view.SelectRange({0, 3}, {0, 5});
  EXPECT_FALSE(SelectionStillMatches(view, s, SearchKind::Numeric));
  EXPECT_EQ(view.SelectedText(), "X1");
  view.SetCaret({0, 0});
  EXPECT_FALSE(SelectionStillMatches(view, s, SearchKind::Plain));  // nothing selected
  // Plain, without regard to case; a text the numeric search rejects is matched plainly.
  view.SelectRange({0, 0}, {0, 2});
  EXPECT_TRUE(SelectionStillMatches(view, Settings("g1"), SearchKind::Plain));
}

struct ReplaceAllCase {
  const char* name;
  std::vector<std::string> lines;
  const char* find;
  const char* replace;
  bool numeric, ignoreComments, up, fromCursor;
  TextPos caret;
  std::vector<std::string> expected;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceAllCase> {};

TEST_P(ReplaceAllTest, Replaces)
{
  const ReplaceAllCase& c = GetParam();
  TextSearchView view(c.lines);
  view.SetCaret(c.caret);
  FindSettings s = Settings(c.find, c.numeric, c.ignoreComments, c.up);
  ReplaceAllHits(view, s, ReplaceAllKind(s), c.replace, c.fromCursor);
  EXPECT_EQ(view.Lines(), c.expected);
  // The undo depth has to be 0 after the call, also when nothing was replaced.
  EXPECT_EQ(view.UndoDepth(), 0);
}

// The numeric cases compare values: X1. and X01.000 equal X1.0, but X1.5 and X10 don't. When the
// replacement contains the search text, each original hit is replaced once, so "X1 X1" becomes
// four words and the search does not run on into its own output. A plain replace from the cursor
// works by whole lines: with the caret at column 5 of "A1 B A1", the A1 at column 0 is replaced
// too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplaceAllTest,
    ::testing::Values(
        ReplaceAllCase{"numeric_whole_file", {"X1. Y1", "X01.000 X1.5", "X10"}, "X1.0", "X2", true, false, false,
                       false, {1, 3}, {"X2 Y1", "X2 X1.5", "X10"}},
        ReplaceAllCase{"numeric_up_whole_file", {"X1", "X1."}, "X1", "X1X1", true, false, true, false,
                       {0, 0}, {"X1X1", "X1X1"}},
        ReplaceAllCase{"numeric_up_never_refinds_its_replacement", {"G0 X1", "X1 X1"}, "X1", "X1 X1", true,
                       false, true, true, {1, 5}, {"G0 X1 X1", "X1 X1 X1 X1"}},
        ReplaceAllCase{"numeric_two_words_replaces_nothing", {"X1 Y2"}, "X1 Y2", "Z", true, false, false, false,
                       {0, 0}, {"X1 Y2"}},
        ReplaceAllCase{"numeric_from_cursor", {"X1", "X1", "X1"}, "X1", "X5", true, false, false, true, {1, 0},
                       {"X1", "X5", "X5"}},
        ReplaceAllCase{"comments_skipped", {"(T1) T1", "T1"}, "T1", "T2", false, true, false, false, {0, 0},
                       {"(T1) T2", "T2"}},
        ReplaceAllCase{"comments_skipped_up", {"T1 (T1)", "T1T1"}, "T1", "T1T1", false, true, true, false,
                       {0, 0}, {"T1T1 (T1)", "T1T1T1T1"}},
        ReplaceAllCase{"plain_from_cursor_takes_the_whole_line", {"A1", "A1 B A1", "A1"}, "a1", "Z", false,
                       false, false, true, {1, 5}, {"A1", "Z B Z", "Z"}},
        ReplaceAllCase{"plain_up_from_cursor", {"A1", "A1 B A1", "A1"}, "A1", "Z", false, false, true, true,
                       {1, 0}, {"Z", "Z B Z", "A1"}},
        ReplaceAllCase{"plain_whole_file_searching_up", {"A1", "A1"}, "A1", "Z", false, false, true, false,
                       {0, 0}, {"Z", "Z"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceAll, FromCursorCountsASelectedHitOnlyWhenItStillMatches)
{
  TextSearchView view({"X1 X2", "X1"});
  // The search goes on from this selection. The X1 at the start of the line lies before it and
  // stays, X2 is left alone because it is no hit, and just the X1 on the next line is replaced,
  // giving a count of 1.
  view.SelectRange({0, 3}, {0, 5});  // "X2": no hit of X1
  FindSettings s = Settings("X1", true);
  EXPECT_EQ(ReplaceAllHits(view, s, SearchKind::Numeric, "X9", true), 1);
  EXPECT_EQ(view.Lines(), (std::vector<std::string>{"X1 X2", "X9"}));
}

}  // namespace
