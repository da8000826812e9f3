#pragma once
// The argument letters of a macro call (G65, G66): the letter at 1-based
// position p of "ABCIJKDEF^H^M^^^QRSTUVWXYZ" passes argument #p; G, L, N, O
// and P pass nothing.

#include <string_view>

#include "interp/MacroVariables.h"
#include "ncwords/Tokenizer.h"

namespace interp {

inline constexpr std::string_view kArgumentLetters = "ABCIJKDEF^H^M^^^QRSTUVWXYZ";
// Variables #1..#33 are the arguments and locals of a call.
inline constexpr int kCallLocals = 33;

// Variable number passed by the word's letter code, 0 for none.
inline int ArgumentNumber(int letter) {
  if (letter < 'A' || letter > 'z') return 0;
  const char u = static_cast<char>(letter >= 'a' ? letter - ('a' - 'A') : letter);
  if (u == '^') return 0;
  const size_t p = kArgumentLetters.find(u);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// Letter that passes argument #n, 0 for none.
inline char ArgumentLetter(int n) {
  if (n < 1 || n > static_cast<int>(kArgumentLetters.size())) return 0;
  const char c = kArgumentLetters[static_cast<size_t>(n - 1)];
  return c == '^' ? 0 : c;
}

// Sets #1..#33 vacant, then the variable of every argument word of the block
// to the word's value in `values` (slots 1..count); argument words become
// passed words.
inline void SetCallArguments(MacroVariables& vars, parseBlockEx& w, const double* values) {
  for (int k = 1; k <= kCallLocals; ++k) vars[k] = kVacant;
  for (int j = 1; j <= w.count; ++j) {
    if (w.letter[j] <= kLetterPassed) continue;
    const int n = ArgumentNumber(w.letter[j]);
    if (n == 0) continue;
    vars[n] = values[j];
    w.letter[j] = kLetterPassed;
  }
}

}  // namespace interp
