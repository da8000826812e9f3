/*
 * Checks how TokenizeBlock cuts one block of an NC program into words and fills the parallel
 * arrays of a parseBlockEx. A table of blocks with their expected words feeds one parameterised
 * test, which compares them slot by slot. The tests after it cover what a table row cannot hold: a
 * start inside a longer text, the places where a block can end, the limit on stored words, a table
 * used again for another block, and other comment starters. The last test asks the word
 * classifiers directly. Words sit in slots counted from 1, so expected word k - 1 belongs to slot
 * k.
 */
#include "ncwords/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected word. letter holds a character code where the word has one, such as 'X' for X10 or
// 35, the code of '#', for #101; other kinds of word get a small number, such as 3 for IF and 4
// for a bare number. flags is a set of bits.
struct W {
  std::string text;
  int letter;
  double value;
  uint32_t flags;
  int pos = -1;  // -1: not checked
};

// hasN and hasSlash describe the block as a whole. They default to false, so a row that leaves
// them out still checks that neither is set.
struct Case {
  const char* name;
  std::string block;
  std::vector<W> words;
  bool hasN = false;
  bool hasSlash = false;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name when a case
// fails; without it the report would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TokenizeCase : public ::testing::TestWithParam<Case> {};

TEST_P(TokenizeCase, Words) {
  const Case& c = GetParam();
  parseBlockEx t;
  TokenizeBlock(t, c.block, 0, NcWordContext{});
  // Has to end the test on a mismatch: the loop below reads c.words up to t.count, and one word
  // too many would index past the end of the vector.
  ASSERT_EQ(t.count, static_cast<int>(c.words.size())) << c.block;
  for (int k = 1; k <= t.count; ++k) {
    const W& w = c.words[k - 1];
    SCOPED_TRACE("word " + std::to_string(k) + " '" + t.text[k] + "'");
    EXPECT_EQ(t.text[k], w.text);
    // len is the length of the stored text, not of the stretch in the source: "X 10" takes four
    // characters there but is stored as X10 with len 3.
    EXPECT_EQ(t.len[k], static_cast<int>(t.text[k].size()));
    EXPECT_EQ(t.letter[k], w.letter);
    EXPECT_DOUBLE_EQ(t.value[k], w.value);
    EXPECT_EQ(t.flags[k], w.flags) << std::hex << t.flags[k] << " != " << w.flags;
    if (w.pos >= 0) {
      EXPECT_EQ(t.pos[k], w.pos);
    }
  }
  EXPECT_EQ(t.hasN, c.hasN);
  EXPECT_EQ(t.hasSlash, c.hasSlash);
}

// Flags add up from bits: X-10.5 in the first row has 0x2 for the blank before it, 0x10 for the
// minus and 0x1 for the point, 0x13 together. Text and value can differ, because the text joins
// number characters across blanks while the value ends where the number ends: "X10 5" is stored as
// X105 with value 10, and X12/2 has value 12. pos counts from 0, so N10 is at 0 and G01 at 4. The
// literal with \xAC is split because a 0 right behind it would be read as part of the hex escape.
const Case kCases[] = {
    {"WorkedExample",
     "N10 G01 X-10.5 Y#101 F200 (CUT)",
     {{"N10", 'N', 10, 0x80, 0},
      {"G01", 'G', 1, 0x2, 4},
      {"X-10.5", 'X', -10.5, 0x2 | 0x10 | 0x1, 8},
      {"Y", 'Y', 0, 0x2 | 0x8, 15},
      {"#101", 35, 101, 0x1000, 16},
      {"F200", 'F', 200, 0x2, 21},
      {"(CUT)", 40, 0, 0x20 | 0x2, 26}},
     true},
    {"BlankAfterLetter", "X 10", {{"X10", 'X', 10, 0}}},
    {"BlankInsideNumber", "X10 5", {{"X105", 'X', 10, 0}}},
    {"EIsNoExponentAfterAddress", "Z-10.E1.5",
     {{"Z-10.", 'Z', -10, 0x10 | 0x1}, {"E1.5", 'E', 1.5, 0x1}}},
    {"LowerCaseKeywords", "if[#1gt5]goto10",
     {{"IF", 3, 0, 0x800 | 0x10000},
      {"[#1gt5]", 32, 0, 0x200},
      {"GOTO", 3, 0, 0x800 | 0x20000},
      {"10", 4, 10, 0x2000}}},
    {"WhileDo", "WHILE[#1LT5]DO1",
     {{"WHILE", 3, 0, 0x800 | 0x40000}, {"[#1LT5]", 32, 0, 0x200}, {"DO1", 3, 1, 0x800 | 0x80000}}},
    {"DoWithBlank", "DO 1", {{"DO 1", 3, 1, 0x800 | 0x80000}}},
    {"EndWithComment", "END1(LOOP)", {{"END1", 3, 1, 0x800 | 0x100000}, {"(LOOP)", 40, 0, 0x20}}},
    {"Assignment", "#1=[#2+3]",
     {{"#1", 35, 1, 0x1000}, {"=", 32, 0, 0x400}, {"[#2+3]", 32, 0, 0x200}}},
    {"IndirectVariable", "#[#1]=5",
     {{"#[#1]", 35, 0, 0x8000}, {"=", 32, 0, 0x400}, {"5", 4, 5, 0x2000}}},
    {"EqualsBeforeHashIsLetter", "A=5", {{"A", 'A', 0, 0}, {"=5", '=', 5, 0}}},
    {"MinusHash", "X-#5", {{"X-", 'X', 0, 0x10 | 0x8}, {"#5", 35, 5, 0x1000}}},
    {"PlusHash", "X+#5", {{"X+", 'X', 0, 0x8}, {"#5", 35, 5, 0x1000}}},
    {"SlashFirst", "/N10 G01",
     {{"/", '/', 0, 0x100}, {"N10", 'N', 10, 0x80}, {"G01", 'G', 1, 0x2}}, true, true},
    {"SlashAfterTwoWordsIsAppended", "G01 X10/2", {{"G01", 'G', 1, 0}, {"X10/2", 'X', 10, 0x2}}},
    // The block skip is a slash at the head of the block, before or right
    // behind its sequence number; anywhere else a slash is a number character.
    {"SlashRightAfterSequenceNumber", "N10/2 X1",
     {{"N10", 'N', 10, 0x80}, {"/2", '/', 2, 0x100}, {"X1", 'X', 1, 0x2}}, true, true},
    {"SlashBehindBlankAfterSequenceNumber", "n 10 /X1",
     {{"n10", 'N', 10, 0x80}, {"/", '/', 0, 0x102}, {"X1", 'X', 1, 0x2}}, true, true},
    {"SlashAfterAddressWordIsAppended", "X1/", {{"X1/", 'X', 1, 0}}},
    {"SlashAfterLetterAloneIsAppended", "V/", {{"V/", 'V', 0, 0}}},
    {"SlashAfterNWithoutDigitsIsAppended", "N-5/X1", {{"N-5/", 'N', -5, 0x80 | 0x10}, {"X1", 'X', 1, 0}}, true},
    {"SlashAfterCommentIsANumber", "(A)/X1", {{"(A)", '(', 0, 0x20}, {"/", 4, 0, 0x2000}, {"X1", 'X', 1, 0}}},
    {"SlashAfterLeadingNumberIsANumber", "1/X1", {{"1", 1, 0, 0x80}, {"/", 4, 0, 0x2000}, {"X1", 'X', 1, 0}}, true},
    {"Message", "MSG(DRILL)", {{"MSG(DRILL)", 40, 0, 0x20}}},
    {"Lims", "LIMS=3000 G96", {{"LIMS=3000 ", 40, 0, 0x20}, {"G96", 'G', 96, 0}}},
    {"SemicolonCommentEndsAtParen", "; A) B", {{"; A)", ';', 0, 0x20}, {"B", 'B', 0, 0x2}}},
    {"RadiusWord", "CR=12.5", {{"CR=12.5", 8, 12.5, 0x1}}},
    {"LeadingNumber", "12 G1", {{"1", 1, 0, 0x80}, {"2", 4, 2, 0x2000}, {"G1", 'G', 1, 0x2}}, true},
    {"BareNumberSigns", "#1=2 +5 *2",
     {{"#1", 35, 1, 0x1000}, {"=", 32, 0, 0x400}, {"2", 4, 2, 0x2000}, {"+5", 4, 5, 0x2002},
      {"*2", 4, 0, 0x2002}}},
    {"SignAfterAddressIsAppended", "G1 +5", {{"G1+5", 'G', 1, 0}}},
    {"Function", "#1=ABS[#2]",
     {{"#1", 35, 1, 0x1000}, {"=", 32, 0, 0x400}, {"ABS", 5, 0, 0x4000 | 0x10000}, {"[#2]", 32, 0, 0x200}}},
    {"Tab", "G1\tX1", {{"G1", 'G', 1, 0}, {"\t", 6, 0, 0}, {"X1", 'X', 1, 0}}},
    {"OtherWord", "M3 HELLO WORLD5",
     {{"M3", 'M', 3, 0}, {"HELLO WORLD5", 2, 5, 0x44 | 0x2}}},
    {"OtherWordNSetsSequence", "NAME", {{"NAME", 2, 0, 0x44 | 0x80}}, true},
    {"UnclosedBracket", "X[1+2", {{"X", 'X', 0, 0}, {"[1+2", 32, 0, 0x200}}},
    {"UnclosedComment", "G1 (OPEN", {{"G1", 'G', 1, 0}, {"(OPEN", 40, 0, 0x22}}},
    {"NestedBracket", "#1=[[1+2]*3] X1",
     {{"#1", 35, 1, 0x1000}, {"=", 32, 0, 0x400}, {"[[1+2]*3]", 32, 0, 0x200}, {"X1", 'X', 1, 0x2}}},
    {"HashBlankBefore", "G1 #1=2",
     {{"G1", 'G', 1, 0}, {"#1", 35, 1, 0x1002}, {"=", 32, 0, 0x400}, {"2", 4, 2, 0x2000}}},
    {"PercentComment", "%", {{"%", '%', 0, 0x20}}},
    {"LowerCaseAddress", "x5.5", {{"x5.5", 'X', 5.5, 0x1}}},
    {"EndsAtCr", "G1 X1\r\nG2 X2", {{"G1", 'G', 1, 0}, {"X1", 'X', 1, 0x2}}},
    {"EndsAtLf", "G1\nX2", {{"G1", 'G', 1, 0}}},
    {"Empty", "", {}},
    {"EmptyCr", "\r\nG1", {}},
    {"ValueNeverFromTheNextLine", "G1 X\r\n5", {{"G1", 'G', 1, 0}, {"X", 'X', 0, 0x2}}},
    {"RadiusWordAtBlockEnd", "CR", {{"CR=", 8, 0, 0}}},
    {"AccentedLetterIsOtherWord", "\xE9t\xE9 5", {{"\xE9t\xE9 ", 2, 5, 0x44}, {"5", 4, 5, 0x2000}}},
    {"NulSubstituteInsideNumber", "X1\xAC" "0", {{"X10", 'X', 1, 0}}},
    // An address word takes the number characters behind it as one run; a
    // slash, a comment or a blank ends the run, not the word.
    {"NumberRunsAfterAnAddress", "G1 X12/2 Y+.5*2",
     {{"G1", 'G', 1, 0, 0}, {"X12/2", 'X', 12, 0x2, 3}, {"Y+.5*2", 'Y', 0.5, 0x3, 9}}},
    {"NumberRunEndsAtAComment", "X1.2.3(C)Z4", {{"X1.2.3", 'X', 1.2, 0x1, 0}, {"(C)", 40, 0, 0x20, 6}, {"Z4", 'Z', 4, 0, 9}}},
    {"NumberRunAcrossBlanks", "N5 X 12 . 5", {{"N5", 'N', 5, 0x80, 0}, {"X12.5", 'X', 12, 0x3, 3}}, true},
    // A letter with no number behind it leaves the blank before it to the
    // next word; a slash right behind a letter is a number character.
    {"LetterWithoutNumberPassesTheBlankOn", "G1 XY1.5",
     {{"G1", 'G', 1, 0, 0}, {"X", 'X', 0, 0x2, 3}, {"Y1.5", 'Y', 1.5, 0x3, 4}}},
    {"SlashRightBehindALetter", "G1 X/2 Y.5", {{"G1", 'G', 1, 0, 0}, {"X/2", 'X', 0, 0x2, 3}, {"Y.5", 'Y', 0.5, 0x3, 7}}},
    {"PointAndSignAloneBehindLetters", "X.Y-.Z", {{"X.", 'X', 0, 0x1, 0}, {"Y-.", 'Y', 0, 0x11, 2}, {"Z", 'Z', 0, 0, 5}}},
};

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Blocks, TokenizeCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tokenizer, BlockLengthAndStartInsideDocument) {
  const std::string doc = "G0 X0\r\nN20 G1 X1.5 (A)\r\n";
  parseBlockEx t;
  // The first line takes seven characters with its CR and LF, so start 7 is the N of N20.
  // blockLength leaves out the CR that ends the block, and pos counts from the start of the block,
  // not of the document: N20 0, G1 4, X1.5 7, (A) 12.
  TokenizeBlock(t, doc, 7, NcWordContext{});
  EXPECT_EQ(t.blockLength, 15);
  ASSERT_EQ(t.count, 4);
  EXPECT_EQ(t.text[1], "N20");
  EXPECT_EQ(t.pos[1], 0);
  EXPECT_EQ(t.pos[4], 12);
  EXPECT_TRUE(t.hasN);
}

TEST(Tokenizer, EmptyBlockGivesZero) {
  parseBlockEx t;
  TokenizeBlock(t, "\r", 0, NcWordContext{});
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.blockLength, 0);
  // A start behind the end of the source, here 5 in a text of two characters, has to give an empty
  // table too.
  TokenizeBlock(t, "G1", 5, NcWordContext{});
  EXPECT_EQ(t.count, 0);
}

// The block ends at the first CR, LF or NUL wherever it lies, before,
// across or after a 16-byte stretch of the source, or at the source's end.
TEST(Tokenizer, BlockEndsAtTheFirstLineEndOrNulWhereverItLies) {
  const std::string body = "N10 G1 X10.5 Y20.25 Z-3.125 F500. S12000 M3";  // 43 characters
  // at runs up to and including body.size(), so the end character takes each of the 44 places from
  // an empty block to the full body. Start 3 is the blank behind N10 and shifts the block by a
  // distance that is no multiple of 16.
  for (const char end : {'\r', '\n', '\0'})
    for (size_t at = 0; at <= body.size(); ++at)
      for (size_t start : {size_t{0}, size_t{3}}) {
        // at - start is unsigned and would wrap round to a huge length.
        if (start > at) continue;
        // The text behind the end character gives a scan that runs on something to pick up, which
        // the comparison below would show. Adding end as a char keeps a NUL as an ordinary
        // character of the string.
        const std::string doc = body.substr(0, at) + end + "G2 X99";
        parseBlockEx t;
        TokenizeBlock(t, doc, static_cast<int>(start), NcWordContext{});
        SCOPED_TRACE("end " + std::to_string(int(end)) + " at " + std::to_string(at) + " from " + std::to_string(start));
        EXPECT_EQ(t.blockLength, static_cast<int>(at - start));
        parseBlockEx alone;
        // The same stretch without an end character must give the same words, so the end character
        // itself leaves nothing in the texts.
        TokenizeBlock(alone, std::string_view(body).substr(start, at - start), 0, NcWordContext{});
        EXPECT_EQ(t.count, alone.count);
        EXPECT_EQ(t.text, alone.text);
      }
  // With no end character in the source its size ends the block, and M3, the eighth word, is still
  // complete.
  parseBlockEx t;
  TokenizeBlock(t, body, 0, NcWordContext{});
  EXPECT_EQ(t.blockLength, static_cast<int>(body.size()));
  EXPECT_EQ(t.text[8], "M3");
}

TEST(Tokenizer, KeepsAtMost79WordsAndCountsTheWholeBlock) {
  std::string block;
  // Builds X0 to X99, so slot k would hold X followed by k - 1 and the last stored word, in slot
  // 79, is X78. The block has 10 * 3 + 90 * 4 = 390 characters; the 21 words that find no slot
  // still count in blockLength.
  for (int k = 0; k < 100; ++k) {
    block += 'X';
    block += std::to_string(k);
    block += ' ';
  }
  parseBlockEx t;
  TokenizeBlock(t, block, 0, NcWordContext{});
  EXPECT_EQ(t.count, 79);
  EXPECT_EQ(t.text[79], "X78");
  EXPECT_EQ(t.blockLength, static_cast<int>(block.size()));
}

TEST(Tokenizer, ReuseResetsSlotsOfTheEarlierBlock) {
  parseBlockEx t;
  TokenizeBlock(t, "G1 X1 Y2 Z3 (LONG COMMENT THAT NEEDS HEAP STORAGE)", 0, NcWordContext{});
  ASSERT_EQ(t.count, 5);
  TokenizeBlock(t, "M30", 0, NcWordContext{});
  ASSERT_EQ(t.count, 1);
  // Slots 2 to 5 would still hold words of the first block if they were not reset. An unused slot
  // has an empty text, a blank (32) as its letter, and zero flags and value.
  for (int k = 2; k < parseBlockEx::kSlots; ++k) {
    EXPECT_TRUE(t.text[k].empty());
    EXPECT_EQ(t.letter[k], 32);
    EXPECT_EQ(t.flags[k], 0u);
    EXPECT_EQ(t.value[k], 0.0);
  }
}

// A table used for one block after another holds just what a fresh table
// would: every field of every slot, whichever block was longer.
TEST(Tokenizer, AReusedTableEqualsAFreshOne) {
  const char* blocks[] = {"G1 X1 Y2 Z3 (LONG COMMENT THAT NEEDS HEAP STORAGE)", "M30", "", "N10 G2 X-1.5 Y2. R5.25 F300.",
                          "#1=[2*3] X#1", "X1.5 X2.5 X3.5 X4.5 X5.5 X6.5 X7.5 X8.5 X9.5 X10.5", "/N20 G0 Z5"};
  // Declared outside the loops so that it carries its contents through all 49 pairs, while fresh
  // starts anew for each pair.
  parseBlockEx reused;
  for (const char* second : blocks)
    for (const char* first : blocks) {
      TokenizeBlock(reused, first, 0, NcWordContext{});
      TokenizeBlock(reused, second, 0, NcWordContext{});
      parseBlockEx fresh;
      TokenizeBlock(fresh, second, 0, NcWordContext{});
      SCOPED_TRACE(std::string(first) + " then " + second);
      EXPECT_EQ(reused.count, fresh.count);
      EXPECT_EQ(reused.blockLength, fresh.blockLength);
      // This has to match as well, so writtenSlots must describe the latest block and not the
      // longest one the table has held.
      EXPECT_EQ(reused.writtenSlots, fresh.writtenSlots);
      EXPECT_EQ(reused.hasN, fresh.hasN);
      EXPECT_EQ(reused.hasSlash, fresh.hasSlash);
      EXPECT_EQ(reused.cut, fresh.cut);
      EXPECT_EQ(reused.pos, fresh.pos);
      EXPECT_EQ(reused.len, fresh.len);
      EXPECT_EQ(reused.text, fresh.text);
      EXPECT_EQ(reused.letter, fresh.letter);
      EXPECT_EQ(reused.value, fresh.value);
      EXPECT_EQ(reused.flags, fresh.flags);
    }
}

TEST(Tokenizer, CommentStartersComeFromTheContext) {
  NcWordContext ctx;
  // With '!' as the only starter, '(' begins no comment of its own and "!NOTE (X)" stays one word.
  ctx.comments = "!";
  parseBlockEx t;
  TokenizeBlock(t, "G1 !NOTE (X)", 0, ctx);
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t.letter[2], '!');
  EXPECT_EQ(t.text[2], "!NOTE (X)");
  // '[' and '#' never start a comment, even when they are starters.
  ctx.comments = "[#";
  TokenizeBlock(t, "#1=[2]", 0, ctx);
  ASSERT_EQ(t.count, 3);
  // Comparing the whole flag value also rules out the comment bit, which a match with the starters
  // would have set.
  EXPECT_EQ(t.flags[1], kWordVariable);
  EXPECT_EQ(t.flags[3], kWordExpression);
}

// A number character that starts a comment or stands for NUL is never part
// of the number run behind a letter (the value is read from the text).
TEST(Tokenizer, RunBehindALetterStopsAtStartersAndNulSubstitutes) {
  // These rows carry their own starters and NUL substitute, which the table above cannot express
  // because its test passes a default context.
  struct Run {
    const char* comments;
    unsigned char nul;
    const char* block;
    std::vector<W> words;
  };
  // With '.' as a starter the text of X stops before the point and ".5 Y1" becomes a comment, yet
  // X keeps the value 0.5 and gets no point flag. With '0' standing for NUL, X05 is stored as X5,
  // since that character is dropped from the text. 172 is 0xAC, the byte used inside a number in
  // the block table.
  const Run runs[] = {
      {"(.", 172, "X.5 Y1", {{"X", 'X', 0.5, 0}, {".5 Y1", '.', 0, kWordComment}}},
      {"(", '0', "X05 Y-1", {{"X5", 'X', 5, 0}, {"Y-1", 'Y', -1, kWordBlankBefore | kWordMinusAfter}}},
  };
  for (const Run& r : runs) {
    NcWordContext ctx;
    ctx.comments = r.comments;
    ctx.nulSubstitute = r.nul;
    parseBlockEx t;
    TokenizeBlock(t, r.block, 0, ctx);
    ASSERT_EQ(t.count, static_cast<int>(r.words.size())) << r.block;
    for (int k = 1; k <= t.count; ++k) {
      EXPECT_EQ(t.text[k], r.words[k - 1].text) << r.block;
      EXPECT_EQ(t.letter[k], r.words[k - 1].letter) << r.block;
      EXPECT_EQ(t.value[k], r.words[k - 1].value) << r.block;
      EXPECT_EQ(t.flags[k], r.words[k - 1].flags) << r.block;
    }
  }
}

TEST(Tokenizer, WordTests) {
  // The second argument is the index of the tested character, counted from 0. G needs a character
  // behind it: alone at the end of the text it is refused, before a CR it is accepted. C is
  // refused where COS or CR= begins but accepted before X.
  EXPECT_TRUE(IsAddressLetter("X", 0));
  EXPECT_TRUE(IsAddressLetter("/", 0));
  EXPECT_FALSE(IsAddressLetter("G", 0));
  EXPECT_TRUE(IsAddressLetter("G1", 0));
  EXPECT_TRUE(IsAddressLetter("G\r", 0));
  EXPECT_FALSE(IsAddressLetter("COS", 0));
  EXPECT_FALSE(IsAddressLetter("CR=", 0));
  EXPECT_TRUE(IsAddressLetter("CX", 0));
  // The literal is split so that the 1 does not become part of the hex escape.
  EXPECT_FALSE(IsAddressLetter("\x80" "1", 0));
  EXPECT_FALSE(IsAddressLetter("X", 1));
  EXPECT_EQ(MacroKeywordCode("goto5", 0), kKeywordGoto);
  // 0 means no match. A text that ends inside a name does not count: G for GOTO here, AT for ATAN
  // and MS for MSG further down.
  EXPECT_EQ(MacroKeywordCode("G", 0), 0u);
  EXPECT_EQ(MacroKeywordCode("X IF", 2), kKeywordIf);
  EXPECT_EQ(MacroFunctionCode("atan[1]", 0), kFunctionAtan);
  EXPECT_EQ(MacroFunctionCode("AT", 0), 0u);
  EXPECT_EQ(MacroFunctionCode("bcd", 0), kFunctionBcd);
  EXPECT_EQ(SpecialWordCode("Lims", 0), kSpecialLims);
  EXPECT_EQ(SpecialWordCode("CR", 0), kSpecialCr);
  EXPECT_EQ(SpecialWordCode("MS", 0), 0u);
}

}  // namespace
