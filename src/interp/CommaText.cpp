/*
 * Cuts the text in one left-to-right pass, overwriting the caller's strings in place so their
 * storage can be reused, and drops leftover fields at the end.
 */
#include "interp/CommaText.h"

namespace interp {

namespace {

// Without the cast, bytes from 0x80 up would be negative where char is signed and count as blanks.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

void SplitCommaText(std::string_view text, std::vector<std::string>& fields) {
  size_t count = 0;
  auto next = [&]() -> std::string& {
    if (count == fields.size()) fields.emplace_back();
    std::string& f = fields[count++];
    f.clear();
    return f;
  };
  const size_t n = text.size();
  size_t p = 0;
  while (p < n && IsBlank(text[p])) ++p;
  while (p < n) {
    std::string& field = next();
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            field.push_back('"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        field.push_back(text[p++]);
      }
    } else {
      // If a comma stands here the field stays empty: "a,,b" gives "a", "", "b".
      const size_t b = p;
      while (p < n && !IsBlank(text[p]) && text[p] != ',') ++p;
      field.assign(text.substr(b, p - b));
    }
    while (p < n && IsBlank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // The loop ends after a final comma, so its empty field is added here.
      if (p + 1 == n) next();
      do ++p;
      while (p < n && IsBlank(text[p]));
    }
  }
  fields.resize(count);
}

}  // namespace interp
