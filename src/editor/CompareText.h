#pragma once
// Text helpers of the program compare that work on single lines: overlaying a
// mask, recognising sequence-number and comment words, and splitting a
// conversational block into its words. Qt-free; lines are 8-bit text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ncwords/ProgramKind.h"

// Flag bits of a compare run.
inline constexpr int kCompareIgnoreComments = 0x1;
inline constexpr int kCompareIgnoreBlanks = 0x2;
inline constexpr int kCompareIgnoreSequenceNumbers = 0x4;
inline constexpr int kCompareNumeric = 0x8;
inline constexpr int kCompareConversational = 0x80;

// Word table of one conversational block; words in slots 1..count, at most 79.
struct parseBlockHeid {
  static constexpr int kSlots = 80;
  int32_t count = 0;
  std::array<int32_t, kSlots> pos{};  // 1-based position of the word's first character
  std::array<int32_t, kSlots> len{};  // its characters in the block
  std::array<std::string, kSlots> text;
  std::array<int32_t, kSlots> letter{};  // 'X' 'Y' 'Z' 'F', '*' polar angle, 32 other
  std::array<double, kSlots> value{};
  std::array<uint32_t, kSlots> flags{};  // 2 incremental, 0x20 the comment word
  bool commentOnly = false;
  bool startsWithNumber = false;
};

inline constexpr uint32_t kHeidIncremental = 0x2;
inline constexpr uint32_t kHeidComment = 0x20;

// base with overlay written over it from the 1-based position on; characters
// past the end are appended.
std::string OverlayText(std::string_view base, std::string_view overlay, int position);

// The text starts with 'N', 'n' or the character with code 1.
bool IsNWord(std::string_view text);

// G-code: the first non-blank character is a starter (starters " " means the
// built-in set "(%;:@["). Conversational: a ';' comes before any letter other
// than N. Other kinds: false.
bool IsCommentText(std::string_view text, ProgramKind kind, std::string_view starters);

// Splits one conversational block (';' comments) into table, rewritten
// completely. A word's pos and len are where it stands in the block (a quoted
// word with its quotes), its text is the word itself (without them). Words
// beyond the table's capacity are not stored.
void TokenizeConversationalBlock(parseBlockHeid& table, std::string_view block);
