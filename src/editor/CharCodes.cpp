/*
 * Turns character codes into display text: one numbered list item per code, or a line split into
 * two rows of hex digits and one of characters.
 */
#include "editor/CharCodes.h"

namespace {

constexpr const char* kControlNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF", "VT", "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string AsciiListItem(int code)
{
  if (code < 1 || code > 255)
    return {};
  // Code 9 gives "09 009 HT  Ctrl-I", code 65 gives "41 065 A".
  std::string item;
  item += kHex[code >> 4];
  item += kHex[code & 15];
  item += ' ';
  item += static_cast<char>('0' + code / 100);
  item += static_cast<char>('0' + code / 10 % 10);
  item += static_cast<char>('0' + code % 10);
  item += ' ';
  if (code < 32) {
    std::string name = kControlNames[code];
    // Padded so that what follows lines up after two-letter names as well.
    name.resize(3, ' ');
    item += name;
  }
  if (code <= 26) {
    item += " Ctrl-";
    item += static_cast<char>('A' + code - 1);
  }
  if ((code >= 27 && code <= 126) || code >= 161)
    item += static_cast<char>(code);
  return item;
}

HexLines MakeHexLines(std::string_view line)
{
  HexLines out;
  out.high.reserve(line.size());
  out.low.reserve(line.size());
  out.chars.reserve(line.size());
  for (char ch : line) {
    // Where char is signed, bytes from 128 up would otherwise give a negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    out.high += kHex[c >> 4];
    out.low += kHex[c & 15];
    out.chars += (c < 32 || c == 127) ? '|' : ch;
  }
  return out;
}
