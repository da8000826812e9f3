/*
 * Checks the two steps that prepare a macro statement: splitting the line into tokens, then giving
 * each token a kind number. One table drives both steps, so a row shows the split and the kinds
 * side by side. The number parser is tested on its own at the end, because it accepts forms that
 * the splitter takes apart, such as an exponent.
 */
#include "plexa/engine/MacroTokens.h"

#include <gtest/gtest.h>

namespace {

using namespace plexa;

// kinds[i] belongs to tokens[i], so both lists need the same length. Rows that leave out
// outputSeqNo get false.
struct TokenCase {
  const char* name;
  const char* line;
  std::vector<std::string> tokens;
  std::vector<int> kinds;
  bool outputSeqNo = false;
};

// Lets a failure report show the case name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TokenCase& c) { return os << c.name; }

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, SplitAndClassify) {
  const TokenCase& c = GetParam();
  const auto tokens = SplitStatement(c.line, DefaultKeywords());
  EXPECT_EQ(tokens, c.tokens) << c.line;
  // Works on the tokens really produced, so a wrong split usually fails here as well; look at the
  // first failure first.
  EXPECT_EQ(ClassifyTokens(tokens, DefaultKeywords(), c.outputSeqNo), c.kinds) << c.line;
}

// Keywords are cut off only at the start of a token: GOTOX gives GOTO and X, while XGOTO stays
// whole. Matching is by case, so "if" is no keyword. Neighbouring operator characters join into
// one token, which is why "=-" gets 9 and not the 7 of a plain "=". N gets 11 as a rule, but 9
// once outputSeqNo is on.
const TokenCase kCases[] = {
    {"IfGoto", "IF[#1EQ2]GOTO10", {"IF", "[#1EQ2]", "GOTO", "10"}, {1, 3, 1, 4}},
    {"Assignment", "#5=#1+2.5", {"#", "5", "=", "#", "1", "+", "2.5"}, {2, 4, 7, 2, 4, 5, 4}},
    {"While", "WHILE[#2LT10]DO1", {"WHILE", "[#2LT10]", "DO", "1"}, {1, 3, 1, 4}},
    {"End", "END1", {"END", "1"}, {1, 4}},
    {"LabelAndComment",
     "N100G01X#24(FINISH PASS)",
     {"N", "100", "G", "01", "X", "#", "24", "(", "FINISH", " ", "PASS", ")"},
     {11, 4, 9, 4, 9, 2, 4, 8, 8, 8, 8, 8}},
    {"Display",
     "DISPLAY VALUE IS #1",
     {"DISPLAY", " ", "VALUE", " ", "IS", " ", "#", "1"},
     {1, 9, 9, 9, 9, 9, 2, 4}},
    {"AlphaAssign", "$3=\"HELLO WORLD\"", {"$", "3", "=", "\"HELLO WORLD\""}, {12, 4, 14, 13}},
    {"Accept", "#1=ACCEPT\"LEN?\"", {"#", "1", "=", "ACCEPT", "\"LEN?\""}, {2, 4, 7, 16, 13}},
    {"EqualsMinusIsOneToken", "#1=-5", {"#", "1", "=-", "5"}, {2, 4, 9, 4}},
    {"TwoPointsNotANumber", "1.2.3", {"1.2.3"}, {9}},
    {"ExponentSplits", "1E5", {"1", "E", "5"}, {4, 9, 4}},
    {"LonePoint", ".", {"."}, {4}},
    {"LowerCaseKeyword", "if", {"if"}, {9}},
    {"LowerCaseN", "n", {"n"}, {11}},
    {"NWhileSeqNoOn", "N10", {"N", "10"}, {9, 4}, true},
    {"CommentInMessage",
     "DISPLAY VALUE (MM)",
     {"DISPLAY", " ", "VALUE", " ", "(", "MM", ")"},
     {1, 9, 9, 9, 8, 8, 8}},
    {"CommentAfterOperatorChar", "(-- NOTE --)", {"(--", " ", "NOTE", " ", "--)"}, {9, 9, 9, 9, 9}},
    {"GroupsBackToBack", "[A][B]", {"[A]", "[", "B", "]"}, {3, 3, 9, 9}},
    {"KeywordCut", "GOTOX", {"GOTO", "X"}, {1, 9}},
    {"KeywordCutRepeats", "DODO", {"DO", "DO"}, {1, 1}},
    {"KeywordInside", "XGOTO", {"XGOTO"}, {9}},
    {"DoubleCut", "DOUBLE", {"DO", "UBLE"}, {1, 9}},
    {"TabJoinsOperators", "1\t+2", {"1", "\t+", "2"}, {4, 9, 4}},
    {"UnbalancedBracket", "G[1+2", {"G", "[1+2"}, {9, 3}},
    {"SeqNoSwitch", "OUTPUTSEQNO", {"OUTPUTSEQNO"}, {15}},
    {"ErrorMsgWinsOverDisplay", "DISPLAY#1 ERRORMSG B", {"DISPLAY", "#", "1", "ERRORMSG", " ", "B"},
     {1, 2, 4, 1, 9, 9}},
    {"Empty", " \t\r ", {}, {}},
};

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, Tokens, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacroNumbers, ParseWithPointWhateverTheLocale) {
  double v = -1;
  EXPECT_TRUE(ParseMacroNumber(" 1.5 ", v));
  EXPECT_EQ(v, 1.5);
  // Exponents are accepted here although the splitter cuts 1E5 into three tokens.
  EXPECT_TRUE(ParseMacroNumber("-2e3", v));
  EXPECT_EQ(v, -2000);
  EXPECT_TRUE(ParseMacroNumber("5.", v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(ParseMacroNumber("1,5", v));
  EXPECT_FALSE(ParseMacroNumber("1.5.5", v));
  EXPECT_FALSE(ParseMacroNumber("", v));
  EXPECT_FALSE(ParseMacroNumber("abc", v));
  // The whole text has to be a number; an exponent without digits fails instead of giving 1.
  EXPECT_FALSE(ParseMacroNumber("1e", v));
}

}  // namespace
