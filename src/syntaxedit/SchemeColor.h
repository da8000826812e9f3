#pragma once
// Colour values of syntax and colour schemes: Windows colour values 0x00BBGGRR
// (plain colours) and 0xFF0000nn (system colour nn), with the named colours of
// the scheme texts ("blue", "btnface", ...). Qt-free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SchemeColor {

// Colour value meaning "the view's own colour" in the settings.
inline constexpr uint32_t kViewDefault = 2147483647u;

// The lower-case name of a colour value ("blue", "btnface", "none"), or an empty
// text when the value has no name.
std::string NameOf(uint32_t value);

// Reads a colour text of a scheme: a name in any letter case, with or without
// the "cl" prefix; "0x" or "$" followed by hexadecimal digits; or decimal digits.
// Gives nothing for an unknown name or a malformed number.
std::optional<uint32_t> Parse(std::string_view text);

// True for system colour values (top byte 0xFF).
inline bool IsSystemColor(uint32_t value) { return (value & 0xFF000000u) == 0xFF000000u; }

// 0x00BBGGRR as 0xRRGGBB.
inline uint32_t ToRgb(uint32_t value)
{
    return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
}

} // namespace SchemeColor
