#pragma once
// The immediate-execution calculator behind the general calculator window: each
// operator key completes the pending operation at once (no precedence), with a sign
// key, SIN/COS/TAN and ASIN/ACOS/ATAN in degrees, 3 to 6 result decimals and an
// error state that only clear leaves.
//
// The display text uses the decimal separator given at construction; numbers are
// read back from the display the way the window shows them. No locale is consulted.
#include <string>

namespace calc {

class GeneralCalculator {
public:
    enum Operator { Equals = 1, Add = 2, Subtract = 3, Multiply = 4, Divide = 5 };
    enum Function { Sin = 6, Cos = 7, Tan = 8, ASin = 9, ACos = 10, ATan = 11 };

    explicit GeneralCalculator(char separator = '.');

    // The state of a freshly shown window: display "0" + separator, 4 decimals.
    void reset();
    // Clear key: as reset, but the result decimals stay.
    void clear();

    // Keys. In the error state every key but clear is ignored. The operator,
    // function and decimals keys read the display; when it holds no number they
    // return false, `conversionError()` names the text, and the key has no
    // further effect.
    void digit(char d);
    void decimalPoint();
    void toggleSign();
    bool applyOperator(int code);
    bool applyFunction(int code);
    bool setDecimals(int decimals);  // 3..6, shows the display again in it

    const std::string& display() const { return display_; }
    bool errorState() const { return error_; }
    int decimals() const { return decimals_; }
    char separator() const { return sep_; }
    std::string conversionError() const;

private:
    bool readDisplay(const std::string& text, double& value);
    std::string format(double value, int decimals) const;

    char sep_;
    std::string display_;
    bool error_ = false;
    int entryState_ = 0;    // 0 nothing typed, 1 typing a number, 2 minus typed as sign, 3 after operator
    int operandCount_ = 0;  // 0 no first operand, 1 accumulator holds it
    int pendingOp_ = 0;
    double accumulator_ = 0;
    double operand_ = 0;
    bool pointTyped_ = false;
    bool freshResult_ = false;  // the display holds a function result; a digit starts a new number
    int decimals_ = 4;
    std::string lastEntry_;
    std::string badText_;
};

}  // namespace calc
