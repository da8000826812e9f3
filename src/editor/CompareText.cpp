/*
 * Handles single program lines as plain strings: it lays a mask over a line, recognises
 * sequence-number and comment text, and breaks a conversational block into a fixed word table. The
 * tokenizer settles the comment-only case first, then cuts the block at its first semicolon,
 * splits the left part into words and reads a value from those with a known prefix. The comment
 * takes the slot after the last word. Nothing is remembered between calls.
 */
#include "editor/CompareText.h"

#include <vector>

#include "ncwords/WordTests.h"

// "ABCD" with "xyz" at position 3 becomes "ABxyz": two characters are replaced and the third is
// appended. Characters that fall before the start are dropped, and a position beyond the end adds
// no padding, so "AB" with "x" at 9 gives "ABx".
std::string OverlayText(std::string_view base, std::string_view overlay, int position)
{
  std::string result(base);
  for (size_t i = 0; i < overlay.size(); ++i) {
    const long target = static_cast<long>(position) + static_cast<long>(i) - 1;  // 0-based
    if (target >= 0 && target < static_cast<long>(result.size()))
      result[static_cast<size_t>(target)] = overlay[i];
    else if (target >= static_cast<long>(result.size()))
      result.push_back(overlay[i]);
  }
  return result;
}

bool IsNWord(std::string_view text)
{
  return !text.empty() && (text[0] == 'N' || text[0] == 'n' || text[0] == '\x01');
}

bool IsCommentText(std::string_view text, ProgramKind kind, std::string_view starters)
{
  if (kind == ProgramKind::GCode) {
    const std::string_view set = (starters == " ") ? std::string_view("(%;:@[") : starters;
    for (char c : text) {
      if (c == ' ')
        continue;
      // The first character that is not a blank decides, so with the built-in set "N10 (X)" is not
      // a comment.
      return set.find(c) != std::string_view::npos;
    }
    return false;
  }
  if (kind == ProgramKind::Conversational) {
    for (char c : text) {
      if (c == ';')
        return true;
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      // Digits, signs and blanks are passed over: "N10 ; a" is a comment, while "10 L X+5 ; a"
      // fails at the L.
      if (letter && c != 'N' && c != 'n')
        return false;
    }
    return false;
  }
  return false;
}

namespace {

bool IsSeparator(unsigned char c) { return (c >= 1 && c <= 32) || c == ','; }

struct SplitWord {
  std::string text;
  size_t start = 0;  // where it stands in the block, its opening quote included
  // Counts raw characters, so it can exceed text.size(): "A B" in quotes has a text of 3 and a
  // span of 5.
  size_t span = 0;
};

// Splits like a delimited list: control characters, blanks and commas separate
// words; a double-quoted run is one word without its quotes.
std::vector<SplitWord> SplitWords(std::string_view s)
{
  std::vector<SplitWord> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSeparator(static_cast<unsigned char>(s[i])))
      ++i;
    if (i >= s.size())
      break;
    SplitWord word;
    word.start = i;
    // A quote opens a quoted run only at the start of a word; inside one it is an ordinary
    // character. An unclosed run extends to the end of the input.
    if (s[i] == '"') {
      ++i;
      while (i < s.size()) {
        if (s[i] == '"') {
          // A doubled quote inside the run stands for one literal quote and does not close it.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            word.text.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word.text.push_back(s[i++]);
      }
    }
    // Characters directly after a closing quote join the same word.
    while (i < s.size() && !IsSeparator(static_cast<unsigned char>(s[i])))
      word.text.push_back(s[i++]);
    word.span = i - word.start;
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

void TokenizeConversationalBlock(parseBlockHeid& t, std::string_view block)
{
  t = parseBlockHeid{};
  // 32 marks a word without a recognised letter; the reset above leaves zeros, so it has to be
  // filled in.
  t.letter.fill(32);
  if (block.empty())
    return;

  const size_t semi = block.find(';');
  if (semi != std::string_view::npos &&
      IsCommentOnlyLine(block, ProgramKind::Conversational, "")) {
    // count stays 0 and kHeidComment is not set here, so readers must test commentOnly before
    // relying on count.
    t.commentOnly = true;
    t.pos[1] = 1;
    t.text[1] = std::string(block);
    t.len[1] = static_cast<int32_t>(block.size());
    return;
  }
  const std::string_view part = semi == std::string_view::npos ? block : block.substr(0, semi);
  const std::string_view comment =
      semi == std::string_view::npos ? std::string_view() : block.substr(semi);
  if (part.find_first_not_of(' ') == std::string_view::npos)
    return;

  const std::vector<SplitWord> words = SplitWords(part);
  // Slot 0 is unused, which leaves 79 words, or 78 when a comment needs the last slot. This keeps
  // the comment's index below within the arrays.
  const int capacity = parseBlockHeid::kSlots - 1 - (comment.empty() ? 0 : 1);
  const int count = std::min<int>(static_cast<int>(words.size()), capacity);
  for (int k = 1; k <= count; ++k) {
    const SplitWord& split = words[static_cast<size_t>(k - 1)];
    const std::string& w = split.text;
    t.pos[k] = static_cast<int32_t>(split.start) + 1;
    t.len[k] = static_cast<int32_t>(split.span);
    t.text[k] = w;

    // Matching is case-sensitive, and no prefix begins another, so a word matches at most one.
    // Other words, and those whose number cannot be read, keep letter 32 and value 0.
    static constexpr std::string_view kPrefixes[] = {"X", "Y", "Z", "F", "IX", "IY", "IZ", "PA", "IPA"};
    for (std::string_view prefix : kPrefixes) {
      if (w.compare(0, prefix.size(), prefix) != 0)
        continue;
      double value = 0;
      char letter = 0;
      bool hasPoint = false, incremental = false, polar = false;
      if (SplitWordLettersNumber(w, value, letter, hasPoint, incremental, polar)) {
        t.value[k] = value;
        t.letter[k] = static_cast<unsigned char>(letter);
        if (incremental)
          t.flags[k] |= kHeidIncremental;
      }
    }
  }
  t.count = count;
  if (count > 0) {
    double first = 0;
    t.startsWithNumber = ParseFloatDot(t.text[1], first);
  }
  // In "L X+5 ; a" the comment lands in slot 3 with pos 7 and len 3, its semicolon included.
  if (!comment.empty()) {
    const int k = t.count + 1;
    t.count = k;
    t.text[k] = std::string(comment);
    t.len[k] = static_cast<int32_t>(comment.size());
    t.pos[k] = static_cast<int32_t>(semi) + 1;
    t.flags[k] |= kHeidComment;
  }
}
