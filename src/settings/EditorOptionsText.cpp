/*
 * Converts file dialog filters to editable rows of description and extensions and back, pulls the
 * bare extensions out of a filter, and translates change words between text and a letter with a
 * number. In a filter, descriptions and mask lists alternate between bars, and the row functions
 * rely on that order.
 */
#include "settings/EditorOptionsText.h"

#include <cmath>
#include <string>

#include "ncwords/BlockWordGlobals.h"

namespace {

// Counts code 0 as blank too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The search resumes where the text closed up. The argument what must not be empty, or the loop
// would not end.
void EraseAll(std::string& text, std::string_view what) {
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p)) text.erase(p, what.size());
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

// Text in parentheses is dropped first, since it usually repeats the masks. "Mill
// (*.nc;*.tap)|*.nc;*.tap" becomes the row Mill with nc;tap. An unclosed parenthesis stays, and at
// most kExtensionRows rows are returned.
std::vector<ExtensionRow> FilterToExtensionRows(const std::string& filter) {
  std::string text = filter;
  for (size_t from = 0;;) {
    const size_t open = text.find('(', from);
    if (open == std::string::npos) break;
    const size_t close = text.find(')', open + 1);
    if (close == std::string::npos) break;
    text.erase(open, close - open + 1);
    from = open;
  }
  std::vector<ExtensionRow> rows;
  size_t pos = 0;
  while (pos < text.size() && rows.size() < static_cast<size_t>(kExtensionRows)) {
    const size_t bar = text.find('|', pos);
    ExtensionRow row;
    row.description = TrimBlanks(std::string_view(text).substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
    if (bar == std::string::npos) {
      rows.push_back(row);
      break;
    }
    // Steps over the bar and the two characters of the first "*."; the limit keeps substr within
    // the text when the filter ends early.
    const size_t start = std::min(bar + 3, text.size());
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    std::string masks = TrimBlanks(std::string_view(text).substr(start, end - start));
    EraseAll(masks, "*.");
    row.extensions = masks;
    rows.push_back(row);
    pos = end + 1;
  }
  return rows;
}

// Mill with nc;tap becomes "Mill(*.nc;*.tap)|*.nc;*.tap". Rows lacking either half are left out,
// because an empty part would be unusable in the dialog.
std::string ExtensionRowsToFilter(const std::vector<ExtensionRow>& rows) {
  std::string filter;
  for (const ExtensionRow& row : rows) {
    if (row.extensions.empty() || row.description.empty()) continue;
    const std::string& e = row.extensions;
    std::vector<std::string> parts;
    size_t pos = 0;
    // Leaves room for one more part, which takes all the remaining text, further semicolons
    // included.
    while (parts.size() + 1 < static_cast<size_t>(kExtensionRows)) {
      // The last character is never a separator.
      const size_t semi = e.find(';', pos);
      if (semi == std::string::npos || semi + 1 >= e.size()) break;
      parts.push_back("*." + e.substr(pos, semi - pos));
      pos = semi + 1;
    }
    parts.push_back("*." + e.substr(pos));
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) joined += (i ? ";" : "") + parts[i];
    filter += row.description + "(" + joined + ")|" + joined + "|";
  }
  // Each row ends with a bar; the last one is removed.
  if (!filter.empty()) filter.pop_back();
  return filter;
}

std::vector<std::string> FilterMaskExtensions(std::string_view filter) {
  const size_t nul = filter.find('\0');
  if (nul != std::string_view::npos) filter = filter.substr(0, nul);
  std::vector<std::string> out;
  size_t pos = 0;
  for (int part = 0; pos <= filter.size(); ++part) {
    size_t bar = filter.find('|', pos);
    if (bar == std::string_view::npos) bar = filter.size();
    // Counting from 0, the odd parts are the mask lists.
    if (part % 2 == 1) {
      std::string_view list = filter.substr(pos, bar - pos);
      size_t m = 0;
      while (m <= list.size()) {
        size_t semi = list.find(';', m);
        if (semi == std::string_view::npos) semi = list.size();
        const std::string_view mask = list.substr(m, semi - m);
        const size_t dot = mask.rfind('.');
        // The extension follows the last dot and needs at least one character: *.tar.gz gives gz,
        // while "*." gives nothing. A backslash or colon after the dot means that the dot belongs
        // to a path.
        if (dot != std::string_view::npos && mask.find_first_of("\\:", dot) == std::string_view::npos &&
            mask.size() - dot >= 2)
          out.emplace_back(mask.substr(dot + 1));
        m = semi + 1;
      }
    }
    if (bar == filter.size()) break;
    pos = bar + 1;
  }
  return out;
}

std::string ChangeWordText(unsigned char letter, int32_t number) {
  // Letters 0 and 188 both stand for no word. Otherwise G with 54 gives G54, and a negative number
  // gives the letter alone.
  if (letter == 0 || letter == 188) return {};
  std::string t(1, static_cast<char>(letter));
  if (number >= 0) t += std::to_string(number);
  return t;
}

bool ParseChangeWord(const std::string& text, unsigned char& letter, int32_t& number) {
  // Empty text gives the pair that ChangeWordText turns back into empty text.
  if (text.empty() || text[0] == ' ') {
    letter = 188;
    number = -1;
    return true;
  }
  BlockWordRecord record;
  TokenizeBlockToRecord(record, text, 0, NcWordContext{});
  // On failure letter and number keep their old values. The first word sits at index 1 of the
  // record, so a count of 1 is enough for the reads below.
  if (record.count < 1) return false;
  letter = static_cast<unsigned char>(record.letter[1]);
  // A letter alone has no number, which is stored as -1; decimals are cut off, 54.7 becoming 54.
  number = text.size() > 1 ? static_cast<int32_t>(std::trunc(record.value[1])) : -1;
  return true;
}

std::string RemoveChars(std::string_view text, std::string_view refused) {
  std::string out;
  for (char c : text)
    if (refused.find(c) == std::string_view::npos) out += c;
  return out;
}
