/*
 * Runs calculator sessions written as strings of one-character keys and checks the display text
 * and the error flag they leave. The press helper turns the characters into calls on one
 * calculator, and the table test gives each row a fresh calculator, so rows share no state. The
 * plain tests look between key groups or at return values, which a table row can't do. Displays
 * are compared as exact text, so a trailing point, padding zeros and the sign all count.
 */
#include "calc/GeneralCalculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using calc::GeneralCalculator;

namespace {

// Keys: digits, '.', '~' sign, + - * / =, S C T sin cos tan, s c t asin acos atan,
// K clear, 3-6 after '#' set the decimals.
void press(GeneralCalculator& c, const std::string& keys)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        char k = keys[i];
        switch (k) {
        case '.': c.decimalPoint(); break;
        case '~': c.toggleSign(); break;
        case '=': c.applyOperator(GeneralCalculator::Equals); break;
        case '+': c.applyOperator(GeneralCalculator::Add); break;
        case '-': c.applyOperator(GeneralCalculator::Subtract); break;
        case '*': c.applyOperator(GeneralCalculator::Multiply); break;
        case '/': c.applyOperator(GeneralCalculator::Divide); break;
        case 'S': c.applyFunction(GeneralCalculator::Sin); break;
        case 'C': c.applyFunction(GeneralCalculator::Cos); break;
        case 'T': c.applyFunction(GeneralCalculator::Tan); break;
        case 's': c.applyFunction(GeneralCalculator::ASin); break;
        case 'c': c.applyFunction(GeneralCalculator::ACos); break;
        case 't': c.applyFunction(GeneralCalculator::ATan); break;
        case 'K': c.clear(); break;
        // The next character is consumed as the argument, so it is not typed as a digit too:
        // "#32/3=" sets 3 decimals and then computes 2/3. A '#' needs a digit after it.
        case '#': c.setDecimals(keys[++i] - '0'); break;
        default: c.digit(k); break;
        }
    }
}

struct KeyCase {
    const char* name;
    const char* keys;
    const char* display;
    bool error;
};

class GeneralCalculatorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GeneralCalculatorKeys, ShowsDisplay)
{
    const KeyCase& k = GetParam();
    GeneralCalculator c;
    press(c, k.keys);
    EXPECT_EQ(c.display(), k.display);
    EXPECT_EQ(c.errorState(), k.error);
}

// Typed numbers keep their digits, while results of + - * / get 4 decimals by default. Operators
// work left to right, so 2+3*4= is (2+3)*4 = 20. A '-' right after another operator starts a
// negative operand, but after '=' it subtracts. The next calculation starts from the displayed
// text: 2/3 shows 0.6667, #6 turns that into 0.666700, and adding 1 gives 1.666700 instead of
// 1.666667.
const KeyCase kKeyCases[] = {
    {"Start", "", "0.", false},
    {"TypingWholeNumber", "123", "123.", false},
    {"TypingFraction", "12.05", "12.05", false},
    {"PointFirst", ".5", "0.5", false},
    {"AddThenEquals", "5+3=", "8.0000", false},
    {"NegativeSecondOperand", "5*-2=", "-10.0000", false},
    {"NegativeFirstOperand", "-5+2=", "-3.0000", false},
    {"NoPrecedence", "2+3*4=", "20.0000", false},
    {"ChainedEquals", "5+3=+1=", "9.0000", false},
    {"MinusAfterEqualsSubtracts", "5+3=-2=", "6.0000", false},
    {"DivideByZeroKeepsFirstOperand", "1/0=", "1.0000", true},
    {"ErrorIgnoresKeys", "1/0=5+", "1.0000", true},
    {"ClearLeavesError", "1/0=K", "0.", false},
    {"ClearThenCompute", "1/0=K2+2=", "4.0000", false},
    {"SignKey", "5~", "-5.", false},
    {"SignKeyTwice", "5~~", "5.", false},
    {"Sin30", "30S", "0.5000000", false},
    {"Cos60", "60C", "0.5000000", false},
    {"Tan45", "45T", "1.0000000", false},
    {"Tan90IsError", "90T", "90.", true},
    {"Tan270IsError", "270T", "270.", true},
    {"ASinHalf", ".5s", "30.0000", false},
    {"ACosHalf", ".5c", "60.0000", false},
    {"ASinOutOfRange", "2s", "2.", true},
    {"ACosBelowMinusOne", "2~c", "-2.", true},
    {"ATanOne", "1t", "45.0000", false},
    {"FunctionResultIsTypedNumber", "5+30S=", "5.5000", false},
    {"DigitAfterFunctionStartsNewNumber", "30S7", "7.", false},
    {"SixDecimalsReformatsDisplay", "2/3=#6", "0.666700", false},
    {"NextResultWithSixDecimals", "2/3=#6+1=", "1.666700", false},
    {"ThreeDecimals", "#32/3=", "0.667", false},
    {"SinIgnoresDecimals", "#630S", "0.5000000", false},
    {"ClearKeepsDecimals", "#6K1+1=", "2.000000", false},
};

INSTANTIATE_TEST_SUITE_P(Keys, GeneralCalculatorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralCalculator, TanOfMinus90IsLargeNotError)
{
    GeneralCalculator c;
    press(c, "90~T");
    EXPECT_FALSE(c.errorState());
    // A double can't hold pi/2 exactly, so the tangent is huge but finite. Its digits may differ
    // between math libraries, so just the length of the text is checked.
    EXPECT_GT(c.display().size(), 10u);
    press(c, "K89.9T");
    EXPECT_EQ(c.display().substr(0, 4), "572.");
}

TEST(GeneralCalculator, CommaSeparator)
{
    GeneralCalculator c(',');
    EXPECT_EQ(c.display(), "0,");
    press(c, "5+3=");
    EXPECT_EQ(c.display(), "8,0000");
    c.clear();
    press(c, "1.5*2=");  // '.' stands for the separator key here
    EXPECT_EQ(c.display(), "3,0000");
}

TEST(GeneralCalculator, DisplayWithoutNumberReportsConversion)
{
    GeneralCalculator c;
    press(c, "5+3=");
    press(c, "-");  // after "=", minus subtracts: display keeps 8.0000
    EXPECT_EQ(c.display(), "8.0000");
    GeneralCalculator d;
    press(d, "5*-");  // the display is now "-" alone
    EXPECT_EQ(d.display(), "-");
    // Equals, Sin and setDecimals must read the display as a number. A lone "-" has no digits, so
    // they return false and leave the text as it was.
    EXPECT_FALSE(d.applyOperator(GeneralCalculator::Equals));
    EXPECT_EQ(d.conversionError(), "'-' is not a valid floating point value");
    EXPECT_FALSE(d.applyFunction(GeneralCalculator::Sin));
    EXPECT_FALSE(d.setDecimals(5));
    EXPECT_EQ(d.display(), "-");
}

}  // namespace
