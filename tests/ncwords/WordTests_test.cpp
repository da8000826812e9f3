/*
 * Checks the yes or no questions asked about a block or a position in it, such as whether it is a
 * comment, a tool change, a feed or a speed word, and the text and number helpers beside them.
 * Many answers depend on the program kind, so shared contexts, one per kind, are pointed to by the
 * rows of the BoolCase tables. Each of those suites hands its rows to one function and compares
 * the answer. Related functions can answer differently for the same text, and the rows fix those
 * differences, so a change to one function should be held against its neighbours.
 */
#include "ncwords/WordTests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the kind and leaves the rest at the defaults, among them the tool letter T on which the
// G-code rows below rely.
NcWordContext Window(ProgramKind kind) {
  NcWordContext w;
  w.kind = kind;
  return w;
}

const NcWordContext kGCode = Window(ProgramKind::GCode);
const NcWordContext kConv = Window(ProgramKind::Conversational);
const NcWordContext kApt = Window(ProgramKind::AptCl);
const NcWordContext kText = Window(ProgramKind::Text);

// A row points to its context instead of copying it, so the context needs static lifetime: the
// rows are kept until the tests run.
struct BoolCase {
  const char* name;
  const NcWordContext* window;
  std::string text;
  bool expected;
};
// Lets GoogleTest name a failing row instead of printing the bytes of the struct.
void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.name; }

// --- C1 ---------------------------------------------------------------------
class CommentBlock : public ::testing::TestWithParam<BoolCase> {};
TEST_P(CommentBlock, Answers) {
  const auto& c = GetParam();
  // A single blank as the starter set leaves the choice to the window: '(' then counts in G-code,
  // and ';' but not '(' in the conversational kind.
  EXPECT_EQ(IsCommentBlock(c.text, " ", *c.window), c.expected) << c.text;
}
// A leading slash and the block number are passed over, then the next character decides: "N10
// (TEXT)" reaches '(' and is a comment block, "N10 G1 (TEXT)" meets G first and is not. An empty
// block is no comment block, and the AptCl and Text rows expect no even for "$$ NOTE" and
// "(NOTE)".
INSTANTIATE_TEST_SUITE_P(
    C1, CommentBlock,
    ::testing::Values(BoolCase{"NumberedComment", &kGCode, "N10 (TEXT)", true},
                      BoolCase{"Percent", &kGCode, "%", true},
                      BoolCase{"WordBeforeComment", &kGCode, "N10 G1 (TEXT)", false},
                      BoolCase{"Empty", &kGCode, "", false},
                      BoolCase{"HashFirst", &kGCode, "#1=5 (A)", false},
                      BoolCase{"SlashSkipsToComment", &kGCode, "/N10 (A)", true},
                      BoolCase{"ConvSemicolon", &kConv, "5 ; NOTE", true},
                      BoolCase{"ConvParenIsNoStarter", &kConv, "5 (NOTE)", false},
                      BoolCase{"ConvWordFirst", &kConv, "5 L X+1 ; NOTE", false},
                      BoolCase{"AptNever", &kApt, "$$ NOTE", false},
                      BoolCase{"TextNever", &kText, "(NOTE)", false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CommentTests, GivenStartersOverrideTheWindow) {
  // The given set replaces that of the window instead of adding to it, which is why '(' no longer
  // counts in the next check.
  EXPECT_TRUE(IsCommentBlock("N1 !X", "!", kGCode));
  EXPECT_FALSE(IsCommentBlock("N1 (X", "!", kGCode));
}

TEST(CommentTests, StartsWithCommentChar) {
  EXPECT_TRUE(StartsWithCommentChar("  (A)", "("));
  EXPECT_FALSE(StartsWithCommentChar("N1 (A)", "("));
  EXPECT_FALSE(StartsWithCommentChar("   ", "("));
  EXPECT_FALSE(StartsWithCommentChar("", "("));
  // Leading blanks are passed over unless the set itself holds a blank; then the first blank
  // already counts as the starter.
  EXPECT_TRUE(StartsWithCommentChar(" X", " ;"));
}

// --- C2 ---------------------------------------------------------------------
TEST(CommentTests, CommentOnlyLine) {
  const ProgramKind g = ProgramKind::GCode;
  // Unlike IsCommentBlock, this function accepts the empty line and a line with nothing but a
  // block number. A line that holds a CR is not empty, so the line end has to be removed before
  // the call.
  EXPECT_TRUE(IsCommentOnlyLine("", g, " "));
  EXPECT_FALSE(IsCommentOnlyLine("\r", g, " "));
  EXPECT_TRUE(IsCommentOnlyLine("N10", g, " "));
  EXPECT_TRUE(IsCommentOnlyLine("(TEXT)", g, " "));
  // Several comments may follow each other and a block number may come last, as long as no other
  // word is left over.
  EXPECT_TRUE(IsCommentOnlyLine("(A) (B) N5", g, " "));
  EXPECT_FALSE(IsCommentOnlyLine("(A) G1", g, " "));
  EXPECT_TRUE(IsCommentOnlyLine("; A) G1", g, " "));  // ';' runs to the end
  EXPECT_FALSE(IsCommentOnlyLine("N10 G1", g, " "));
  EXPECT_FALSE(IsCommentOnlyLine("[X]", g, " "));  // '[' is no starter of the fixed set
  EXPECT_TRUE(IsCommentOnlyLine("[X]", g, "["));
  EXPECT_TRUE(IsCommentOnlyLine("5 ; NOTE", ProgramKind::Conversational, " "));
  EXPECT_FALSE(IsCommentOnlyLine("5 L ; NOTE", ProgramKind::Conversational, " "));
  // A lone number is enough in G-code but not in the conversational kind, where a comment has to
  // follow it.
  EXPECT_FALSE(IsCommentOnlyLine("5", ProgramKind::Conversational, " "));
  EXPECT_FALSE(IsCommentOnlyLine("(A)", ProgramKind::AptCl, " "));
}

// --- C3, C4 and brackets ------------------------------------------------------
TEST(CommentTests, AfterCommentStart) {
  // Positions count from 1, so 5 is the T and 3 the blank before '('. All that matters is a
  // starter somewhere before the position; IsPosInComment below does take a closing ')' into
  // account and says no for the T of "(A) T1".
  EXPECT_TRUE(IsAfterCommentStart("G0 (T1)", 5, kGCode));
  EXPECT_FALSE(IsAfterCommentStart("G0 (T1)", 3, kGCode));
  EXPECT_TRUE(IsAfterCommentStart("(A) T1", 4, kGCode));  // ')' does not end it here
  EXPECT_TRUE(IsAfterCommentStart("L ; F100", 4, kConv));
  EXPECT_FALSE(IsAfterCommentStart("L ( F100", 4, kConv));
  EXPECT_FALSE(IsAfterCommentStart("$$ T1", 4, kApt));
  EXPECT_FALSE(IsAfterCommentStart("(A)", 100, kText));
}

TEST(CommentTests, PosInComment) {
  const std::string s = "(%;:@";
  // T of "G1 (T1)" is at position 6.
  EXPECT_TRUE(IsPosInComment(s, "G1 (T1)", 6, ProgramKind::GCode));
  // The ')' at 3 has closed the comment, and the blank at 4 separates it from the T at 5. Without
  // that blank the answer turns round, as the next check shows.
  EXPECT_FALSE(IsPosInComment(s, "(A) T1", 5, ProgramKind::GCode));
  // A ')' right before the position is passed over.
  EXPECT_TRUE(IsPosInComment(s, "(A)T1", 4, ProgramKind::GCode));
  EXPECT_FALSE(IsPosInComment(s, "T1", 1, ProgramKind::GCode));
  EXPECT_FALSE(IsPosInComment(s, "", 5, ProgramKind::GCode));
  // In AptCl text the words PPRINT and REMARK open the comment, the latter also in small letters,
  // and not the characters in s. A "$$" behind the position has no effect on it.
  EXPECT_TRUE(IsPosInComment(s, "PPRINT LOADTL", 8, ProgramKind::AptCl));
  EXPECT_FALSE(IsPosInComment(s, "LOADTL/1 $$ X", 1, ProgramKind::AptCl));
  EXPECT_TRUE(IsPosInComment(s, "remark x", 3, ProgramKind::AptCl));
  EXPECT_TRUE(IsPosInComment(s, "L ; F", 5, ProgramKind::Conversational));
  EXPECT_FALSE(IsPosInComment(s, "L F ;", 3, ProgramKind::Conversational));
  EXPECT_FALSE(IsPosInComment(s, "(T1", 3, ProgramKind::Text));
}

TEST(CommentTests, InsideBrackets) {
  // Position 3 is the T between the brackets. At 5 in "X[1]T1" the pair is already closed, and
  // position 0 lies before the text and answers no.
  EXPECT_TRUE(IsInsideBrackets("X[T1]", 3));
  EXPECT_FALSE(IsInsideBrackets("X[1]T1", 5));
  EXPECT_FALSE(IsInsideBrackets("T1", 1));
  EXPECT_FALSE(IsInsideBrackets("[", 0));
}

// --- T1, T2, T3 -----------------------------------------------------------------
TEST(ToolChange, WordAt) {
  NcWordContext m = kGCode;
  m.toolLetter = 'M';
  m.toolNumber = 6;
  // The number is compared by value, so M06 matches tool number 6. A number far too long to
  // convert has to answer no.
  EXPECT_TRUE(IsToolChangeWordAt("M06", 1, m));
  EXPECT_TRUE(IsToolChangeWordAt("M6 X1", 1, m));
  EXPECT_FALSE(IsToolChangeWordAt("M3", 1, m));
  EXPECT_FALSE(IsToolChangeWordAt("M", 1, m));
  EXPECT_FALSE(IsToolChangeWordAt("M99999999999999999999", 1, m));
  // With the default context T only needs a number behind it, whichever it is. T#1 names a
  // variable and has no digits to read there.
  EXPECT_TRUE(IsToolChangeWordAt("T5", 1, kGCode));
  EXPECT_FALSE(IsToolChangeWordAt("T", 1, kGCode));
  EXPECT_FALSE(IsToolChangeWordAt("T#1", 1, kGCode));
}

class ToolChangeLine : public ::testing::TestWithParam<BoolCase> {};
TEST_P(ToolChangeLine, Answers) {
  const auto& c = GetParam();
  EXPECT_EQ(IsToolChangeLine(*c.window, c.text), c.expected) << c.text;
}
// A tool letter of 0 means that none is set; T1 is then no tool change for the line check nor for
// the block check.
NcWordContext NoLetter() {
  NcWordContext w;
  w.toolLetter = 0;
  return w;
}
const NcWordContext kNoLetter = NoLetter();
// The line check tries only the first capital T: in "T X1 T2" that T has no number, and T2 is not
// looked at. In the conversational kind TOOL needs CALL close behind it, in capitals or small
// letters; a wide gap or TOOL DEF does not match, nor does a call behind ';'.
INSTANTIATE_TEST_SUITE_P(
    T2, ToolChangeLine,
    ::testing::Values(BoolCase{"TInComment", &kGCode, "G0 (T1)", false},
                      BoolCase{"TThenComment", &kGCode, "T1 (NEXT T2)", true},
                      BoolCase{"LowerCaseIsNoLetter", &kGCode, "t1", false},
                      BoolCase{"OnlyFirstOccurrence", &kGCode, "T X1 T2", false},
                      BoolCase{"CommentBlock", &kGCode, "N1 (T1)", false},
                      BoolCase{"NoLetterConfigured", &kNoLetter, "T1", false},
                      BoolCase{"ConvToolCall", &kConv, "3 TOOL CALL 1 Z S5000", true},
                      BoolCase{"ConvToolDef", &kConv, "3 TOOL DEF 1 L+0", false},
                      BoolCase{"ConvCallTooFar", &kConv, "3 TOOL         CALL", false},
                      BoolCase{"ConvAfterSemicolon", &kConv, "3 ; TOOL CALL 1", false},
                      BoolCase{"ConvLowerCase", &kConv, "3 tool call 1", true},
                      BoolCase{"AptNever", &kApt, "LOADTL/1", false}),
    [](const auto& i) { return std::string(i.param.name); });

class ToolChangeBlock : public ::testing::TestWithParam<BoolCase> {};
TEST_P(ToolChangeBlock, Answers) {
  const auto& c = GetParam();
  EXPECT_EQ(IsToolChangeBlock(c.text, *c.window), c.expected) << c.text;
}
// The block check goes further than the line check: it tries later occurrences, so "(T) X1 T3"
// finds T3, it accepts a small t, and it knows LOADTL in AptCl text. A T behind G65 or G66 is an
// argument of the macro call and does not count, while in "T5 G65 P9001" the T comes first and
// does. A T in brackets or in a comment is passed over.
INSTANTIATE_TEST_SUITE_P(
    T3, ToolChangeBlock,
    ::testing::Values(BoolCase{"Plain", &kGCode, "T5 M6", true},
                      BoolCase{"MacroCallBefore", &kGCode, "G65 P9001 T5", false},
                      BoolCase{"MacroCallAfter", &kGCode, "T5 G65 P9001", true},
                      BoolCase{"ModalCallBefore", &kGCode, "G66 P9001 T5", false},
                      BoolCase{"InBrackets", &kGCode, "X[T1]", false},
                      BoolCase{"LaterOccurrence", &kGCode, "(T) X1 T3", true},
                      BoolCase{"LowerCaseCounts", &kGCode, "t3", true},
                      BoolCase{"CommentOnly", &kGCode, "(T1)", false},
                      BoolCase{"InComment", &kGCode, "G0 (T1)", false},
                      BoolCase{"NoLetterConfigured", &kNoLetter, "T1", false},
                      BoolCase{"AptLoadtl", &kApt, "LOADTL/1", true},
                      BoolCase{"AptAfterPprint", &kApt, "PPRINT LOADTL/1", false},
                      BoolCase{"ConvToolCall", &kConv, "3 TOOL CALL 1 Z", true},
                      BoolCase{"ConvCommented", &kConv, "3 ; TOOL CALL", false},
                      BoolCase{"TextNever", &kText, "T1", false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ToolChange, NumberedLetterBlock) {
  NcWordContext m = kGCode;
  m.toolLetter = 'M';
  m.toolNumber = 6;
  // M3 has the right letter but the wrong number, so the search must go on to M6 instead of
  // stopping at the first M.
  EXPECT_TRUE(IsToolChangeBlock("G0 M3 M6", m));
  EXPECT_FALSE(IsToolChangeBlock("G0 M3", m));
}

// --- F1, F2 ---------------------------------------------------------------------
class FeedWord : public ::testing::TestWithParam<BoolCase> {};
TEST_P(FeedWord, Answers) {
  const auto& c = GetParam();
  EXPECT_EQ(BlockHasFeedWord(*c.window, c.text), c.expected) << c.text;
}
// F counts when a number, a point with digits or MAX follows, and a blank before MAX is allowed.
// In "L FQ F200" the Q rules out the first F and the search goes on to F200. Anything behind ';'
// is left out.
INSTANTIATE_TEST_SUITE_P(
    F1, FeedWord,
    ::testing::Values(BoolCase{"Fmax", &kConv, "L X+10 R0 FMAX", true},
                      BoolCase{"FBlankMax", &kConv, "L X+10 F MAX", true},
                      BoolCase{"Number", &kConv, "L X+10 F100", true},
                      BoolCase{"Point", &kConv, "L X+10 F.5", true},
                      BoolCase{"None", &kConv, "L X+10", false},
                      BoolCase{"AfterSemicolon", &kConv, "L X+10 ; F100", false},
                      BoolCase{"SecondOccurrence", &kConv, "L FQ F200", true},
                      BoolCase{"CommentBlock", &kConv, "; F100", false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SpeedWord, CaretColumnDecides) {
  NcWordContext w = kConv;
  const std::string block = "TOOL CALL 1 Z S5";  // ' S' blank at position 14
  // S is at column 15 and the block ends at 16. The word still counts with the caret at 15 or at
  // 17, but no longer at 18, so a test of the text alone has to fix the caret column first, as is
  // done with 0 below.
  w.caretColumn = 15;
  EXPECT_TRUE(BlockHasSpeedWord(w, block));
  w.caretColumn = 17;
  EXPECT_TRUE(BlockHasSpeedWord(w, block));
  w.caretColumn = 18;
  EXPECT_FALSE(BlockHasSpeedWord(w, block));
  w.caretColumn = 0;
  EXPECT_FALSE(BlockHasSpeedWord(w, "TOOL CALL 1 Z"));
  EXPECT_FALSE(BlockHasSpeedWord(w, "L X1 ; S100"));
  EXPECT_FALSE(BlockHasSpeedWord(w, "L X1 S"));
  // SX has no number, so the search moves on to S+5, where a sign before the digits is accepted.
  EXPECT_TRUE(BlockHasSpeedWord(w, "L SX S+5"));
}

// --- Text and number helpers ----------------------------------------------------
TEST(TextHelpers, FindTextFrom) {
  // The arguments are the start, the text and what to look for. The result is a position counted
  // from 1, with 0 for not found. A start below 1 acts like the beginning of the text: from -3 the
  // C is still found at 3.
  EXPECT_EQ(FindTextFrom(5, "ABCDE", "E"), 0);  // the start is the last character
  EXPECT_EQ(FindTextFrom(4, "ABCDE", "E"), 5);
  EXPECT_EQ(FindTextFrom(0, "ABCDE", "A"), 1);
  EXPECT_EQ(FindTextFrom(-3, "ABCDE", "C"), 3);
  EXPECT_EQ(FindTextFrom(2, "ABCDE", "A"), 0);
  EXPECT_EQ(FindTextFrom(1, "", "A"), 0);
}

TEST(TextHelpers, CountDecimals) {
  EXPECT_EQ(CountDecimals("12.345", '.'), 3);
  EXPECT_EQ(CountDecimals("X12", '.'), 0);
  // Digits are counted behind the last separator, which leaves 34 and so 2.
  EXPECT_EQ(CountDecimals("1.2.34", '.'), 2);
  EXPECT_EQ(CountDecimals("12,5", ','), 1);
  EXPECT_EQ(CountDecimals("12.", '.'), 0);
}

TEST(TextHelpers, FloatDot) {
  double v = -1;
  EXPECT_TRUE(ParseFloatDot("12.5", v));
  EXPECT_EQ(v, 12.5);
  // Blanks around the number are allowed and the exponent is applied: -0.25 * 100 = -25.
  EXPECT_TRUE(ParseFloatDot(" -0.25E2 ", v));
  EXPECT_EQ(v, -25);
  EXPECT_TRUE(ParseFloatDot("+5", v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(ParseFloatDot(".5", v));
  EXPECT_TRUE(ParseFloatDot("5.", v));
  // 7 is a marker: v still holds it after the whole list of refused texts, so a failed parse
  // leaves the output as it was. The C function strtod would accept some of these wholly or in
  // part, such as 0x10, inf and 1.2.3.
  v = 7;
  for (const char* bad : {"", " ", "+", "-.", "12,5", "1.2.3", "1e", "0x10", "inf", "nan", "5 5", "DR+"}) {
    EXPECT_FALSE(ParseFloatDot(bad, v)) << bad;
    EXPECT_FALSE(IsFloatDot(bad)) << bad;
  }
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(IsFloatDot("1e3"));
}

TEST(TextHelpers, SplitDottedNumber) {
  int a = -1, b = -1;
  EXPECT_TRUE(SplitDottedNumber("7.0", a, b));
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(SplitDottedNumber("12.345", a, b));
  EXPECT_EQ(a, 12);
  // The second part is an integer of its own and not a fraction: 345, not 0.345.
  EXPECT_EQ(b, 345);
  EXPECT_FALSE(SplitDottedNumber("A.1", a, b));
  EXPECT_FALSE(SplitDottedNumber("7.", a, b));
  EXPECT_FALSE(SplitDottedNumber("712", a, b));
  // Reset so that the 3 checked below can only come from this call. Unlike ParseFloatDot, a false
  // result here does not mean that the outputs are unchanged.
  a = -1;
  EXPECT_FALSE(SplitDottedNumber("3.X", a, b));
  EXPECT_EQ(a, 3);  // the first part is already written
  // The first part does not fit a 32-bit int, which counts as a failure.
  EXPECT_FALSE(SplitDottedNumber("99999999999.1", a, b));
}

TEST(TextHelpers, HasCycleKeyword) {
  EXPECT_TRUE(HasCycleKeyword("CYCL DEF 200"));
  EXPECT_TRUE(HasCycleKeyword("a cycl b"));
  EXPECT_FALSE(HasCycleKeyword("Cycl"));
  EXPECT_FALSE(HasCycleKeyword(""));
}

// The fields behind ok are compared only when ok is true, so rows that must fail leave them at
// their defaults.
struct SplitCase {
  const char* name;
  const char* word;
  bool ok;
  char letter = 0;
  double value = 0;
  bool hasPoint = false, incremental = false, polar = false;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
class SplitWord : public ::testing::TestWithParam<SplitCase> {};
TEST_P(SplitWord, Splits) {
  const auto& c = GetParam();
  double value = 0;
  char letter = 0;
  // The flags start as true so that a row expecting false proves that the function writes them.
  bool hasPoint = true, incremental = true, polar = true;
  EXPECT_EQ(SplitWordLettersNumber(c.word, value, letter, hasPoint, incremental, polar), c.ok);
  if (!c.ok) return;
  EXPECT_EQ(letter, c.letter);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(hasPoint, c.hasPoint);
  EXPECT_EQ(incremental, c.incremental);
  EXPECT_EQ(polar, c.polar);
}
INSTANTIATE_TEST_SUITE_P(
    W1, SplitWord,
    ::testing::Values(SplitCase{"Incremental", "IX-10.5", true, 'X', -10.5, true, true, false},
                      SplitCase{"PolarAngle", "IPA+30", true, '*', 30, false, true, true},
                      SplitCase{"PolarRadius", "PR+5", true, '&', 5, false, false, false},
                      SplitCase{"LowerCase", "x+5", true, 'X', 5, false, false, false},
                      SplitCase{"SingleI", "I+2", true, 'I', 2, false, false, false},
                      SplitCase{"LetterOnly", "X", false},
                      SplitCase{"NumberOnly", "+5", false},
                      SplitCase{"SignOnly", "DR+", false},
                      SplitCase{"TwoPoints", "X1.2.3", false}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
