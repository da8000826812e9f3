// Splits a statement into words the way the readers' programs were written:
// blanks, control characters and commas separate; a word that begins with a
// double quote runs to the closing quote (a doubled quote inside is one
// quote); a comma with nothing but blanks before the next comma gives an
// empty word, as does a comma at the start of the text.
#pragma once

#include <string>
#include <vector>

namespace rastrel {

// trailingCommaWord: a comma at the very end gives one more, empty, word.
std::vector<std::string> SplitDelimitedWords(const std::string& text, bool trailingCommaWord);

}  // namespace rastrel
