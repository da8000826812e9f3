// Session state, output lines, language texts and the variable texts.
#include "plexa/engine/MacroEngine.h"

#include <charconv>
#include <cmath>

#include "platform/Cp1252.h"
#include "platform/Prompter.h"

namespace plexa {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Returns 0 for an empty text, for one with a non-digit and for "0" alike, so callers cannot tell
// these apart.
long long MacroEngine::VariableNumber(const std::string& text) {
  if (text.empty()) return 0;
  long long n = 0;
  for (char c : text) {
    if (!IsDigit(c)) return 0;
    n = n * 10 + (c - '0');
    // Tested after each digit, so n stays far from overflowing however long the text is;
    // 2147483648 gives -1.
    if (n > 2147483647) return -1;
  }
  return n;
}

MacroEngine::MacroEngine(MacroHost* host) : host_(host), keywords_(DefaultKeywords()) {}

bool MacroEngine::EmitLine(const std::string& text) {
  if (!host_) return false;
  host_->OutputLine(text);
  return true;
}

bool MacroEngine::HasText(int number) const {
  const std::string* t = host_ ? host_->LanguageText(number) : nullptr;
  return t && !t->empty();
}

std::string MacroEngine::TextOrDefault(int number, const char* english) const {
  // HasText is true only with a host and a non-null text, which is what allows the dereference.
  return HasText(number) ? *host_->LanguageText(number) : std::string(english);
}

void MacroEngine::ErrorBox(const std::string& text) const {
  platform::MessageRequest req;
  req.caption = "";
  req.text = platform::cp1252ToUtf8(text);  // the box takes UTF-8
  req.buttons = platform::Buttons::Ok;
  platform::prompter().message(req);
}

std::string MacroEngine::FormatFixed(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 100) decimals = 100;
  // The largest double has 309 digits before the point; with a sign, the point and 100 decimals
  // that makes 411 characters, so 512 hold every result.
  std::string buf(512, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  buf.resize(r.ptr - buf.data());
  return buf;
}

std::string MacroEngine::FormatGeneral(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // 1e+20 -> 1E20, 2.5e-08 -> 2.5E-8
  const size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    std::string sign;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
      if (exp[0] == '-') sign = "-";
      exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + sign + exp;
  }
  return s;
}

// Returns the text "ERR" for a number outside the table, which SubstituteText tests for. An empty
// number reads as #0.
std::string MacroEngine::NumericVarText(const std::string& number) const {
  const long long n = VariableNumber(number);
  if (n < 0 || n >= kNumVarCount) return "ERR";
  double v = numVars_[n];
  // The vacant value shows as nothing only in null-variable mode; otherwise it is formatted like
  // any other number.
  if (nullVars_ && v == kVacantValue) return "";
  const int d = numDecimals_[n];
  // With 3 decimals, magnitudes below 0.00001 become plain 0, so -0.000001 shows as 0.000 and not
  // as -0.000. NaN shows as 0 too.
  if (std::isnan(v) || std::fabs(v) < std::pow(10.0, -(d + 2))) v = 0;
  return TrimControl(FormatFixed(v, d));
}

std::string MacroEngine::AlphaVarText(const std::string& number) const {
  const long long n = VariableNumber(number);
  // 1000 lies outside the table, so it has to be handled before the range check. Number 0, which a
  // bare "$" also yields, gives one blank.
  if (n == 1000) return DayCode();
  if (n == 0) return " ";
  if (n < 0 || n >= kAlphaVarCount) return std::string();
  return TrimControl(alphaVars_[n]);
}

// Two or more digits of year since 2000 are followed by a three-digit day of the year: day 32 of
// 2024 gives 24032, and day 7 of 2005 gives 5007 without a leading zero.
std::string MacroEngine::DayCode() const {
  if (!host_) {
    // With no host set, a throwaway one supplies the inherited Today(); the two overrides are
    // there only so that it can be constructed.
    struct Clock : MacroHost {
      void OutputLine(const std::string&) override {}
      std::optional<std::string> AskValue(const std::string&, bool) override { return std::nullopt; }
    } clock;
    const LocalDate d = clock.Today();
    return std::to_string((d.year - 2000) * 1000 + d.dayOfYear);
  }
  const LocalDate d = host_->Today();
  return std::to_string((d.year - 2000) * 1000 + d.dayOfYear);
}

// Serves "#" and "$" alike: the character at pos is not looked at and the result always begins
// with "#". Its length therefore equals that of the reference in the text, and callers use it to
// erase or replace: "$12A" at 0 gives "#12", three characters.
std::string MacroEngine::ExtractVarNumber(const std::string& text, size_t pos) {
  std::string r = "#";
  for (size_t i = pos + 1; i < text.size() && IsDigit(text[i]); ++i) r += text[i];
  return r;
}

std::string MacroEngine::MacroFileName() const {
  const size_t slash = macroPath_.find_last_of("/\\");
  std::string name = slash == std::string::npos ? macroPath_ : macroPath_.substr(slash + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::string MacroEngine::ReplaceDateTimeName(std::string text) const {
  const std::pair<const char*, std::string> words[] = {
      {"$date", host_ ? host_->DateText() : std::string()},
      {"$time", host_ ? host_->TimeText() : std::string()},
      {"$name", MacroFileName()}};
  for (const auto& [word, value] : words) {
    size_t from = 0;
    for (size_t p; (p = text.find(word, from)) != std::string::npos;) {
      // 5 is the length of each of the three words. Searching on after the inserted value keeps a
      // value that contains its own word from looping forever.
      text.replace(p, 5, value);
      from = p + value.size();
    }
  }
  return text;
}

// Works in place, so after a failure the references before the bad one are already replaced.
bool MacroEngine::ReplaceAlphaRefs(std::string& text) {
  size_t from = 0;
  for (size_t p; (p = text.find('$', from)) != std::string::npos;) {
    const std::string r = ExtractVarNumber(text, p);
    const std::string digits = r.substr(1);
    const long long n = VariableNumber(digits);
    if (n != 1000 && (n < 0 || n >= kAlphaVarCount)) {
      EmitLine(TextOrDefault(216, "Error: Alphanumeric variable number is invalid"));
      return false;
    }
    const std::string value = AlphaVarText(digits);
    text.replace(p, r.size(), value);
    from = p + value.size();  // an inserted value is not scanned again
  }
  return true;
}

// Replaces number references first, then the $ words, then the $ references. The words must go
// before the $ references, or the "$" of "$date" would be read as $0 and leave a blank and "date".
// As numbers come first, a "#" inside an inserted $ text stays as it is. On a bad number the
// result is kStopCode as text, which callers have to check for.
std::string MacroEngine::SubstituteText(const std::string& input) {
  std::string text = input;
  // The search restarts at the beginning each time; this ends because a formatted number contains
  // no "#".
  for (size_t p; (p = text.find('#')) != std::string::npos;) {
    const std::string r = ExtractVarNumber(text, p);
    text.erase(p, r.size());
    const std::string t = NumericVarText(r.substr(1));
    if (t == "ERR") {
      EmitLine(TextOrDefault(214, "Error: Numeric variable number is invalid"));
      return std::to_string(kStopCode);
    }
    text.insert(p, t);
  }
  text = ReplaceDateTimeName(text);
  if (!ReplaceAlphaRefs(text)) return std::to_string(kStopCode);
  return text;
}

// Rewrites the line in macroLines_, trimmed, and returns true if it held a "#[", else leaves it
// alone and returns false. In X#[#5+1], the piece [#5+1] is evaluated; if that gives 8, the line
// becomes X#8.
bool MacroEngine::ResolveIndirectRefs(int lineIndex) {
  std::string line = TrimControl(macroLines_[lineIndex]);
  if (line.empty() || line.find("#[") == std::string::npos) return false;
  int depth = 0;
  // Each pass replaces one "#[...]" by a plain reference; bounded by the
  // number of references the line can hold.
  for (size_t guard = line.size(); guard > 0; --guard) {
    const size_t q = line.find("#[");
    if (q == std::string::npos) break;
    std::string collected;
    for (size_t k = q + 1; k < line.size(); ++k) {
      const char c = line[k];
      // The depth count lets inner brackets pass into the expression, so a nested reference goes
      // to EvaluateExpression together with its outer one.
      if (c == '[') ++depth;
      else if (c == ']') --depth;
      if ((c == '[' || c == ']') && depth == 0) break;
      collected += c;
    }
    if (collected.empty()) break;
    const size_t b = collected.size();
    collected += "]";
    const double x = EvaluateExpression(collected);
    // Zero decimals round the result to a whole variable number: 7.6 gives #8.
    const std::string r = "#" + FormatFixed(x, 0);
    // b counts the opening bracket and the inside; the 2 adds the "#" and the closing bracket.
    // Without a closing bracket that would pass the end of the line, hence the limit.
    line.erase(q, std::min(b + 2, line.size() - q));
    line.insert(q, r);
  }
  macroLines_[lineIndex] = line;
  return true;
}

// Compares the first $ variable with the text between double quotes and returns 1 or 0; a
// condition without a "$" gives 0. For $5="AB" the last character, the closing quote, is not
// looked at, and the right side is still AB.
double MacroEngine::CompareAlphaValues(const std::string& condition) const {
  if (condition.size() < 2) return 0.0;
  const size_t last = condition.size() - 1;  // characters 0..last-1 are looked at
  std::string left;
  bool haveLeft = false;
  for (size_t i = 0; i < last; ++i)
    if (condition[i] == '$') {
      left = AlphaVarText(ExtractVarNumber(condition, i).substr(1));
      haveLeft = true;
      break;
    }
  std::string right;
  bool inQuote = false;
  for (size_t i = 0; i < last; ++i) {
    if (condition[i] == '"') inQuote = !inQuote;
    else if (inQuote) right += condition[i];
  }
  if (!haveLeft) return 0.0;
  auto has = [&](const char* op) { return condition.find(op) != std::string::npos; };
  // Compares byte by byte, so case counts: "AB" sorts before "ab", and a text before a longer one
  // that begins with it.
  const int c = left.compare(right);
  if (has("<>") && c != 0) return 1.0;
  if (has(">=") && c >= 0) return 1.0;
  if (has("<=") && c <= 0) return 1.0;
  // The one-character tests also match within a two-character operator but cannot turn a false
  // result true: for ">=" with c below 0, both "=" and ">" fail and the result is 0.
  if (has("=") && c == 0) return 1.0;
  if (has(">") && c > 0) return 1.0;
  if (has("<") && c < 0) return 1.0;
  return 0.0;
}

}  // namespace plexa
