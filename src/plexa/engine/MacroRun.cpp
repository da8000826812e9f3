// The run driver: grid values in, body lines prepared, labels built, lines
// executed until the next-line index leaves the body, run variables reset.
#include "platform/Prompter.h"
#include "plexa/engine/MacroEngine.h"

namespace plexa {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Returns 0 when no digit stands at `from`, and `end` then equals `from`. Digits past a value of
// 1000000000 are read but no longer added, so `n` cannot overflow, and the result is capped at the
// largest int: "2500000000" gives 2147483647.
int DigitsValue(const std::string& s, size_t from, size_t* end = nullptr) {
  long long n = 0;
  size_t i = from;
  for (; i < s.size() && IsDigit(s[i]); ++i)
    if (n < 1000000000) n = n * 10 + (s[i] - '0');
  if (end) *end = i;
  return static_cast<int>(n < 2147483647 ? n : 2147483647);
}

}  // namespace

// Stops at the first numeric row that cannot be read; rows before it have already been stored.
bool MacroEngine::ReadGrid() {
  for (const GridRow& row : grid_) {
    const bool alpha = !row.name.empty() && row.name[0] == '$';
    const long long n = VariableNumber(row.name.empty() ? std::string() : row.name.substr(1));
    std::string value = row.value;
    if (alpha) {
      if (n >= 0 && n < kAlphaVarCount) alphaVars_[n] = value;
      continue;
    }
    // A row whose number lies outside the table is skipped before its value is looked at, so bad
    // text there raises no error.
    if (n < 0 || n >= kNumVarCount) continue;
    if (!value.empty() && localeComma_) {
      // Just the first comma becomes a point: "1,5" reads as 1.5, while "1,234,5" turns into
      // "1.234,5" and is refused.
      const size_t c = value.find(',');
      if (c != std::string::npos) value[c] = '.';
    }
    double v;
    if (ParseMacroNumber(value, v)) {
      numVars_[n] = v;
      continue;
    }
    // The start value goes in before the emptiness test, so an empty cell is valid and leaves a
    // defined variable.
    numVars_[n] = nullVars_ ? kVacantValue : 0.0;
    if (value.empty()) continue;
    std::string msg = HasText(213) ? TextOrDefault(213, "") + (HasText(220) ? " " + TextOrDefault(220, "") : "")
                                   : TextOrDefault(227, "Error in format for variable ");
    ErrorBox(msg + std::to_string(n));
    return false;
  }
  return true;
}

void MacroEngine::PrepareBodyLines() {
  for (std::string& stored : macroLines_) {
    const std::string t = TrimControl(stored);
    if (t.empty()) continue;
    // When there is no message word this is npos, which `i` never reaches, so blanks are then
    // dropped up to a bracket or quote. "GOTO 10 (next part)" becomes "GOTO10(next part)".
    const size_t p = MessagePosition(t);
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '(' || c == '"' || i == p) {
        out += t.substr(i);
        break;
      }
      if (c != ' ') out += c;
    }
    stored = out;
  }
}

// Kind 1 marks a line starting with N, kind 2 a line with END ahead of any "(". One line can give
// both: "N10END2" adds number 10 as kind 1 and number 2 as kind 2.
void MacroEngine::BuildLabels() {
  labels_.clear();
  for (size_t i = 0; i < macroLines_.size(); ++i) {
    const std::string line = Upper(macroLines_[i]);
    const size_t f = line.find('N');
    if (f != std::string::npos && line.find_first_not_of(' ') == f && f + 1 < line.size())
      labels_.push_back({DigitsValue(line, f + 1), static_cast<int>(i), 1, -1});
    const size_t e = line.find("END");
    // Without a "(" the search yields npos, which is greater than `e`, so an uncommented END
    // passes as well.
    if (e != std::string::npos && line.find('(') > e) {
      long long n = 0;
      for (size_t k = e + 3; k < line.size(); ++k) {
        if (line[k] == ' ') continue;
        if (!IsDigit(line[k])) break;
        if (n < 1000000000) n = n * 10 + (line[k] - '0');
      }
      labels_.push_back({static_cast<int>(n), static_cast<int>(i), 2, -1});
    }
  }
}

void MacroEngine::ResetRunVariables() {
  for (int n = 0; n <= 1000; ++n) numVars_[n] = nullVars_ ? kVacantValue : 0.0;
  for (int n = 1; n <= 100; ++n) alphaVars_[n].clear();
}

void MacroEngine::Run() {
  if (running_) return;  // a second Process click during a run does nothing
  running_ = true;
  verbose_ = verboseChecked_;
  outputSeqNo_ = false;
  interruptFlag_ = false;
  if (nullVars_ && verbose_) EmitLine("(*****USENULLVARS*******)");

  if (!ReadGrid()) {
    running_ = false;
    return;
  }
  PrepareBodyLines();
  BuildLabels();

  // A line that ResolveIndirectRefs reports as changed is put back from this copy after it has
  // run. A loop coming back to it then resolves the original text with the variables of that
  // moment.
  const std::vector<std::string> saved = macroLines_;
  const int count = static_cast<int>(macroLines_.size());
  long long executed = 0;
  for (int i = 0; i < count;) {
    // Counts executions, not distinct lines, so an endless loop ends here too. The break still
    // passes through the variable reset below.
    if (++executed > lineLimit_) {
      EmitLine("ERROR: Macro stopped after " + std::to_string(lineLimit_) + " lines");
      break;
    }
    const bool changed = ResolveIndirectRefs(i);
    const std::vector<std::string> tokens = SplitStatement(macroLines_[i], keywords_);
    const std::vector<int> kinds = ClassifyTokens(tokens, keywords_, outputSeqNo_);
    if (verbose_) EmitLine(TextOrDefault(221, "Processing ") + macroLines_[i]);
    i = ExecuteStatements(i, tokens, kinds);
    if (changed) macroLines_ = saved;
  }

  ResetRunVariables();
  running_ = false;
}

}  // namespace plexa
