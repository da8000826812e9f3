#pragma once
// Caret notation of a machine's filter characters, as the machine list file
// and the machine settings dialog show them: "^" followed by the character
// 64 codes higher stands for a control character ("^M" is CR, "^@" is NUL);
// every other character stands for itself.
#include <string>
#include <string_view>

namespace dnc {

// mode 0 encodes raw characters, mode 1 decodes caret notation, any other
// mode gives "".
//
// Encoding writes the codes 0-26 as pairs ("^@" ... "^Z"). Because ini
// values lose codes 0-32 at both ends, a blank or a code 27-31 at either end
// of the list is written as a pair too ("^[" ... "^_", "^`" for the blank).
// A list is a set of characters: a "^" in it is written once, last, where
// decoding reads a lone "^" as itself.
//
// Decoding reads "^x" as the code of x in upper case (only "a"-"z" change)
// minus 64, modulo 256, so "^m" is CR and "^1" is 241; a lone "^" at the end
// is "^".
std::string EncodeControlChars(std::string_view text, int mode);

} // namespace dnc
