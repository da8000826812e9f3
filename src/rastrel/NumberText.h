// Locale-free number conversion for the renderer's readers ('.' is always the
// decimal point).
#pragma once

#include <string_view>

namespace rastrel {

// Converts "[sign]digits[.digits]" (no exponent); anything that does not
// convert gives 0.
double ParseDecimalOrZero(std::string_view text);

// Converts the whole text as a decimal number: optional sign, digits with one
// point, optional exponent. False (value untouched) when the text is empty,
// holds anything else, or is out of range.
bool ParseFloatDot(std::string_view text, double& value);
bool IsFloatDot(std::string_view text);

// "n.m" (at least 3 characters, holding '.') into the whole numbers n and m.
// False when the form does not fit; n may already be written then.
bool SplitDottedNumber(std::string_view text, int& whole, int& fraction);

// Whether the text contains "CYCL" or "cycl".
bool HasCycleKeyword(std::string_view text);

// Truncates toward zero into int, clamped to the int range (unset -> INT_MAX).
int TruncToInt(double v);

}  // namespace rastrel
