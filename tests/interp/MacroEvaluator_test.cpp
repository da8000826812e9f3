/*
 * Checks macro expressions in two ways: evaluated against a variable table, and rewritten into the
 * notation used for parsing. The parameterised test fills a fixed table, evaluates one text per
 * case and compares both the value and the message it leaves. The remaining tests cover the
 * rewriting, the binding to a table and a function applied to a vacant variable.
 */
#include <gtest/gtest.h>

#include "interp/MacroEvaluator.h"

using namespace interp;

namespace {

struct EvalCase {
  const char* name;
  const char* text;
  double expected;
  const char* message;  // expected block message, or "" for none
};

class EvalTest : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvalTest, Evaluates) {
  const EvalCase& c = GetParam();
  MacroVariables vars;
  vars[1] = 5;
  vars[2] = 5;
  vars[3] = 2.7;
  vars[12] = 3.5;
  MacroEvaluator eval(&vars);
  MessageList msgs;
  // Block numbers are passed counting from 0 and reported counting from 1, so 9 becomes "Block
  // 10".
  const double v = eval.Evaluate(c.text, 9, &msgs);
  // The two marker values are compared exactly, so a result merely close to one does not pass.
  if (c.expected == kErrorValue || c.expected == kVacant) EXPECT_EQ(v, c.expected);
  else EXPECT_NEAR(v, c.expected, 1e-9);
  if (*c.message) {
    ASSERT_EQ(msgs.lines.size(), 1u);
    EXPECT_EQ(msgs.lines[0], std::string("Block 10: ") + c.message);
  } else {
    // The streamed lines[0] is evaluated only when the check fails, so an empty list is not
    // indexed.
    EXPECT_TRUE(msgs.lines.empty()) << msgs.lines[0];
  }
}

// FIX rounds down, not towards zero: -2.5 gives -3. OR is logical: FIX[2.7]OR[0] is 1, not 2. An
// index is rounded, so 11.5 reads #12. A vacant variable stays vacant alone but counts as 0 in a
// sum.
INSTANTIATE_TEST_SUITE_P(
    Macro, EvalTest,
    ::testing::Values(
        EvalCase{"Empty", "", 0.0, "Empty expression"},
        EvalCase{"Equal", "[#1EQ#2]", 1.0, ""},
        EvalCase{"NotEqual", "[#1NE#2]", 0.0, ""},
        EvalCase{"AndOfComparisons", "[#1GT4]AND[#2LT6]", 1.0, ""},
        EvalCase{"FixPositive", "FIX[2.7]", 2.0, ""},
        EvalCase{"FupPositive", "FUP[2.1]", 3.0, ""},
        EvalCase{"FixNegative", "FIX[-2.5]", -3.0, ""},
        EvalCase{"FixThenOr", "FIX[#3]OR[0]", 1.0, ""},
        EvalCase{"Indirect", "#[#1+7]", 3.5, ""},
        EvalCase{"IndirectRounds", "#[11.5]", 3.5, ""},
        EvalCase{"Vacant", "#100", kVacant, ""},
        EvalCase{"VacantPlusOne", "#100+1", 1.0, ""},
        EvalCase{"Bin", "BIN[#1]", kErrorValue, "Unsupported function"},
        EvalCase{"Bcd", "BCD[#1]", kErrorValue, "Unsupported function"},
        EvalCase{"OutOfTable", "#1000", kErrorValue, "Unknown variable V1000"},
        EvalCase{"IndirectOutOfTable", "#[-1]", kErrorValue, "Unknown variable V(-1)"},
        EvalCase{"UnknownName", "ABC", kErrorValue, "Unknown variable ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only upper-case operators are translated; a lower-case eq passes through and the call still
// returns true.
TEST(MacroEvaluator, RewritesMacroNotation) {
  std::string out;
  EXPECT_TRUE(MacroEvaluator::Rewrite("[#1GT5]AND[#2LT3]", out));
  EXPECT_EQ(out, "(V1>5)&(V2<3)");
  EXPECT_TRUE(MacroEvaluator::Rewrite("FIX[#1]OR[#2]", out));
  EXPECT_EQ(out, "FLOOR(V1)|(V2)");
  EXPECT_TRUE(MacroEvaluator::Rewrite("[#1eq2]", out));
  EXPECT_EQ(out, "(V1eq2)");
  EXPECT_FALSE(MacroEvaluator::Rewrite("BIN[#1]", out));
}

TEST(MacroEvaluator, ReadsTheBoundTableAtEveryEvaluation) {
  MacroVariables a, b;
  a[1] = 1;
  b[1] = 2;
  MacroEvaluator eval(&a);
  EXPECT_EQ(eval.Evaluate("#1*10", 0, nullptr), 10.0);
  a[1] = 3;
  EXPECT_EQ(eval.Evaluate("#1*10", 0, nullptr), 30.0);
  eval.Bind(&b);
  EXPECT_EQ(eval.Evaluate("#1*10", 0, nullptr), 20.0);
}

// Unlike in a sum, a vacant argument is not taken as 0 here.
TEST(MacroEvaluator, FixOfVacantFails) {
  MacroVariables vars;
  MacroEvaluator eval(&vars);
  MessageList msgs;
  EXPECT_EQ(eval.Evaluate("FIX[#1]", 0, &msgs), kErrorValue);
  EXPECT_EQ(msgs.lines.size(), 1u);
}

}  // namespace
