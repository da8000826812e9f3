#pragma once
// Locale-free number texts of the calculators. Each routine gives exactly what the
// C printf conversion named beside it gives in the "C" locale, whatever the
// process locale is; the forms put the user's decimal separator in afterwards.
#include <string>
#include <string_view>

namespace calc {

// printf "%<width>.<decimals>f" ("%5.4f" is formatFixed(v, 4, 5)).
std::string formatFixed(double value, int decimals, int width = 0);

// printf "%<width>.<precision>g" (trailing zeros dropped, exponent form for very
// large or small values).
std::string formatGeneral(double value, int precision, int width = 0);

// Reads a whole text as a decimal number whose decimal point is `separator`.
// Blanks around the number are allowed; anything else (an empty text, a lone
// sign, a second point, trailing letters) fails and leaves `value` untouched.
bool parseNumber(std::string_view text, char separator, double& value);

}  // namespace calc
