#pragma once
// Texts of the character-code windows: the items of the Insert ASCII
// Character list and the three lines of the hex view. Bytes are codes of the
// ANSI code page (Windows-1252), as documents hold them.

#include <string>
#include <string_view>

// Code n (1-255): "HH DDD " then, below 32, the control character's
// three-character name ("HT " for 9), for 1-26 " Ctrl-" and its letter, and for
// 27-126 and 161-255 the character itself; 127-160 show their numbers only.
std::string AsciiListItem(int code);

// The hex view of one line: for each character the first and the second
// upper-case hex digit of its code, and the character with every control
// character (0-31, 127) shown as '|'. The three strings have one byte per
// character, so they align in a fixed-pitch font.
struct HexLines {
  std::string high, low, chars;
};
HexLines MakeHexLines(std::string_view line);
