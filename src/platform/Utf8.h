#pragma once
// UTF-8 encoding of one character (defined with the code-page conversions in Cp1252.cpp).
#include <string>

namespace platform {

// Appends one character (a valid code point) in UTF-8.
void appendUtf8(std::string& out, char32_t c);

} // namespace platform
