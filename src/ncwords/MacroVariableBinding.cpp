/*
 * Lets expressions read macro variables by name or by computed number. BindMacroVariables stores
 * the source in the parser, and both callbacks fetch the array from it at each call, so a change
 * of the active window needs no new binding.
 */
#include "ncwords/MacroVariableBinding.h"

#include <charconv>
#include <cmath>

namespace {

const double* ActiveVariables(MathParser* parser) {
  // The cast relies on the owner data being what BindMacroVariables stored; other owner data would
  // be misread.
  auto* source = parser ? static_cast<MacroVariableSource*>(parser->OwnerData()) : nullptr;
  return source ? source->ActiveMacroVariables() : nullptr;
}

std::string FormatNumber(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void BindMacroVariables(MathParser& parser, MacroVariableSource* source) {
  parser.SetOwnerData(source);
  parser.SetUnknownVariableCallback(UnknownVariableCallback);
  // AddFunction throws on a name it already has, so this check allows binding again.
  if (!parser.FunctionExists("V")) parser.AddFunction("V", 1, VariableFunctionV);
}

double UnknownVariableCallback(MathParser* parser, std::string name) {
  const double* vars = ActiveVariables(parser);
  if (!vars) return kFailedExpressionValue;
  if (name.empty() || name[0] != 'V') throw ParserException("Unknown variable " + name);
  // The digits right after "V" (none: #0); "V12A" reads #12.
  long n = 0;
  for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    n = n * 10 + (name[i] - '0');
    // Testing inside the loop stops a long digit string before n can overflow.
    if (n >= kMacroVariableCount) throw ParserException("Unknown variable " + name);
  }
  return vars[n];
}

double VariableFunctionV(MathParser* parser, const double* const values, const int) {
  const double* vars = ActiveVariables(parser);
  if (!vars) return kFailedExpressionValue;
  const double x = values[0];
  const double r = x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
  // Written as a negation so that NaN is rejected too. 2.5 reads #3, -0.4 rounds to #0, and 999.5
  // becomes 1000 and throws.
  if (!(r >= 0 && r < kMacroVariableCount)) throw ParserException("Unknown variable V(" + FormatNumber(r) + ")");
  return vars[static_cast<int>(r)];
}
