#pragma once
// Windows-1252, the 8-bit "ANSI code page" of documents and language files,
// to and from Unicode. Every byte maps to one character: the five bytes the
// code page leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) map to the control
// characters of the same value, as Windows does, so 8-bit text survives a
// round trip unchanged.
#include <string>
#include <string_view>

namespace platform {

char32_t cp1252ToUnicode(unsigned char byte);
// The byte for a character; false when the code page lacks it.
bool unicodeToCp1252(char32_t c, unsigned char& byte);

std::string cp1252ToUtf8(std::string_view bytes);
std::u16string cp1252ToUtf16(std::string_view bytes);
// Characters the code page lacks become replacement (default '?'); invalid
// UTF-8 sequences count as one lacking character per byte.
std::string utf8ToCp1252(std::string_view utf8, char replacement = '?');
std::string utf16ToCp1252(std::u16string_view text, char replacement = '?');

// A file name (bytes) made readable: its UTF-8 sequences as they are, every
// other byte as its Windows-1252 character, as a name made on an older
// system reads ("lat\xe4.nc" gives "lat\u00e4.nc"). Valid UTF-8 is unchanged.
std::string readableUtf8(std::string_view bytes);

// UTF-8 <-> UTF-16 without loss for valid input; invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace platform
