// The macro side of one block of the G-code reader: IF..THEN, macro-call
// arguments, assignments, the #3000 alarm and #3006 warning, and address
// words written with a variable or a bracket expression.
#include <cctype>
#include <string_view>

#include "interp/CheckedInt.h"
#include "interp/IsoReader.h"
#include "interp/MacroArguments.h"

namespace interp {

// Works on the raw words before they are decoded, because ReadBlock picks IF..THEN handling and
// argument binding from these flags. modalCall_ is not reset per block: G66 sets it and it holds
// until a G67.
void IsoReader::MacroPreScan() {
  for (int j = 1; j <= w_.count; ++j) {
    if (w_.letter[j] == 'G') {
      const double v = w_.value[j];
      if (v == 65) macroCallInBlock_ = true;
      if (v == 66) macroCallInBlock_ = modalCall_ = true;
      if (v == 67) macroCallInBlock_ = modalCall_ = false;
    }
    if (j >= 3 && IsKeyword(w_, j, kKeywordThen)) ifThenBlock_ = true;
  }
}

// Returns 0 when the block is to be dropped (zero condition, or no IF, bracket and THEN in a row),
// and 1 when that part was cut out and ReadBlock must tokenize the rest again. On 1, text views
// cut, so cut has to outlive it.
int IsoReader::IfThen(int line, std::string_view& text, std::string& cut) {
  for (int j = 1; j + 2 <= w_.count; ++j) {
    if (!IsKeyword(w_, j, kKeywordIf) || !(w_.flags[j + 1] & kWordExpression) || !IsKeyword(w_, j + 2, kKeywordThen))
      continue;
    const double c = eval_.Evaluate(w_.text[j + 1], line, in_.messages);
    if (c == 0.0) return 0;
    const size_t from = static_cast<size_t>(w_.pos[j]);
    const size_t to = static_cast<size_t>(w_.pos[j + 2] + w_.len[j + 2]);
    // Copied first, since on a later pass text may already point into cut, which is replaced
    // below. IF[#1EQ1]THEN#2=5 gives from 0 and to 13, leaving #2=5.
    std::string rest(text);
    if (from < rest.size()) rest.erase(from, std::min(rest.size(), to) - from);
    cut = std::move(rest);
    text = cut;
    return 1;
  }
  return 0;
}

// The order matters: arguments are evaluated while the caller's locals are still in place, then
// those are saved and vacated, and only then are the new ones set.
void IsoReader::MacroCallArguments(int line) {
  double values[parseBlockEx::kSlots];
  eval_.ResolveVariableWords(values, w_, line, in_.messages);
  for (int k = 0; k < 34; ++k) {
    callSave_[k] = vars_[k];
    vars_[k] = kVacant;
  }
  SetCallArguments(vars_, w_, values);
  if (modalCall_)
    for (int k = 0; k < 34; ++k) modalArgs_[k] = vars_[k];
}

bool IsoReader::EvaluateAddressWord(int j, int line, bool& evaluated) {
  if (!MacroEvaluator::HasAddressExpression(w_, j)) return true;  // written plainly
  double v = 0;
  int taken = 0;
  if (!eval_.EvaluateAddressWord(w_, j, line, in_.messages, v, taken)) return true;
  evaluated = true;
  // A vacant result drops the word; a failed evaluation above keeps it with its value untouched.
  if (v == kVacant) {
    w_.letter[j] = kLetterPassed;
    return false;
  }
  w_.value[j] = v;
  return true;
}

void IsoReader::Assignment(int j, int line) {
  std::string expr;
  std::string comment;
  for (int k = j + 1; k <= w_.count; ++k) {
    if (w_.flags[k] & kWordComment) {
      comment = w_.text[k];
      break;
    }
    expr += w_.text[k];
  }
  if (assignNumber_ == 0) {
    Message(Text(1530, "Can not assign to variable #0"), line);
    return;
  }
  if (assignNumber_ < 0) {
    Message(Text(1531, "Variable needed left of = sign"), line);
    return;
  }
  const double value = eval_.Evaluate(expr, line, in_.messages);
  int n = 0;
  if (!TruncToInt(assignNumber_, n)) {
    Message(Text(1529, "Variable > 999 ignored"), line);
    return;
  }
  // Truncation can still give 0: an assignNumber_ of 0.5 passes the first test and stops here.
  if (n == 0) {
    Message(Text(1530, "Can not assign to variable #0"), line);
    return;
  }
  // Neither number is stored. The alarm's -2 makes ReadBlock clear the output and end the read; a
  // warning lets it go on.
  if (n == 3000 || n == 3006) {
    int shown = 0;
    std::string number = TruncToInt(value, shown) ? std::to_string(shown) : std::string("0");
    if (n == 3006) {
      Message(Text(1533, "Warning: ") + number, line);
      return;
    }
    const std::string msg = Text(1532, "Alarm: ") + number;
    Message(msg, line);
    if (in_.prompts) in_.prompts->ShowMessage(comment.empty() ? msg : msg + " " + comment);
    result_ = -2;
    return;
  }
  if (n >= MacroVariables::kCount) {
    Message(Text(1529, "Variable > 999 ignored"), line);
    return;
  }
  vars_[n] = value;
}

}  // namespace interp
