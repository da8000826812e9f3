#include "textops/WordFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"
#include "textops/ReaderLimits.h"
#include "textops/TextLines.h"

namespace textops {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The reader takes an E behind an address number as its exponent when the E
// stands this many characters or more behind the letter.
constexpr size_t kExponentReach = 19;
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void Trim(std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, first);
}

std::string Printf(const std::string& format, double value) {
  char small[64];
  const int n = std::snprintf(small, sizeof small, format.c_str(), value);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format.c_str(), value);
  big.resize(static_cast<size_t>(n));
  return big;
}

// printf's "%[+][#][0]W.Pf" without its cost: to_chars rounds the exact
// binary value as printf does. Other format texts go to snprintf.
std::string FormatFixed(const std::string& format, double value) {
  size_t i = 1;
  bool plus = false, point = false, zeros = false;
  for (; i < format.size(); ++i) {
    if (format[i] == '+') plus = true;
    else if (format[i] == '#') point = true;
    else if (format[i] == '0') zeros = true;
    else break;
  }
  int width = 0, precision = 0;
  const char* end = format.data() + format.size();
  auto w = std::from_chars(format.data() + i, end, width);
  if (format.empty() || format[0] != '%' || w.ec != std::errc() || w.ptr == end || *w.ptr != '.' ||
      !std::isfinite(value))
    return Printf(format, value);
  auto p = std::from_chars(w.ptr + 1, end, precision);
  if (p.ec != std::errc() || p.ptr + 1 != end || *p.ptr != 'f' || precision > 40 || width > 64)
    return Printf(format, value);
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  if (r.ec != std::errc()) return Printf(format, value);
  std::string s(buf, r.ptr);
  if (point && precision == 0) s.push_back('.');
  const bool negative = !s.empty() && s[0] == '-';
  if (plus && !negative) s.insert(0, 1, '+');
  if (static_cast<int>(s.size()) < width) {
    const size_t pad = static_cast<size_t>(width) - s.size();
    s.insert(zeros ? ((negative || plus) ? 1 : 0) : 0, pad, zeros ? '0' : ' ');
  }
  return s;
}

// A plain number: an optional sign, digits with at most one point, one digit at least.
bool IsPlainNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) digit = true;
    else if (s[i] == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

bool InLetters(std::string_view letters, char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return letters.find(c) != std::string_view::npos;
}

// The number of a word written behind its letter(s): value, minus zero kept.
double WordValue(double value, std::string_view number) {
  if (value == 0.0 && !number.empty() && number.front() == '-') return kNegativeZero;
  return value;
}

class GCodeFormatter {
 public:
  GCodeFormatter(const NcWordContext& context, std::string_view letters, const WordFormatOptions& o)
      : context_(context), letters_(letters), o_(o), format_(BuildWordFormat(o)),
        table_(std::make_unique<parseBlockEx>()) {
    context_.nulSubstitute = 0;  // the byte that stands for NUL stays in the words
  }

  void Line(std::string_view text, size_t start, const TextLine& line, std::string& out) {
    parseBlockEx& t = *table_;
    TokenizeBlock(t, text, static_cast<int>(start), context_);
    const std::string_view src = line.text;
    const int formatted = t.count == parseBlockEx::kMaxWords ? t.count - 1 : t.count;
    // Text the tokenizer did not take: the words past its table, the rest behind a NUL.
    size_t rest = src.size();
    if (formatted < t.count) rest = static_cast<size_t>(t.pos[t.count]);
    else if (static_cast<size_t>(t.blockLength) < src.size()) rest = static_cast<size_t>(t.blockLength);
    const size_t lineStart = out.size();
    size_t wordEnd = 0;  // where the last word written ends in the source
    bool longNumber = false;  // the last word written got a number an E behind it would extend
    for (int k = 1; k <= formatted; ++k) {
      const size_t at = static_cast<size_t>(t.pos[k]);
      const size_t next = k < formatted ? static_cast<size_t>(t.pos[k + 1]) : rest;
      // The word as it stands in the source, without the blanks behind it
      // (a word like "LE " or "LIMS=3000 " holds its blank).
      size_t end = std::max(next, at);
      while (end > at && src[end - 1] == ' ') --end;
      const bool spaceBefore = k > 1 && at > wordEnd;
      const std::string& w = t.text[k];
      const int32_t letter = t.letter[k];
      // An E right behind a long number would read as its exponent: it stays a word of its own.
      if ((spaceBefore || (longNumber && (src[at] == 'E' || src[at] == 'e'))) && out.size() > lineStart)
        out.push_back(' ');
      longNumber = false;
      if (letter >= 'A' && letter <= 'Z' && w.size() > 1 && IsAsciiLetter(w[0]) && InLetters(letters_, w[0]) &&
          !(t.flags[k] & kWordHashAfter) && IsPlainNumber(std::string_view(w).substr(1))) {
        out.push_back(static_cast<char>(letter));
        const std::string number = FormatWordNumber(WordValue(t.value[k], std::string_view(w).substr(1)), format_,
                                                    (t.flags[k] & kWordPoint) != 0, o_);
        out += number;
        longNumber = number.size() >= kExponentReach;
      } else {
        out.append(src.substr(at, end - at));
      }
      wordEnd = end;
    }
    if (rest < src.size()) {
      if (out.size() > lineStart && rest > wordEnd) out.push_back(' ');
      out.append(src.substr(rest));
    }
    AppendLineEnd(out, line.end);
  }

 private:
  NcWordContext context_;
  std::string_view letters_;
  const WordFormatOptions& o_;
  std::string format_;
  std::unique_ptr<parseBlockEx> table_;
};

// Conversational: " X " patterns close up with their number ("L X 10" ->
// "L X10"), then the words are rewritten token by token. A chosen letter
// that still stands alone ("X", "IX") takes the token behind it when that
// begins with no letter, wherever it stands and whatever parted them (a second
// "X 5", "X  5", "X,5"): the words come out one blank apart, and the next run
// would join them else.
// A token that begins with this character joins a letter standing before it:
// no letter, separator, comment or quoted text.
bool JoinsLetter(char c) {
  return !IsAsciiLetter(c) && static_cast<unsigned char>(c) > ' ' && c != ',' && c != ';' && c != '`';
}

// The lines that name the program ("0 BEGIN PGM X12 MM", "END PGM X12 MM"):
// their words are the program's name and unit, never numbers, and a control
// compares the two lines as they stand.
bool ProgramNameLine(std::string_view line) {
  size_t i = 0;
  auto blanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  auto word = [&](std::string_view w) {
    if (line.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if ((line[i + k] & ~0x20) != w[k]) return false;
    i += w.size();
    return true;
  };
  blanks();
  while (i < line.size() && IsDigit(line[i])) ++i;
  blanks();
  if (!word("BEGIN") && !word("END")) return false;
  const size_t before = i;
  blanks();
  return i > before && word("PGM") && (i == line.size() || line[i] == ' ' || line[i] == '\t');
}

void ConversationalLine(std::string_view lineText, std::string_view letters, const WordFormatOptions& o,
                        const std::string& format, std::string& out) {
  std::string s(lineText);
  for (char letter : letters) {
    const std::string patterns[2] = {std::string{' ', letter, ' '}, std::string{' ', 'I', letter, ' '}};
    const int count = (letter == 'X' || letter == 'Y' || letter == 'Z') ? 2 : 1;
    for (int p = 0; p < count; ++p) {
      // Not in a comment or a quoted text: those stay as they are.
      const size_t quoted = s.find_first_of(";`");
      const size_t at = s.find(patterns[p]);
      if (at == std::string::npos || (quoted != std::string::npos && at + patterns[p].size() > quoted)) continue;
      // Kept apart when a letter stands right behind the pattern, " IX "
      // and the end of the line included, as the reader keeps them ("IX Q1",
      // "Z X" are two words each), and before a comment or a quoted text.
      const size_t last = at + patterns[p].size() - 1;
      if (last + 1 >= s.size() || JoinsLetter(s[last + 1])) s.erase(last, 1);
    }
  }
  // The tokens; a comment (";" and the rest of the line) is the last.
  std::vector<std::string_view> tokens;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c == ',') {
      ++i;
      continue;
    }
    size_t j = i;
    if (c == ';') {
      j = n;
    } else if (c == '`') {
      const size_t close = s.find('`', i + 1);
      j = close == std::string::npos ? n : close + 1;
    } else {
      while (j < n && static_cast<unsigned char>(s[j]) > ' ' && s[j] != ',' && s[j] != ';') ++j;
    }
    tokens.emplace_back(s.data() + i, j - i);
    i = j;
  }
  // "X" of a chosen letter, or "IX", "IY", "IZ".
  auto aloneLetter = [&](std::string_view t) {
    if (t.size() == 2 && t[0] == 'I' && (t[1] == 'X' || t[1] == 'Y' || t[1] == 'Z')) t.remove_prefix(1);
    return t.size() == 1 && letters.find(t[0]) != std::string_view::npos;
  };
  std::string joined;
  for (size_t k = 0; k < tokens.size(); ++k) {
    std::string_view token = tokens[k];
    const char c = token[0];
    // The comment, and a quoted text that is never closed, stay as they are:
    // they run to the end of the line.
    if (c == ';' || (c == '`' && (token.size() < 2 || token.back() != '`'))) {
      out.append(token);
      return;
    }
    if (aloneLetter(token) && k + 1 < tokens.size() && JoinsLetter(tokens[k + 1][0])) {
      joined.assign(token);
      joined.append(tokens[++k]);
      token = joined;
    }
    double value = 0;
    char letter = 0;
    bool hasPoint = false, incremental = false, polar = false;
    size_t digitsAt = 0;
    while (digitsAt < token.size() && IsAsciiLetter(token[digitsAt])) ++digitsAt;
    if (c != '`' && digitsAt > 0 && IsPlainNumber(token.substr(digitsAt)) &&
        SplitWordLettersNumber(token, value, letter, hasPoint, incremental, polar) && !polar &&
        letters.find(letter) != std::string_view::npos) {
      if (incremental) out.push_back('I');
      out.push_back(letter);
      out += FormatWordNumber(WordValue(value, token.substr(digitsAt)), format, hasPoint, o);
    } else {
      out.append(token);
    }
    out.push_back(' ');
  }
}

}  // namespace

std::string BuildWordFormat(const WordFormatOptions& o) {
  std::string f = "%";
  if (o.plus) f += '+';
  if (o.withPoint) f += '#';
  if (!o.suppressLeading) f += '0';
  f += std::to_string(o.digitsBefore + o.digitsAfter + (o.withPoint ? 1 : 0));
  f += '.';
  f += std::to_string(o.withPoint ? o.digitsAfter : 0);
  f += 'f';
  return f;
}

std::string FormatNumber(double value, const std::string& format, bool writtenWithPoint, const WordFormatOptions& o) {
  if (value == kNegativeZero) value = 0.0;
  if (!writtenWithPoint) value /= std::pow(10.0, o.decimalsAssumed);
  if (!o.withPoint) value *= std::pow(10.0, o.digitsAfter);
  std::string s = FormatFixed(format, value);
  // A value that rounds to zero has no sign (a minus zero neither): the
  // field keeps its width, and the next run gives the same text.
  if (std::isfinite(value) && s.find_first_of("123456789") == std::string::npos &&
      s.find_first_of("+-") != std::string::npos) {
    std::string unsigned_ = format;
    if (const size_t plus = unsigned_.find('+'); plus != std::string::npos) unsigned_.erase(plus, 1);
    s = FormatFixed(unsigned_, 0.0);
  }
  if (o.suppressTrailing)
    for (size_t k = s.size(); k > 0 && s[k - 1] == '0'; --k) s[k - 1] = ' ';
  Trim(s);
  if (o.suppressLeading && !s.empty()) {
    if ((s[0] == '+' || s[0] == '-') && s.size() > 1 && s[1] == '0')
      s.erase(1, 1);
    else if (s[0] == '0')
      s.erase(0, 1);
  }
  if (o.withPoint) {
    if (o.oneBefore) {
      if (!s.empty() && s[0] == '.')
        s.insert(0, 1, '0');
      else if (s.size() > 1 && (s[0] == '+' || s[0] == '-') && s[1] == '.')
        s.insert(1, 1, '0');
    }
    if (o.oneAfter && !s.empty() && s.back() == '.') s.push_back('0');
  } else if (o.oneBefore || o.oneAfter) {
    Trim(s);
    if (s.empty()) s.assign(1, '0');
  }
  if (s == "." || s == "+." || s == "-.") s.clear();
  return s;
}

std::string FormatWordNumber(double value, const std::string& format, bool writtenWithPoint,
                             const WordFormatOptions& o) {
  if (o.noDecimalOnZero && (value == 0.0 || value == kNegativeZero)) return "0";
  std::string s = FormatNumber(value, format, writtenWithPoint, o);
  // A value that rounds to zero is a zero, as the next run reads it.
  if (o.noDecimalOnZero && std::isfinite(value) && s.find_first_of("123456789") == std::string::npos) return "0";
  // A letter never stands without its number: it would take the value of a
  // bracket behind it, or join the word behind it.
  if (s.empty()) return "0";
  return s;
}

FormatResult FormatWords(std::string_view text, const NcWordContext& context, std::string_view letters,
                         const WordFormatOptions& o, platform::ProgressSink* progress) {
  FormatResult r;
  if (context.kind != ProgramKind::GCode && context.kind != ProgramKind::Conversational) {
    r.text.assign(text);
    return r;
  }
  std::string& out = r.text;
  out.reserve(text.size() + text.size() / 4);
  platform::ProgressSteps steps(progress, text.size());
  if (progress && !steps.Step(0)) return FormatResult{{}, 0, true};
  const std::string format = BuildWordFormat(o);
  GCodeFormatter gcode(context, letters, o);
  LineCursor lines(text);
  TextLine line;
  parseBlockEx scratch;
  for (unsigned count = 1; lines.Next(line); ++count) {
    if (context.kind == ProgramKind::GCode) {
      const size_t lineStart = out.size();
      gcode.Line(text, lines.OffsetOf(line), line, out);
      std::string_view written = std::string_view(out).substr(lineStart);
      written = written.substr(0, written.find_first_of("\r\n"));
      if (ChangedPastReaderLimit(line.text, written, context, scratch)) r.pastLimit.push_back(static_cast<int>(count - 1));
    } else {
      if (IsCommentOnlyLine(line.text, ProgramKind::Conversational, std::string_view()) ||
          ProgramNameLine(line.text))
        out.append(line.text);
      else
        ConversationalLine(line.text, letters, o, format, out);
      AppendLineEnd(out, line.end);
    }
    if (progress && (count & 4095) == 0 && !steps.Step(lines.Offset())) return FormatResult{{}, 0, true};
  }
  return r;
}

}  // namespace textops
