/*
 * Runs the calculator as a state machine whose number entry is the display text itself. Digit,
 * point and sign keys edit display_; operators and functions parse it back through readDisplay.
 * entryState_ tells what the last keys did and operandCount_ whether an accumulator exists, and
 * together they decide if an operator computes, replaces the pending one or acts as a sign. Once
 * error_ is set, these keys return without effect until clear().
 */
#include "calc/GeneralCalculator.h"

#include "calc/CalcConstants.h"
#include "calc/CalcFormat.h"
#include "ncwords/Geometry.h"

#include <cmath>

namespace calc {

// sep_ has to be set before reset(), which puts it into the display.
GeneralCalculator::GeneralCalculator(char separator) : sep_(separator) { reset(); }

void GeneralCalculator::reset()
{
    decimals_ = 4;
    clear();
    lastEntry_.clear();
    pendingOp_ = 0;
}

void GeneralCalculator::clear()
{
    display_ = std::string("0") + sep_;
    accumulator_ = 0;
    operand_ = 0;
    pointTyped_ = false;
    entryState_ = 0;
    operandCount_ = 0;
    freshResult_ = false;
    error_ = false;
}

std::string GeneralCalculator::format(double value, int decimals) const
{
    std::string text = formatFixed(value, decimals, 5);
    FixDecimalSeparator(text, sep_);
    return text;
}

bool GeneralCalculator::readDisplay(const std::string& text, double& value)
{
    if (parseNumber(text, sep_, value))
        return true;
    badText_ = text;
    return false;
}

std::string GeneralCalculator::conversionError() const
{
    return "'" + badText_ + "' is not a valid floating point value";
}

void GeneralCalculator::digit(char d)
{
    if (error_ || d < '0' || d > '9')
        return;
    if (entryState_ != 1 || freshResult_) {
        display_ = std::string(1, sep_);
        pointTyped_ = false;
        freshResult_ = false;
    }
    if (pointTyped_) {
        display_ += d;
    } else {
        // The separator stays at the end until the point key is pressed, so digits go in before
        // it: "1." becomes "12.". After the point key they are appended.
        auto pos = display_.find(sep_);
        if (pos == std::string::npos)
            display_ += d;
        else
            display_.insert(pos, 1, d);
    }
    // The restart above dropped the typed minus, so it is put back before the first digit.
    if (entryState_ == 2)
        display_.insert(0, 1, '-');
    entryState_ = 1;
}

void GeneralCalculator::decimalPoint()
{
    if (error_)
        return;
    if (entryState_ == 2)
        display_ = std::string("-0") + sep_;
    else if (entryState_ != 1 || freshResult_)
        display_ = std::string("0") + sep_;
    freshResult_ = false;
    pointTyped_ = true;
    entryState_ = 1;
}

void GeneralCalculator::toggleSign()
{
    if (error_)
        return;
    if (!display_.empty() && display_[0] == '-')
        display_.erase(0, 1);
    else
        display_.insert(0, 1, '-');
}

bool GeneralCalculator::applyOperator(int code)
{
    if (error_ || code < Equals || code > Divide)
        return true;
    freshResult_ = false;
    lastEntry_ = display_;
    // Only a typed number counts as an operand. In 5 + * 3 = the second operator merely replaces
    // the first, and the result is 15.
    if (entryState_ == 1)
        ++operandCount_;
    switch (operandCount_) {
    case 0:
        if (code == Subtract && entryState_ != 2) {
            display_.insert(0, 1, '-');
            entryState_ = 2;
        }
        break;
    case 1:
        // The accumulator is reloaded from the rounded display: 2 / 3 = * 3 = gives 2.0001, while
        // 2 / 3 * 3 = keeps full precision and gives 2.0000.
        if (!readDisplay(display_, accumulator_))
            return false;
        // A minus right after another operator is the sign of the next number; after Equals it
        // subtracts. In 5 * - 3 = the pending Multiply survives because entryState_ is 2 below,
        // and the result is -15.
        if (code == Subtract && entryState_ != 1 && pendingOp_ != Equals) {
            display_ = "-";
            entryState_ = 2;
        }
        break;
    default:
        if (!readDisplay(lastEntry_, operand_))
            return false;
        switch (pendingOp_) {
        case Equals: accumulator_ = operand_; break;
        case Add: accumulator_ += operand_; break;
        case Subtract: accumulator_ -= operand_; break;
        case Multiply: accumulator_ *= operand_; break;
        case Divide:
            if (operand_ == 0)
                error_ = true;
            else
                accumulator_ /= operand_;
            break;
        default: break;
        }
        display_ = format(accumulator_, decimals_);
        operandCount_ = 1;
        break;
    }
    if (entryState_ != 2) {
        entryState_ = 3;
        pendingOp_ = code;
    }
    return true;
}

bool GeneralCalculator::applyFunction(int code)
{
    if (error_ || code < Sin || code > ATan)
        return true;
    if (!readDisplay(display_, operand_))
        return false;
    double r = 0;
    int decimals = 4;
    switch (code) {
    case Sin: r = std::sin(operand_ * kRadPerDeg); decimals = 7; break;
    case Cos: r = std::cos(operand_ * kRadPerDeg); decimals = 7; break;
    case Tan:
        // With the rounded angle factor the tangent of 90 comes out as a huge finite number, so
        // these poles are tested by value.
        if (operand_ == 90 || operand_ == 270)
            error_ = true;
        r = std::tan(operand_ * kRadPerDeg);
        decimals = 7;
        break;
    case ASin:
    case ACos:
        if (operand_ < -1 || operand_ > 1 || std::isnan(operand_))
            error_ = true;
        r = (code == ASin ? std::asin(operand_) : std::acos(operand_)) * kDegPerRad;
        break;
    case ATan: r = std::atan(operand_) * kDegPerRad; break;
    }
    if (error_)
        return true;  // the display keeps the function's input
    display_ = format(r, decimals);
    // entryState_ stays as it was, so a function result in place of a typed number still counts as
    // an operand: 2 + 30 SIN = gives 2.5000.
    freshResult_ = true;
    return true;
}

bool GeneralCalculator::setDecimals(int decimals)
{
    if (decimals < 3)
        decimals = 3;
    if (decimals > 6)
        decimals = 6;
    decimals_ = decimals;
    double v = 0;
    if (!readDisplay(display_, v))
        return false;
    // The new text comes from the digits shown, so those rounded away earlier do not return:
    // 0.1235 at 6 decimals becomes 0.123500.
    display_ = format(v, decimals_);
    return true;
}

}  // namespace calc
