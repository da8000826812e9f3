// The compare engines: line equality, line alignment and word marking.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "editor/CompareText.h"
#include "editor/LineCompare.h"
#include "editor/LineMatch.h"
#include "editor/WordCompare.h"

namespace {

// ---------------------------------------------------------------- LinesMatch

struct MatchCase {
  const char* name;
  const char* a;
  const char* b;
  int flags;
  double tolerance;
  bool equal;
};

class LinesMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LinesMatchTest, Case)
{
  const MatchCase& c = GetParam();
  // The engine gets the tolerance with 0.00000001 added, so a difference equal to the tolerance
  // isn't lost to binary rounding. Without the numeric flag it gets 0. For "X1.0005" against "X1."
  // the difference 0.0005 lies under 0.00100001 and the lines match, while "X1.002" differs by
  // 0.002 and they don't.
  const double tol = (c.flags & kCompareNumeric) ? c.tolerance + 0.00000001 : 0.0;
  EXPECT_EQ(LinesMatch(c.a, c.b, tol, c.flags, "(%;:@["), c.equal) << c.a << " | " << c.b;
}

// Short names keep the table rows readable. The values are bit flags, so a row joins them with |,
// as in S | B.
constexpr int B = kCompareIgnoreBlanks, S = kCompareIgnoreSequenceNumbers, C = kCompareIgnoreComments,
              NUM = kCompareNumeric, CONV = kCompareConversational;

// The rows pin how the options interact. Dropping "(A)" from "G1 (A) X1" leaves two blanks, so the
// line equals "G1 X1" when blanks are ignored too. Likewise a blank before N10 keeps the sequence
// number in the comparison unless the blanks option is also set, whereas a leading slash doesn't
// protect it.
INSTANTIATE_TEST_SUITE_P(
    Lines, LinesMatchTest,
    ::testing::Values(
        MatchCase{"plain_blank_counts", "G1 X1", "G1  X1", 0, 0, false},
        MatchCase{"plain_equal", "G1 X1", "G1 X1", 0, 0, true},
        MatchCase{"ignore_blanks", "G1 X1", "G1X1", B, 0, true},
        MatchCase{"seq_numbers", "N10 G1 X1", "N20 G1 X1", S, 0, true},
        MatchCase{"seq_number_missing", "N10 G1", "G1", S, 0, true},
        MatchCase{"leading_digits", "10 G1", "G1", S, 0, true},
        MatchCase{"leading_blank_keeps_n", " N10 G1", " N20 G1", S, 0, false},
        MatchCase{"leading_blank_with_blanks", " N10 G1", " N20 G1", S | B, 0, true},
        MatchCase{"slash_then_seq", "/N10 G1", "/N20 G1", S, 0, true},
        MatchCase{"trailing_comment", "G1 X1 (A)", "G1 X1", C, 0, true},
        MatchCase{"inner_comment_blanks_kept", "G1 (A) X1", "G1 X1", C, 0, false},
        MatchCase{"inner_comment_blanks_ignored", "G1 (A) X1", "G1 X1", C | B, 0, true},
        MatchCase{"numeric_within", "X1.0005", "X1.", NUM | B, 0.001, true},
        MatchCase{"numeric_outside", "X1.002", "X1.", NUM | B, 0.001, false},
        MatchCase{"numeric_exact_letters", "G01", "G1", NUM | B, 0.001, true},
        MatchCase{"numeric_never_n", "N10", "N11", NUM | B, 0.001, false},
        MatchCase{"conv_plain", "L X+1", "L X+1", CONV, 0, true},
        MatchCase{"conv_seq", "15 L X+10 R0", "16 L X+10 R0", CONV | S, 0, true},
        MatchCase{"conv_comment", "L X+10 ;A", "L X+10", CONV | C, 0, true},
        MatchCase{"conv_incremental_never_pairs", "L IX+5", "L X+5", CONV | NUM | B, 0.001, false},
        MatchCase{"conv_numeric", "L X+5.0004", "L X+5", CONV | NUM | B, 0.001, true},
        MatchCase{"conv_numeric_after_quoted_name", "L \"A B\" X+5.0004", "L \"A B\" X+5", CONV | NUM | B, 0.001,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ text helpers

TEST(CompareText, OverlayAndWordTests)
{
  // Positions count from 1: the fifth character of "G01 X10" is the X, so three characters from
  // there are overwritten.
  EXPECT_EQ(OverlayText("G01 X10", "NNN", 5), "G01 NNN");
  // An overlay that runs past the end lengthens the text. Starting at position 2 of "AB", "xyz"
  // replaces the B and adds two characters.
  EXPECT_EQ(OverlayText("AB", "xyz", 2), "Axyz");
  EXPECT_TRUE(IsNWord("N10"));
  // A text holding just the character with code 1 counts as an N word as well, while the empty
  // text below doesn't.
  EXPECT_TRUE(IsNWord("\x01"));
  EXPECT_FALSE(IsNWord(""));
  EXPECT_TRUE(IsCommentText("  (note", ProgramKind::GCode, " "));
  EXPECT_FALSE(IsCommentText("X1 (note", ProgramKind::GCode, " "));
  // In conversational programs a sequence number may stand before the comment, and the line still
  // counts as a comment. A real word such as L or X+1 before it makes it an ordinary line.
  EXPECT_TRUE(IsCommentText("N10 ;note", ProgramKind::Conversational, " "));
  EXPECT_FALSE(IsCommentText("L X+1 ;c", ProgramKind::Conversational, " "));
  EXPECT_FALSE(IsCommentText("(x", ProgramKind::AptCl, " "));
}

TEST(CompareText, ConversationalBlock)
{
  // The same table is used for the three further blocks below, so the tokenizer has to reset the
  // count and the flags of the previous block on its own.
  parseBlockHeid t;
  TokenizeConversationalBlock(t, "12 L IX+10 Y-5.5 R0 F200 ;finish");
  // Words are stored from index 1, and the comment counts as one: 12, L, IX+10, Y-5.5, R0, F200
  // and ;finish make seven. Positions count from 1 too, which puts the semicolon at 26.
  ASSERT_EQ(t.count, 7);
  EXPECT_TRUE(t.startsWithNumber);
  EXPECT_EQ(t.text[1], "12");
  EXPECT_EQ(t.pos[1], 1);
  EXPECT_EQ(t.text[3], "IX+10");
  EXPECT_EQ(t.letter[3], 'X');
  EXPECT_EQ(t.value[3], 10);
  EXPECT_EQ(t.flags[3], 2u);
  EXPECT_EQ(t.letter[4], 'Y');
  EXPECT_EQ(t.value[4], -5.5);
  EXPECT_EQ(t.letter[6], 'F');
  EXPECT_EQ(t.value[6], 200);
  EXPECT_EQ(t.text[7], ";finish");
  EXPECT_EQ(t.pos[7], 26);
  EXPECT_EQ(t.flags[7], 0x20u);
  // 32 is the character code of a blank. L and R0 keep their text but get no address letter.
  EXPECT_EQ(t.letter[2], 32);
  EXPECT_EQ(t.letter[5], 32);

  TokenizeConversationalBlock(t, "; only a comment");
  EXPECT_TRUE(t.commentOnly);
  // A block that is nothing but a comment has a count of 0, yet its text is still put at index 1.
  // A caller looping up to the count will not see it and has to test commentOnly.
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.text[1], "; only a comment");

  TokenizeConversationalBlock(t, "L X+1 M");
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t.pos[3], 7);

  // More words than the table holds: the extra ones are dropped, never written past it.
  std::string many;
  for (int i = 0; i < 200; ++i)
    many += "X" + std::to_string(i) + " ";
  TokenizeConversationalBlock(t, many);
  // The last index in use is 79, because storage starts at index 1.
  EXPECT_EQ(t.count, 79);
}

// ------------------------------------------------------------ line compare

// A document of lines whose marks follow their lines.
class FakeDoc : public CompareTarget {
public:
  explicit FakeDoc(std::vector<std::string> l) : lines(std::move(l)) {}
  // at() throws for a line outside the document, so a wrong row number from the engine fails the
  // test instead of reading stray memory.
  std::string lineText(int line) const override { return lines.at(static_cast<size_t>(line)); }
  void insertEmptyLine(int line) override
  {
    lines.insert(lines.begin() + line, std::string());
    std::multimap<int, std::string> moved;
    for (auto& [l, n] : marks)
      moved.emplace(l >= line ? l + 1 : l, n);
    marks = std::move(moved);
  }
  void addMark(int line, const char* name) override
  {
    // Marking is expected on an unlocked document. As a FakeDoc starts read-only, the engine has
    // to call setReadOnly(false) before its first mark.
    EXPECT_FALSE(readOnly);
    marks.emplace(line, name);
  }
  void setReadOnly(bool r) override { readOnly = r; }

  // Rows as "A", "B*" (changed) or "f" (filler).
  std::string rows() const
  {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!out.empty())
        out += ",";
      std::string name;
      auto range = marks.equal_range(static_cast<int>(i));
      // Marks on one line come in the order they were added, so the last one decides how the row
      // is shown. A line without marks leaves the name empty and is printed as it is.
      for (auto it = range.first; it != range.second; ++it)
        name = it->second;
      if (name == kCompareMarkFiller)
        out += "f";
      else
        out += lines[i] + (name == kCompareMarkChanged ? "*" : "");
    }
    return out;
  }

  std::vector<std::string> lines;
  std::multimap<int, std::string> marks;
  bool readOnly = true;
};

struct AlignCase {
  const char* name;
  std::vector<std::string> first, second;
  const char* rows1;
  const char* rows2;
  // True when the compare ran and found differences; identical documents give false.
  bool result;
};

class LineCompareTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(LineCompareTest, Aligns)
{
  const AlignCase& c = GetParam();
  // Each document holds its own copy of the lines. Fillers inserted into it therefore leave the
  // case's vectors, which are handed to the engine separately, unchanged.
  FakeDoc d1(c.first), d2(c.second);
  LineCompareOptions o;
  o.window = 20;
  o.commentStarters = "(";
  EXPECT_EQ(CompareDocumentLines(d1, c.first, d2, c.second, o), c.result);
  EXPECT_EQ(d1.rows(), c.rows1);
  EXPECT_EQ(d2.rows(), c.rows2);
}

// Fillers keep equal lines on the same row. In swap_tie, A and B are each one line away from their
// counterpart; the tie is settled by pairing the A lines, so B is marked on both sides and faces a
// filler on each. Changed lines that face each other need no filler, and in the two tail cases the
// shorter document is not padded at its end.
INSTANTIATE_TEST_SUITE_P(
    Documents, LineCompareTest,
    ::testing::Values(
        AlignCase{"identical", {"A", "B", "C"}, {"A", "B", "C"}, "A,B,C", "A,B,C", false},
        AlignCase{"first_has_extra", {"A", "B", "C", "D"}, {"A", "D"}, "A,B*,C*,D", "A,f,f,D", true},
        AlignCase{"second_has_extra", {"A", "D"}, {"A", "B", "C", "D"}, "A,f,f,D", "A,B*,C*,D", true},
        AlignCase{"changed_opposite", {"A", "B", "C"}, {"A", "X", "C"}, "A,B*,C", "A,X*,C", true},
        AlignCase{"swap_tie", {"S", "A", "B", "C"}, {"S", "B", "A", "C"}, "S,f,A,B*,C", "S,B*,A,f,C", true},
        AlignCase{"empty_line_first", {"", "A", "B"}, {"A", "B"}, "*,A,B", "f,A,B", true},
        AlignCase{"second_tail", {"A"}, {"A", "B", "C"}, "A", "A,B*,C*", true},
        AlignCase{"first_tail", {"A", "B", "C"}, {"A"}, "A,B*,C*", "A", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineCompare, TooDifferentAndStop)
{
  LineCompareOptions o;
  auto plan = CompareLines({"A", "B"}, {"X", "Y"}, o);
  EXPECT_EQ(plan.outcome, LineComparePlan::Outcome::TooDifferent);

  // One equal line in 21 is under one in twenty.
  std::vector<std::string> a(21, "Q"), b(21, "W");
  a[0] = b[0] = "same";
  EXPECT_EQ(CompareLines(a, b, o).outcome, LineComparePlan::Outcome::TooDifferent);

  // The flag is already set when the compare starts. The options hold just a pointer to it, so it
  // has to outlive the call. A stopped compare returns false and leaves both documents without
  // marks or fillers, even though B and C differ.
  std::atomic<bool> stop{true};
  o.stop = &stop;
  FakeDoc d1({"A", "B"}), d2({"A", "C"});
  EXPECT_FALSE(CompareDocumentLines(d1, d1.lines, d2, d2.lines, o));
  EXPECT_EQ(d1.rows(), "A,B");
  EXPECT_EQ(d2.rows(), "A,C");
}

TEST(LineCompare, LookAheadWindowIsExclusive)
{
  // A counterpart exactly window lines ahead is not found: window 5 tests four lines.
  LineCompareOptions o;
  o.window = 5;
  std::vector<std::string> first = {"A", "Z", "K"};
  // The documents part at index 1. Here Z stands at index 4, three lines further on and inside the
  // window of 5.
  std::vector<std::string> near = {"A", "1", "2", "3", "Z", "K"};
  // Here Z stands at index 6, exactly five lines past the mismatch and so just out of reach.
  std::vector<std::string> far = {"A", "1", "2", "3", "4", "5", "Z", "K"};
  auto p1 = CompareLines(first, near, o);
  auto p2 = CompareLines(first, far, o);
  ASSERT_FALSE(p1.second.empty());
  EXPECT_EQ(p1.second.front().code, -2);  // skipped: found within the window
  ASSERT_FALSE(p2.first.empty());
  EXPECT_EQ(p2.first[0].code, -1);  // not found: a changed line
}

TEST(LineCompare, IgnoreCommentsLeavesCommentOnlyLinesUnmarked)
{
  // "(note)" faces "X". The comment-only line gets no mark, but X does, so the result is still
  // true and no filler is needed.
  FakeDoc d1({"A", "(note)", "B"}), d2({"A", "X", "B"});
  LineCompareOptions o;
  o.flags = kCompareIgnoreComments;
  o.commentStarters = "(";
  EXPECT_TRUE(CompareDocumentLines(d1, d1.lines, d2, d2.lines, o));
  EXPECT_EQ(d1.rows(), "A,(note),B");
  EXPECT_EQ(d2.rows(), "A,X*,B");
}

// ------------------------------------------------------------ word compare

struct WordCase {
  const char* name;
  const char* l1;
  const char* l2;
  int flags;
  // N stands under a changed character, and expected masks use dots so that their length can be
  // read. An empty mask means the row has nothing to mark.
  const char* mask1;  // '.' for blank
  const char* mask2;
  // The default lets G-code rows leave out this last member.
  ProgramKind kind = ProgramKind::GCode;
};

std::string Dots(std::string m)
{
  for (char& c : m)
    if (c == ' ')
      c = '.';
  return m;
}

class WordCompareTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordCompareTest, Masks)
{
  const WordCase& c = GetParam();
  std::vector<CompColorMapEntry> rows{{0, {}, {}}};
  // The callback supplies the text for a side, 0 for the first and 1 for the second. The line
  // number is ignored because there is just one row.
  MarkChangedWords(rows, c.kind, c.flags, [&](int side, int) { return std::string(side == 0 ? c.l1 : c.l2); });
  EXPECT_EQ(Dots(rows[0].mask1), c.mask1);
  EXPECT_EQ(Dots(rows[0].mask2), c.mask2);
}

// Words are looked up across the whole line, not by column: in out_of_order a single word per side
// is marked. In repeated_word_blank the second X1 still has a partner in the other line, so the
// mark falls on the blank before it. The quoted name counts as one word, blank included, which
// puts S2000 at character 26 behind 25 dots.
INSTANTIATE_TEST_SUITE_P(
    Rows, WordCompareTest,
    ::testing::Values(
        WordCase{"changed_value", "G1 X10 Y20", "G1 X10 Y25", 0, ".......NNN", ".......NNN"},
        WordCase{"out_of_order", "G1 X1 Y2", "G1 Y2 X1", 0, "...NN...", "...NN..."},
        WordCase{"repeated_word_blank", "X1 X1", "X1", 0, "..N..", ".."},
        WordCase{"extra_blank", "G1 X1", "G1  X1", 0, ".....", "...N.."},
        WordCase{"seq_ignored", "N10 G1 X5", "N20 G1 X6", kCompareIgnoreSequenceNumbers, ".......NN",
                 ".......NN"},
        WordCase{"comment_ignored", "G1 X1 (A)", "G1 X1 (B)", kCompareIgnoreComments, "", ""},
        // Conversational words are marked where each stands, also after a
        // quoted name with a blank in it and after a comma.
        WordCase{"conv_after_quoted_name", "1 TOOL CALL \"END MILL\" Z S2000", "1 TOOL CALL \"END MILL\" Z S2500", 0,
                 ".........................NNNNN", ".........................NNNNN", ProgramKind::Conversational},
        WordCase{"conv_quoted_name", "TOOL CALL \"END MILL\" Z", "TOOL CALL \"BALL MILL\" Z", 0,
                 "..........NNNNNNNNNN..", "..........NNNNNNNNNNN..", ProgramKind::Conversational},
        WordCase{"conv_axis_letter", "L X+10 Y+5 FMAX", "L X+10 Z+5 FMAX", 0, ".......NNN.....",
                 ".......NNN.....", ProgramKind::Conversational},
        WordCase{"conv_after_comma", "L X+1,Y+2 F100", "L X+1,Y+3 F100", 0, "......NNN.....", "......NNN.....",
                 ProgramKind::Conversational}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordCompare, RowsTakenOutOrLeftAlone)
{
  std::vector<CompColorMapEntry> rows{{0, {}, {}}, {1, {}, {}}};
  std::vector<std::string> left = {"G1 X1 Y2", "(A)"}, right = {"G1 X1 Y2", "X5"};
  MarkChangedWords(rows, ProgramKind::GCode, kCompareIgnoreBlanks,
                   [&](int side, int line) { return (side == 0 ? left : right)[static_cast<size_t>(line)]; });
  // Row 0 is equal on both sides, so its line number is replaced by the skip value. A caller must
  // test for that before using the number as an index.
  EXPECT_EQ(rows[0].line, kCompareRowSkipped);
  EXPECT_TRUE(rows[0].mask1.empty());
  EXPECT_EQ(rows[1].line, 1);  // a comment-only line: untouched
  EXPECT_TRUE(rows[1].mask1.empty());

  // A conversational comment word is marked where it stands.
  std::vector<CompColorMapEntry> conv{{0, {}, {}}};
  MarkChangedWords(conv, ProgramKind::Conversational, 0,
                   [](int side, int) { return std::string(side ? "L X+10 ;b" : "L X+10 ;a"); });
  EXPECT_EQ(Dots(conv[0].mask1), ".......NN");
  EXPECT_EQ(Dots(conv[0].mask2), ".......NN");

  std::vector<CompColorMapEntry> text{{0, {}, {}}};
  MarkChangedWords(text, ProgramKind::AptCl, 0, [](int side, int) { return std::string(side ? "GOTO/1" : "GOTO/2"); });
  // The whole text is marked, all six characters, although just the last one differs.
  EXPECT_EQ(text[0].mask1, "NNNNNN");
}

}  // namespace
