#pragma once
// The simple block splitter: address letters with their numbers, up to the first
// comment starter, whose remaining text is kept.
//
// Differences from TokenizeBlock: no keywords, functions, expressions,
// assignments, special words or tabs (all are letters; '[' and '=' are letter
// words); the letter is kept as written; a word's text holds only its number
// characters ('+', '-', '.', digits), at most 19; '*' and '/' are letters; a blank
// does not end a number ("X10 5" gives X with text "105" and value 10).

#include <cstdint>
#include <string_view>

#include "ncwords/NcWordContext.h"

// Flag bits of a BlockWordRecord word.
inline constexpr uint32_t kGlobalWordPoint = 0x1;       // a '.' was appended to the text
inline constexpr uint32_t kGlobalWordBlankBefore = 0x2;
inline constexpr uint32_t kGlobalWordNoNumber = 0x4;    // the letter is not followed by a digit, '-', '.' or '+'
inline constexpr uint32_t kGlobalWordHashAfter = 0x8;   // the letter is followed by '#'
inline constexpr uint32_t kGlobalWordHash = 0x10;       // the letter is '#'

struct BlockWordRecord {
  static constexpr int kSlots = 80;
  static constexpr int kMaxWords = kSlots - 1;
  static constexpr int kTextChars = 19;
  static constexpr int kCommentChars = 500;

  int32_t count = 0;       // words in slots 1..count
  int32_t lineLength = 0;  // characters from the start to the first CR/LF/NUL
  int32_t pos[kSlots] = {};           // offset of the word's letter
  char text[kSlots][kTextChars + 1] = {};  // number characters after the letter
  int32_t letter[kSlots];   // as written (unsigned byte), 1 leading number, or the starter
  double value[kSlots] = {};
  uint32_t flags[kSlots] = {};
  bool hasN = false;
  bool hasSlash = false;
  bool hasComment = false;
  char comment[kCommentChars + 1] = {};  // text after the starter

  BlockWordRecord() {
    for (auto& l : letter) l = 32;
  }
};

// The program-wide record the user-interface passes share; overwritten by every
// TokenizeBlockToGlobals call and read right after it.
extern BlockWordRecord BlockWordGlobals;

// Splits the block at source[start] into BlockWordGlobals.
void TokenizeBlockToGlobals(std::string_view source, int start, const NcWordContext& context);

// The same into a record of the caller's (for work off the user-interface
// thread, or two passes at once).
void TokenizeBlockToRecord(BlockWordRecord& record, std::string_view source, int start,
                           const NcWordContext& context);
