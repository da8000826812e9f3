/*
 * Turns the bytes of a language file into two parallel tables indexed by text number, one in UTF-8
 * and one in Windows-1252. Load empties both tables, reads the file and hands its bytes to
 * LoadBytes, which sizes and fills them. The lookups go through Has, whose check on the UTF-8
 * table also covers the other one, so both must keep the same size.
 */
#include "plexa/MacroTexts.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/Cp1252.h"
#include "platform/LangTable.h"

namespace plexa {

namespace {

// Utf8 and Ansi return references, so a missing text needs an object that outlives the call.
const std::string kNone;

std::string_view Trim(std::string_view s) {
  // The result is a view into s. The unsigned casts keep bytes from 0x80 up, such as UTF-8
  // letters, from counting as negative and being trimmed.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

bool DecimalNumber(std::string_view s, long& value) {
  s = Trim(s);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole trimmed text must be used up: "12" passes, "12a" and "+5" fail, and so does a number
  // too large for long.
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool MacroTexts::Load(const std::string& path) {
  utf8_.clear();
  ansi_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  LoadBytes(bytes);
  return true;
}

void MacroTexts::LoadBytes(std::string_view bytes) {
  utf8_.assign(kSlots, std::string());
  ansi_.assign(kSlots, std::string());
  for (const std::string& raw : platform::LangTable::decodeLines(bytes)) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '*') continue;
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    long n = 0;
    if (!DecimalNumber(line.substr(0, comma), n) || n <= 0 || n >= kSlots) continue;
    std::string_view text = line.substr(comma + 1);
    while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    // The text part "Open file" note (quotes around the first two words) gives Open file. A quote
    // ends the text even when none opened it.
    if (!text.empty() && text[0] == '"') text.remove_prefix(1);
    const size_t quote = text.find('"');
    if (quote != std::string_view::npos) text = text.substr(0, quote);
    // Skipping here keeps the text an earlier line gave for the number.
    if (text.empty()) continue;
    utf8_[n] = std::string(text);
    ansi_[n] = platform::utf8ToCp1252(text);
  }
}

bool MacroTexts::Has(int number) const {
  return number > 0 && number < static_cast<int>(utf8_.size()) && !utf8_[number].empty();
}

const std::string& MacroTexts::Utf8(int number) const { return Has(number) ? utf8_[number] : kNone; }
const std::string& MacroTexts::Ansi(int number) const { return Has(number) ? ansi_[number] : kNone; }

std::string MacroTexts::OrDefault(int number, const char* english) const {
  return Has(number) ? utf8_[number] : std::string(english);
}

}  // namespace plexa
