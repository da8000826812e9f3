/*
 * Exercises the expression parser from text to value: two tables pair expressions with results or
 * exact error messages, further tests keep one parser object across several calls, and the last
 * ones feed it generated texts. Setting a text and evaluating it are separate steps, and syntax
 * errors surface at evaluation, so small helpers pair the two calls. A compiled tree lives on
 * between evaluations and reads variables through their addresses; tests rely on that when they
 * change a variable and evaluate again. Random texts come from generators with fixed seeds.
 */
#include "ncwords/MathParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

double Eval(MathParser& p, const std::string& text) {
  p.SetExpression(text);
  return p.Evaluate();
}

// SetExpression stands outside the try, so only what Evaluate throws is turned into a message.
// Syntax errors are expected to come out of Evaluate as well; one thrown while setting the text
// would end the test instead.
std::string ErrorOf(MathParser& p, const std::string& text) {
  p.SetExpression(text);
  try {
    p.Evaluate();
  } catch (const ParserException& e) {
    return e.GetMessage();
  }
  return "<no error>";
}

// ---------------------------------------------------------------------------
// Values: operators, precedence, numbers, functions.

struct ValueCase {
  const char* name;
  const char* expr;
  double expected;
  double tolerance;  // 0: exact
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ValueCase& c) { return os << c.name; }

class ParserValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParserValue, Evaluates) {
  const ValueCase& c = GetParam();
  MathParser p;
  p.SetVariable("A", 2);
  p.SetVariable("B", 3);
  p.SetVariable("C", 1);
  // A name that ends in a digit and E looks like the start of an exponent. X1E-3 must still be the
  // variable minus 3, that is 10-3 = 7.
  p.SetVariable("X1E", 10);
  // The rows on vacancy use these two names. In a sum a vacant operand counts as 0, so 5+XV is 5,
  // and XV*2 and XV/2 give 0. Comparisons do not treat it as 0: XV=YV is 1 but XV=0 is 0, and
  // 1<=XV is 1 while XV<=1, XV<1 and XV>1 are 0.
  p.SetVariable("XV", kVacantValue);
  p.SetVariable("YV", kVacantValue);
  const double v = Eval(p, c.expr);
  if (c.tolerance == 0)
    EXPECT_EQ(v, c.expected) << c.expr;
  else
    EXPECT_NEAR(v, c.expected, c.tolerance) << c.expr;
}

// Operands are chosen so that a wrong grouping changes the result. A=B<C is 2=(3<1), so 0, where
// (2=3)<1 would give 1; 2^3^2 is (2^3)^2, 64 and not 512; !0+1 negates the whole sum. Equality has
// a small window, 1.000009 passing against 1 where 1.00001 fails, while < and <> are exact. SIN,
// COS and TAN take degrees through the rounded factor 0.01745329, which leaves SIN(30) a little
// under 0.5; COTAN takes radians.
const ValueCase kValueCases[] = {
    // precedence and associativity
    {"SubtractLeftAssoc", "10-4-3", 3, 0},
    {"PowerLeftAssoc", "2^3^2", 64, 0},
    {"MulBeforeAdd", "2+3*4", 14, 0},
    {"UnaryMinusOfPower", "-2^2", -4, 0},
    {"UnaryAfterMul", "2*-3", -6, 0},
    {"DoubleMinus", "2--3", 5, 0},
    {"MinusBlanksMinus", "2 - - 3", 5, 0},
    {"TwoMinusThree", "2-3", -1, 0},
    {"DivLeftAssoc", "8/4/2", 1, 0},
    {"UnaryMinusThenPlus", "-A+B", 1, 0},
    {"UnaryMinusOfProduct", "-A*B", -6, 0},
    {"NotOfSum", "!0+1", 0, 0},
    {"NotOfEqual", "!A=B", 1, 0},
    {"LessThenEqual", "A<B=C", 1, 0},
    {"EqualOfLess", "A=B<C", 0, 0},
    {"AndOrPriority", "1|0&0", 1, 0},
    // brackets
    {"AllBracketKinds", "[1+2]*{3}", 9, 0},
    {"MixedBrackets", "[1+2)", 3, 0},
    {"NestedBrackets", "((5))", 5, 0},
    {"TwoBracketGroups", "(1)+(2)", 3, 0},
    {"BlankInBrackets", "( (A) )", 2, 0},
    // numbers
    {"Exponent", "1E-3+1", 1.001, 1e-15},
    {"ExponentInProduct", "2*1.5E-3", 0.003, 1e-15},
    {"LeadingPointExponent", ".5E-3*2", 0.001, 1e-15},
    {"ExponentPlus", "2*1E+2", 200, 0},
    {"LowerExponent", "2e3", 2000, 0},
    {"NameWithDigitsThenE", "X1E-3", 7, 0},
    {"SpaceUnaryMinus", "- 5", -5, 0},
    {"PlusNumber", "+5", 5, 0},
    {"TrailingPoint", "1.", 1, 0},
    {"LowerCaseVariable", "a*b", 6, 0},
    // comparisons and vacant rules
    {"EqualInWindow", "1=1.000009", 1, 0},
    {"EqualWindowOpen", "1=1.00001", 0, 0},
    {"NotEqualExact", "1<>1.000009", 1, 0},
    {"LessExact", "1<1.000009", 1, 0},
    {"GreaterEqualWindow", "1>=1.000009", 1, 0},
    {"LessEqualWindow", "1.000009<=1", 1, 0},
    {"LessEqualPair", "3<=3", 1, 0},
    {"GreaterEqualPair", "4>=3", 1, 0},
    {"NotEqualPair", "1<>2", 1, 0},
    {"VacantPlus", "5+XV", 5, 0},
    {"VacantTimes", "XV*2", 0, 0},
    {"VacantDivided", "XV/2", 0, 0},
    {"VacantEqualVacant", "XV=YV", 1, 0},
    {"VacantEqualZero", "XV=0", 0, 0},
    {"VacantNotEqualZero", "XV<>0", 1, 0},
    {"VacantLess", "XV<1", 0, 0},
    {"VacantGreater", "XV>1", 0, 0},
    {"VacantGreaterEqual", "XV>=1", 0, 0},
    {"OneLessEqualVacant", "1<=XV", 1, 0},
    {"VacantLessEqualOne", "XV<=1", 0, 0},
    {"NotZero", "!0", 1, 0},
    {"NotFive", "!5", 0, 0},
    {"NotVacant", "!XV", 0, 0},
    {"AndZero", "2&0", 0, 0},
    {"AndNegative", "2&-1", 1, 0},
    {"OrZeros", "0|0", 0, 0},
    // functions
    {"Sin30", "SIN(30)", 0.49999993452995, 1e-14},
    {"Sin90Exact", "SIN(90)", 1, 0},
    {"Cos90Exact", "COS(90)", 0, 0},
    {"Sin180", "SIN(180)", 4.5359e-7, 1e-10},
    {"Atan1", "ATAN(1)", 44.99999999758, 1e-10},
    {"Cotan1Radians", "COTAN(1)", 0.64209261593433, 1e-13},
    {"RoundHalfUp", "ROUND(2.5)", 3, 0},
    {"RoundHalfDownNegative", "ROUND(-2.5)", -3, 0},
    {"RoundNegative", "ROUND(-2.4)", -2, 0},
    {"TruncNegative", "TRUNC(-2.7)", -2, 0},
    {"CeilNegative", "CEIL(-2.5)", -2, 0},
    {"FloorNegative", "FLOOR(-2.5)", -3, 0},
    {"SignNegative", "SIGN(-0.1)", -1, 0},
    {"ModFractions", "MOD(7.9, 2.5)", 1, 0},
    {"ModNegativeDividend", "MOD(-7, 3)", -1, 0},
    {"ModOperatorNegativeDivisor", "7%-3", 1, 0},
    {"ModFloorsFirst", "MOD(-7.5,2)", 0, 0},
    {"ModMinusOne", "MOD(-2147483648,-1)", 0, 0},
    {"ModCall", "MOD(7,2)", 1, 0},
    {"ModBlanks", "MOD( 7 , 2 )", 1, 0},
    {"ModBlankBeforeBracket", "MOD (7,2)", 1, 0},
    {"ModLowerCase", "mod(7,2)", 1, 0},
    {"SinBlankBeforeBracket", "SIN (30)", 0.49999993452995, 1e-14},
    {"MinTies", "MIN(3, 1, 1, 2)", 1, 0},
    {"MaxNested", "MAX(1,MIN(2,3),4)", 4, 0},
    {"MaxOne", "MAX(5)", 5, 0},
    {"MaxVacant", "MAX(1, XV)", kVacantValue, 0},
    {"Sum", "SUM(1,2,3)", 6, 0},
    {"Avg", "AVG(1,2)", 1.5, 0},
    {"LogN", "LOGN(8, 2)", 3, 1e-15},
    {"IntPow", "INTPOW(2, 3.9)", 8, 0},
    {"IntPowNegative", "INTPOW(2, -1.5)", 0.25, 0},
    {"IfFalse", "IF(0, 1, 2)", 2, 0},
    {"IfVacantIsTrue", "IF(XV, 1, 2)", 1, 0},
    {"Sqr", "SQR(3)", 9, 0},
    {"Sqrt", "SQRT(16)", 4, 0},
    {"Abs", "ABS(-2)", 2, 0},
    {"Pow", "POW(2,10)", 1024, 0},
    {"Exp0", "EXP(0)", 1, 0},
    {"Ln1", "LN(1)", 0, 0},
    {"Log100", "LOG(100)", 2, 0},
    {"Sinh0", "SINH(0)", 0, 0},
    {"Cosh0", "COSH(0)", 1, 0},
    {"Tan0", "TAN(0)", 0, 0},
    {"Tan45", "TAN(45)", std::tan(45 * 0.01745329), 1e-15},
    {"Asin1", "ASIN(1)", 89.999999995, 1e-8},
    {"Acos0", "ACOS(0)", 89.999999995, 1e-8},
    {"Pi", "PI", 3.14159265358979, 0},
    {"PiLower", "pi", 3.14159265358979, 0},
    {"PresetXY", "X+Y", 0, 0},
    {"MacroStyle", "[A*COS[30]+B]/2", (2 * std::cos(30 * 0.01745329) + 3) / 2, 1e-15},
};

// The lambda turns the name of each row into the test's name. GoogleTest wants these names unique
// and made of letters, digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, ParserValue, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Errors and their exact messages.

struct ErrorCase {
  const char* name;
  const char* expr;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.name; }

class ParserError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParserError, Throws) {
  const ErrorCase& c = GetParam();
  MathParser p;
  p.SetVariable("A", 2);
  p.SetVariable("B", 3);
  p.SetVariable("XV", kVacantValue);
  EXPECT_EQ(ErrorOf(p, c.expr), c.message) << c.expr;
}

// A syntax message quotes the failing piece in upper case and the whole expression as typed: a+*b
// gives <*B> and <a+*b>. Wrong argument counts show up in two ways: MOD(1,2,3) fails on the rest
// 2,3 as a syntax error, while IF(1,2,3,4) reports a count of 4. Empty brackets count as one
// parameter for MOD. IF evaluates the branch it does not pick too, hence the divide error from 1/0
// under a false condition.
const ErrorCase kErrorCases[] = {
    {"Empty", "", "Expression is empty."},
    {"BlanksOnly", "   ", "Syntax error in expression    "},
    {"OpenBracket", "(1+2", "Brackets do not match in expression (1+2"},
    {"CloseBracket", "1+2)", "Brackets do not match in expression 1+2)"},
    {"CrossedBrackets", "A)+(B", "Brackets do not match in expression A)+(B"},
    {"OperatorPair", "1+*2", "Syntax error in <*2> in expression <1+*2>"},
    {"QuotesSetExpression", "a+*b", "Syntax error in <*B> in expression <a+*b>"},
    {"TrailingOperator", "1+", "Syntax error in <1+> in expression <1+>"},
    {"LeadingStar", "*2", "Syntax error in <*2> in expression <*2>"},
    {"ThreeMinus", "2---3", "Syntax error in <2---3> in expression <2---3>"},
    {"MulTwoMinus", "2*--3", "Syntax error in <2*--3> in expression <2*--3>"},
    {"BrokenPair", "A < = B", "Syntax error in < = B> in expression <A < = B>"},
    {"BangInfix", "A!B", "Syntax error in <A!B> in expression <A!B>"},
    {"BlankInNumber", "1 2", "Syntax error in <1 2> in expression <1 2>"},
    {"ImplicitMultiply", "2(3)", "Syntax error in <2(3)> in expression <2(3)>"},
    {"EmptyBrackets", "1+( )", "Syntax error in expression 1+( )"},
    {"UnknownName", "Q", "Syntax error in <Q> in expression <Q>"},
    {"UnknownFunction", "FOO(1)", "Syntax error in <FOO(1)> in expression <FOO(1)>"},
    {"VariableCalled", "PI(2)", "Syntax error in <PI(2)> in expression <PI(2)>"},
    {"ModOneArg", "MOD(5)", "Function MOD does not take 1 parameters. MOD takes 2 parameters."},
    {"ModNoArg", "MOD()", "Function MOD does not take 1 parameters. MOD takes 2 parameters."},
    {"ModTrailingComma", "MOD(1,)", "Function MOD does not take 1 parameters. MOD takes 2 parameters."},
    {"ModLowerCount", "mod(5)", "Function MOD does not take 1 parameters. MOD takes 2 parameters."},
    {"ModThreeArgs", "MOD(1,2,3)", "Syntax error in <2,3> in expression <MOD(1,2,3)>"},
    {"ModEmptyLeft", "MOD(,1)", "Syntax error in expression MOD(,1)"},
    {"IfTwoArgs", "IF(1,2)", "Function IF does not take 2 parameters. IF takes 3 parameters."},
    {"IfFourArgs", "IF(1,2,3,4)", "Function IF does not take 4 parameters. IF takes 3 parameters."},
    {"MaxEmpty", "MAX()", "Syntax error in expression MAX()"},
    {"MaxEmptyFirst", "MAX(,1)", "Syntax error in expression MAX(,1)"},
    {"SinEmpty", "SIN()", "Syntax error in expression SIN()"},
    {"MaxTrailingComma", "MAX(1,2,)", "Syntax error in <2,> in expression <MAX(1,2,)>"},
    {"SinTwoArgs", "SIN(1,2)", "Syntax error in <1,2> in expression <SIN(1,2)>"},
    {"BangEqual", "A!=B", "Syntax error in <A!=B> in expression <A!=B>"},
    {"TabBeforeBracket", "SIN\t(30)", "Syntax error in <SIN\t(30)> in expression <SIN\t(30)>"},
    {"DivideByZero", "1/0", "Divide by zero"},
    {"DivideByVacant", "1/XV", "Divide by zero"},
    {"Tan90", "TAN(90)", "Invalid input for trig function"},
    {"SinVacant", "SIN(XV)", "Invalid input for trig function"},
    {"SqrtNegative", "SQRT(-1)", "Value for square root must be greater than or equal to zero."},
    {"SqrtVacant", "SQRT(XV)", "Invalid input for this function"},
    {"FloorVacant", "FLOOR(XV)", "Invalid input for this function"},
    {"IfEvaluatesAll", "IF(0<>0, 1/0, 0)", "Divide by zero"},
    // Integer faults are parser errors, never a trap of the process.
    {"ModByZero", "MOD(5,0)", "Divide by zero in MOD"},
    {"ModByFraction", "5%0.5", "Divide by zero in MOD"},
    {"ModVacant", "MOD(XV,3)", "Value out of integer range in MOD"},
    {"ModHuge", "MOD(1E12,3)", "Value out of integer range in MOD"},
    {"TruncVacant", "TRUNC(XV)", "Value out of integer range in TRUNC"},
    {"RndHuge", "RND(1E10)", "Value out of integer range in RND"},
};

INSTANTIATE_TEST_SUITE_P(Table, ParserError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Object, tables and callbacks.

TEST(MathParser, NamesAndRegistration) {
  MathParser p;
  try {
    // Collides with the built-in SIN, since names are compared without regard to case; the message
    // keeps the caller's spelling.
    p.AddFunction("Sin", 1, parser_functions::OpPlus);
    FAIL();
  } catch (const ParserException& e) {
    EXPECT_EQ(e.GetMessage(), "Function Sin already exists.");
  }
  struct {
    const char* name;
    const char* message;
  } bad[] = {{"2ND", "2ND is not a valid function or variable name."},
             {"MY-FN", "MY-FN is not a valid function or variable name."},
             {"", " is not a valid function or variable name."}};
  for (auto& b : bad) {
    try {
      p.AddFunction(b.name, 1, parser_functions::OpPlus);
      // ADD_FAILURE records the failure and goes on to the next bad name, where FAIL would return
      // from the whole test.
      ADD_FAILURE() << b.name;
    } catch (const ParserException& e) {
      EXPECT_EQ(e.GetMessage(), b.message);
    }
  }
  // 255 characters is the longest name accepted, and it must also work in a call; the 256 below is
  // the first length refused.
  const std::string n255(255, 'F');
  p.AddFunction(n255, 1, parser_functions::OpNegate);
  EXPECT_EQ(Eval(p, n255 + "(2)"), -2);
  const std::string n256(256, 'G');
  try {
    p.AddFunction(n256, 1, parser_functions::OpPlus);
    FAIL();
  } catch (const ParserException& e) {
    EXPECT_EQ(e.GetMessage(),
              n256 + " is too long. Maximum possible function or variable name length is 255.");
  }
  // A 256-character call name is refused at the compile.
  EXPECT_EQ(ErrorOf(p, n256 + "(1)"),
            "Function name in " + n256 + "(1) is too long. Maximum possible name length is 255.");
  try {
    p.SetVariable("1A", 1);
    FAIL();
  } catch (const ParserException& e) {
    EXPECT_EQ(e.GetMessage(), "1A is not a valid function or variable name.");
  }
  EXPECT_EQ(MathParser::IntToString(3), "3");
  EXPECT_EQ(MathParser::IntToString(-1), "-1");
  EXPECT_EQ(MathParser::IntToString(0), "0");
}

TEST(MathParser, VariablesAreReadThroughTheirAddress) {
  MathParser p;
  p.SetVariable("a1", 2);
  p.SetExpression("A1*3");
  EXPECT_EQ(p.Evaluate(), 6);
  // The tree's address is kept to show that a new value needs no new tree: the second SetVariable
  // writes where the compiled node already reads, so the next evaluation gives 5*3 = 15 from the
  // same root.
  const ParserNode* tree = p.Root();
  p.SetVariable("A1", 5);
  EXPECT_EQ(p.Evaluate(), 15);
  EXPECT_EQ(p.Root(), tree);  // no new compile
  p.SetExpression("A1*3");    // the same text compiles again
  EXPECT_EQ(p.Evaluate(), 15);
  EXPECT_NE(p.Root(), nullptr);
}

TEST(MathParser, FunctionAndVariableOfOneName) {
  MathParser p;
  p.SetVariable("F", 7);
  p.AddFunction("F", 1, parser_functions::OpNegate);
  EXPECT_EQ(Eval(p, "F"), 7);
  EXPECT_EQ(Eval(p, "F(2)"), -2);
  // The call is taken to reach from the first bracket to the last, which leaves A)(B as the
  // argument, and that does not compile.
  EXPECT_EQ(ErrorOf(p, "F(A)(B)"), "Syntax error in <A)(B> in expression <F(A)(B)>");
}

TEST(MathParser, CountZeroAndTwoArgumentOwnerFunctions) {
  MathParser p;
  p.AddFunction("Z", 0, parser_functions::OpPlus);
  // Empty brackets count as one parameter here too, so a function registered with none reports a
  // mismatch.
  EXPECT_EQ(ErrorOf(p, "Z()"), "Function Z does not take 1 parameters. Z takes 0 parameters.");
  p.AddFunction("G", 2, parser_functions::OpSubtract);
  EXPECT_EQ(Eval(p, "G(5,2)"), 3);
  // Here the piece A)(B holds no comma, so it counts as one argument and the count is reported,
  // where the one-argument F above gave a syntax error for the same shape.
  EXPECT_EQ(ErrorOf(p, "G(A)(B)"), "Function G does not take 1 parameters. G takes 2 parameters.");
}

// Gives 7 for V12 and otherwise the length of the name, so a result shows which name arrived:
// ABC+1 is 3+1, Q is 1 and PI is 2.
double Twice(MathParser*, std::string name) { return name == "V12" ? 7 : name.size(); }
// What the callback throws must come out of Evaluate with its message unchanged.
double Fails(MathParser*, std::string name) { throw ParserException("Unknown variable " + name); }

TEST(MathParser, UnknownVariableCallback) {
  MathParser p;
  EXPECT_EQ(ErrorOf(p, "Q"), "Syntax error in <Q> in expression <Q>");
  p.SetUnknownVariableCallback(Twice);
  EXPECT_EQ(Eval(p, "V12*2"), 14);
  EXPECT_EQ(Eval(p, "ABC+1"), 4);
  EXPECT_EQ(Eval(p, "X"), 0);  // a variable never reaches the callback
  p.SetUnknownVariableCallback(Fails);
  EXPECT_EQ(ErrorOf(p, "1+ABC"), "Unknown variable ABC");
  // Removing the callback compiles again: the name is a syntax error again.
  p.SetExpression("Q");
  p.SetUnknownVariableCallback(Twice);
  EXPECT_EQ(p.Evaluate(), 1);
  p.SetUnknownVariableCallback(nullptr);
  EXPECT_EQ(ErrorOf(p, "Q"), "Syntax error in <Q> in expression <Q>");
  // After clearing the variables PI is a name for the callback.
  p.SetUnknownVariableCallback(Twice);
  p.ClearVariables();
  EXPECT_EQ(Eval(p, "PI"), 2);
}

TEST(MathParser, FailedCompileFailsUntilTheTextChanges) {
  MathParser p;
  p.SetExpression("1+");
  EXPECT_THROW(p.Evaluate(), ParserException);
  EXPECT_EQ(p.Root(), nullptr);
  // A second try must throw again; with no tree left by the failed compile there is nothing to
  // evaluate until a new text is set.
  EXPECT_THROW(p.Evaluate(), ParserException);
  p.SetExpression("1+1");
  EXPECT_EQ(p.Evaluate(), 2);
  // An evaluation error leaves the tree in place.
  p.SetVariable("D", 0);
  p.SetExpression("1/D");
  EXPECT_THROW(p.Evaluate(), ParserException);
  p.SetVariable("D", 4);
  EXPECT_EQ(p.Evaluate(), 0.25);
}

TEST(MathParser, UsesAndNodeKinds) {
  MathParser p;
  // Uses compares plain addresses, so the callback's address stands for the function and the
  // variable's address for X. Both are fetched once and stay good across the expressions below.
  const void* sin = reinterpret_cast<const void*>(p.FunctionCallback("SIN"));
  const double* x = p.VariableAddress("X");
  p.SetExpression("1+SIN(X)");
  // Evaluate has to come before Root is asked, because it is the step that compiles the text; its
  // value does not matter here.
  p.Evaluate();
  EXPECT_TRUE(p.Root()->Uses(sin));
  EXPECT_TRUE(p.Root()->Uses(x));
  p.SetExpression("1+COS(X)");
  p.Evaluate();
  EXPECT_FALSE(p.Root()->Uses(sin));
  EXPECT_TRUE(p.Root()->Uses(x));
  p.SetExpression("MAX(1,2)");
  p.Evaluate();
  // Pins the numbers Kind returns: 4 for a call of MAX, 3 for a call with two arguments such as
  // MOD, and 0 for a lone number.
  EXPECT_EQ(p.Root()->Kind(), 4);
  EXPECT_FALSE(p.Root()->Uses(x));
  p.SetExpression("MOD(7,2)");
  p.Evaluate();
  EXPECT_EQ(p.Root()->Kind(), 3);
  p.SetExpression("2");
  p.Evaluate();
  EXPECT_EQ(p.Root()->Kind(), 0);
  EXPECT_FALSE(p.Root()->Uses(nullptr));
}

TEST(MathParser, OptimiseFoldsConstantsButNotVariables) {
  MathParser p;
  p.SetOptimise(true);
  p.SetExpression("2*3+4");
  EXPECT_EQ(p.Evaluate(), 10);
  EXPECT_EQ(p.Root()->Kind(), 0);
  // X can change after the compile, so folding it would freeze its value. The root therefore stays
  // an operator node, and with X preset to 0 the result is 6.
  p.SetExpression("2*3+X");
  EXPECT_EQ(p.Evaluate(), 6);
  EXPECT_EQ(p.Root()->Kind(), 3);
}

TEST(MathParser, CompilePieces) {
  EXPECT_EQ(MathParser::Trim(" \t a b \x85"), "a b");
  std::string t = "((A+B))";
  // All outer pairs go in one call, the string is changed in place, and the result tells whether
  // anything was removed. In (A)+(B) the first and last brackets are not partners, so stripping
  // them would leave A)+(B. Empty brackets are not stripped.
  EXPECT_TRUE(MathParser::StripBrackets(t));
  EXPECT_EQ(t, "A+B");
  t = "(A)+(B)";
  EXPECT_FALSE(MathParser::StripBrackets(t));
  t = "((A)+(B))";
  EXPECT_TRUE(MathParser::StripBrackets(t));
  EXPECT_EQ(t, "(A)+(B)");
  t = "()";
  EXPECT_FALSE(MathParser::StripBrackets(t));
  // The result is the index of the first closing bracket without a partner, here 1, or the length
  // of the text when one is left open, as 4 for ((A). Minus one means that the brackets match.
  EXPECT_EQ(MathParser::FindBracketMismatch("A)+(B"), 1);
  EXPECT_EQ(MathParser::FindBracketMismatch("((A)"), 4);
  EXPECT_EQ(MathParser::FindBracketMismatch("(A)"), -1);
  // The split falls at the operator applied last. In 10-4-3 that is the second minus at 4, giving
  // (10-4)-3; in -A*B it is the prefix minus at 0, which takes the whole product. A two-character
  // operator is reported by its first character, the minus inside 1.5E-3 is part of the number,
  // and operators are not looked for inside a call's brackets.
  EXPECT_EQ(MathParser::FindSplitOperator("10-4-3"), 4);
  EXPECT_EQ(MathParser::FindSplitOperator("-A*B"), 0);
  EXPECT_EQ(MathParser::FindSplitOperator("A<=-B"), 1);
  EXPECT_EQ(MathParser::FindSplitOperator("2*1.5E-3"), 1);
  EXPECT_EQ(MathParser::FindSplitOperator("SIN(1)"), -1);
  EXPECT_TRUE(MathParser::IsValidName("_A1"));
  EXPECT_FALSE(MathParser::IsValidName("1A"));
}

TEST(MathParser, RandomFunctionsStayInRange) {
  MathParser p;
  for (int i = 0; i < 500; ++i) {
    const double r = Eval(p, "RND(10)");
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 10);
    // RND gives whole numbers, while RANDOM is only held to its range.
    EXPECT_EQ(r, std::floor(r));
    const double q = Eval(p, "RANDOM(2)");
    EXPECT_GE(q, 0);
    EXPECT_LE(q, 2);
  }
  EXPECT_EQ(Eval(p, "RND(0)"), 0);
}

TEST(MathParser, NumbersIgnoreTheProcessLocale) {
  // Whatever the locale says, the parser reads and the tests compare '.'.
  MathParser p;
  EXPECT_EQ(Eval(p, "1.5+1.25"), 2.75);
  // Outside a call a comma is neither a decimal sign nor a separator.
  EXPECT_EQ(ErrorOf(p, "1,5"), "Syntax error in <1,5> in expression <1,5>");
}

// Nesting (brackets, prefix operators, calls) is refused past the bound, at
// any mix of them, with the parser's message and nothing worse.
TEST(MathParser, NestingIsBounded) {
  MathParser p;
  const int over = MathParser::kMaxCompileDepth + 10;
  std::string deep(over + 40, '(');
  deep += "1" + std::string(over + 40, ')');
  EXPECT_NE(ErrorOf(p, deep).find("nested too deeply"), std::string::npos);
  std::string unary;
  for (int i = 0; i < over; ++i) unary += "-(";
  unary += "1" + std::string(over, ')');
  EXPECT_NE(ErrorOf(p, unary).find("nested too deeply"), std::string::npos);

  // Random nests of calls, prefix operators and brackets, each level with a
  // run of operators around it: refused past the bound, evaluated below it.
  std::mt19937 rng(73);
  const char* opens[] = {"(", "-(", "SIN(", "MAX(1,", "ABS[", "!(", "{2*"};
  // Paired with opens by index: the closer at k must fit the opener at k, so the two arrays have
  // to be changed together.
  const char* closes[] = {")", ")", ")", ")", "]", ")", "}"};
  const char* runs[] = {"", "1+2-3+", "2*3/4*", "1<2<"};
  for (int round = 0; round < 40; ++round) {
    // Odd rounds go ten levels past the bound and must throw; even rounds use a quarter of it and
    // must return a value.
    const int levels = round % 2 ? over : MathParser::kMaxCompileDepth / 4;
    std::string text, tail;
    for (int i = 0; i < levels; ++i) {
      const size_t k = rng() % std::size(opens);
      text += runs[rng() % std::size(runs)];
      text += opens[k];
      // Closers are put in front, since the bracket opened last closes first: opening ( and then
      // ABS[ gives the tail ]).
      tail = closes[k] + tail;
    }
    // A zero at the core cannot cause a divide error, because each run ends in +, * or < and so
    // none divides by the nest behind it.
    text += "0" + tail;
    p.SetExpression(text);
    try {
      const double v = p.Evaluate();
      EXPECT_FALSE(round % 2) << "a nest of " << levels << " levels gave " << v;
    } catch (const ParserException& e) {
      EXPECT_TRUE(round % 2) << e.GetMessage();
      EXPECT_NE(e.GetMessage().find("nested too deeply"), std::string::npos) << e.GetMessage();
    }
  }
}

// A run of operators of one priority is no nesting: any length of it is
// read, left to right, to the value of the same run written with brackets
// around each operation.
TEST(MathParser, RunsOfOnePriorityAreNoNesting) {
  MathParser p;
  p.SetVariable("A", 3);
  std::string plus = "1";
  for (int i = 0; i < 5000; ++i) plus += "+1";
  EXPECT_EQ(Eval(p, plus), 5001);
  std::string mixed = "A";
  // Even steps add 3 and odd steps subtract 2, so each pair adds 1 and 5000 steps add 2500 to A.
  // The blank in "- 2" is part of the check.
  for (int i = 0; i < 5000; ++i) mixed += i % 2 ? "- 2" : "+3";
  EXPECT_EQ(Eval(p, mixed), 3 + 2500);
  std::string product = "1";
  for (int i = 0; i < 3000; ++i) product += i % 2 ? "/2" : "*2";
  EXPECT_EQ(Eval(p, product), 1);
  std::string compare = "1";
  // Each step keeps the value at 1 when read left to right: 1<>0 is 1, then 1<=2 is 1 again.
  for (int i = 0; i < 3000; ++i) compare += i % 2 ? "<=2" : "<>0";
  EXPECT_EQ(Eval(p, compare), 1);

  // Short runs against the bracketed form, over operands of every kind.
  std::mt19937 rng(9);
  // Operators of one group share a priority, so a run drawn from a single group must be read
  // strictly left to right.
  const std::vector<std::vector<const char*>> groups = {
      {"+", "-"}, {"*", "/", "%"}, {"<", ">", "<=", ">=", "<>"}, {"="}, {"&"}, {"|"}, {"^"}};
  const char* operands[] = {"2", "A", "-A", "(1+2)", "SIN(30)", "MAX(1,A,2)", ".5", "1E-1", "-3", "X", "PI"};
  for (int round = 0; round < 3000; ++round) {
    const auto& ops = groups[rng() % groups.size()];
    const int n = 2 + static_cast<int>(rng() % 8);
    // A prefix minus on the first operand would take in the whole run
    // ("-A^2" is -(A^2)): the first operand has none.
    std::string flat = operands[rng() % std::size(operands)];
    if (flat[0] == '-') flat.erase(0, 1);
    std::string bracketed = flat;
    for (int i = 0; i < n; ++i) {
      const std::string op = ops[rng() % ops.size()];
      const std::string operand = operands[rng() % std::size(operands)];
      const std::string gap = rng() % 3 ? "" : " ";
      flat += gap + op + gap + operand;
      // Wraps what has been built so far before adding the next operation, which spells out the
      // left-to-right order: the flat run 2+A-3 becomes ((2)+A)-3.
      bracketed = "(" + bracketed + ")" + op + operand;
    }
    double a = 0, b = 0;
    std::string ea = "<none>", eb = "<none>";
    p.SetExpression(flat);
    try { a = p.Evaluate(); } catch (const ParserException& e) { ea = e.GetMessage(); }
    p.SetExpression(bracketed);
    try { b = p.Evaluate(); } catch (const ParserException& e) { eb = e.GetMessage(); }
    // Only whether each form failed is compared, not the messages, since a syntax message quotes
    // its own text and the two texts differ.
    EXPECT_EQ(ea == "<none>", eb == "<none>") << flat << ": " << ea << " / " << bracketed << ": " << eb;
    // NaN is unequal to itself, so two NaN results are let through here as agreement.
    if (ea == "<none>" && eb == "<none>" && !(std::isnan(a) && std::isnan(b)))
      EXPECT_EQ(a, b) << flat << " / " << bracketed;
  }

  // An operand the compile refuses is named as the split names it.
  EXPECT_EQ(ErrorOf(p, "1+2+*3+4"), "Syntax error in <*3> in expression <1+2+*3+4>");
  EXPECT_EQ(ErrorOf(p, "1+\t+2+3"), "Syntax error in <1+\t> in expression <1+\t+2+3>");
  // The run ends in an operator, and the whole text is named as the failing piece, not just its
  // last part.
  EXPECT_EQ(ErrorOf(p, "1<=2<3<"), "Syntax error in <1<=2<3<> in expression <1<=2<3<>");
}

// Random and truncated expressions: every one returns a value or throws the
// parser's exception; nothing else escapes, nothing crashes.
TEST(MathParser, FuzzReturnsOrThrowsParserException) {
  std::mt19937 rng(12345);
  const std::string alphabet = "0123456789.+-*/%^&|!=<>()[]{},EeXYPIVABSINCOMDMAXMINIF _\t#$";
  const std::vector<std::string> seeds = {
      "[#1*COS[30]+#2]/2", "MAX(1,MIN(2,3),4)", "IF(A<B,SQRT(2),-1E-3)", "MOD(7.5,2)%3^2",
      "SIN(30)+COS(60)*TAN(45)", "!(A=B)|(A<>B)&C>=1", "RND(10)+RANDOM(2)", "TRUNC(-2.7)*ROUND(2.5)"};
  // Catches the parser's exception alone; any other type leaves the test body and fails the test.
  auto check = [](MathParser& p, const std::string& text) {
    p.SetExpression(text);
    try {
      (void)p.Evaluate();
    } catch (const ParserException&) {
    }
  };
  MathParser p;
  p.SetVariable("A", 1);
  p.SetVariable("B", kVacantValue);
  p.SetVariable("C", -3);
  MathParser withCallback;
  // With a callback set, unknown names compile and evaluate to 1, so texts that stop the first
  // parser at a name get further in this one.
  withCallback.SetUnknownVariableCallback([](MathParser*, std::string) { return 1.0; });
  for (const std::string& s : seeds)
    for (size_t n = 0; n <= s.size(); ++n) {
      // Each seed is cut at every position, both ends included: n = 0 gives the empty prefix and
      // the whole text as the rest, and n = size the reverse, which substr allows.
      check(p, s.substr(0, n));
      check(withCallback, s.substr(0, n));
      check(p, s.substr(n));
    }
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    // The standard fixes the output of mt19937 but not how this distribution uses it, so the texts
    // can differ between standard libraries despite the fixed seed.
    const int len = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
    check(p, s);
    check(withCallback, s);
    // Mutate a seed.
    std::string m = seeds[rng() % seeds.size()];
    m[rng() % m.size()] = alphabet[rng() % alphabet.size()];
    check(p, m);
  }
  // Bytes of every value, including NUL and the upper half.
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    for (int k = 0; k < 12; ++k) s += static_cast<char>(rng() & 0xFF);
    check(p, s);
  }
}

}  // namespace
