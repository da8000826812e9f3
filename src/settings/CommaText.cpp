/*
 * Converts between a list of fields and one line of comma text. Join quotes only the fields that
 * Split would otherwise cut or misread, so the two must agree on which characters separate.
 */
#include "settings/CommaText.h"

namespace {

bool IsSeparatorChar(char c) {
  // Unsigned, so that bytes above 127 do not count as negative; code 0 is an ordinary character.
  auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

bool NeedsQuotes(std::string_view field) {
  for (char c : field) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == ',' || (u >= 1 && u <= 32)) return true;
  }
  return false;
}

}  // namespace

std::string CommaText::Join(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const std::string& f = fields[i];
    if (!NeedsQuotes(f)) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

std::vector<std::string> CommaText::Split(std::string_view text) {
  std::vector<std::string> fields;
  size_t p = 0;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (p < n && IsSeparatorChar(text[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string field;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            field += '"';
            p += 2;
            continue;
          }
          // The closing quote ends the field even without a comma, so "a"b gives the fields a and
          // b.
          ++p;
          break;
        }
        field += text[p++];
      }
    } else {
      while (p < n && text[p] != ',' && !IsSeparatorChar(text[p])) field += text[p++];
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (p < n && text[p] == ',') {
      // The loop ends with the text, so the empty field after a final comma is added here: a,
      // gives a and an empty field.
      if (p == n - 1) fields.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return fields;
}
