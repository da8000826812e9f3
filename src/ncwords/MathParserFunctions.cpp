// Operators and the 31 built-in functions of the expression parser. Angles are
// degrees (COTAN alone takes radians); the factors are the truncated decimals
// the macro language has always used, so SIN(30) is 0.4999999345..., not 0.5.

#include <cmath>
#include <cstdint>
#include <random>

#include "ncwords/MathParser.h"

namespace {

// The two factors are not exact reciprocals, so a round trip comes back slightly low:
// ASIN(SIN(30)) gives about 29.9999957.
constexpr double kDegToRad = 0.01745329;
constexpr double kRadToDeg = 57.29577951;
// Absolute, not relative: the same half-width applies whatever the size of the operands.
constexpr double kTolerance = 0.00001;
// Equal to the top draw, so that draw divides to exactly 1 and RANDOM can reach its argument.
constexpr double kRandomDivisor = 32767;

// Vacancy is an exact match with one reserved value, so a computed result equal to it counts as
// vacant too.
bool Vacant(double v) { return v == kVacantValue; }
double ZeroIfVacant(double v) { return Vacant(v) ? 0.0 : v; }
bool InWindow(double a, double b) { return a - kTolerance < b && b < a + kTolerance; }

[[noreturn]] void TrigError() { throw ParserException("Invalid input for trig function"); }
[[noreturn]] void FunctionError() { throw ParserException("Invalid input for this function"); }

// 0..32767 from a generator of our own, never seeded: the same sequence every
// run, and no shared state with other users of rand().
int RandomDraw() {
  // Each thread starts from the default seed and so sees the same sequence; the first draw is
  // 48271 % 32768 = 15503.
  static thread_local std::minstd_rand generator;
  return static_cast<int>(generator() % 32768u);
}

}  // namespace

int ParserToInt32(double value, const char* what) {
  // Checked before the cast, since converting an out-of-range double to int is undefined. The
  // negated form also catches NaN, which fails both comparisons. Callers here pass whole values,
  // already floored or truncated.
  if (!(value >= -2147483648.0 && value < 2147483648.0))
    throw ParserIntegerFault(std::string("Value out of integer range in ") + what);
  return static_cast<int>(value);
}

namespace parser_functions {

// Hands its operand on unchanged, so a vacant value stays vacant.
double OpPlus(MathParser*, const double* const v, const int) { return v[0]; }
double OpNegate(MathParser*, const double* const v, const int) { return -v[0]; }
double OpNot(MathParser*, const double* const v, const int) { return v[0] == 0 ? 1 : 0; }
double OpAdd(MathParser*, const double* const v, const int) { return ZeroIfVacant(v[0]) + ZeroIfVacant(v[1]); }
double OpSubtract(MathParser*, const double* const v, const int) {
  return ZeroIfVacant(v[0]) - ZeroIfVacant(v[1]);
}
double OpMultiply(MathParser*, const double* const v, const int) {
  return ZeroIfVacant(v[0]) * ZeroIfVacant(v[1]);
}
double OpDivide(MathParser*, const double* const v, const int) {
  const double b = ZeroIfVacant(v[1]);
  // Tested after the replacement, so a vacant divisor raises this error as well.
  if (b == 0) throw ParserException("Divide by zero");
  return ZeroIfVacant(v[0]) / b;
}

// Remainder of the integer parts (floor), truncating division: the sign follows
// the dividend. A divisor whose floor is 0 is an error, not a machine fault.
double OpModulo(MathParser*, const double* const v, const int) {
  // Floor moves negative operands down before the division: -7.5 MOD 3 becomes -8 % 3 = -2, and
  // 7.9 MOD 3.9 becomes 7 % 3 = 1.
  const int a = ParserToInt32(std::floor(v[0]), "MOD");
  const int b = ParserToInt32(std::floor(v[1]), "MOD");
  if (b == 0) throw ParserIntegerFault("Divide by zero in MOD");
  if (b == -1) return 0;  // INT_MIN % -1 would trap
  return a % b;
}

// Serves both the operator and POW. A negative base with a fractional exponent yields NaN from
// std::pow, not an exception.
double OpPower(MathParser*, const double* const v, const int) { return std::pow(v[0], v[1]); }
// Both operands arrive as values, so there is no short circuit: an error in the right one is
// raised even when the left is 0.
double OpAnd(MathParser*, const double* const v, const int) { return (v[0] != 0 && v[1] != 0) ? 1 : 0; }
double OpOr(MathParser*, const double* const v, const int) { return (v[0] != 0 || v[1] != 0) ? 1 : 0; }

double OpEqual(MathParser*, const double* const v, const int) {
  const bool va = Vacant(v[0]), vb = Vacant(v[1]);
  if (va && vb) return 1;
  // Vacant equals only vacant here, although arithmetic counts it as 0.
  if (va || vb) return 0;
  // The window absorbs rounding, so 0.1 + 0.2 equals 0.3.
  return InWindow(v[0], v[1]) ? 1 : 0;
}

double OpNotEqual(MathParser*, const double* const v, const int) { return v[0] != v[1] ? 1 : 0; }

double OpLess(MathParser*, const double* const v, const int) {
  // Settled before the comparison, so the reserved value's own magnitude never decides the order.
  if (Vacant(v[0]) || Vacant(v[1])) return 0;
  return v[0] < v[1] ? 1 : 0;
}

double OpGreater(MathParser*, const double* const v, const int) {
  if (Vacant(v[0]) || Vacant(v[1])) return 0;
  return v[0] > v[1] ? 1 : 0;
}

double OpLessEqual(MathParser*, const double* const v, const int) {
  if (Vacant(v[0]) && Vacant(v[1])) return 1;
  if (InWindow(v[0], v[1])) return 1;
  return v[0] <= v[1] ? 1 : 0;
}

double OpGreaterEqual(MathParser*, const double* const v, const int) {
  const bool va = Vacant(v[0]), vb = Vacant(v[1]);
  if (va && vb) return 1;
  if (va || vb) return 0;
  // A left side just below the right still passes: 0.999995 >= 1 gives 1.
  if (InWindow(v[0], v[1])) return 1;
  return v[0] >= v[1] ? 1 : 0;
}

}  // namespace parser_functions

namespace {

using parser_functions::OpModulo;
using parser_functions::OpPower;

double FnSqr(MathParser*, const double* const v, const int) { return v[0] * v[0]; }

double FnSin(MathParser*, const double* const v, const int) {
  const double x = v[0];
  if (Vacant(x)) TrigError();
  // Exact results for 0 and 90 bypass the truncated factor, which would leave COS(90) at about
  // 0.00000023 instead of 0.
  if (x == 0) return 0;
  if (x == 90) return 1;
  return std::sin(x * kDegToRad);
}

double FnCos(MathParser*, const double* const v, const int) {
  const double x = v[0];
  if (Vacant(x)) TrigError();
  if (x == 0) return 1;
  if (x == 90) return 0;
  return std::cos(x * kDegToRad);
}

double FnAtan(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) TrigError();
  // The angle lies between -90 and 90 degrees; ATAN(1) is about 45.
  return std::atan(v[0]) * kRadToDeg;
}

double FnAsin(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) TrigError();
  return std::asin(v[0]) * kRadToDeg;
}

double FnAcos(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) TrigError();
  return std::acos(v[0]) * kRadToDeg;
}

// Each sign needs its own branch: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3, where
// floor(x + 0.5) alone would turn -2.5 into -2.
double RoundHalfAway(double x) { return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

double FnRound(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) FunctionError();
  return RoundHalfAway(v[0]);
}

double FnSinh(MathParser*, const double* const v, const int) {
  // The argument is used as it stands, with no degree factor.
  return (std::exp(v[0]) - std::exp(-v[0])) * 0.5;
}

double FnCosh(MathParser*, const double* const v, const int) {
  return (std::exp(v[0]) + std::exp(-v[0])) * 0.5;
}

double FnCotan(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) TrigError();
  // With no conversion, COTAN(0.785398) is about 1.
  return 1.0 / std::tan(v[0]);
}

double FnTan(MathParser*, const double* const v, const int) {
  const double x = v[0];
  if (x == 0) return 0;
  // The pole has to be caught by value: through the truncated factor the tangent would be a finite
  // number of about 4.4 million.
  if (x == 90) TrigError();
  return std::tan(x * kDegToRad);
}

double FnExp(MathParser*, const double* const v, const int) { return std::exp(v[0]); }
double FnLn(MathParser*, const double* const v, const int) { return std::log(v[0]); }
double FnLog(MathParser*, const double* const v, const int) { return std::log10(v[0]); }

double FnSqrt(MathParser*, const double* const v, const int) {
  // Comes before the sign test so that a vacant argument gets the general message whatever the
  // sign of the reserved value.
  if (Vacant(v[0])) FunctionError();
  if (v[0] < 0) throw ParserException("Value for square root must be greater than or equal to zero.");
  return std::sqrt(v[0]);
}

double FnAbs(MathParser*, const double* const v, const int) { return std::fabs(v[0]); }

double FnSign(MathParser*, const double* const v, const int) {
  if (v[0] < 0) return -1;
  if (v[0] > 0) return 1;
  return 0;
}

double FnTrunc(MathParser*, const double* const v, const int) {
  // Passing through a 32-bit int drops the fraction toward zero, -2.7 to -2, and makes larger
  // magnitudes throw, whereas CEIL and FLOOR return them as doubles.
  return ParserToInt32(std::trunc(v[0]), "TRUNC");
}

double FnCeil(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) FunctionError();
  return std::ceil(v[0]);
}

double FnFloor(MathParser*, const double* const v, const int) {
  if (Vacant(v[0])) FunctionError();
  return std::floor(v[0]);
}

// An integer from 0 to n (n itself only for the top draw); wide arithmetic, so
// large and negative n stay in range instead of wrapping.
double FnRnd(MathParser*, const double* const v, const int) {
  const int n = ParserToInt32(std::trunc(v[0]), "RND");
  const int64_t r = RandomDraw();
  // The division truncates toward zero: for n = 10 a draw of 16384 gives 163840 / 32767 = 5, 32766
  // gives 9 and 32767 gives 10.
  return static_cast<double>(static_cast<int64_t>(n) * r / 32767);
}

double FnRandom(MathParser*, const double* const v, const int) {
  // Keeps the fraction, unlike RND: the result is one of 32768 even steps from 0 to the argument,
  // both ends included.
  return RandomDraw() * v[0] / kRandomDivisor;
}

double FnMin(MathParser*, const double* const v, const int n) {
  // Read without looking at n, so the caller must supply at least one value; FnMax relies on the
  // same.
  double m = v[0];
  for (int i = 1; i < n; ++i)
    if (v[i] < m) m = v[i];
  return m;
}

double FnMax(MathParser*, const double* const v, const int n) {
  double m = v[0];
  for (int i = 1; i < n; ++i)
    if (v[i] > m) m = v[i];
  return m;
}

// The exponent is floored, not truncated: INTPOW(2, 3.9) is 8 and INTPOW(2, -0.5) is 2 to the
// power -1, or 0.5.
double FnIntPow(MathParser*, const double* const v, const int) { return std::pow(v[0], std::floor(v[1])); }
// The value comes first and the base second: LOGN(8, 2) is 3.
double FnLogN(MathParser*, const double* const v, const int) { return std::log(v[0]) / std::log(v[1]); }
// Both branches are already evaluated on entry, so an error in the one not chosen is still raised.
double FnIf(MathParser*, const double* const v, const int) { return v[0] != 0 ? v[1] : v[2]; }

double FnSum(MathParser*, const double* const v, const int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += v[i];
  return s;
}

// Passing nullptr works only as long as FnSum ignores its parser argument.
double FnAvg(MathParser*, const double* const v, const int n) { return FnSum(nullptr, v, n) / n; }

struct BuiltIn {
  const char* name;
  // Number of arguments, or -1 for the functions that take a list and read its length from their
  // last parameter.
  int count;
  ParserFunction callback;
};

// MOD and POW share the operators' code, so a change to either operator changes the function as
// well.
const BuiltIn kBuiltIns[] = {
    {"SQR", 1, FnSqr},       {"SIN", 1, FnSin},       {"COS", 1, FnCos},     {"ATAN", 1, FnAtan},
    {"ASIN", 1, FnAsin},     {"ACOS", 1, FnAcos},     {"ROUND", 1, FnRound}, {"SINH", 1, FnSinh},
    {"COSH", 1, FnCosh},     {"COTAN", 1, FnCotan},   {"TAN", 1, FnTan},     {"EXP", 1, FnExp},
    {"LN", 1, FnLn},         {"LOG", 1, FnLog},       {"SQRT", 1, FnSqrt},   {"ABS", 1, FnAbs},
    {"SIGN", 1, FnSign},     {"TRUNC", 1, FnTrunc},   {"CEIL", 1, FnCeil},   {"FLOOR", 1, FnFloor},
    {"RND", 1, FnRnd},       {"RANDOM", 1, FnRandom}, {"MIN", -1, FnMin},    {"MAX", -1, FnMax},
    {"MOD", 2, OpModulo},    {"INTPOW", 2, FnIntPow}, {"POW", 2, OpPower},   {"LOGN", 2, FnLogN},
    {"IF", 3, FnIf},         {"SUM", -1, FnSum},      {"AVG", -1, FnAvg},
};

}  // namespace

void MathParser::InitFunctions() {
  // A new function needs only a row in the table, provided its callback has the common signature.
  for (const BuiltIn& b : kBuiltIns) AddFunction(b.name, b.count, b.callback);
}
