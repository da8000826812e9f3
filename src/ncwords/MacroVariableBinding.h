#pragma once
// Binds an expression parser to the macro variables #0..#999 of the active
// document window: a name "V12" (how the macro evaluation writes #12) reads #12
// through the unknown-variable callback, a call "V(expr)" (#[expr]) reads the
// variable whose number is expr rounded half away from zero.
//
// With no active document window both return kFailedExpressionValue without an
// error. A name that does not begin with "V" throws "Unknown variable NAME";
// a number outside 0..999 throws "Unknown variable ..." as well.

#include <string>

#include "ncwords/MathParser.h"

inline constexpr int kMacroVariableCount = 1000;

// What the binding reads; the frame implements it over its active document
// window, tests over a plain array. Looked up again at every evaluation.
class MacroVariableSource {
 public:
  virtual ~MacroVariableSource() = default;
  // The variables #0..#999 of the active document window; null when none is active.
  virtual const double* ActiveMacroVariables() const = 0;
};

// Sets the parser's owner data to the source, the unknown-variable callback and
// the function "V" of one argument (registered once). The source must outlive
// the parser's evaluations; null reads as "no active document window".
void BindMacroVariables(MathParser& parser, MacroVariableSource* source);

double UnknownVariableCallback(MathParser* parser, std::string name);
double VariableFunctionV(MathParser* parser, const double* const values, const int count);
