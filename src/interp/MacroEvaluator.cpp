/*
 * Evaluates macro expressions by rewriting them into the math parser's notation and keeping one
 * compiled parser per source text. Evaluate is the centre: it looks the text up, has it compiled
 * on first use and turns parser exceptions into block messages plus the error value. The
 * address-word methods gather an expression's text from neighbouring words, pass it to Evaluate
 * and apply a minus sign written after the letter. Compiled parsers read whichever variable table
 * is bound at the time.
 */
#include "interp/MacroEvaluator.h"

#include <cctype>

#include "interp/CheckedInt.h"
#include "ncwords/MacroVariableBinding.h"
#include "ncwords/MathParser.h"

namespace interp {

namespace {

using ParserError = CParserException<char>;

// Reads the evaluator's bound table; no table reads as "no document".
class TableSource : public MacroVariableSource {
 public:
  // Holds the address of the evaluator's table pointer, so a later Bind reaches expressions that
  // are already compiled.
  explicit TableSource(MacroVariables* const* vars) : vars_(vars) {}
  const double* ActiveMacroVariables() const override {
    return *vars_ ? (*vars_)->values.data() : nullptr;
  }

 private:
  MacroVariables* const* vars_;
};

bool ReplaceFirst(std::string& s, std::string_view from, std::string_view to) {
  const size_t at = s.find(from);
  if (at == std::string::npos) return false;
  s.replace(at, from.size(), to);
  return true;
}

}  // namespace

struct MacroEvaluator::Compiled {
  explicit Compiled(MacroVariables* const* vars) : source(vars) {}
  bool unsupported = false;
  // Declared before parser, which is bound to its address, so that it is destroyed after it.
  TableSource source;
  std::unique_ptr<MathParser> parser;
};

MacroEvaluator::MacroEvaluator(MacroVariables* vars, ReaderTexts texts)
    : vars_(vars), texts_(std::move(texts)) {}

MacroEvaluator::~MacroEvaluator() = default;

bool MacroEvaluator::Rewrite(std::string_view text, std::string& out) {
  static constexpr std::string_view kSteps[][2] = {
      {"[", "("},      {"]", ")"},       {"#", "V"},    {"EQ", "="},  {"LT", "<"},
      {"GT", ">"},     {"LE", "<="},     {"GE", ">="},  {"NE", "<>"}, {"FUP", "CEIL"},
      {"FIX", "FLOOR"}, {"AND", "&"}};
  out.assign(text);
  bool supported = true;
  // Each pass replaces one occurrence per step, and passes repeat until nothing changes:
  // [#1GE5]AND[#2LT3] ends as (V1>=5)&(V2<3).
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& step : kSteps) changed |= ReplaceFirst(out, step[0], step[1]);
    // The first OR that neither starts the text nor follows an O (the end of
    // FLOOR) is the logical or.
    for (size_t at = out.find("OR", 1); at != std::string::npos; at = out.find("OR", at + 1)) {
      if (out[at - 1] != 'O') {
        out.replace(at, 2, "|");
        changed = true;
        break;
      }
    }
    if (ReplaceFirst(out, "BIN", "")) changed = true, supported = false;
    if (ReplaceFirst(out, "BCD", "")) changed = true, supported = false;
  }
  return supported;
}

MacroEvaluator::Compiled& MacroEvaluator::Lookup(std::string_view text) {
  std::string key(text);
  auto it = cache_.find(key);
  if (it != cache_.end()) return *it->second;
  // A full cache is emptied as a whole, so the returned reference holds only until the next
  // Lookup.
  if (cache_.size() >= 4096) cache_.clear();
  auto c = std::make_unique<Compiled>(&vars_);
  std::string rewritten;
  c->unsupported = !Rewrite(text, rewritten);
  if (!c->unsupported) {
    c->parser = std::make_unique<MathParser>();
    BindMacroVariables(*c->parser, &c->source);
    c->parser->SetExpression(rewritten);
  }
  return *cache_.emplace(std::move(key), std::move(c)).first->second;
}

double MacroEvaluator::Evaluate(std::string_view text, int line, BlockMessageSink* sink) {
  if (text.empty()) {
    AddBlockMessage(sink, texts_, texts_.Get(1540, "Empty expression"), line);
    return 0.0;
  }
  // Tested before the lookup, so that oversized texts never enter the cache.
  if (text.size() > kMaxExpressionLength) {
    AddBlockMessage(sink, texts_, texts_.Get(1541, "Unexpected error in math parser"), line);
    return kErrorValue;
  }
  Compiled& c = Lookup(text);
  if (c.unsupported) {
    AddBlockMessage(sink, texts_, texts_.Get(1638, "Unsupported function"), line);
    return kErrorValue;
  }
  try {
    return c.parser->Evaluate();
  } catch (const ParserError& e) {
    AddBlockMessage(sink, texts_, CopyParserMessage(e), line);
  } catch (...) {
    AddBlockMessage(sink, texts_, texts_.Get(1541, "Unexpected error in math parser"), line);
  }
  return kErrorValue;
}

}  // namespace interp

namespace interp {

namespace {

double SignedAddressValue(const parseBlockEx& w, int j, double v) {
  // The vacant and error values are markers, and negating them would hide them from later
  // comparisons.
  if (w.len[j] == 2 && w.text[j][1] == '-' && v != kVacant && v != kErrorValue) return -v;
  return v;
}

}  // namespace

bool MacroEvaluator::EvaluateAddressWord(const parseBlockEx& w, int j, int line,
                                         BlockMessageSink* sink, double& value, int& taken) {
  taken = 0;
  if (!HasAddressExpression(w, j)) return false;
  std::string expr;
  if (w.flags[j] & kWordHashAfter) {
    // A # at the very end of the block leaves the text empty, which Evaluate reports and answers
    // with 0.0.
    if (j < w.count) {
      expr = w.text[j + 1];
      taken = 1;
      // For X#1+2 the bare number +2 that follows the variable belongs to the expression, giving
      // #1+2 and taken = 2.
      for (int k = j + 2; k <= w.count && w.letter[k] == kLetterBareNumber; ++k, ++taken)
        expr += w.text[k];
    }
  } else {
    expr = w.text[j + 1];
    taken = 1;
  }
  value = SignedAddressValue(w, j, Evaluate(expr, line, sink));
  return true;
}

bool MacroEvaluator::ResolveVariableWords(double* values, const parseBlockEx& w, int line,
                                          BlockMessageSink* sink) {
  bool any = false;
  for (int i = 1; i <= w.count; ++i) {
    // Every slot first gets the plain value, so the caller can use values for all words; w itself
    // is left unchanged.
    values[i] = w.value[i];
    if (!IsComputedLetter(w.letter[i])) continue;
    std::string expr;
    if (w.flags[i] & kWordHashAfter) {
      if (i < w.count) expr = w.text[i + 1];
    } else if (w.len[i] >= 1 && w.len[i] <= 2 && i < w.count && (w.flags[i + 1] & kWordExpression)) {
      expr = w.text[i + 1];
    } else {
      continue;
    }
    any = true;
    values[i] = SignedAddressValue(w, i, Evaluate(expr, line, sink));
  }
  return any;
}

}  // namespace interp
