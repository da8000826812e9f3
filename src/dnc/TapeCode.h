#pragma once
// The EIA RS-244 punched-tape code of machines whose character code is EIA:
// eight-bit codes with odd parity in bit 4 (0x10) and the end-of-block code
// 0x80. One table translates one direction, indexed by a character's unsigned
// code.
#include <array>

namespace dnc {

using TapeTable = std::array<unsigned char, 258>;

inline constexpr unsigned char kNoEiaCode = 0xFF;
inline constexpr unsigned char kEiaEndOfBlock = 0x80;
// Blank tape (leader, trailer) and the delete code punched over a wrong
// character: tape feed that carries no character.
inline constexpr unsigned char kEiaBlankTape = 0x00;
inline constexpr unsigned char kEiaDelete = 0x7F;
inline constexpr bool IsEiaTapeFeed(unsigned char code) { return code == kEiaBlankTape || code == kEiaDelete; }

// Mode 0, ASCII to EIA: TAB, LF, CR, blank, "#$%+-./", digits and capital
// letters have codes (LF, CR and "$" give the end of block 0x80); every other
// code gives 0xFF, which is no EIA character.
// Mode 1, EIA to ASCII: the inverse of mode 0 except that the end of block
// 0x80 gives 12 (form feed); every other code gives "?".
void BuildTapeCodeTable(TapeTable& table, int mode);

} // namespace dnc
