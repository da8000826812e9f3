#pragma once
// Locale-free reading of the decimal numbers in NC text ('.' is always the
// decimal point). Every reader is bounded by the view it is given.

#include <cstddef>
#include <string_view>

// 10 to the power n: the exact doubles 1e0..1e22 from a table, other powers
// from std::pow (which gives the same for 0..22).
double PowerOfTen(int n);

// Reads the number that starts at text[pos]: blanks and tabs skipped, optional
// sign, digits, '.', fraction, optional exponent. 0 when no number stands there
// (a lone sign or point included). Out-of-range magnitudes give +-HUGE_VAL or 0,
// as the C conversion does. *stop (when given) receives the index after the number,
// or pos when there is none.
double ReadNumberAt(std::string_view text, std::size_t pos, std::size_t* stop = nullptr);

// As ReadNumberAt, for the number after an address letter: an 'E' or 'e' that
// lies within the 19 characters from pos is never an exponent, so "Z-10.E1.5"
// read after the Z gives -10 (E is a word of its own).
double ReadAddressNumberAt(std::string_view text, std::size_t pos, std::size_t* stop = nullptr);

// The value of [first, last) when all of it is a plain decimal: an optional
// sign, then 1 to 15 digits with at most one point among them (false for any
// other text). It is what ReadAddressNumberAt gives for that text when no
// digit or point follows it (an E behind so short a number is never an
// exponent there), and ReadNumberAt when no digit, point or E follows.
bool PlainDecimalValue(const char* first, const char* last, double& value);

// The whole text (leading and trailing blanks allowed) is one decimal number:
// [sign] digits [. digits] [E [sign] digits] with at least one mantissa digit.
// On success stores it and returns true; otherwise value is left unchanged.
bool ParseWholeNumber(std::string_view text, double& value);

// The whole text is an optionally signed decimal integer that fits 32 bits.
bool ParseWholeInt(std::string_view text, int& value);

// Writes v into [first, last) as std::to_chars(first, last, v,
// std::chars_format::fixed, decimals) does, to the same characters ('-' for
// every value with the sign bit, -0.0 and values that round to zero included),
// and returns the end; first when it does not fit. The short values of NC text
// (up to 15 significant digits, 0..9 decimals) take a fast path; the others go
// to std::to_chars.
char* FixedToChars(char* first, char* last, double v, int decimals);
