/*
 * Checks how an expression reads numbered macro variables out of whichever table of doubles is
 * current. The fixture binds its parser to a source object and points that object at a vector, so
 * a lookup runs from parser to source to vector when the expression is evaluated. Tests then swap
 * or clear the pointer between evaluations and compare values or message texts.
 */
#include "ncwords/MacroVariableBinding.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the frame: the variables of the "active document window".
class TestWindows : public MacroVariableSource {
 public:
  const double* ActiveMacroVariables() const override { return active; }
  const double* active = nullptr;
};

struct Fixture : ::testing::Test {
  // Slots start vacant; three get distinct values so that a wrong index shows in the result.
  Fixture() : vars(kMacroVariableCount, kVacantValue) {
    BindMacroVariables(parser, &windows);
    windows.active = vars.data();
    vars[0] = 10;
    vars[7] = 70;
    vars[12] = 3.5;
  }
  double Eval(const std::string& t) {
    parser.SetExpression(t);
    return parser.Evaluate();
  }
  std::string Error(const std::string& t) {
    parser.SetExpression(t);
    try {
      parser.Evaluate();
    } catch (const ParserException& e) {
      return e.GetMessage();
    }
    return "<no error>";
  }
  std::vector<double> vars;
  TestWindows windows;
  MathParser parser;
};

// V takes the digits right behind it: V007 reads slot 7, V12A slot 12, and VX or V_3, with no
// digit there, slot 0. A call rounds its argument, so 11.5 reads slot 12 and -0.4 slot 0.
TEST_F(Fixture, NamesAndCallsReadTheActiveWindow) {
  struct {
    const char* expr;
    double value;
  } cases[] = {{"V12*2", 7},     {"V(12)", 3.5},     {"V(11.5)", 3.5}, {"V(12.4)", 3.5},
               {"V(-0.4)", 10},  {"V007", 70},       {"V12A", 3.5},    {"V", 10},
               {"VX", 10},       {"V_3", 10},        {"V5", kVacantValue}, {"V5+1", 1},
               {"X", 0},         {"PI", 3.14159265358979}, {"v12", 3.5}, {"V(V12*2+5)", 3.5}};
  for (auto& c : cases) EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
}

TEST_F(Fixture, UnknownNamesAndNumbersOutsideTheTable) {
  EXPECT_EQ(Error("ABC"), "Unknown variable ABC");
  EXPECT_EQ(Error("V1000"), "Unknown variable V1000");
  EXPECT_EQ(Error("V99999999999"), "Unknown variable V99999999999");
  EXPECT_EQ(Error("V(1000)"), "Unknown variable V(1000)");
  EXPECT_EQ(Error("V(-1)"), "Unknown variable V(-1)");
  EXPECT_EQ(Error("V(V5)"), "Unknown variable V(1.7976931348623157e+308)");
  EXPECT_EQ(Error("V(1,2)"), "Syntax error in <1,2> in expression <V(1,2)>");
  EXPECT_EQ(Eval("V999"), kVacantValue);
}

TEST_F(Fixture, NoActiveWindowGivesTheFailureValue) {
  windows.active = nullptr;
  // Without a table even ABC and V1000 give the failure value instead of throwing.
  for (const char* e : {"V1", "V(1)", "ABC", "V1000"}) EXPECT_EQ(Eval(e), kFailedExpressionValue) << e;
  MathParser unbound;
  BindMacroVariables(unbound, nullptr);
  unbound.SetExpression("V1");
  EXPECT_EQ(unbound.Evaluate(), 2.2250738585072014e-308);
}

TEST_F(Fixture, TheWindowIsLookedUpAtEveryEvaluation) {
  parser.SetExpression("V12+V(12)");
  EXPECT_EQ(parser.Evaluate(), 7);
  std::vector<double> other(kMacroVariableCount, 0);
  other[12] = 1;
  windows.active = other.data();
  EXPECT_EQ(parser.Evaluate(), 2);
  BindMacroVariables(parser, &windows);  // binding twice keeps the one "V"
  EXPECT_EQ(parser.Evaluate(), 2);
}

}  // namespace
