// The find window's search workers over a plain-text view.
#include <gtest/gtest.h>

#include "editor/SearchWorkers.h"
#include "editor/TextSearchView.h"

namespace {

// One search over a single line. find may be written differently from the text that is expected to
// be selected, since numbers are compared by value.
struct NumericCase {
  const char* name;
  const char* line;
  const char* find;
  const char* selected;  // "" when nothing is found
};

class NumericFindTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericFindTest, SelectsWholeWord)
{
  const NumericCase& c = GetParam();
  TextSearchView view({"G0 Z1.", c.line});
  // The flags are search up and skip comments, followed by the document type and the comment
  // characters. The result is a zero-based line or a negative code; the extra first line makes a
  // hit come back as 1 instead of 0.
  const int line = FindNumericWord(view, c.find, false, true, 0, "(");
  if (*c.selected == 0) {
    EXPECT_EQ(line, kFindNothing);
    // A search without a hit must leave the caret and the selection as they were.
    EXPECT_EQ(view.Caret(), (TextPos{0, 0}));
    EXPECT_FALSE(view.HasSelection());
  } else {
    EXPECT_EQ(line, 1);
    EXPECT_EQ(view.SelectedText(), c.selected);
  }
}

// X1.0 matches X1, X1. and X01.000, as these have the same value, but passes over X1.5 and X10. A
// rejected hit does not end the search in its line: in "X1.5 X1.0" the second word is still found.
INSTANTIATE_TEST_SUITE_P(
    Words, NumericFindTest,
    ::testing::Values(NumericCase{"point", "G1 X1. Y2", "X1.0", "X1."},
                      NumericCase{"no_point", "G1 X1 Y2", "X1.0", "X1"},
                      NumericCase{"zeros", "G1 X01.000", "X1.0", "X01.000"},
                      NumericCase{"lower_case", "g1 x1.0", "X1.0", "x1.0"},
                      NumericCase{"skips_other_values", "X1.5 X10 X1.0000", "X1.0", "X1.0000"},
                      NumericCase{"rejected_hit_continues", "X1.5 X1.0", "X1.", "X1.0"},
                      NumericCase{"comment_skipped", "(X10 HOLE)", "X10", ""},
                      NumericCase{"variable", "#101=5 #101=6", "#101", "#101"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumericFind, NotAcceptedTexts)
{
  TextSearchView view({"X-1.5 N10"});
  // A sign, an N word, a number without a letter and two words at once are refused before any
  // searching. The view does contain X-1.5 and N10, so "nothing found" would be the wrong answer.
  for (const char* text : {"X-1.5", "N10", "10", "X1 Y2"})
    EXPECT_EQ(FindNumericWord(view, text, false, false, 0, "("), kFindNotAccepted) << text;
  // Document types 1 and 2 have no numeric search, even for a text that type 0 accepts.
  EXPECT_EQ(FindNumericWord(view, "X1", false, false, 1, "("), kFindNotAccepted);
  EXPECT_EQ(FindNumericWord(view, "X1", false, false, 2, "("), kFindNotAccepted);
}

TEST(NumericFind, PercentWithCommentsSkipped)
{
  TextSearchView view({"%", "O1 (%A)", "G1", "%"});
  // A line with only % is found although % is among the comment characters, while the one within
  // (%A) is skipped.
  EXPECT_EQ(FindNumericWord(view, "%", false, true, 0, "(%"), 0);
  EXPECT_EQ(FindNumericWord(view, "%", false, true, 0, "(%"), 3);
}

TEST(NumericFind, SearchingUpTwiceFindsTwoHits)
{
  TextSearchView view({"X1", "X1.", "G0"});
  view.SetCaret({2, 2});
  EXPECT_EQ(FindNumericWord(view, "X1", true, false, 0, "("), 1);
  EXPECT_EQ(FindNumericWord(view, "X1", true, false, 0, "("), 0);
  EXPECT_EQ(FindNumericWord(view, "X1", true, false, 0, "("), kFindNothing);
}

TEST(NumericFind, Conversational)
{
  struct Case {
    const char* line;
    const char* find;
    const char* selected;
  };
  // Type 3 treats the plus sign as optional in the text, so X+10 also finds X10. It matches the
  // tail of IX+10, but IX+10 does not match a plain X+10. A semicolon starts a comment here even
  // though no comment characters are passed.
  for (const Case& c : {Case{"L X+10.000 R0", "X+10", "X+10.000"}, Case{"L X10", "X+10", "X10"},
                        Case{"L X+10.5", "X+10", ""}, Case{"L IX+10", "X+10", "X+10"},
                        Case{"L IX+10.", "IX+10", "IX+10."}, Case{"L X+10", "IX+10", ""},
                        Case{"L X+1 ;X+10", "X+10", ""}}) {
    TextSearchView view({c.line});
    const int line = FindNumericWord(view, c.find, false, true, 3, "");
    EXPECT_EQ(line, *c.selected ? 0 : kFindNothing) << c.line << " / " << c.find;
    if (*c.selected)
      EXPECT_EQ(view.SelectedText(), c.selected) << c.line;
  }
}

TEST(PlainFind, CaseAndComments)
{
  TextSearchView view({"(DRILL X10)", "g1 x10 y2"});
  EXPECT_TRUE(FindPlainText(view, "X10", false, true, 0, "("));
  // After a search down the caret is behind the hit: x10 covers columns 3 to 5, so it stands at 6.
  EXPECT_EQ(view.Caret(), (TextPos{1, 6}));
  EXPECT_EQ(view.SelectedText(), "x10");
  EXPECT_FALSE(FindPlainText(view, "X10", false, true, 0, "("));
  EXPECT_EQ(view.Caret(), (TextPos{1, 6}));
  // Up from the end finds the same hit with the caret at its start.
  view.SetCaret({1, 9});
  EXPECT_TRUE(FindPlainText(view, "X10", true, true, 0, "("));
  EXPECT_EQ(view.Caret(), (TextPos{1, 3}));
  EXPECT_EQ(view.SelectedText(), "x10");
}

TEST(ShowAll, ListsEachLineOnceAndStopsAtTheLimit)
{
  TextSearchView view({"X1 X1", "G0", "X1.0", "Y2"});
  view.SetCaret({3, 1});
  auto listing = CollectShowAll(view, [&] { return FindNumericWord(view, "X1", false, false, 0, "(") >= 0; });
  EXPECT_EQ(listing.lineNumbers, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(listing.lines, (std::vector<std::string>{"X1 X1", "X1.0"}));
  EXPECT_EQ(view.Caret(), (TextPos{3, 1}));

  std::vector<std::string> many(3000, "X5");
  TextSearchView big(many);
  listing = CollectShowAll(big, [&] { return FindPlainText(big, "X5", false, false, 0, "("); });
  // The listing stops after 2001 hits and adds a marker row, which makes 2002. The marker repeats
  // the number 2001 of the last hit.
  ASSERT_EQ(listing.lines.size(), 2002u);
  EXPECT_EQ(listing.lines.back(), kShowAllMarker);
  EXPECT_EQ(listing.lineNumbers.back(), "2001");
  EXPECT_EQ(listing.lineNumbers[2000], "2001");

  TextSearchView none({"X1 Y2"});
  listing = CollectShowAll(none, [&] { return FindNumericWord(none, "X1 Y2", false, false, 0, "(") >= 0; });
  EXPECT_TRUE(listing.lines.empty());
}

TEST(ShowAll, EndsWhenTheSearchDoesNotMove)
{
  // An empty match (as of "^") leaves the caret where it was: each line is
  // listed once and the listing ends.
  TextSearchView view({"A", "B", "C"});
  int turns = 0;
  // This search reports success without moving the caret, so CollectShowAll has to step to the
  // next line itself. The limit of 100 only keeps a failing test from looping for good.
  auto listing = CollectShowAll(view, [&] { return ++turns < 100; });
  EXPECT_EQ(listing.lineNumbers, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_LT(turns, 5);
}

TEST(ShowAll, Highlights)
{
  auto plain = ShowAllHighlights({"x10 X10", "(X10) X10"}, "X10", 0, false, true, "(");
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].column, 0);
  EXPECT_EQ(plain[1].column, 4);
  EXPECT_EQ(plain[2].line, 1);  // after the closed comment, not inside it
  EXPECT_EQ(plain[2].column, 6);

  // A numeric highlight covers the word as written: "X1." at column 3 has length 3, although the
  // search text has four characters.
  auto numeric = ShowAllHighlights({"G1 X1. Y1"}, "X1.0", 0, true, false, "(");
  ASSERT_EQ(numeric.size(), 1u);
  EXPECT_EQ(numeric[0].column, 3);
  EXPECT_EQ(numeric[0].length, 3);
}

}  // namespace
