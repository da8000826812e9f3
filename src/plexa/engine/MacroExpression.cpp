// Macro expressions: the macro words rewritten into the parser's syntax, the
// variables bound, the value computed; and the output-line builder.
#include <cmath>

#include "plexa/engine/MacroEngine.h"

namespace plexa {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One pass of the rewriting: the first occurrence of each word, in order.
bool RewritePass(std::string& t) {
  static const std::pair<const char*, const char*> words[] = {
      {"[", "("},  {"]", ")"},  {"EQ", "="},       {"LT", "<"},        {"GT", ">"}, {"LE", "<="}, {"GE", ">="},
      {"NE", "<>"}, {"FUP", "CEIL"}, {"FIX", "FLOOR"}, {"AND", "&"}, {"OR", "|"}, {"MOD", "%"}};
  bool changed = false;
  for (const auto& [from, to] : words) {
    size_t p = t.find(from);
    if (std::string(from) == "OR")  // the OR at the end of FLOOR is not the operator
      while (p != std::string::npos && p > 0 && t[p - 1] == 'O') p = t.find(from, p + 1);
    if (p == std::string::npos) continue;
    t.replace(p, std::char_traits<char>::length(from), to);
    changed = true;
  }
  return changed;
}

}  // namespace

double MacroEngine::EvaluateExpression(std::string text) {
  const std::string original = text;
  for (size_t guard = text.size() + 8; guard > 0 && RewritePass(text); --guard) {
  }

  // Bind every #n as the parser variable Vn.
  for (size_t p; (p = text.find('#')) != std::string::npos;) {
    size_t e = p + 1;
    while (e < text.size() && IsDigit(text[e])) ++e;
    std::string digits = text.substr(p + 1, e - p - 1);
    const size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string::npos ? (digits.empty() ? "" : "0") : digits.substr(nz);
    if (!digits.empty()) {
      if (digits.size() > 4 || std::stoi(digits) >= kNumVarCount) {
        EmitLine(TextOrDefault(214, "Error: Numeric variable number is invalid"));
        return kFailedExpressionValue;
      }
      parser_.SetVariable("V" + digits, numVars_[std::stoi(digits)]);
    }
    text.replace(p, e - p, "V" + digits);
  }

  if (text.find('$') != std::string::npos || text.find('"') != std::string::npos) return CompareAlphaValues(text);

  parser_.SetExpression(text);
  try {
    return parser_.Evaluate();
  } catch (const ParserIntegerFault&) {
    EmitLine(TextOrDefault(228, "Error: Unexpected error in math parser"));
  } catch (const ParserException& e) {
    if (verbose_) EmitLine(CopyParserMessage(e) + " : " + original);
  } catch (...) {
    EmitLine(TextOrDefault(228, "Error: Unexpected error in math parser"));
  }
  return kFailedExpressionValue;
}

bool MacroEngine::EmitTokenLine(size_t start, const std::vector<std::string>& tokens, const std::vector<int>& kinds) {
  for (size_t i = start; i < kinds.size(); ++i) {
    const int k = kinds[i];
    if (k == Keyword || k == Relation || k == Assign || k == LabelMark || k == AlphaAssign) return false;
  }
  std::string line;
  for (size_t i = start; i < tokens.size(); ++i) {
    switch (kinds[i]) {
      case Other:
      case Operator:
      case Number:
        line += tokens[i];
        break;
      case NumVarMark: {
        if (i + 1 >= tokens.size()) break;  // a mark at the end adds nothing
        const std::string t = NumericVarText(tokens[++i]);
        if (t == "ERR") {
          EmitLine(TextOrDefault(226, "Error: Numeric variable number is invalid"));
          return false;
        }
        line += t;
        break;
      }
      case AlphaVarMark: {
        if (i + 1 >= tokens.size()) break;
        const std::string& number = tokens[++i];
        const long long n = VariableNumber(number);
        if (n != 1000 && (n < 0 || n >= kAlphaVarCount)) {
          EmitLine(TextOrDefault(216, "Error: Alphanumeric variable number is invalid"));
          return false;
        }
        line += AlphaVarText(number);
        break;
      }
      case Bracket: {
        double v = EvaluateExpression(tokens[i]);
        if (std::isnan(v) || std::fabs(v) < 0.000001) v = 0;
        line += TrimControl(FormatFixed(v, 4));
        break;
      }
      default:
        break;
    }
  }
  if (line.empty()) return false;
  EmitLine(line);
  return true;
}

}  // namespace plexa
