#pragma once
// Evaluation of custom-macro expressions (#n, #[..], [ ], EQ NE GT LT GE LE,
// AND OR, FIX FUP and the parser's functions) against one explicit table of
// macro variables. Failures become block messages and the error value; an
// empty text gives 0.0 after its message. Compiled expressions are kept by
// their text, so a loop evaluates its condition without compiling again.
//
// Variables: #n reads variable n of the bound table, #[e] variable round(e);
// a number outside 0..999 fails with "Unknown variable ...".

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "interp/BlockMessageSink.h"
#include "interp/MacroVariables.h"
#include "interp/ReaderTexts.h"
#include "ncwords/Tokenizer.h"

namespace interp {

class MacroEvaluator {
 public:
  explicit MacroEvaluator(MacroVariables* vars = nullptr, ReaderTexts texts = {});
  ~MacroEvaluator();
  MacroEvaluator(const MacroEvaluator&) = delete;
  MacroEvaluator& operator=(const MacroEvaluator&) = delete;

  void Bind(MacroVariables* vars) { vars_ = vars; }
  MacroVariables* Variables() const { return vars_; }
  void SetTexts(ReaderTexts texts) { texts_ = std::move(texts); }
  const ReaderTexts& Texts() const { return texts_; }

  // Messages are given in the name of the 0-based line.
  double Evaluate(std::string_view text, int line, BlockMessageSink* sink);

  // Values of the block's words (slots 1..count): the word's value, or for an
  // address word written with a variable or a bracket expression (X#101,
  // X-#5, X[#1+2]) its evaluated value. True when any word was evaluated.
  bool ResolveVariableWords(double* values, const parseBlockEx& words, int line,
                            BlockMessageSink* sink);

  // Address word j written with a variable or a bracket expression (X#1,
  // X-#1, X#1+2, X[#1+2], X-[#1]): evaluates the expression into value,
  // negated for "X-" (the vacant and the error value stay as they are), and
  // gives the number of words after j that the expression took. False, with
  // nothing evaluated, for a word written plainly.
  bool EvaluateAddressWord(const parseBlockEx& w, int j, int line, BlockMessageSink* sink,
                           double& value, int& taken);
  // Whether address word j is written with a variable or an expression (what
  // EvaluateAddressWord evaluates).
  static bool HasAddressExpression(const parseBlockEx& w, int j) {
    return (w.flags[j] & kWordHashAfter) ||
           (w.len[j] >= 1 && w.len[j] <= 2 && j < w.count && (w.flags[j + 1] & kWordExpression));
  }

  // Letter codes of words that may be written with a variable or an
  // expression: address letters other than N G P L O.
  static bool IsComputedLetter(int L) {
    if (L <= kLetterPassed) return false;
    if (L >= 128) return true;
    switch (L >= 'a' && L <= 'z' ? L - 'a' + 'A' : L) {
      case 'N': case 'G': case 'P': case 'L': case 'O': case '#': case '(': case ' ':
        return false;
      default:
        return true;
    }
  }

  // The rewriting into the parser's notation; false when the text uses BIN or
  // BCD (unsupported). Exposed for tests.
  static bool Rewrite(std::string_view text, std::string& out);

  // Longest expression text that is evaluated.
  static constexpr size_t kMaxExpressionLength = 65536;

 private:
  struct Compiled;
  Compiled& Lookup(std::string_view text);

  MacroVariables* vars_;
  ReaderTexts texts_;
  std::unordered_map<std::string, std::unique_ptr<Compiled>> cache_;
};

}  // namespace interp
