#pragma once
// Text helpers of the APT/CL and conversational readers: Windows-1252 upper
// case and trimming of blanks and control characters, locale-free.

#include <cstring>
#include <string>
#include <string_view>

#include "ncwords/CharClass.h"

namespace interp {

inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

inline std::string UpperText(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return u;
}

// The text begins with word (an upper-case literal), compared upper-cased.
inline bool StartsWithUpper(std::string_view s, const char* word) {
  const size_t n = std::strlen(word);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (UpperByte(static_cast<unsigned char>(s[i])) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

}  // namespace interp
