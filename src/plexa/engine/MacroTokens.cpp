/*
 * Turns one macro line into tokens and gives each token a kind number. SplitStatement removes the
 * blanks that carry no meaning and cuts the rest where the character class changes; ClassifyTokens
 * then walks the tokens from left to right and returns one kind per token, in the same order. Both
 * need the same keyword table, because the splitter also uses it to part words that touch once the
 * blanks are gone. "#1=2.5" becomes "#", "1", "=", "2.5" with the kinds 2, 4, 7, 4.
 */
#include "plexa/engine/MacroTokens.h"

#include <charconv>

namespace plexa {

namespace {

// Exact and case-sensitive: "if" is not a keyword.
bool IsKeyword(const std::string& token, const KeywordTable& keywords) {
  for (const std::string& k : keywords)
    if (token == k) return true;
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Character classes of the splitter; the quote classes are decided by the caller.
int CharClass(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
  if (IsDigit(c)) return 6;
  switch (c) {
    case '[': return 3;
    case ']': return 4;
    case '#': return 2;
    // The point shares the class of the digits, so "2.5" stays in one piece.
    case '.': return 6;
    case ' ': return 9;
    case '$': return 12;
    // Operators, "=", parentheses and the remaining characters share one class, so neighbours
    // among them join into one token.
    default: return 5;
  }
}

}  // namespace

const KeywordTable& DefaultKeywords() {
  static const KeywordTable k = {"IF", "GOTO", "WHILE", "THEN", "DISPLAY", "ERRORMSG", "DO", "END", "USERMSG", ""};
  return k;
}

std::string TrimControl(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

// The order of the words decides, not their place in the text, and the search is case-sensitive
// and also looks inside quotes and comments. PrepareBodyLines and SplitStatement both use it, so
// they agree on where blanks start to count.
size_t MessagePosition(const std::string& text) {
  for (const char* word : {"ERRORMSG", "DISPLAY", "USERMSG"}) {
    const size_t p = text.find(word);
    if (p != std::string::npos) return p;
  }
  return std::string::npos;
}

// Rebuilds the text in the form std::from_chars takes, which knows no locale, skips no blanks and
// refuses a leading plus. " -1.5E3 " becomes "-1.5e3" and gives -1500. `value` is written on
// success only.
bool ParseMacroNumber(const std::string& text, double& value) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  if (b == e) return false;
  std::string s;
  size_t i = b;
  if (text[i] == '+' || text[i] == '-') {
    if (text[i] == '-') s += '-';
    ++i;
  }
  bool digits = false, point = false;
  std::string mantissa;
  for (; i < e; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      mantissa += c;
    } else if (c == '.' && !point) {
      point = true;
      mantissa += c;
    } else {
      break;
    }
  }
  if (!digits && !point) return false;
  if (!digits) mantissa = "0";  // a lone "." reads as 0
  s += mantissa;
  if (i < e && (text[i] == 'E' || text[i] == 'e')) {
    s += 'e';
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) s += text[i++];
    size_t start = i;
    while (i < e && IsDigit(text[i])) s += text[i++];
    // An exponent letter needs at least one digit after it, so "2E" is refused.
    if (i == start) return false;
  }
  // Left-over characters make the whole text invalid; "1.2.3" stops at its second point and fails
  // here.
  if (i != e) return false;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number beyond the range of double, such as "1E999", also fails.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  value = v;
  return true;
}

std::vector<std::string> SplitStatement(const std::string& line, const KeywordTable& keywords) {
  std::vector<std::string> tokens;
  const std::string trimmed = TrimControl(line);
  if (trimmed.empty()) return tokens;

  // Blanks survive only after the message word, inside quotes and in comments.
  const size_t messagePos = MessagePosition(trimmed);
  std::string text;
  bool afterMessage = false, inQuote = false, inComment = false;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (i == messagePos) afterMessage = true;
    if (c == '"') inQuote = !inQuote;
    if (c == '(') inComment = true;
    else if (c == ')') inComment = false;
    if (c != ' ' || afterMessage || inQuote || inComment) text += c;
  }
  if (text.empty()) return tokens;

  std::vector<int> classes(text.size());
  int quotes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Quotes alternate between opening (7) and closing (8) over the whole text, counted from the
    // first one.
    if (text[i] == '"') classes[i] = (quotes++ % 2 == 0) ? 7 : 8;
    else classes[i] = CharClass(text[i]);
  }

  std::string current(1, text[0]);
  int runClass = classes[0];
  int depth = runClass == 3 ? 1 : 0;
  int quoteCount = runClass == 7 ? 1 : 0;
  auto flush = [&] {
    // After a closed bracket group or quoted text `current` is already empty; the test keeps empty
    // tokens out of the result, which ClassifyTokens counts on when it looks at the first
    // character.
    if (!current.empty()) tokens.push_back(current);
    current.clear();
  };
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    const int k = classes[i];
    // Inside brackets only the nesting depth matters, so "[#1+[#2]]" stays one token up to its
    // last "]".
    if (depth > 0) {
      if (k == 3) ++depth;
      else if (k == 4) --depth;
      current += c;
      if (depth == 0) flush();
    } else if (quoteCount > 0) {
      if (k == 7) ++quoteCount;
      else if (k == 8) --quoteCount;
      current += c;
      if (quoteCount == 0) flush();
    } else if (k == runClass) {
      // With the blanks gone, "THEN GOTO 10" arrives as "THENGOTO10". As soon as the collected
      // letters equal a keyword they are cut off, which gives "THEN", "GOTO" and "10".
      if (IsKeyword(current, keywords)) {
        flush();
        current = std::string(1, c);
      } else {
        current += c;
      }
    } else {
      runClass = k;
      flush();
      current = std::string(1, c);
      if (k == 7) quoteCount = 1;
      if (k == 3) depth = 1;
    }
  }
  flush();
  return tokens;
}

std::vector<int> ClassifyTokens(const std::vector<std::string>& tokens, const KeywordTable& keywords,
                                bool outputSeqNo) {
  std::vector<int> kinds;
  kinds.reserve(tokens.size());
  // Once a "$" token has been seen, each later "=" of the same call counts as AlphaAssign.
  bool alpha = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    double v;
    int kind;
    if (t[0] == '"') kind = Quoted;
    else if (IsKeyword(t, keywords)) kind = Keyword;
    else if (t[0] == '#') kind = NumVarMark;
    else if (t[0] == '$') {
      kind = AlphaVarMark;
      alpha = true;
    } else if (t[0] == '[') kind = Bracket;
    else if (ParseMacroNumber(t, v)) kind = Number;
    else if (t == "+" || t == "-" || t == "/" || t == "*") kind = Operator;
    else if (t == "EQ" || t == "LT" || t == "GT" || t == "LE" || t == "GE" || t == "NE") kind = Relation;
    else if (t == "=") kind = alpha ? AlphaAssign : Assign;
    else if (!outputSeqNo && (t == "N" || t == "n")) kind = LabelMark;
    else if (t == "(") {
      // Fills the rest with Comment, so `kinds` keeps the length of `tokens` and the two can be
      // indexed together.
      kinds.resize(tokens.size(), Comment);
      return kinds;
    } else if (t == "OUTPUTSEQNO" || t == "NOOUTPUTSEQNO") kind = SeqNoSwitch;
    else if (t == "ACCEPT") kind = Accept;
    else if (t == "ACCEPTU") kind = AcceptU;
    else kind = Other;
    kinds.push_back(kind);
  }
  return kinds;
}

}  // namespace plexa
