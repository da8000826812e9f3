#pragma once
// The NC block tokenizer: splits one block of an NC program (ISO G-code with
// custom-macro statements) into words, with position, text, letter code, value
// and flag bits for each.
//
// Contract shared by every entry point here:
// - The source is a byte view; a block ends at the first CR, LF or NUL, or at the
//   end of the view. Nothing past the view is ever read, and nothing of the
//   following block is read into a word or a value.
// - Numbers are read with '.' as the decimal point whatever the process locale.
// - Nothing is kept between calls.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ncwords/NcWordContext.h"

// Letter codes of a word (besides the upper-cased letter of an address word, 47
// for the slash word and the starter character of a comment).
inline constexpr int32_t kLetterLeadingNumber = 1;  // the block's first character is a number character
inline constexpr int32_t kLetterOther = 2;          // letter-class text of none of the other kinds
inline constexpr int32_t kLetterKeyword = 3;        // IF, GOTO, WHILE, DO, END, THEN
inline constexpr int32_t kLetterBareNumber = 4;
inline constexpr int32_t kLetterFunction = 5;
inline constexpr int32_t kLetterTab = 6;
inline constexpr int32_t kLetterPassed = 7;         // set by readers on their own copies: pass the word over
inline constexpr int32_t kLetterRadius = 8;         // "CR="
inline constexpr int32_t kLetterBlank = 32;         // reset value; expression [...] and assignment '='
inline constexpr int32_t kLetterVariable = 35;      // '#' variable
inline constexpr int32_t kLetterMessage = 40;       // MSG or LIMS word

// Flag bits of a word.
inline constexpr uint32_t kWordPoint = 0x1;          // a '.' is in the word
inline constexpr uint32_t kWordBlankBefore = 0x2;
inline constexpr uint32_t kWordOther = 0x44;         // other word (0x4 and 0x40 always together)
inline constexpr uint32_t kWordHashAfter = 0x8;      // address letter followed by '#', '+#' or '-#'
inline constexpr uint32_t kWordMinusAfter = 0x10;    // the character after the first one is '-'
inline constexpr uint32_t kWordComment = 0x20;       // comment or message
inline constexpr uint32_t kWordSequence = 0x80;      // N word or leading number
inline constexpr uint32_t kWordSlash = 0x100;
inline constexpr uint32_t kWordExpression = 0x200;   // [...]
inline constexpr uint32_t kWordAssignment = 0x400;   // '=' after a '#' word
inline constexpr uint32_t kWordKeyword = 0x800;      // keyword; its code is or-ed in
inline constexpr uint32_t kWordVariable = 0x1000;    // #101
inline constexpr uint32_t kWordBareNumber = 0x2000;
inline constexpr uint32_t kWordFunction = 0x4000;    // function name; its code is or-ed in
inline constexpr uint32_t kWordIndirect = 0x8000;    // #[...]

// Keyword codes (with kWordKeyword) and function codes (with kWordFunction)
// share the bits from 0x10000 upward.
inline constexpr uint32_t kKeywordIf = 0x10000;
inline constexpr uint32_t kKeywordGoto = 0x20000;
inline constexpr uint32_t kKeywordWhile = 0x40000;
inline constexpr uint32_t kKeywordDo = 0x80000;
inline constexpr uint32_t kKeywordEnd = 0x100000;
inline constexpr uint32_t kKeywordThen = 0x200000;

inline constexpr uint32_t kFunctionAbs = 0x10000;
inline constexpr uint32_t kFunctionSin = 0x20000;
inline constexpr uint32_t kFunctionCos = 0x40000;
inline constexpr uint32_t kFunctionTan = 0x80000;
inline constexpr uint32_t kFunctionAtan = 0x100000;
inline constexpr uint32_t kFunctionAsin = 0x200000;
inline constexpr uint32_t kFunctionAcos = 0x400000;
inline constexpr uint32_t kFunctionRound = 0x800000;
inline constexpr uint32_t kFunctionFix = 0x1000000;
inline constexpr uint32_t kFunctionFup = 0x2000000;
inline constexpr uint32_t kFunctionSqrt = 0x4000000;
inline constexpr uint32_t kFunctionBcd = 0x8000000;
inline constexpr uint32_t kFunctionBin = 0x10000000;

inline constexpr uint32_t kSpecialCr = 0x80000001;
inline constexpr uint32_t kSpecialMsg = 0x80000002;
inline constexpr uint32_t kSpecialLims = 0x80000004;

// The word table of one block. The caller owns it and reuses it block after
// block; words are in slots 1..count (slot 0 never holds one), at most 79.
// Slots past count are in the reset state: pos 0, len 0, text empty, letter 32,
// value 0, flags 0. For every stored word len == text.size().
struct parseBlockEx {
  static constexpr int kSlots = 80;
  static constexpr int kMaxWords = kSlots - 1;

  int32_t count = 0;
  int32_t blockLength = 0;  // characters from the start up to the first CR/LF/NUL
  std::array<int32_t, kSlots> pos{};  // offset of the word's first character from the start
  std::array<int32_t, kSlots> len{};
  std::array<std::string, kSlots> text;
  std::array<int32_t, kSlots> letter;
  std::array<double, kSlots> value{};
  std::array<uint32_t, kSlots> flags{};
  bool hasN = false;      // sequence-number word, or the block starts with a number
  bool hasSlash = false;  // slash word: the block skip, at the head of the block
                          // ("/N10 X1", "N10 /X1"); elsewhere '/' is a number
                          // character ("X1/", "G1 X10/2")
  bool cut = false;       // the block holds more words than the table: the
                          // rest of it was not read

  parseBlockEx() { letter.fill(kLetterBlank); }

  // Highest slot the tokenizer wrote, so that a reset touches only those.
  int32_t writtenSlots = kSlots - 1;
};

// Splits the block that begins at source[start] into table (rewritten
// completely). A start outside the source gives an empty block. The text is
// stored without blanks or NUL substitutes, except where a word's kind keeps
// them (comments, expressions, "DO 1", "LIMS=3000 ", other words).
// To walk a whole document, pass the whole document as source once and the line
// starts as start (a view of a C string is measured at each construction).
void TokenizeBlock(parseBlockEx& table, std::string_view source, int start,
                   const NcWordContext& context);

// Clears the slots a tokenization wrote (writtenSlots back to 0). With
// `first`, the slots before it are left as they are (for a caller that writes
// them again, as TokenizeBlock does with the slots of its words).
void ClearWrittenSlots(parseBlockEx& table, int first = 0);

// The character at index starts an address word (the letter of a word like X10).
bool IsAddressLetter(std::string_view source, int index);

// Prefix tests, case-insensitive; a word matches when the source at index begins
// with it, whatever follows. 0 when none matches (or index is outside).
uint32_t MacroKeywordCode(std::string_view source, int index);   // IF DO END GOTO THEN WHILE
uint32_t MacroFunctionCode(std::string_view source, int index);  // ABS SIN COS ... BIN BCD
uint32_t SpecialWordCode(std::string_view source, int index);    // CR MSG LIMS
