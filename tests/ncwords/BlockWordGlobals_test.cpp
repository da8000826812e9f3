/*
 * Checks the record of words that tokenizing one block fills: letter, text, value, flags and
 * position for each word, plus the comment and the line length. Words are counted from slot 1. One
 * test reads the shared global record right after the call that fills it; the others pass a record
 * of their own, often reused to show that nothing survives from the call before.
 */
#include "ncwords/BlockWordGlobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const NcWordContext kDefaults;

// Positions count from 0, so X stands at 4. The opening parenthesis takes a slot of its own, and
// all that follows it, the closing one and Y5 included, goes to the comment.
TEST(BlockWordGlobals, StopsAtTheComment) {
  TokenizeBlockToGlobals("G01 X10.5 (CUT) Y5", 0, kDefaults);
  const BlockWordRecord& g = BlockWordGlobals;
  ASSERT_EQ(g.count, 3);
  EXPECT_EQ(g.letter[1], 'G');
  EXPECT_STREQ(g.text[1], "01");
  EXPECT_EQ(g.value[1], 1);
  EXPECT_EQ(g.letter[2], 'X');
  EXPECT_STREQ(g.text[2], "10.5");
  EXPECT_EQ(g.value[2], 10.5);
  EXPECT_EQ(g.flags[2], kGlobalWordBlankBefore | kGlobalWordPoint);
  EXPECT_EQ(g.pos[2], 4);
  EXPECT_EQ(g.letter[3], '(');
  EXPECT_EQ(g.flags[3], 0u);
  EXPECT_STREQ(g.text[3], "");
  EXPECT_TRUE(g.hasComment);
  EXPECT_STREQ(g.comment, "CUT) Y5");
  EXPECT_EQ(g.lineLength, 18);
}

TEST(BlockWordGlobals, SequenceAndSlash) {
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "N10 G1", 0, kDefaults);
  EXPECT_TRUE(r.hasN);
  EXPECT_FALSE(r.hasSlash);
  TokenizeBlockToRecord(r, "/N10 G1", 0, kDefaults);
  EXPECT_TRUE(r.hasN);
  EXPECT_TRUE(r.hasSlash);
  TokenizeBlockToRecord(r, "G1 X1", 0, kDefaults);
  EXPECT_FALSE(r.hasN);
  EXPECT_FALSE(r.hasSlash);
}

// A number without a letter is stored under letter code 1 with value 0. Its digits stay only in
// the text, yet it counts as a sequence number.
TEST(BlockWordGlobals, LeadingNumberAndLetterAsWritten) {
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "123 G1", 0, kDefaults);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.letter[1], 1);
  EXPECT_STREQ(r.text[1], "123");
  EXPECT_EQ(r.value[1], 0);
  EXPECT_TRUE(r.hasN);
  TokenizeBlockToRecord(r, "x5", 0, kDefaults);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.letter[1], 120);
}

TEST(BlockWordGlobals, HashAndBlankInsideNumber) {
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "X#101 Y10 5 Z-1.E2", 0, kDefaults);
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.flags[1], kGlobalWordNoNumber | kGlobalWordHashAfter);
  EXPECT_EQ(r.value[1], 0);
  EXPECT_EQ(r.letter[2], '#');
  EXPECT_EQ(r.flags[2], kGlobalWordHash);
  EXPECT_STREQ(r.text[2], "101");
  EXPECT_EQ(r.value[2], 101);
  // Text and value part here: the text joins the digits across the blank, the value stops at it.
  EXPECT_STREQ(r.text[3], "105");
  EXPECT_EQ(r.value[3], 10);
  EXPECT_EQ(r.value[4], -1);  // E is a letter, never an exponent
  EXPECT_EQ(r.letter[5], 'E');
  EXPECT_EQ(r.value[5], 2);
}

TEST(BlockWordGlobals, LimitsOfTextCommentAndWords) {
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "(" + std::string(600, 'c'), 0, kDefaults);
  EXPECT_EQ(std::string(r.comment).size(), 500u);
  TokenizeBlockToRecord(r, "X" + std::string(25, '1'), 0, kDefaults);
  // The text is cut to 19 characters, but the value comes from all 25 digits.
  EXPECT_EQ(std::string(r.text[1]), std::string(19, '1'));
  EXPECT_DOUBLE_EQ(r.value[1], 1111111111111111111111111.0);
  std::string letters(100, 'X');
  TokenizeBlockToRecord(r, letters, 0, kDefaults);
  EXPECT_EQ(r.count, 79);
  EXPECT_EQ(r.lineLength, 100);
}

TEST(BlockWordGlobals, ResetsTheSlotsOfTheEarlierCall) {
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "G1 X1 Y2 Z3", 0, kDefaults);
  TokenizeBlockToRecord(r, "M30\r\nG1", 0, kDefaults);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.lineLength, 3);
  for (int k = 2; k <= 4; ++k) {
    EXPECT_EQ(r.letter[k], 32);
    EXPECT_STREQ(r.text[k], "");
    EXPECT_EQ(r.value[k], 0);
  }
  // Offset 7 is the G of the second line, after five characters and CR LF.
  TokenizeBlockToRecord(r, "G0 X0\r\nG1 X1", 7, kDefaults);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.value[2], 1);
}

TEST(BlockWordGlobals, StartersComeFromTheContext) {
  NcWordContext ctx;
  ctx.comments = ";";
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "G1 (X) ;NOTE", 0, ctx);
  EXPECT_TRUE(r.hasComment);
  EXPECT_STREQ(r.comment, "NOTE");
  EXPECT_EQ(r.letter[2], '(');
}

}  // namespace
