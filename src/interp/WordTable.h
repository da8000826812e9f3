#pragma once
// The shared tokenizer as the G-code reader uses it.

#include <string>
#include <string_view>

#include "ncwords/NcWordContext.h"
#include "ncwords/Tokenizer.h"

namespace interp {

// Tokenizes one line (a text without line end).
inline void TokenizeLine(parseBlockEx& w, std::string_view line, const NcWordContext& context) {
  TokenizeBlock(w, line, 0, context);
}

// Value of a program-number word: O100, and ":100" also where ':' starts a
// comment.
double ProgramNumberOf(const parseBlockEx& w, int j);

// Whether word j of the line lies inside a comment of the block.
bool IsWordInComment(const std::string& starters, std::string_view line, const parseBlockEx& w,
                     int j);

inline bool IsKeyword(const parseBlockEx& w, int j, uint32_t code) {
  return w.letter[j] == kLetterKeyword && (w.flags[j] & code) != 0;
}

}  // namespace interp
